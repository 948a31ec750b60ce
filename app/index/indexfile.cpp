#include "app/index/indexfile.h"

#include "platform/text.h"

#include <cstring>

namespace mp3index {

std::function<bool(std::string_view datei, int64_t offset)> lesefehler;

namespace {

constexpr size_t kChunk = 256 * 1024;

// Only a to z can fold into the ASCII header and title markers, so folding
// the umlauts as well would change no comparison here.
using plat::text::upperAscii;
using plat::text::trimView;
using plat::text::blankOnly;

} // namespace

// ------------------------------------------------------------------ LineReader

bool LineReader::open(std::string_view winPath) {
    file_.close();
    name_.assign(winPath);
    buf_.clear();
    pos_ = 0;
    offset_ = 0;
    exhausted_ = false;
    failed_ = false;
    // A folder or a device is no index file, even where it opens.
    if (!plat::isRegularFile(winPath)) return false;
    if (!file_.open(winPath, plat::FileHandle::Read)) return false;
    size_ = file_.size();
    return true;
}

bool LineReader::fill() {
    if (exhausted_) return false;
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    const size_t have = buf_.size();
    // A small file gets a buffer of its size (one byte more, to see its end
    // in the same read), not a whole chunk.
    size_t want = kChunk;
    if (size_ >= offset_ && size_ - offset_ < static_cast<int64_t>(kChunk)) want = static_cast<size_t>(size_ - offset_) + 1;
    buf_.resize(have + want);
    long n = (lesefehler && lesefehler(name_, offset_)) ? -1 : file_.readAt(offset_, buf_.data() + have, want);
    if (n <= 0) {
        // No more lines either way; a read error is told apart, so that no
        // caller takes the lines so far for the whole file.
        buf_.resize(have);
        exhausted_ = true;
        failed_ = n < 0;
        return false;
    }
    buf_.resize(have + static_cast<size_t>(n));
    offset_ += n;
    return true;
}

bool LineReader::eof() {
    if (pos_ < buf_.size()) return false;
    return !fill();
}

bool LineReader::readLine(std::string& line) {
    if (eof()) return false;
    size_t scanned = pos_;
    for (;;) {
        const char* base = buf_.data();
        const size_t end = buf_.size();
        const void* cr = std::memchr(base + scanned, '\r', end - scanned);
        const size_t crAt = cr ? static_cast<size_t>(static_cast<const char*>(cr) - base) : end;
        const void* lf = std::memchr(base + scanned, '\n', crAt - scanned);
        const size_t stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : crAt;
        if (stop < end) {
            line.assign(base + pos_, stop - pos_);
            pos_ = stop + 1;
            if (buf_[stop] == '\r') {
                // CR LF is one line end, also when the LF begins the next chunk.
                if (pos_ == buf_.size()) fill();
                if (pos_ < buf_.size() && buf_[pos_] == '\n') ++pos_;
            }
            return true;
        }
        // No line end in the buffer: read on. `fill` moves the started line
        // to the front, so it begins at pos_ afterwards either way.
        const size_t keep = end - pos_;
        if (!fill()) {
            line.assign(buf_.data() + pos_, buf_.size() - pos_);
            pos_ = buf_.size();
            return true;
        }
        scanned = pos_ + keep;
    }
}

// ------------------------------------------------------------------- helpers

std::string albName(std::string_view m3uName) {
    std::string_view base = m3uName.size() >= 4 ? m3uName.substr(0, m3uName.size() - 4) : std::string_view();
    return std::string(base) + ".alb";
}

bool isTitleLine(std::string_view line) {
    static constexpr std::string_view kMarker = "#EXTINF";
    if (line.size() < kMarker.size()) return false;
    for (size_t i = 0; i < kMarker.size(); ++i)
        if (upperAscii(line[i]) != kMarker[i]) return false;
    return true;
}

bool M3UZeilen::naechste(std::string& line, M3UArt& art) {
    if (voraus_.empty()) {
        if (!in_.readLine(line)) return false;
        if (isTitleLine(line)) {
            art = M3UArt::Titel;
            return true;
        }
        if (!blankOnly(line)) {
            art = M3UArt::Eintrag;
            return true;
        }
        // A blank line is an entry only when an entry line follows.
        voraus_.push_back(std::move(line));
        leer_ = M3UArt::Nachlauf;
        std::string weiter;
        while (in_.readLine(weiter)) {
            const bool eintrag = !isTitleLine(weiter) && !blankOnly(weiter);
            voraus_.push_back(std::move(weiter));
            if (eintrag) {
                leer_ = M3UArt::Eintrag;
                break;
            }
        }
    }
    line.swap(voraus_.front());
    voraus_.pop_front();
    if (isTitleLine(line)) art = M3UArt::Titel;
    else if (!blankOnly(line)) art = M3UArt::Eintrag;
    else art = leer_;
    return true;
}

std::string titleOfLine(std::string_view line) {
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {};
    return std::string(trimView(line.substr(comma + 1)));
}

std::string titleOfPath(std::string_view path) {
    size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return {};
    std::string_view file = path.substr(slash + 1);
    if (file.size() <= 4) return {};
    return std::string(file.substr(0, file.size() - 4));
}

std::string_view recordField(std::string_view record, int n) {
    if (n <= 0) return {};
    size_t start = 0;
    for (int k = 1;; ++k) {
        size_t sep = record.find('\xA1', start);
        if (sep == std::string_view::npos) return k == n ? record.substr(start) : std::string_view();
        if (k == n) return record.substr(start, sep - start);
        start = sep + 1;
    }
}

bool isHeader(std::string_view line, std::string_view header) {
    if (line.size() != header.size()) return false;
    for (size_t i = 0; i < line.size(); ++i)
        if (upperAscii(line[i]) != header[i]) return false;
    return true;
}

// -------------------------------------------------------------------- record

std::string zeilentext(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') r += c;
    return r;
}

std::string feldtext(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != kFeldtrenner && c != '\r' && c != '\n') r += c;
    return r;
}

