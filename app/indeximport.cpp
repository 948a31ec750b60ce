#include "app/indeximport.h"

#include "app/indexfile.h"
#include "app/indexrewrite.h"
#include "platform/files.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace mp3index {

std::function<void(std::string_view schritt)> importschritt;

namespace {

constexpr size_t kBlock = 256 * 1024;

void schritt(std::string_view name) {
    if (importschritt) importschritt(name);
}

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

void entferne(const std::string& datei) {
    if (!datei.empty()) plat::deleteFile(datei);
}

// A new file written in blocks into a temporary file beside its target.
class Ausgabe {
public:
    ~Ausgabe() { verwerfen(); }
    bool anlegen(std::string_view ziel) {
        name_ = plat::createTemporaryBeside(ziel, file_);
        return !name_.empty();
    }
    void zeile(std::string_view text) {
        buf_.append(text);
        buf_.append("\r\n");
        if (buf_.size() >= kBlock) leeren();
    }
    // Flushed to the disk; the temporary name of the complete file, "" on
    // a write error (the file is removed then).
    std::string schliessen() {
        leeren();
        ok_ = ok_ && file_.sync();
        file_.close();
        if (!ok_) verwerfen();
        return std::exchange(name_, std::string());
    }
    void verwerfen() {
        file_.close();
        entferne(name_);
        name_.clear();
    }

private:
    void leeren() {
        if (buf_.empty()) return;
        ok_ = ok_ && file_.writeAt(offset_, buf_.data(), buf_.size());
        offset_ += static_cast<int64_t>(buf_.size());
        buf_.clear();
    }
    plat::FileHandle file_;
    std::string name_;
    std::string buf_;
    int64_t offset_ = 0;
    bool ok_ = true;
};

// The new pair of an import, put in place only once both files are whole.
class Neuespaar {
public:
    Neuespaar(std::string_view m3u, std::string_view alb) : m3u_(m3u), alb_(alb) {}
    // False with the file that cannot be written in `fehler`.
    bool anlegen(std::string& fehler) {
        if (!m3uAus_.anlegen(m3u_)) {
            fehler = m3u_;
            return false;
        }
        if (!albAus_.anlegen(alb_)) {
            fehler = alb_;
            return false;
        }
        albAus_.zeile("#EXTALB");
        m3uAus_.zeile("#EXTM3U");
        return true;
    }
    void eintrag(std::string_view laenge, std::string_view titel, std::string_view pfad) {
        // Read back as a title line, such a path would shift every later
        // entry against its ".ALB" line; it names no file anyway.
        if (isTitleLine(pfad)) return;
        albAus_.zeile(kDummyAlbum);
        std::string zeile = "#EXTINF:";
        zeile.append(laenge).append(",").append(titel);
        m3uAus_.zeile(zeile);
        m3uAus_.zeile(pfad);
    }
    bool einsetzen(std::string& fehler) {
        const std::string m3uKopie = m3uAus_.schliessen();
        if (m3uKopie.empty()) {
            fehler = m3u_;
            return false;
        }
        const std::string albKopie = albAus_.schliessen();
        if (albKopie.empty()) {
            entferne(m3uKopie);
            fehler = alb_;
            return false;
        }
        return paarEinsetzen(m3uKopie, m3u_, albKopie, alb_, fehler);
    }

private:
    std::string m3u_, alb_;
    Ausgabe m3uAus_, albAus_;
};

// A line end inside an XML element's text would split the index line it
// ends up in and break the pair's line parallelism.
std::string ohneZeilenenden(std::string&& s) {
    if (s.find_first_of("\r\n") == std::string::npos) return std::move(s);
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

// The tag search of the XML reader: the text since the last "<" equals the
// tag after folding. Once it is longer than the tag it cannot match before
// the next "<", so it stops growing (a text without tags costs nothing).
class Tagsuche {
public:
    explicit Tagsuche(std::string_view tag) : tag_(tag) {}
    void neu() { buf_.clear(); }
    bool zeichen(char c) {
        if (c == '<') buf_.assign(1, '<');
        else if (buf_.size() <= tag_.size()) buf_.push_back(upperAscii(c));
        return buf_ == tag_;
    }

private:
    std::string_view tag_;
    std::string buf_;
};

} // namespace

bool ersteZeile(std::string_view datei, std::string& zeile) {
    zeile.clear();
    if (!plat::isRegularFile(datei)) return false;
    plat::FileHandle in;
    if (!in.open(datei, plat::FileHandle::Read)) return false;
    std::string buf(kErsteZeileMax, '\0');
    long n = in.readAt(0, buf.data(), buf.size());
    if (n < 0) return false;
    buf.resize(static_cast<size_t>(n));
    zeile = buf.substr(0, buf.find_first_of("\r\n"));
    return true;
}

Indexformat erkenneFormat(std::string_view gefaltet) {
    const std::string_view anfang = gefaltet.substr(0, 7);
    if (anfang == "#EXTALB" || anfang == "#EXTM3U") return Indexformat::Eigenes;
    if (gefaltet == "[PLAYLIST]") return Indexformat::Playlist;
    if (anfang == "<?XML V") return Indexformat::XML;
    return Indexformat::Unbekannt;
}

bool beginntMit(std::string_view datei, std::string_view kopf) {
    std::string zeile;
    if (!ersteZeile(datei, zeile)) return false;
    return std::string_view(zeile).substr(0, 7) == kopf;
}

int64_t xmlSekunden(std::string_view laenge) {
    size_t i = 0;
    while (i < laenge.size() && static_cast<unsigned char>(laenge[i]) <= 32) ++i;
    // Far beyond any play length; keeps the division exact in a double.
    constexpr int64_t kGrenze = int64_t(1) << 52;
    int64_t ms = 0;
    for (; i < laenge.size() && laenge[i] >= '0' && laenge[i] <= '9'; ++i)
        ms = std::min<int64_t>(ms * 10 + (laenge[i] - '0'), kGrenze);
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(ms) / 1000.0));
}

