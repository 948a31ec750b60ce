/*
 * Shows two probably duplicate files side by side, each with its path, display name and info, plus
 * play and delete buttons. Weiter, Zurück and Abbrechen are forwarded to zukleinesmp3's handlers,
 * which drive the run; this window only shows the pair. Playing marks the played path red and the
 * other black. Deleting hands the path to dateiloeschen, which asks first or, under Automatik,
 * acts at once. Moving on resets both colours.
 */
#include "maintenance/doppeltesmp3_unit.h"

#include "app/mainunit.h"
#include "app/shellwarnung.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/spezialseite.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"

Tdoppeltesmp3* doppeltesmp3 = nullptr;

namespace {
// Passed as the parent window handle when a file is opened.
constexpr int32_t kKeinFenster = 0;
void schwarz(ui::TLabel& l) { l.setFontColor(0, 0, 0); }
} // namespace

Tdoppeltesmp3::Tdoppeltesmp3() : ui::TForm("doppeltesmp3", "MP3 ist warscheinlich doppelt vorhanden") {
    setCentredOnMainWindow(true);
    resize(600, 290);
    // Lays out one file's block as three rows 20 pixels apart: with top 10 the rows fall at 10, 30
    // and 50 and the buttons at 72; with top 114 they fall at 114, 134 and 154 and the buttons at
    // 176.
    const auto datei = [this](std::unique_ptr<ui::TLabel>& a, std::unique_ptr<ui::TLabel>& b,
                              std::unique_ptr<ui::TLabel>& c, std::unique_ptr<ui::TLabel>& la,
                              std::unique_ptr<ui::TLabel>& lb, std::unique_ptr<ui::TLabel>& lc, int top) {
        la = std::make_unique<ui::TLabel>(this, "Datei:");
        la->setBounds(8, top, 60, 16);
        a = std::make_unique<ui::TLabel>(this, "***");
        a->setBounds(72, top, 520, 16);
        lb = std::make_unique<ui::TLabel>(this, "==>");
        lb->setBounds(8, top + 20, 60, 16);
        b = std::make_unique<ui::TLabel>(this, "***");
        b->setBounds(72, top + 20, 520, 16);
        lc = std::make_unique<ui::TLabel>(this, "Dateiinfo:");
        lc->setBounds(8, top + 40, 60, 16);
        c = std::make_unique<ui::TLabel>(this, "***");
        c->setBounds(72, top + 40, 520, 16);
    };
    datei(Datei1, Anzeigename1, Dateigroesse1, Label1, Label2, Label3, 10);
    abspielen1 = std::make_unique<ui::TButton>(this, "Datei Abspielen");
    abspielen1->setBounds(8, 72, 130, 25);
    loeschen1 = std::make_unique<ui::TButton>(this, "Datei l\xF6schen");
    loeschen1->setBounds(144, 72, 130, 25);
    // A disabled button 3 pixels high serves as a divider between the two blocks.
    Trenner = std::make_unique<ui::TButton>(this);
    Trenner->setBounds(8, 104, 584, 3);
    Trenner->setEnabled(false);
    datei(Datei2, Anzeigename2, Dateigroesse2, Label4, Label5, Label6, 114);
    abspielen2 = std::make_unique<ui::TButton>(this, "Datei Abspielen");
    abspielen2->setBounds(8, 176, 130, 25);
    loeschen2 = std::make_unique<ui::TButton>(this, "Datei l\xF6schen");
    loeschen2->setBounds(144, 176, 130, 25);
    trenner2 = std::make_unique<ui::TButton>(this);
    trenner2->setBounds(8, 208, 584, 3);
    trenner2->setEnabled(false);
    Gauge1 = std::make_unique<ui::TGauge>(this, false);
    Gauge1->setBounds(8, 220, 480, 18);
    count = std::make_unique<ui::TLabel>(this, "xxxxx / xxxxx");
    count->setBounds(496, 220, 96, 18);
    abbrechen = std::make_unique<ui::TButton>(this, "Abbrechen");
    abbrechen->setBounds(8, 256, 130, 25);
    Zurueck = std::make_unique<ui::TButton>(this, "Zur\xFC" "ck");
    Zurueck->setBounds(376, 256, 100, 25);
    weiter = std::make_unique<ui::TButton>(this, "Weiter");
    weiter->setBounds(484, 256, 108, 25);

    abspielen1->OnClick = [this] { abspielen1Click(); };
    abspielen2->OnClick = [this] { abspielen2Click(); };
    loeschen1->OnClick = [this] { loeschen1Click(); };
    loeschen2->OnClick = [this] { loeschen2Click(); };
    abbrechen->OnClick = [this] { abbrechenClick(); };
    Zurueck->OnClick = [this] { ZurueckClick(); };
    weiter->OnClick = [this] { weiterClick(); };
    Datei1->OnMouseMove = [this](int, int) { Datei1MouseMove(); };
    Datei2->OnMouseMove = [this](int, int) { Datei2MouseMove(); };
}

