/*
 * Drives the review of the duplicate search's findings. weiterClick walks the findings grid of the
 * special-functions window from pruefposition and lets pruefung::naechster pick the next entry. A
 * single file is shown in this window, a pair in the doppeltesmp3 window. In automatic mode the
 * loop goes on by itself, deleting the single file, or the side of the pair that
 * pruefung::ersterentfernen picks, through the delete dialog. Otherwise it stops after one entry
 * and the buttons take over. pruefposition and zurueckblaettern carry the position between clicks,
 * and entry pos is read from grid row pos - 1.
 */
#include "maintenance/zukleinesmp3_unit.h"

#include "app/mainunit.h"
#include "app/shellwarnung.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/pruefung.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/spezialseite.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"

// The one review window; null until created, and every free function below checks it.
Tzukleinesmp3* zukleinesmp3 = nullptr;

namespace {

// The window handle passed to the shell open: zero, no owner window.
constexpr int32_t kKeinFensterZuKlein = 0;

// Trace lines go to the main window's debug log and are dropped while that window does not exist.
void spurZuKlein(const std::string& text) {
    if (Mainform) Mainform->Debug(text);
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

} // namespace

// With size "4096", this gives "4096 Bytes (" + length + ")  " + bitrate + ", " + sampling rate +
// ", " + mode, all read from the tag editor's captions after it parsed the frame header. Without
// the tag editor it gives only "4096 Bytes".
std::string groessezeile(const std::string& groesse, const std::string& pfad) {
    if (!Tageditor) return groesse + " Bytes";
    // Cleared first, so a file without a frame header shows "--" throughout.
    Tageditor->loeschen(true, true, true);
    Tageditor->getframeheader(pfad);
    return groesse + " Bytes (" + Tageditor->Laenge->caption() + ")  " + Tageditor->Bitrate->caption() + ", " +
           Tageditor->samplingrate->caption() + ", " + Tageditor->mode->caption();
}

// The position of this window's bar as "(progress/maximum)", appended to trace lines; "(0/0)"
// while the window does not exist.
std::string pruefstand() {
    if (!zukleinesmp3) return "(0/0)";
    return "(" + std::to_string(zukleinesmp3->Gauge1->progress()) + "/" +
           std::to_string(zukleinesmp3->Gauge1->maxValue()) + ")";
}

// Closes both review windows and the delete dialog, but leaves the dialog open while
// hauptlisteloeschen is set.
void pruefungschliessen() {
    if (zukleinesmp3) zukleinesmp3->Close();
    if (doppeltesmp3) doppeltesmp3->Close();
    if (dateiloeschen && !hauptlisteloeschen) dateiloeschen->Close();
}

// Builds the window in code with fixed pixel bounds and wires each button and the file label's
// mouse move to its handler. Datei's caption is the path that the play and delete buttons act on.
Tzukleinesmp3::Tzukleinesmp3()
    : ui::TForm("zukleinesmp3", "MP3 unterschreitet die angegebene Mindesgr\xF6\xDF" "e") {
    setCentredOnMainWindow(true);
    resize(560, 170);
    Label1 = std::make_unique<ui::TLabel>(this, "Datei:");
    Label1->setBounds(8, 10, 60, 16);
    Datei = std::make_unique<ui::TLabel>(this, "***");
    Datei->setBounds(72, 10, 480, 16);
    Label2 = std::make_unique<ui::TLabel>(this, "==>");
    Label2->setBounds(8, 30, 60, 16);
    Anzeigename = std::make_unique<ui::TLabel>(this, "***");
    Anzeigename->setBounds(72, 30, 480, 16);
    Label3 = std::make_unique<ui::TLabel>(this, "Dateiinfo:");
    Label3->setBounds(8, 50, 60, 16);
    Dateigroesse = std::make_unique<ui::TLabel>(this, "***");
    Dateigroesse->setBounds(72, 50, 480, 16);
    Gauge1 = std::make_unique<ui::TGauge>(this, false);
    Gauge1->setBounds(8, 74, 440, 18);
    count = std::make_unique<ui::TLabel>(this, "xxxx / xxxx");
    count->setBounds(456, 74, 96, 18);
    Abspielen = std::make_unique<ui::TButton>(this, "Datei Abspielen");
    Abspielen->setBounds(8, 104, 130, 25);
    loeschen = std::make_unique<ui::TButton>(this, "Datei l\xF6schen");
    loeschen->setBounds(144, 104, 130, 25);
    abbrechen = std::make_unique<ui::TButton>(this, "Abbrechen");
    abbrechen->setBounds(8, 138, 130, 25);
    Zurueck = std::make_unique<ui::TButton>(this, "Zur\xFC" "ck");
    Zurueck->setBounds(336, 138, 100, 25);
    weiter = std::make_unique<ui::TButton>(this, "Weiter");
    weiter->setBounds(444, 138, 108, 25);

    Abspielen->OnClick = [this] { AbspielenClick(); };
    loeschen->OnClick = [this] { loeschenClick(); };
    abbrechen->OnClick = [this] { abbrechenClick(); };
    Zurueck->OnClick = [this] { ZurueckClick(); };
    weiter->OnClick = [this] { weiterClick(); };
    Datei->OnMouseMove = [this](int, int) { DateiMouseMove(); };
}

void Tzukleinesmp3::weiterClick() {
    spezialseite::schliessen();
    // In manual mode both review windows close here; zeigeeinzel or zeigepaar shows the one needed
    // for the next entry again.
    if (!spezialseite::automatik()) {
        Close();
        if (doppeltesmp3) doppeltesmp3->Close();
    }
    ui::TStringGrid* funde = spezialseite::funde();
    if (!funde) return;
    // rowCount() - 1 is the maximum of both bars and of the "pos / maximum" counter.
    const int maximum = funde->rowCount() - 1;
    std::vector<ui::TGauge*> gauges{Gauge1.get()};
    if (doppeltesmp3) gauges.push_back(doppeltesmp3->Gauge1.get());
    for (ui::TGauge* g : gauges) {
        g->setMinValue(0);
        g->setMaxValue(maximum);
        g->setProgress(pruefposition);
    }
    // Called by naechster with each position it looks at. It updates both counters and bars and
    // traces the step, adding a line that names one path (zk) or both paths of a pair (dp).
    const auto betrachtet = [&](int pos, pruefung::Art art) {
        const std::string stand = std::to_string(pos) + " / " + std::to_string(maximum);
        count->setCaption(stand);
        if (doppeltesmp3) doppeltesmp3->count->setCaption(stand);
        for (ui::TGauge* g : gauges) g->setProgress(pruefposition);
        spurZuKlein("Doppelte finden: Abschlie\xDF" "en: weiter " + pruefstand());
        if (art == pruefung::Art::Einzel)
            spurZuKlein("Doppelte finden: Abschlie\xDF" "en: zk " + quoted(funde->cell(0, pos - 1)) + " " + pruefstand());
        else if (art == pruefung::Art::Paar)
            spurZuKlein("Doppelte finden: Abschlie\xDF" "en: dp " + quoted(funde->cell(0, pos - 1)) + " " +
                       quoted(funde->cell(3, pos - 1)) + " " + pruefstand());
    };
    // The findings name files as the search found them: a name that has
    // vanished is gone even when a name differing only in case stands
    // beside it.
    const auto existiert = [](const std::string& p) { return plat::fileExistsExact(p); };

    // The automatic mode takes one entry after the other here, in this
    // loop, so that any number of findings runs in constant stack depth.
    int pos = pruefposition;
    for (;;) {
        const pruefung::Eintrag e = pruefung::naechster(*funde, pos, zurueckblaettern, existiert, betrachtet);
        if (e.art == pruefung::Art::Ende) {
            ende();
            return;
        }
        // The back step is spent on the first entry found. pruefposition then points past that
        // entry, so the next Weiter continues after it.
        zurueckblaettern = false;
        pruefposition = e.pos + 1;
        const bool paar = e.art == pruefung::Art::Paar;
        if (paar) zeigepaar(e.pos);
        else zeigeeinzel(e.pos);
        // Manual mode stops with the entry shown; the buttons act on it, and Weiter resumes from
        // pruefposition.
        if (!spezialseite::automatik()) return;
        automatisch(e.pos, paar);
        pos = pruefposition;
    }
}

// Shows one finding: columns 0, 1 and 2 hold the path, the display name and the size. Play and
// delete are enabled only when the exact path exists. A window already visible is repainted at
// once instead of being shown again.
void Tzukleinesmp3::zeigeeinzel(int pos) {
    const ui::TStringGrid& funde = *spezialseite::funde();
    const std::string pfad = funde.cell(0, pos - 1);
    const bool da = plat::fileExistsExact(pfad);
    Abspielen->setEnabled(da);
    loeschen->setEnabled(da);
    Datei->setCaption(pfad);
    Anzeigename->setCaption(funde.cell(1, pos - 1));
    Dateigroesse->setCaption(groessezeile(funde.cell(2, pos - 1), pfad));
    if (visibleNow()) paintNow();
    else Show();
}

// Same for a pair: columns 0 to 2 describe the first file and 3 to 5 the second, and each side's
// buttons follow its own file. Nothing happens without the pair window.
void Tzukleinesmp3::zeigepaar(int pos) {
    if (!doppeltesmp3) return;
    Tdoppeltesmp3& d = *doppeltesmp3;
    const ui::TStringGrid& funde = *spezialseite::funde();
    const std::string pfad1 = funde.cell(0, pos - 1);
    const std::string pfad2 = funde.cell(3, pos - 1);
    const bool da1 = plat::fileExistsExact(pfad1);
    const bool da2 = plat::fileExistsExact(pfad2);
    d.abspielen1->setEnabled(da1);
    d.loeschen1->setEnabled(da1);
    d.abspielen2->setEnabled(da2);
    d.loeschen2->setEnabled(da2);
    d.Datei1->setCaption(pfad1);
    d.Anzeigename1->setCaption(funde.cell(1, pos - 1));
    d.Dateigroesse1->setCaption(groessezeile(funde.cell(2, pos - 1), pfad1));
    d.Datei2->setCaption(pfad2);
    d.Anzeigename2->setCaption(funde.cell(4, pos - 1));
    d.Dateigroesse2->setCaption(groessezeile(funde.cell(5, pos - 1), pfad2));
    if (d.visibleNow()) d.paintNow();
    else d.Show();
}

// A single file is always deleted. For a pair, ersterentfernen decides from the captions that
// zeigepaar has just set, so it must run after zeigepaar. The preferred delete folders count only
// when that option is on.
void Tzukleinesmp3::automatisch(int, bool paar) {
    if (!paar) {
        loeschenClick();
        return;
    }
    if (!doppeltesmp3) return;
    Tdoppeltesmp3& d = *doppeltesmp3;
    if (pruefung::ersterentfernen(d.Datei1->caption(), d.Datei2->caption(), d.Dateigroesse1->caption(),
                                  d.Dateigroesse2->caption(), spezialseite::bevorzugt(),
                                  spezialseite::bevorzugt() ? spezialseite::loeschordner()
                                                            : std::vector<std::string>{}))
        d.loeschen1Click();
    else
        d.loeschen2Click();
}

// Closes the review windows and the special-functions window, lets the main window free its
// memory, and reports completion. In automatic mode it then opens the journal view.
void Tzukleinesmp3::ende() {
    Close();
    if (doppeltesmp3) doppeltesmp3->Close();
    spezialseite::schliessen();
    if (Mainform) Mainform->speicherfreigeben();
    ui::messageDlg("Funktion abgeschlossen - keine (weiteren) Dateien gefunden!\n\r"
                   "Sie k\xF6nnen die Funktion \xFC" "ber das Spezialfunktionenmen\xFC abschlie\xDF" "en oder "
                   "r\xFC" "ckg\xE4ngig machen!",
                   ui::MsgType::Information, ui::mbOK);
    if (spezialseite::automatik()) spezialseite::betrachten();
    spezialseite::schliessen();
}

// pruefposition points past the entry shown, so subtracting 2 lands before it. After entry 5 it is
// 6 and becomes 4; at 2 or less it stays as it is.
void Tzukleinesmp3::ZurueckClick() {
    zurueckblaettern = true;
    if (pruefposition > 2) pruefposition -= 2;
    weiterClick();
}

// Closes the special-functions window and both review windows. pruefposition and the back-step
// flag keep their values.
void Tzukleinesmp3::abbrechenClick() {
    spezialseite::schliessen();
    Close();
    if (doppeltesmp3) doppeltesmp3->Close();
}

void Tzukleinesmp3::AbspielenClick() {
    const std::string pfad = Datei->caption();
    spurZuKlein("Doppelte finden (zk): Abspielen: " + pfad + " " + pruefstand());
    // Checked by exact name, as the findings list it. A missing file may lie on a disk not
    // inserted, which the message asks for.
    if (!plat::fileExistsExact(pfad)) {
        ui::showMessage("Datei nicht gefunden, ggf. Datentr\xE4ger einlegen");
        return;
    }
    // A document: the program the system associates with MP3 files, not
    // the main window's players.
    shellopenwarnung(plat::shellExecute(kKeinFensterZuKlein, "Open", quoted(pfad), "", "", plat::SW_SHOWNORMAL),
                     "Die Datei '" + pfad + "'");
}

// Hands the shown path to the delete dialog. In manual mode the dialog is shown for confirmation;
// in automatic mode its yes button is clicked at once.
void Tzukleinesmp3::loeschenClick() {
    const std::string pfad = Datei->caption();
    spurZuKlein("Doppelte finden (zk): Entfernen: " + pfad + " " + pruefstand());
    if (!dateiloeschen) return;
    dateiloeschen->Label2->setCaption(pfad);
    if (!spezialseite::automatik()) dateiloeschen->Show();
    else dateiloeschen->buttonjaClick();
}

// The hint carries the full path, which can be wider than the 480-pixel label.
void Tzukleinesmp3::DateiMouseMove() { Datei->setHint(Datei->caption()); }
