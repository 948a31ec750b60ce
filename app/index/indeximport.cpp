#include "app/index/indeximport.h"

#include "app/index/indexfile.h"
#include "app/index/indexrewrite.h"
#include "app/index/plattformliste.h"
#include "app/index/zeilenschreiber.h"
#include "platform/files.h"
#include "platform/text.h"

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

using plat::text::upperAscii;

void entferne(const std::string& datei) {
    if (!datei.empty()) plat::deleteFile(datei);
}

// The new pair of an import, put in place only once both files are whole.
class Neuespaar {
public:
    Neuespaar(std::string_view m3u, std::string_view alb) : paar_(m3u, alb, importschritt) {}
    // False with the file that cannot be written in `fehler`.
    bool anlegen(std::string& fehler) {
        if (!paar_.anlegen(fehler)) {
            paar_.verwerfen();
            return false;
        }
        paar_.albZeile("#EXTALB");
        paar_.m3uZeile("#EXTM3U");
        return true;
    }
    void eintrag(std::string_view laenge, std::string_view titel, std::string_view pfad) {
        // Read back as a title line, such a path would shift every later
        // entry against its ".ALB" line; it names no file anyway.
        if (isTitleLine(pfad)) return;
        paar_.albZeile(kDummyAlbum);
        std::string zeile = "#EXTINF:";
        zeile.append(laenge).append(",").append(titel);
        paar_.m3uZeile(zeile);
        paar_.m3uZeile(pfad);
    }
    // An entry of a list in the M3U form: its title line as it stands
    // (none when empty) and its path.
    void eintragMitZeile(std::string_view titelzeile, std::string_view pfad) {
        paar_.albZeile(kDummyAlbum);
        if (!titelzeile.empty()) paar_.m3uZeile(titelzeile);
        paar_.m3uZeile(pfad);
    }
    bool einsetzen(std::string& fehler) {
        const Paarschreiber::Ergebnis e = paar_.einsetzen(fehler);
        if (e == Paarschreiber::Ergebnis::Fertig) return true;
        if (e != Paarschreiber::Ergebnis::ALBUmbenennen) paar_.verwerfen();
        return false;
    }
    // A source that could not be read to its end gives no pair.
    void verwerfen() { paar_.verwerfen(); }

private:
    Paarschreiber paar_;
};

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
    // Far beyond any play length; keeps the division exact in a double.
    constexpr long long kGrenze = 1LL << 52;
    const long long ms = std::min(plat::text::leadingDigits(plat::text::trimLeftView(laenge), kGrenze), kGrenze);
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
            gleich == std::string::npos ? std::string_view() : plat::text::trimView(std::string_view(zeile).substr(gleich + 1));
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
    if (in.failed()) {
        paar.verwerfen();
        r.quelle = true;
        r.datei = std::string(quelle);
        return r;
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
        if (n < 0) {
            // Half a playlist is no import of it.
            paar.verwerfen();
            r.quelle = true;
            r.datei = std::string(quelle);
            return r;
        }
        if (n == 0) break;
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
                // Line ends inside the element texts would split the lines
                // they end up in.
                paar.eintrag(std::to_string(xmlSekunden(laenge)), zeilentext(titel),
                             zeilentext(pfad));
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

Importergebnis importiereM3U(std::string_view quelle, const Listenart& art, std::string_view ordnerHost,
                            std::string_view m3u, std::string_view alb) {
    Importergebnis r;
    LineReader in;
    if (!in.open(quelle)) {
        r.quelle = true;
        r.datei = std::string(quelle);
        return r;
    }
    Neuespaar paar(m3u, alb);
    if (!paar.anlegen(r.datei)) return r;

    std::string zeile, titelzeile;
    bool erste = true;
    while (in.readLine(zeile)) {
        std::string_view z = zeile;
        if (erste && z.substr(0, kBOM.size()) == kBOM) z.remove_prefix(kBOM.size());
        erste = false;
        const std::string_view t = plat::text::trimView(z);
        // Blank lines and the list's other directives name no file.
        if (t.empty()) continue;
        if (t[0] == '#') {
            if (isTitleLine(t)) titelzeile = zeilentext(listentext(t, art.utf8));
            continue;
        }
        const std::string pfad = eintragspfad(t, art.utf8, ordnerHost);
        if (pfad.empty()) r.uebergangen.push_back(eintragsname(t, art.utf8));
        else paar.eintragMitZeile(titelzeile, zeilentext(pfad));
        titelzeile.clear();
    }
    if (in.failed()) {
        paar.verwerfen();
        r.quelle = true;
        r.datei = std::string(quelle);
        r.uebergangen.clear();
        return r;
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
    // A rewrite of the target that was cut off is finished first; any copy
    // of the target pair still lying beside it is stale then, and must not
    // be taken later for a part of the new pair.
    vollendeUmschreibung(m3u);
    if (!mitM3U && plat::isRegularFile(m3uTmp)) entferne(m3uTmp);
    if (!mitALB && plat::isRegularFile(albTmp)) entferne(albTmp);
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
