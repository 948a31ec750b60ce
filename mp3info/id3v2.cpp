#include "mp3info/id3v2.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "mp3info/frameheader.h"
#include "platform/files.h"

TID3v2Tag* id3v2tag = nullptr;

namespace {

struct TagIoFailure {};

// Block size of the audio copy.
constexpr size_t kCopyBlock = 1024001;

bool isId3(const unsigned char* h) { return h[0] == 'I' && h[1] == 'D' && h[2] == '3'; }

// The file's size and its first ten bytes, as reading and rewriting both need
// them; false with the error text for a file too small or too short. An I/O
// failure throws.
bool readstart(plat::FileHandle& f, int64_t& size, unsigned char (&header)[10], std::string& error) {
    size = f.size();
    if (size < 0) throw TagIoFailure{};
    if (size <= 200) {
        error = "Datei <= 200 Bytes! (E201)";
        return false;
    }
    const long got = f.readAt(0, header, sizeof header);
    if (got < 0) throw TagIoFailure{};
    if (got < 10) {
        error = "Fehler beim Lesen des Headers! (E202)";
        return false;
    }
    return true;
}

} // namespace

bool TID3v2Tag::existsfile(const std::string& filename) {
    return plat::fileGetAttr(filename) != -1;
}

bool TID3v2Tag::readtag(const std::string& filename) {
    error.clear();
    try {
        const int attr = plat::fileGetAttr(filename);
        if (attr == -1) {
            error = "Datei " + filename + " exisitiert nicht! (E200)";
            return false;
        }
        if (attr != plat::faArchive) plat::fileSetAttr(filename, plat::faArchive);
        plat::FileHandle f;
        if (!f.open(filename, plat::FileHandle::Read)) throw TagIoFailure{};
        return readopen(f);
    } catch (const TagIoFailure&) {
        error = plat::lastErrorText() + "(E208)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E208)";
    }
    return false;
}

bool TID3v2Tag::readopen(plat::FileHandle& f) {
    error.clear();
    try {
        int64_t size = 0;
        unsigned char header[10];
        if (!readstart(f, size, header, error)) return false;
        for (const char* id : {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TOPE",
                               "TCOM", "WXXX", "TCOP", "TENC", "PRIV"})
            field(id)->clear();
        version = 0;
        if (!isId3(header)) return true;
        uint64_t n = uint64_t(tagsize(header)) + 10;
        if (n > readlimit) {
            n = readlimit;
            error = "ID3v2-Tag ist gr\xF6\xDF" "er 1 MB!";
        }
        // Never more than the file holds, whatever the header claims.
        const uint64_t avail = size > 10 ? uint64_t(size - 10) : 0;
        std::string body(static_cast<size_t>(n < avail ? n : avail), '\0');
        const long read = f.readAt(10, body.data(), body.size());
        if (read < 0) throw TagIoFailure{};
        if (static_cast<uint64_t>(read) < n) {
            error = "ID3v2-Tag konnte nicht vollst\xE4ndig gelesen werden!";
            body.resize(static_cast<size_t>(read));
        }
        parsebody(header, body);
        return true;
    } catch (const TagIoFailure&) {
        error = plat::lastErrorText() + "(E208)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E208)";
    }
    return false;
}

bool TID3v2Tag::writetag(const std::string& filename) { return rewritefile(filename, false); }
bool TID3v2Tag::deletetag(const std::string& filename) { return rewritefile(filename, true); }

namespace {

// The old tag from its header on, whole (a cover beyond the reader's limit
// included); empty when the file has none. Throws on an I/O failure.
std::string altertag(plat::FileHandle& in, const unsigned char* header, int64_t oldlen) {
    if (!isId3(header) || oldlen <= 0) return {};
    std::string alt(static_cast<size_t>(oldlen), '\0');
    const long got = in.readAt(0, alt.data(), alt.size());
    if (got < 0) throw TagIoFailure{};
    alt.resize(static_cast<size_t>(got));
    return alt;
}

} // namespace

