// The load button: opening an index pair from anywhere on disk, or importing
// a foreign playlist into one, and making it the current index.
#include "app/index/indeximport.h"
#include "app/index/plattformliste.h"
#include "app/mainunit.h"

#include "mp3info/getlength.h"
#include "platform/files.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kFilter =
    "Sonbrix MP3-Index (*.m3u; *.alb)|*.m3u; *.alb|"
    "Winamp 2.x / Sonbrix 2.x Playliste (*.m3u)|*.m3u|"
    "Standard Playliste (*.pls)|*.pls|"
    "Winamp 3x Playliste (*.b4s)|*.b4s|"
    "Alle Dateien (*.*)|*.*";

// How much of an unknown first line the message shows: a binary file's
// first "line" can be kilobytes of noise.
constexpr size_t kZeileImText = 200;
// How many of the entries left out the end message names.
constexpr size_t kNamenImText = 20;

using ui::warnung;

bool frage(const std::string& text, ui::MsgType art) { return ui::messageDlg(text, art, ui::mbYesNo) == ui::mrYes; }

// Before a copy or an import puts a new pair over an existing one (the
// user's own index may bear the name of a playlist), the user is asked.
bool ueberschreibenErlaubt(const std::string& m3u, const std::string& alb) {
    if (!plat::isRegularFile(m3u) && !plat::isRegularFile(alb)) return true;
    return frage("Wollen Sie die vorhandene Datei \xFC" "berschreiben?", ui::MsgType::Confirmation);
}

bool gleichePfade(std::string_view a, std::string_view b) {
    return TMainform::strupper1(TMainform::specialtrim(a)) == TMainform::strupper1(TMainform::specialtrim(b));
}

// The pair beside `f`: its name less the last four characters (the
// extension is not looked at; of a ".m3u8" list, five), with ".M3U" and
// ".ALB". A name of fewer than four characters loses only itself, so the
// pair stays in f's folder.
void paarnamen(const std::string& f, std::string& m3u, std::string& alb) {
    const size_t schraeg = f.rfind('\\');
    const size_t name = schraeg == std::string::npos ? 0 : schraeg + 1;
    const size_t ext = mp3index::istM3U8(f.substr(name)) ? 5 : 4;
    const std::string base = f.substr(0, std::max(name, f.size() >= ext ? f.size() - ext : 0));
    m3u = base + ".M3U";
    alb = base + ".ALB";
}

// The first line of a file as the checks read it; a warning when the file
// is missing or cannot be read.
bool ersteZeileOderWarnung(const std::string& datei, std::string& zeile) {
    if (mp3index::ersteZeile(datei, zeile)) return true;
    warnung(TMainform::Fileexists2(datei) ? "Kann " + datei + " nicht \xF6" "ffnen!" : datei + " wurde nicht gefunden!");
    return false;
}

// What the end message adds about the entries of a list that were left
// out; "" when there are none.
std::string uebergangenText(const std::vector<std::string>& namen) {
    if (namen.empty()) return {};
    const size_t n = namen.size();
    std::string t = "\n\r\n\r" + std::to_string(n) +
                    (n == 1 ? " Eintrag der Playliste nennt keine Datei, die Sonbrix \xF6" "ffnen kann,"
                              " und wurde \xFC" "bergangen:"
                            : " Eintr\xE4ge der Playliste nennen keine Datei, die Sonbrix \xF6" "ffnen kann,"
                              " und wurden \xFC" "bergangen:");
    for (size_t i = 0; i < n && i < kNamenImText; ++i) t += "\n\r" + namen[i].substr(0, kZeileImText);
    if (n > kNamenImText) t += "\n\r...";
    return t;
}

// The recently used index files: an index not among them is appended while
// there are fewer than five, else it goes first and the oldest (the fifth)
// is dropped. Then it is chosen, which runs no change handler.
void vormerken(ui::TComboBox& wahl, const std::string& m3u) {
    int platz = -1;
    for (int i = 0; i < wahl.count() && platz < 0; ++i)
        if (TMainform::Gleich(wahl.item(i), m3u)) platz = i;
    if (platz < 0) {
        if (wahl.count() < 5) {
            wahl.addItem(m3u);
            platz = wahl.count() - 1;
        } else {
            wahl.deleteItem(4);
            wahl.insertItem(0, m3u);
            platz = 0;
        }
    }
    wahl.setItemIndex(platz);
}

} // namespace

