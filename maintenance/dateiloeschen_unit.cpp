/*
 * The Yes handler of this confirmation takes the path from Label2 and either marks the file in the
 * undo journal (under the special page's Automatik) or deletes it. If the file is missing and the
 * request came from the main list, a second question can still drop the entry from the playlist.
 * On success it rebuilds the main window's result list for a main-list request, then disables play
 * and delete on any review window showing the same path. After buttonjaClick or ButtoneinClick
 * returns, hauptlisteloeschen is always false.
 */
#include "maintenance/dateiloeschen_unit.h"

#include "app/mainunit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/spezialseite.h"
#include "maintenance/journalsperre.h"
#include "maintenance/undojournal.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "platform/files.h"
#include "ui/dialogs.h"

Tdateiloeschen* dateiloeschen = nullptr;
bool hauptlisteloeschen = false;

namespace {

using ui::warnung;

void breadcrumb(const std::string& text) {
    if (Mainform) Mainform->Debug(text);
}

} // namespace

Tdateiloeschen::Tdateiloeschen() : ui::TForm("dateiloeschen", "Dateil\xF6schung best\xE4tigen !") {
    setCentredOnMainWindow(true);
    resize(420, 110);
    Label1 = std::make_unique<ui::TLabel>(this, "Wollen sie die Datei wirklich unwiederruflich l\xF6schen ?");
    Label1->setBounds(12, 10, 396, 16);
    Label2 = std::make_unique<ui::TLabel>(this, "***");
    Label2->setBounds(12, 34, 396, 16);
    buttonja = std::make_unique<ui::TButton>(this, "Ja");
    buttonja->setBounds(116, 70, 88, 25);
    Buttonein = std::make_unique<ui::TButton>(this, "Nein");
    Buttonein->setBounds(216, 70, 88, 25);
    buttonja->OnClick = [this] { buttonjaClick(); };
    Buttonein->OnClick = [this] { ButtoneinClick(); };
}

void Tdateiloeschen::buttonjaClick() {
    // Read before Close, since everything below works on this copy of Label2's caption.
    const std::string pfad = Label2->caption();
    Close();
    // The name as the search found it or the index holds it, never a name
    // beside it that differs only in case: that is another copy, often the
    // last one.
    if (plat::fileExistsExact(pfad)) {
        if (spezialseite::automatik()) {
            breadcrumb("Lowlevel: write undo: " + pfad);
            const std::string journal = undojournal::journalpfad(programmverzeichnis);
            // Any result other than Markiert counts as failure: the file stays in the index, the
            // review buttons stay enabled, and the flag is cleared.
            const undojournal::Markierung m = undojournal::markieren(
                journal, pfad, [&] { breadcrumb("Lowlevel: Renamefile: " + pfad); },
                undojournal::fenstersperre(journal));
            if (m != undojournal::Markierung::Markiert) {
                warnung("Datei konnte nicht umbenannt werden!");
                hauptlisteloeschen = false;
                return;
            }
        } else {
            breadcrumb("Lowlevel: deletefile: " + pfad);
            // A file that is still there keeps its index entry and its
            // review buttons: the request ends with the warning.
            if (!plat::deleteFileExact(pfad)) {
                warnung("Datei konnte nicht gel\xF6scht werden!");
                hauptlisteloeschen = false;
                return;
            }
        }
    } else if (hauptlisteloeschen) {
        warnung("Datei konnte nicht gefunden werden!");
        if (ui::messageDlg("Wollen Sie den Eintrag aus der Playliste entfernen?", ui::MsgType::Confirmation,
                           ui::mbYesNo) != ui::mrYes) {
            hauptlisteloeschen = false;
            return;
        }
    }
    if (hauptlisteloeschen) {
        hauptlisteloeschen = false;
        hauptlisteaktualisieren();
    }
    // Under Automatik the window was never shown, so this Close applies only when it is still
    // visible.
    if (visibleNow()) Close();
    // The captions are compared exactly with the path, so only the copy that was removed loses its
    // buttons.
    if (zukleinesmp3 && pfad == zukleinesmp3->Datei->caption()) {
        zukleinesmp3->loeschen->setEnabled(false);
        zukleinesmp3->Abspielen->setEnabled(false);
    }
    if (doppeltesmp3 && pfad == doppeltesmp3->Datei1->caption()) {
        doppeltesmp3->loeschen1->setEnabled(false);
        doppeltesmp3->abspielen1->setEnabled(false);
    }
    if (doppeltesmp3 && pfad == doppeltesmp3->Datei2->caption()) {
        doppeltesmp3->loeschen2->setEnabled(false);
        doppeltesmp3->abspielen2->setEnabled(false);
    }
}

// Removes the current row's entry through M3Uchange, clears both grids, drops the loaded index and
// runs the search again. It then restores the row: with 10 rows and row 3 removed, 9 rows come
// back and row 3 stays. With row 9 removed, 9 == rowCount, so row 8 is chosen.
void Tdateiloeschen::hauptlisteaktualisieren() {
    if (!Mainform) return;
    TMainform& m = *Mainform;
    const int r = m.Stringgrid1->row();
    m.M3Uchange(m.StringGrid2->cell(1, r), m.StringGrid2->cell(0, r), "", "");
    gemerktezeile = m.Stringgrid1->row();
    m.clearstringgrid(*m.Stringgrid1);
    m.clearstringgrid(m.StringGrid2);
    // The next search loads the index again, without the entry.
    m.loescheliste();
    if (m.einstellungen.SOFORTSUCHE) {
        const std::string text = m.Suchbegriffeingabe->text();
        // Emptying and restoring the text leaves it unchanged, and the change handler is then
        // called directly to search again.
        m.Suchbegriffeingabe->setText("");
        m.Suchbegriffeingabe->setText(text);
        m.SuchbegriffeingabeChange();
    } else {
        // Without instant search, an Enter key (13) is passed to the key handler as if typed.
        char taste = 13;
        m.SuchbegriffeingabeKeyPress(taste);
    }
    if (gemerktezeile < m.Stringgrid1->rowCount()) m.Stringgrid1->setRow(gemerktezeile);
    if (gemerktezeile == m.Stringgrid1->rowCount()) m.Stringgrid1->setRow(gemerktezeile - 1);
}

void Tdateiloeschen::ButtoneinClick() {
    Close();
    // Cleared so that a later request is not taken as one from the main list.
    hauptlisteloeschen = false;
}
