#pragma once
// The review of the findings: one file that is too small, shown here, and
// the stepping routine that both review dialogs and the automatic mode use.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>

// pruefposition and zurueckblaettern: maintenance/spezialfunktionen_unit.h.

class Tzukleinesmp3 : public ui::TForm {
public:
    Tzukleinesmp3();

    std::unique_ptr<ui::TLabel> Label1, Label2, Label3;
    std::unique_ptr<ui::TLabel> Datei, Anzeigename, Dateigroesse, count;
    std::unique_ptr<ui::TGauge> Gauge1;
    std::unique_ptr<ui::TButton> Abspielen, loeschen, abbrechen, Zurueck, weiter;

    // The stepping routine: shows the next entry, or in the automatic mode
    // works through all of them, one after the other in a loop.
    void weiterClick();
    void ZurueckClick();
    void abbrechenClick();
    void AbspielenClick();
    void loeschenClick();
    void DateiMouseMove();

private:
    void zeigeeinzel(int pos);
    void zeigepaar(int pos);
    void automatisch(int pos, bool paar);
    void ende();
};

extern Tzukleinesmp3* zukleinesmp3;

// The size line of a finding: its size text, then the file's first frame
// header as the hidden tag editor reads it.
std::string groessezeile(const std::string& groesse, const std::string& pfad);
// The review's gauge text "(progress/maximum)".
std::string pruefstand();
// Closes the review (both dialogs and a review's open deletion request),
// for a search that is about to refill the findings.
void pruefungschliessen();