Importergebnis importierePlaylist(std::string_view quelle, std::string_view m3u, std::string_view alb) {
    Importergebnis r;
    LineReader in;
    if (!in.open(quelle)) {
        r.quelle = true;
        r.datei = std::string(quelle);
        return r;
    }
    Neuespaar paar(m3u, alb);
    if (!paar.anlegen(r.datei)) return r;

    std::string pfad, titel, laenge, zeile;
    while (in.readLine(zeile)) {
        const size_t gleich = zeile.rfind('=');
        const std::string_view wert =
            gleich == std::string::npos ? std::string_view() : trimmed(std::string_view(zeile).substr(gleich + 1));
        const char art = zeile.empty() ? '\0' : upperAscii(zeile[0]);
        if (art == 'F' || art == 'V') {
            // An entry is complete only when the next file or the closing
            // version line begins.
            if (!pfad.empty()) paar.eintrag(laenge, titel, pfad);
            pfad.assign(wert);
            titel.clear();
            laenge.clear();
        } else if (art == 'T') {
            titel.assign(wert);
        } else if (art == 'L') {
            laenge.assign(wert);
        }
    }
    r.ok = paar.einsetzen(r.datei);
    return r;
}

Importergebnis importiereXML(std::string_view quelle, std::string_view m3u, std::string_view alb) {
    Importergebnis r;
    plat::FileHandle in;
    if (!plat::isRegularFile(quelle) || !in.open(quelle, plat::FileHandle::Read)) {
        r.quelle = true;
        r.datei = std::string(quelle);
        return r;
    }
    Neuespaar paar(m3u, alb);
    if (!paar.anlegen(r.datei)) return r;

    Tagsuche eintragTag("<ENTRY PLAYSTRING=\"FILE:"), nameTag("<NAME>"), laengeTag("<LENGTH>");
    int zustand = 1;
    std::string pfad, titel, laenge;
    std::string block(kBlock, '\0');
    int64_t offset = 0;
    for (;;) {
        const long n = in.readAt(offset, block.data(), block.size());
        // A read error ends the file where it stands.
        if (n <= 0) break;
        offset += n;
        for (long i = 0; i < n; ++i) {
            const char c = block[static_cast<size_t>(i)];
            switch (zustand) {
            case 1:
                if (eintragTag.zeichen(c)) {
                    zustand = 2;
                    eintragTag.neu();
                }
                break;
            case 2:
                if (c == '"') zustand = 3;
                else pfad.push_back(c);
                break;
            case 3:
                if (nameTag.zeichen(c)) {
                    zustand = 4;
                    nameTag.neu();
                }
                break;
            case 4:
                if (c == '<') zustand = 5;
                else titel.push_back(c);
                break;
            case 5:
                if (laengeTag.zeichen(c)) {
                    zustand = 6;
                    laengeTag.neu();
                }
                break;
            case 6:
                if (c == '<') zustand = 7;
                else laenge.push_back(c);
                break;
            default: // 7: the character after the closing "<" is dropped
                paar.eintrag(std::to_string(xmlSekunden(laenge)), ohneZeilenenden(std::move(titel)),
                             ohneZeilenenden(std::move(pfad)));
                pfad.clear();
                titel.clear();
                laenge.clear();
                zustand = 1;
                break;
            }
        }
    }
    r.ok = paar.einsetzen(r.datei);
    return r;
}

std::string kopiereBeside(std::string_view quelle, std::string_view ziel) {
    plat::FileHandle platzhalter;
    std::string kopie = plat::createTemporaryBeside(ziel, platzhalter);
    platzhalter.close();
    if (kopie.empty()) return {};
    if (!plat::copyFile(quelle, kopie, false)) {
        entferne(kopie);
        return {};
    }
    return kopie;
}

bool paarEinsetzen(const std::string& m3uKopie, std::string_view m3uName, const std::string& albKopie,
                   std::string_view albName, std::string& fehler) {
    const std::string m3u(m3uName), alb(albName);
    const std::string m3uTmp = kopieName(m3u), albTmp = kopieName(alb);
    const bool mitM3U = !m3uKopie.empty(), mitALB = !albKopie.empty();
    auto aufgeben = [&](const std::string& ziel, std::initializer_list<const std::string*> reste) {
        for (const std::string* d : reste) entferne(*d);
        fehler = ziel;
        return false;
    };
    // Under the rewrite's copy names, the ".M3U" copy first: while both are
    // named so, the ".ALB" copy never lies alone.
    if (mitM3U && !plat::commitTemporary(m3uKopie, m3uTmp)) return aufgeben(m3u, {&m3uKopie, &albKopie});
    if (mitALB && !plat::commitTemporary(albKopie, albTmp))
        return aufgeben(alb, {mitM3U ? &m3uTmp : &m3uKopie, &albKopie});
    schritt("kopien");
    if (mitM3U && !plat::commitTemporary(m3uTmp, m3u)) return aufgeben(m3u, {&m3uTmp, mitALB ? &albTmp : &albKopie});
    schritt("m3u-ersetzt");
    if (mitALB && !plat::commitTemporary(albTmp, alb)) {
        // With the new ".M3U" in place, the ".ALB" copy lying alone is what
        // the next reader finishes.
        if (!mitM3U) entferne(albTmp);
        fehler = alb;
        return false;
    }
    return true;
}

} // namespace mp3index
