/*
 * Runs the three commands on the undo journal in the program folder. lauf asks for confirmation
 * and stops quietly on a missing journal. Otherwise it shows the status window with a bar sized to
 * the journal's line count, then hands the journal to undojournal's undo or delete, with a
 * progress callback and a lock built for that path. Afterwards it warns about the marked files
 * that stay, and always ends with the "Fertig" message once a run has started. betrachten copies
 * the journal to LOG.TXT and has the shell open that copy.
 */
#include "maintenance/undobefehle.h"

#include "app/mainunit.h"
#include "app/shellwarnung.h"
#include "app/status_unit.h"
#include "maintenance/journalsperre.h"
#include "maintenance/undojournal.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"

#include <string>
#include <vector>

namespace undobefehle {

namespace {

enum class Art { Rueckgaengig, Loeschen };

void lauf(Art art) {
    const bool zurueck = art == Art::Rueckgaengig;
    const std::string frage =
        zurueck ? "Diese Funktion benennt alle Dateien die von Sonbrix zu *.MP3(d) umbenant wurden \n\r"
                  "und noch vorhanden sind wieder zu *.MP3 um.\n\r"
                  "Wollen Sie jetzt diese Funktion jetzt starten?"
                : "Diese Funktion l\xF6scht alle Dateien die von Sonbrix zu *.MP3(d)\n\r"
                  "umbenant wurden und noch vorhanden sind.\n\r"
                  "Wollen Sie jetzt diese Funktion jetzt starten?";
    if (ui::messageDlg(frage, ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
    const std::string journal = undojournal::journalpfad(programmverzeichnis);
    if (!TMainform::Fileexists2(journal)) {
        ui::messageDlg(zurueck ? "Es gibt nichts zum r\xFC" "ckg\xE4ngig machen!" : "Es gibt nichts zum l\xF6schen!",
                       ui::MsgType::Information, ui::mbOK);
        return;
    }
    const char* fehlertext =
        zurueck ? "Datei konnte nicht umbenannt werden!" : "Datei konnte nicht gel\xF6scht werden!";
    std::vector<std::string> zeilen;
    undojournal::lesen(journal, zeilen);
    if (Status) {
        Status->Gauge1->setMinValue(0);
        // zeilenzahl counts an empty journal as one line, so the maximum is never 0. If the read
        // fails, zeilen stays empty and the bar gets 1. The run reads the journal again under its
        // own lock.
        Status->Gauge1->setMaxValue(undojournal::zeilenzahl(zeilen));
        Status->Gauge1->setProgress(0);
        Status->Memo1->clear();
        Status->Memo1->add("");
        Status->Memo1->add("Vorgang l\xE4uft ...");
        Status->Memo1->repaint();
        Status->Show();
    }
    // Called after each journal line with the number of lines done, so a journal of 3 lines moves
    // the bar to 1, 2 and 3 of 3.
    const auto fortschritt = [](int erledigt) {
        if (!Status) return;
        // The run processes no messages; the bar is drawn at once.
        Status->Gauge1->setProgress(erledigt);
        Status->Gauge1->repaint();
    };
    const undojournal::Lauf l =
        zurueck ? undojournal::rueckgaengig(journal, fortschritt, undojournal::fenstersperre(journal))
                : undojournal::loeschen(journal, fortschritt, undojournal::fenstersperre(journal));
    if (Status) Status->Close();
    // Files that stayed marked keep their journal lines and are named; a
    // journal that cannot be read (or whose lock another program kept
    // beyond the wait) stays as it is.
    std::vector<std::string> uebrig = l.uebrig;
    // A journal that could not be read was not processed and leaves l.uebrig empty, so the warning
    // then names the journal path alone.
    if (!l.gelesen) uebrig.push_back(journal);
    if (!uebrig.empty()) {
        std::string text = fehlertext;
        for (const std::string& p : uebrig) text += "\n\r" + p;
        ui::messageDlg(text, ui::MsgType::Warning, ui::mbOK);
    }
    ui::messageDlg("      Fertig !     ", ui::MsgType::Information, ui::mbOK);
}

} // namespace

void rueckgaengig() { lauf(Art::Rueckgaengig); }
void loeschen() { lauf(Art::Loeschen); }

void betrachten() {
    const std::string journal = undojournal::journalpfad(programmverzeichnis);
    if (!TMainform::Fileexists2(journal)) {
        ui::messageDlg("Keine LOG vorhanden!\n\rZuletzt gestartete Funktion erziehlte kein Ergebniss!",
                       ui::MsgType::Information, ui::mbOK);
        return;
    }
    // The viewer gets a copy, not the journal that markings and runs lock and rewrite. A failed
    // copy is reported, and the open is still tried on whatever LOG.TXT stands.
    const std::string log = programmverzeichnis + "\\LOG.TXT";
    if (!plat::copyFile(journal, log, false))
        ui::messageDlg("Fehler beim kopieren der LOG!", ui::MsgType::Warning, ui::mbOK);
    shellopenwarnung(plat::shellExecute(0, "Open", "\"" + log + "\"", "", "", plat::SW_SHOWNORMAL),
                     "Die Datei '" + log + "'");
}

} // namespace undobefehle