std::string albzeile(const Albfelder& f) {
    std::string r;
    for (const std::string* feld : {&f.album, &f.laenge, &f.version, &f.layer, &f.modus, &f.samplingrate,
                                    &f.bitrate}) {
        r += feldtext(*feld);
        r += kFeldtrenner;
    }
    r += ' ';
    r += kFeldtrenner;
    for (const std::string* feld : {&f.wertung, &f.gruppe, &f.datum, &f.track}) {
        r += feldtext(*feld);
        r += kFeldtrenner;
    }
    return r;
}

// ------------------------------------------------------------------- reading

bool readPair(std::string_view m3uName, std::string_view albNameText, const EntrySink& sink, std::string& err) {
    const std::string m3u(m3uName), alb(albNameText);
    LineReader m, a;
    if (!m.open(m3u)) {
        err = "Kann " + m3u + " nicht \xF6" "ffnen!";
        return false;
    }
    if (!a.open(alb)) {
        err = "Kann " + alb + " nicht \xF6" "ffnen!";
        return false;
    }
    err.clear();
    // A read that fails partway ends the file early; the lines so far are
    // not the index, so the load fails as a file that cannot be read.
    auto lesefehlerGemeldet = [&] {
        if (m.failed()) err = "Kann " + m3u + " nicht \xF6" "ffnen!";
        else if (a.failed()) err = "Kann " + alb + " nicht \xF6" "ffnen!";
        return !err.empty();
    };

    std::string line;
    if (!m.readLine(line)) line.clear();
    if (lesefehlerGemeldet()) return false;
    if (!isHeader(line, "#EXTM3U")) {
        err = m3u + " ist ung\xFCltig !";
        return false;
    }
    if (!a.readLine(line)) line.clear();
    if (lesefehlerGemeldet()) return false;
    if (!isHeader(line, "#EXTALB")) {
        err = alb + " ist ung\xFCltig !";
        return false;
    }

    std::string title, record;
    M3UZeilen leser(m);
    M3UArt art;
    while (leser.naechste(line, art)) {
        if (art == M3UArt::Titel) {
            // A later title line before the same path line wins. Cut out in
            // place: a title of tens of MB is not held twice while loading.
            const size_t comma = line.find(',');
            if (comma == std::string::npos) {
                title.clear();
            } else {
                const std::string_view t = trimView(std::string_view(line).substr(comma + 1));
                const size_t from = static_cast<size_t>(t.data() - line.data()), len = t.size();
                line.erase(0, from);
                line.resize(len);
                title.swap(line);
            }
        } else {
            // A blank line after the last entry shows no row; an ".ALB"
            // written before such lines were told apart has a line for it,
            // which it takes along.
            if (!a.readLine(record)) record.clear();
            if (art == M3UArt::Eintrag) {
                if (title.empty()) title = titleOfPath(line);
                sink(std::move(title), std::move(line), std::move(record));
            }
            title.clear();
            line.clear();
            record.clear();
        }
        if (a.eof()) break;
    }
    if (lesefehlerGemeldet()) return false;

    // Trailing empty lines are harmless; anything else is a broken pair.
    while (a.readLine(line)) {
        if (!blankOnly(line)) {
            if (lesefehlerGemeldet()) return false;
            err = alb + " ist passt nicht zur M3U Datei! (ALB ist zu lang)";
            return false;
        }
    }
    // Title lines after the last entry name no file either: no entry is
    // left over while only they and blank lines follow.
    while (leser.naechste(line, art)) {
        if (art == M3UArt::Eintrag) {
            if (lesefehlerGemeldet()) return false;
            err = m3u + " ist passt nicht zur ALB Datei! (M3U ist zu lang)";
            return false;
        }
    }
    return !lesefehlerGemeldet();
}

// ------------------------------------------------------------------- writing

bool writeDummyAlb(std::string_view m3uName, std::string_view albNameText) {
    LineReader m;
    if (!m.open(m3uName)) return false;
    std::string out = "#EXTALB\r\n";
    std::string line;
    m.readLine(line); // the header
    M3UZeilen leser(m);
    M3UArt art;
    while (leser.naechste(line, art)) {
        // One line per entry the reader counts, empty and foreign "#" lines
        // before a later entry included, so the pair stays parallel.
        if (art != M3UArt::Eintrag) continue;
        out += kDummyAlbum;
        out += "\r\n";
    }
    return plat::replaceFile(albNameText, out);
}

} // namespace mp3index