bool TID3v2Tag::umschreibbar(const std::string& filename) {
    error.clear();
    try {
        plat::FileHandle in;
        // A file that cannot be opened or is too short is reported by the
        // writes themselves, the ID3v1 block's first.
        if (!in.open(filename, plat::FileHandle::Read)) return true;
        int64_t size = 0;
        unsigned char header[10];
        if (!readstart(in, size, header, error)) {
            error.clear();
            return true;
        }
        // ID3v2.3 and ID3v2.4 tags are written in their own version: only
        // an older tag needs the trial conversion (and the read of it whole).
        if (!isId3(header) || header[3] == 3 || header[3] == 4) return true;
        Frameheaderdatei quelle(in);
        const int64_t oldlen = id3v2laenge(quelle, header);
        if (oldlen < 0) throw TagIoFailure{};
        TID3v2Tag probe = *this;
        std::string neu;
        bool unveraendert = false;
        if (probe.neuertag(altertag(in, header, std::min(oldlen, size)), neu, unveraendert)) return true;
        error = probe.error;
    } catch (const TagIoFailure&) {
        error = plat::lastErrorText() + "(E209,New)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E209,New)";
    }
    return false;
}

// The new file (tag, then the audio behind the old tag) is written beside the
// original and renamed over it, so a failure at any step leaves the original
// as it was.
bool TID3v2Tag::rewritefile(const std::string& filename, bool deletemode) {
    error.clear();
    std::string temp;
    plat::FileHandle out;
    try {
        const int attr = plat::fileGetAttr(filename);
        if (attr == -1) {
            error = "Datei " + filename + " exisitiert nicht! (E200)";
            return false;
        }
        if (attr != plat::faArchive) plat::fileSetAttr(filename, plat::faArchive);
        plat::FileHandle in;
        // Opened for writing although only read: a file that cannot be made
        // writable is refused here.
        if (!in.open(filename, plat::FileHandle::ReadWrite)) throw TagIoFailure{};
        int64_t size = 0;
        unsigned char header[10];
        if (!readstart(in, size, header, error)) return false;
        int64_t oldlen = 0;
        if (!isId3(header)) {
            if (deletemode) return true;
        } else {
            // An ID3v2.4 footer repeats the header behind the frames,
            // outside the size: it goes with the old tag, where it stands.
            Frameheaderdatei quelle(in);
            oldlen = id3v2laenge(quelle, header);
            if (oldlen < 0) throw TagIoFailure{};
        }
        // A header that claims more than the file holds would leave no audio
        // to copy: refuse before anything is written.
        if (oldlen > size) {
            error = "Fehler beim Lesen der Quelldatei! (E205)";
            return false;
        }
        std::string tag;
        if (!deletemode) {
            bool unveraendert = false;
            if (!neuertag(altertag(in, header, oldlen), tag, unveraendert)) return false;
            // Nothing to change: the file stays as it is.
            if (unveraendert || (oldlen == 0 && tag.empty())) return true;
        }

        temp = plat::createTemporaryBeside(filename, out);
        if (temp.empty()) {
            error = "Fehler beim anlegen von TMP-Datei! (E204)";
            return false;
        }
        auto fail = [&](const char* text) {
            out.close();
            plat::deleteFile(temp);
            error = text;
            return false;
        };
        if (!tag.empty() && !out.writeAt(0, tag.data(), tag.size()))
            return fail("Fehler beim Schreiben der Zieldatei! (E206)");
        std::vector<char> buf(kCopyBlock);
        int64_t from = oldlen;
        int64_t to = static_cast<int64_t>(tag.size());
        while (from < size) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(size - from, kCopyBlock));
            const long r = in.readAt(from, buf.data(), want);
            if (r != static_cast<long>(want))
                return fail("Fehler beim Lesen der Quelldatei! (E205)");
            if (!out.writeAt(to, buf.data(), want))
                return fail("Fehler beim Schreiben der Zieldatei! (E206)");
            from += r;
            to += r;
        }
        in.close();
        if (!out.sync()) return fail("Fehler beim Schreiben der Zieldatei! (E206)");
        out.close();
        if (!plat::commitTemporary(temp, filename))
            return fail("Fehler beim Schreiben der Zieldatei! (E206)");
        return true;
    } catch (const TagIoFailure&) {
        error = plat::lastErrorText() + (deletemode ? "(E209,Kill)" : "(E209,New)");
    } catch (const std::exception& e) {
        error = std::string(e.what()) + (deletemode ? "(E209,Kill)" : "(E209,New)");
    }
    if (!temp.empty()) {
        out.close();
        plat::deleteFile(temp);
    }
    return false;
}
