// Sorting files into folders by a tag or by the beginning of their names:
// the two start buttons and the pending-move list, over the window-free
// sorting in sortierung.cpp.
#include "maintenance/spezialfunktionen_unit.h"

#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/sortierung.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace txt = plat::text;

namespace {

using ui::warnung;

// The target-folder check of both tabs: false when the typed folder does
// not exist; else the edit holds it trimmed and ending with "\".
bool zielPruefen(const ui::TCheckBox& quelle, ui::TEdit& ziel) {
    // With the source-folder option on, the target edit is neither checked nor rewritten.
    if (quelle.checked()) return true;
    if (!plat::directoryExists(ziel.text())) {
        warnung("Das von Ihnen angegebene Zielverzeichnis existiert nicht!");
        return false;
    }
    // The existence check sees the untrimmed text. Only after it passes is the edit rewritten, so
    // " D:\\Musik " becomes "D:\\Musik\\".
    std::string t = txt::trim(ziel.text());
    if (t.empty() || t.back() != '\\') t += '\\';
    ziel.setText(t);
    return true;
}

} // namespace

sortierung::Vormerkliste& Tspezialfunktionen::vormerkliste() {
    // The list is built over Memorylist on first use and then shared by every liste_ method, so
    // its row index survives between calls and runs.
    if (!vormerkliste_) vormerkliste_ = std::make_shared<sortierung::Vormerkliste>(*Memorylist);
    return *vormerkliste_;
}

void Tspezialfunktionen::liste_loeschen() { vormerkliste().loeschen(); }

void Tspezialfunktionen::liste_merken(const std::string& key, const std::string& source, const std::string& destination) {
    vormerkliste().merken(key, source, destination);
}

bool Tspezialfunktionen::liste_pruefen(const std::string& key) { return vormerkliste().pruefen(key); }

void Tspezialfunktionen::liste_verschieben(const std::string& key) {
    // Each failed move or failed deletion of a waiting file is written to the status frame's log.
    vormerkliste().verschieben(key, [](std::string_view d, std::string_view t) { statusframe->addlog(d, t); });
}

std::string Tspezialfunktionen::str2verzeichnis(std::string_view s) { return spezial::str2verzeichnis(s); }

void Tspezialfunktionen::sortierlauf(const std::string& crumb, const std::string& aktion, bool quelle,
                                     const std::string& ziel, const sortierung::Sortierart& art,
                                     const std::function<std::string(const std::string&)>& schluessel) {
    Tstatusframe& status = *statusframe;
    // The gauge is reset before the run, so a previous run's progress does not show.
    status.Gauge1->setMinValue(0);
    status.Gauge1->setProgress(0);
    const auto log = [&status](std::string_view d, std::string_view t) { status.addlog(d, t); };
    const auto zeige = [&status](std::string_view a) { status.setaktion(a); };
    // durchlauf returns false only when the user aborted. In that case neither Close nor the final
    // message runs here.
    if (!durchlauf("Lese MP3s - Bitte warten", "MP3s sortieren", false, [&](int, const std::string& pfad) {
            Mainform->Debug(crumb + pfad);
            if (!aktion.empty()) status.setaktion(aktion);
            // A file gone since the folders were read stays out silently; one
            // whose name the platform cannot open goes on, so that reading
            // its tags or moving it fails with the tool's own log line.
            if (!TMainform::Fileexists2(pfad) && !nameNichtLesbar(pfad)) return true;
            const std::string key = schluessel(pfad);
            // A path or key shorter than two characters leaves the file where it is. This includes
            // the empty key from an unset tag or a too-short group.
            if (pfad.size() < 2 || key.size() < 2) return true;
            // The group's first file only waits in the list, the second creates the folder and
            // moves both, and later ones move at once.
            sortierung::platzieren(vormerkliste(), pfad, key, quelle, ziel, art, zeige, log);
            return true;
        }))
        return;
    Close();
    fertig();
}

void Tspezialfunktionen::nachalbensortieren_startClick() {
    liste_loeschen();
    if (!startvorbereiten(kFrageLang, [this] { return zielPruefen(*usequell_check1, *zielverzeingabe_1); })) return;
    // The index is read once before the run, so every file uses the same field even if the list
    // changes meanwhile.
    const int feld = ID3_sort->itemIndex();
    sortierlauf("MP3s automatisch sortieren (Alben): ", "", usequell_check1->checked(), zielverzeingabe_1->text(),
                {"Verzeichnis anlegen", "Fehler beim kopieren der Datei!"}, [feld](const std::string& pfad) {
                    statusframe->setaktion("ID3 lesen");
                    std::string titel, artist, album, jahr, genre, kommentar, track;
                    Mainform->ReadHeaderall(pfad, titel, artist, album, jahr, genre, kommentar, track);
                    // The order must match the ID3_sort entries: index 0 Album, 1 Artist, 2 Titel,
                    // 3 Kommentar, 4 Genre, 5 Year.
                    const std::string* felder[] = {&album, &artist, &titel, &kommentar, &genre, &jahr};
                    // Any index outside 0 to 5, such as -1 for no selection, yields an empty key,
                    // which sortierlauf then skips.
                    const std::string key = feld >= 0 && feld < 6 ? *felder[feld] : std::string();
                    return spezial::str2verzeichnis(key);
                });
}

void Tspezialfunktionen::nachdateinamenvergleichen_startClick() {
    liste_loeschen();
    // Only one-character entries take effect in namensgruppe. The edits are capped at one
    // character, and empty ones never match.
    const std::vector<std::string> trenner{trennzeichen1->text(), trennzeichen2->text(), trennzeichen3->text(),
                                           trennzeichen4->text()};
    const auto pruefen = [&] {
        if (trenner[0].empty() && trenner[1].empty() && trenner[2].empty() && trenner[3].empty()) {
            warnung("Es muss mindestens ein Trennzeichen eingegeben werden!");
            return false;
        }
        if (txt::blankOnly(mindestanzzeichen->text())) {
            warnung("Es muss die Mindestanzahl der Zeichen vor dem Trennzeichen angegeben werden !");
            return false;
        }
        return zielPruefen(*usequell_check2, *zielverzeingabe_2);
    };
    if (!startvorbereiten(kFrageLang, pruefen)) return;
    // Leading blanks are skipped before the digits are read. The cap bounds the value, although
    // the edit holds one character.
    const long long mindest = txt::leadingDigits(txt::trimLeftView(mindestanzzeichen->text()), 1000000);
    sortierlauf("MP3s automatisch sortieren (Dateinamen): ", "Daten vergleichen", usequell_check2->checked(),
                zielverzeingabe_2->text(), {"Verzeichnis erstellen", "Fehler beim Kopieren der Datei!"},
                [&trenner, mindest](const std::string& pfad) {
                    const std::string name = TMainform::FilePath2file(pfad);
                    std::string gruppe = spezial::str2verzeichnis(sortierung::namensgruppe(name, trenner));
                    // The minimum is measured on the folder-ready group text. With mindest 3,
                    // "ab-song.mp3" gives "ab", which is cleared, so the file is skipped.
                    if (mindest > static_cast<long long>(gruppe.size())) gruppe.clear();
                    return gruppe;
                });
}