// Both paths are set back to black first, so a red mark does not carry over to the next pair.
void Tdoppeltesmp3::weiterClick() {
    schwarz(*Datei1);
    schwarz(*Datei2);
    if (zukleinesmp3) zukleinesmp3->weiterClick();
}

void Tdoppeltesmp3::ZurueckClick() {
    schwarz(*Datei1);
    schwarz(*Datei2);
    if (zukleinesmp3) zukleinesmp3->ZurueckClick();
}

// Forwarded as is, without resetting the colours.
void Tdoppeltesmp3::abbrechenClick() {
    if (zukleinesmp3) zukleinesmp3->abbrechenClick();
}

// Logs the path with pruefstand(), marks the played copy, checks that this exact name exists, and
// opens the file with its associated program. shellopenwarnung gets the result along with a
// description of the file.
void Tdoppeltesmp3::spielen(ui::TLabel& gespielt, ui::TLabel& andere) {
    const std::string pfad = gespielt.caption();
    if (Mainform) Mainform->Debug("Doppelte finden: Abspielen: " + pfad + " " + pruefstand());
    gespielt.setFontColor(255, 0, 0);
    schwarz(andere);
    // Not its case twin: the user compares the two copies of the pair.
    if (!plat::fileExistsExact(pfad)) {
        ui::showMessage("Datei nicht gefunden, ggf. Datentr\xE4ger einlegen");
        return;
    }
    // The path is wrapped in double quotes so that a path with spaces reaches the shell as one
    // file.
    shellopenwarnung(plat::shellExecute(kKeinFenster, "Open", "\"" + pfad + "\"", "", "", plat::SW_SHOWNORMAL),
                     "Die Datei '" + pfad + "'");
}

void Tdoppeltesmp3::abspielen1Click() { spielen(*Datei1, *Datei2); }
void Tdoppeltesmp3::abspielen2Click() { spielen(*Datei2, *Datei1); }

// Label2 is what buttonjaClick reads as the path. Under Automatik no question is shown, and
// buttonjaClick then disables this window's buttons for the matching path.
void Tdoppeltesmp3::entfernen(ui::TLabel& datei) {
    const std::string pfad = datei.caption();
    if (Mainform) Mainform->Debug("Doppelte finden: Entfernen: " + pfad + " " + pruefstand());
    // Without the confirmation window, nothing is removed.
    if (!dateiloeschen) return;
    dateiloeschen->Label2->setCaption(pfad);
    if (!spezialseite::automatik()) dateiloeschen->Show();
    else dateiloeschen->buttonjaClick();
}

void Tdoppeltesmp3::loeschen1Click() { entfernen(*Datei1); }
void Tdoppeltesmp3::loeschen2Click() { entfernen(*Datei2); }

// The hint shows the full caption while the mouse is over the label.
void Tdoppeltesmp3::Datei1MouseMove() { Datei1->setHint(Datei1->caption()); }
void Tdoppeltesmp3::Datei2MouseMove() { Datei2->setHint(Datei2->caption()); }