void TMainform::B_LadenClick() {
    Debug("Thread 01:6 stoppen");
    if (getlengththread) getlengththread->anhalten();

    const std::string playlists = programmverzeichnis + "\\Playlists";
    std::string f;
    if (!ui::openFileDialog("MP3-Index \xF6" "ffnen/importieren", kFilter, playlists, f) || f.empty()) {
        Stringgrid1->setFocus();
        return;
    }
    loescheliste();
    std::string m3u, alb;
    paarnamen(f, m3u, alb);
    // Relative entries of a list start from where it lies, also once copied.
    const std::string listenordner = FilePath2path(f);
    bool kopiert = false;

    if (!gleichePfade(FilePath2path(f), playlists) &&
        frage("Es wird empfohlen den MP3Index in das Sonbrix-Indexverzeichnis zu kopieren!\n\r"
              "Wollen Sie dies jetzt tun?",
              ui::MsgType::Warning)) {
        const std::string fZiel = playlists + "\\" + FilePath2file(f);
        const std::string albZiel = playlists + "\\" + FilePath2file(alb);
        const std::string m3uZiel = playlists + "\\" + FilePath2file(m3u);
        const bool fExtra = !gleichePfade(fZiel, albZiel) && !gleichePfade(fZiel, m3uZiel) && Fileexists2(f);
        // Every copy is made beside its target first; the targets are
        // replaced only once all copies are whole, the pair as a pair.
        std::string albKopie, m3uKopie, fKopie;
        auto verwerfen = [&] {
            for (const std::string* k : {&albKopie, &m3uKopie, &fKopie})
                if (!k->empty()) plat::deleteFile(*k);
        };
        auto kopiere = [&](const std::string& quelle, const std::string& ziel, std::string& kopie) {
            kopie = mp3index::kopiereBeside(quelle, ziel);
            if (!kopie.empty()) return true;
            verwerfen();
            warnung("Fehler beim kopieren der Datei " + quelle);
            return false;
        };
        const bool mitAlb = Fileexists2(alb), mitM3u = Fileexists2(m3u);
        if ((mitAlb || mitM3u) && !ueberschreibenErlaubt(m3uZiel, albZiel)) return;
        if (mitAlb && !kopiere(alb, albZiel, albKopie)) return;
        if (mitM3u && !kopiere(m3u, m3uZiel, m3uKopie)) return;
        if (fExtra && !kopiere(f, fZiel, fKopie)) return;
        // A partner in the target folder whose source is missing belongs to
        // another index: left there, it would pair with the new copy. It
        // goes first, so that no moment pairs it with the new file.
        if (mitAlb != mitM3u) {
            const std::string& waise = mitAlb ? m3uZiel : albZiel;
            if (plat::isRegularFile(waise) && !plat::deleteFile(waise)) {
                verwerfen();
                warnung("Fehler beim kopieren der Datei " + (mitAlb ? alb : m3u));
                return;
            }
        }
        std::string fehler;
        if (!mp3index::paarEinsetzen(m3uKopie, m3uZiel, albKopie, albZiel, fehler)) {
            if (!fKopie.empty()) plat::deleteFile(fKopie);
            warnung("Fehler beim kopieren der Datei " + (gleichePfade(fehler, albZiel) ? alb : m3u));
            return;
        }
        if (!fKopie.empty() && !plat::commitTemporary(fKopie, fZiel)) {
            plat::deleteFile(fKopie);
            warnung("Fehler beim kopieren der Datei " + f);
            return;
        }
        f = fZiel;
        m3u = m3uZiel;
        alb = albZiel;
        kopiert = true;
    }

    Debug("MP3-Index Formatpr\xFC" "fung (01)");
    std::string zeile;
    if (!ersteZeileOderWarnung(f, zeile)) return;
    if (zeile.rfind(mp3index::kBOM, 0) == 0) zeile.erase(0, mp3index::kBOM.size());
    const std::string gefaltet = specialtrim(strupper1(zeile));
    const mp3index::Indexformat format = mp3index::erkenneFormat(gefaltet);
    // An M3U list of another program (UTF-8, or naming files this system's
    // way) is imported like the foreign formats: the pair the program works
    // on is always its own.
    mp3index::Listenart art;
    const bool fremdeListe = format == mp3index::Indexformat::Eigenes && gefaltet.substr(0, 7) == "#EXTM3U" &&
                             mp3index::listenart(f, art) && art.plattform;
    if (format == mp3index::Indexformat::Unbekannt) {
        warnung("Dieses Format ist Sonbrix nicht bekannt !\n\r\n\r(" + gefaltet.substr(0, kZeileImText) + ")");
        return;
    }
    std::vector<std::string> uebergangen;
    if (format != mp3index::Indexformat::Eigenes || fremdeListe) {
        warnung("Dieses Format beinhaltet keinerlei Albeninformationen,\n\r"
                "d.h der Albenexplorer wird nach dem Import nicht funktionieren !\n\r"
                "Es wird empfohlen den MP3-Index mit Sonbrix neu zu erstellen !");
        if (!frage("Wollen Sie die Daten aus diesem Format importieren?", ui::MsgType::Confirmation)) return;
        // The copy just made is no pair of the user's: the copy offer asked.
        if (!(fremdeListe && kopiert && gleichePfade(f, m3u)) && !ueberschreibenErlaubt(m3u, alb)) return;
        mp3index::Importergebnis r;
        if (fremdeListe) {
            Debug("MP3-Index-Import (M3U)");
            r = mp3index::importiereM3U(f, art, plat::hostPath(listenordner), m3u, alb);
        } else if (format == mp3index::Indexformat::Playlist) {
            Debug("MP3-Index-Import (Standard)");
            r = mp3index::importierePlaylist(f, m3u, alb);
        } else {
            Debug("MP3-Index-Import (XML)");
            r = mp3index::importiereXML(f, m3u, alb);
        }
        if (!r.ok) {
            warnung(r.quelle ? "Kann " + r.datei + " nicht \xF6" "ffnen!" : "Fehler beim Schreiben der Datei " + r.datei);
            return;
        }
        uebergangen = std::move(r.uebergangen);
    }

    Debug("G\xFCltigkeitspr\xFC" "fung (M3U)");
    if (!ersteZeileOderWarnung(m3u, zeile)) return;
    if (std::string_view(zeile).substr(0, 7) != "#EXTM3U") {
        warnung(m3u + " ist keine g\xFCltiger MP3-Index!");
        return;
    }
    if (Fileexists2(alb)) {
        Debug("G\xFCltigkeitspr\xFC" "fung (ALB)");
        if (!ersteZeileOderWarnung(alb, zeile)) return;
        if (std::string_view(zeile).substr(0, 7) != "#EXTALB") {
            warnung(alb + " ist keine g\xFCltige Albenliste !");
            return;
        }
    } else {
        warnung("Albeninformationsdatei " + alb + " fehlt !\n\r\n\r"
                "Es wird empfohlen den MP3-Index mit Sonbrix neu erstellen !");
        if (!frage("Es ist aber auch m\xF6gliche eine Dummydatei zu erzeugen,\n\r"
                   "der Albenexplorer wird damit aber nicht funktionieren !\n\r"
                   "Wollen Sie dies nun tun ?",
                   ui::MsgType::Confirmation))
            return;
        createdummyalb(m3u, alb);
        // "Fertig" must not follow a dummy that could not be written.
        if (!plat::isRegularFile(alb)) {
            warnung("Fehler beim Schreiben der Datei " + alb);
            return;
        }
    }

    ui::messageDlg("Fertig !" + uebergangenText(uebergangen), ui::MsgType::Information, ui::mbOK);
    vormerken(*mp3indexwahl, m3u);
    Stringgrid1->setFocus();
}
