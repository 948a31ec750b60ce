// File names from tags: the start handler of the page "Dateinamen
// Nachtragen" and the step of one file.
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/namenlauf.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

namespace spezial {

// When set, it is called with the target path right before each rename; while empty, nothing runs.
std::function<void(const std::string&)> vorUmbenennen;

// Each of the three callbacks checks its window at call time, so a message sent while that window
// is absent is dropped.
Laufmeldungen statusmeldungen() {
    Laufmeldungen m;
    m.aktion = [](std::string_view t) {
        if (statusframe) statusframe->setaktion(t);
    };
    m.debug = [](std::string_view t) {
        if (Mainform) Mainform->Debug(t);
    };
    m.addlog = [](std::string_view datei, std::string_view text) {
        if (statusframe) statusframe->addlog(datei, text);
    };
    return m;
}

// Year and genre are read but discarded. Without Mainform, all fields stay as a default Tagfelder.
Tagleser headerleser() {
    return [](const std::string& pfad) {
        Tagfelder f;
        std::string jahr, genre;
        if (Mainform) Mainform->ReadHeaderall(pfad, f.titel, f.artist, f.album, jahr, genre, f.kommentar, f.tracknr);
        return f;
    };
}

// The order is: skip a blank path, read the tags, build the name, apply the repair-only filter,
// check completeness, choose the target, then rename only when the source still exists and the
// target does not.
void dateinamennachtragen_datei(const std::string& pfad, const Umbenennoptionen& o, const Tagleser& lesen,
                                const Laufmeldungen& m) {
    m.debug("ID3 automatisch eintragen: " + pfad);
    if (plat::text::blankOnly(pfad)) return;
    const Tagfelder felder = lesen(pfad);
    m.aktion("Daten verarbeiten");
    Neuername neu = dateinamebauen(o.aufbau, felder);
    // In repair-only mode, a file whose path lacks the repair character is skipped. The tags have
    // already been read by then.
    if (o.nurdateinamensrep && pfad.find(o.repzeichen) == std::string::npos) return;
    // With this option an incomplete name still counts, so only an empty name stops the file.
    if (o.auchwennnichtalle) neu.vollstaendig = true;
    if (neu.name.empty() || !neu.vollstaendig) {
        // Tags that are there but cannot become a name are said: the user
        // would otherwise look for the file's missing entries in vain.
        if (neu.ungeeignet)
            m.addlog(pfad, "Datei \xFC" "bersprungen: Gew\xE4hlte Eintr\xE4ge enthalten nur Zeichen, "
                           "die kein Dateiname halten kann!");
        return;
    }

    const std::string ziel = zielwaehlen(TMainform::FilePath2path(pfad), pfad, neu.name,
                                         [](std::string_view k) { return TMainform::Fileexists2(k); });
    // A target that is the file itself needs no rename.
    if (dieselbe(ziel, pfad)) return;
    // Both are tested again just before the rename, since the run may take a while.
    if (!TMainform::Fileexists2(pfad) || TMainform::Fileexists2(ziel)) return;
    m.aktion("Datei umbenennen");
    m.debug("Dateinamenwiederherstellung: Umbenennen von \n\r" + pfad + "\n\rnach\n\r" + ziel);
    if (vorUmbenennen) vorUmbenennen(ziel);
    // The rename never replaces a file that appeared meanwhile.
    if (!plat::renameFile(pfad, ziel)) m.addlog(pfad + " -> " + ziel, "Fehler beim Umbenennen der Datei!");
}

} // namespace spezial

// The checks in pruefen run through startvorbereiten, which can stop the start. The options are
// then copied once from the page, and each file runs through dateinamennachtragen_datei. fertig
// runs only when durchlauf returns true.
void Tspezialfunktionen::dateinamennachtragen_startClick() {
    const auto pruefen = [this] {
        const std::array<std::string, 4> listen = {n_wahl1->text(), n_wahl2->text(), n_wahl3->text(), n_wahl4->text()};
        // separatorFehlt is given the four tag choices and the three separator texts.
        if (spezial::separatorFehlt(listen, {n_separator1->text(), n_separator2->text(), n_separator3->text()})) {
            ui::messageDlg("Einer der ben\xF6tigten Separatoren wurde nicht angegeben !", ui::MsgType::Warning,
                           ui::mbOK);
            return false;
        }
        if (spezial::doppeltGewaehlt(listen)) {
            ui::messageDlg("Ein Tag wurde mehr als einmal ausgew\xE4hlt !", ui::MsgType::Warning, ui::mbOK);
            return false;
        }
        // The repair character must be exactly one byte long, since it is searched for in each
        // path as given.
        if (nur_dateinamensrep->checked() && nur_dateinamensrep_zeichen->text().size() != 1) {
            ui::messageDlg("F\xFCr die Option \"Nur Dateinamensreparatur\" m\xFCssen Sie genau ein Zeichen w\xE4hlen!",
                           ui::MsgType::Warning, ui::mbOK);
            return false;
        }
        return true;
    };
    if (!startvorbereiten(kFrageKurz, pruefen)) return;

    spezial::Umbenennoptionen o;
    o.aufbau.pretext = n_pretext->text();
    o.aufbau.wahl = {n_wahl1->text(), n_wahl2->text(), n_wahl3->text(), n_wahl4->text()};
    o.aufbau.separator = {n_separator1->text(), n_separator2->text(), n_separator3->text()};
    // Each separator counts only while its field is enabled.
    o.aufbau.separatorAn = {n_separator1->enabled(), n_separator2->enabled(), n_separator3->enabled()};
    o.auchwennnichtalle = auch_wenn_nicht_alle->checked();
    o.nurdateinamensrep = nur_dateinamensrep->checked();
    o.repzeichen = nur_dateinamensrep_zeichen->text();
    const spezial::Tagleser lesen = spezial::headerleser();
    const spezial::Laufmeldungen meldungen = spezial::statusmeldungen();
    // The status window keeps its caption here.
    if (!durchlauf(statusframe->caption(), "Dateinamen nachtragen", false, [&](int, const std::string& pfad) {
            spezial::dateinamennachtragen_datei(pfad, o, lesen, meldungen);
            // The step always returns true. Skipped files and failed renames are only logged and
            // never stop the run.
            return true;
        }))
        return;
    fertig();
}

