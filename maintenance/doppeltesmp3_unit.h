/*
 * Declares the pair window: per file a path, name and info label with captions, play and delete
 * buttons, divider buttons, a gauge with counter, and navigation. spielen and entfernen are shared
 * by both files' handlers.
 */
#pragma once
// The review of a pair of files that are probably the same MP3.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Tdoppeltesmp3 : public ui::TForm {
public:
    Tdoppeltesmp3();

    std::unique_ptr<ui::TLabel> Label1, Label2, Label3, Label4, Label5, Label6;
    std::unique_ptr<ui::TLabel> Datei1, Anzeigename1, Dateigroesse1;
    std::unique_ptr<ui::TLabel> Datei2, Anzeigename2, Dateigroesse2;
    std::unique_ptr<ui::TLabel> count;
    std::unique_ptr<ui::TGauge> Gauge1;
    std::unique_ptr<ui::TButton> abspielen1, loeschen1, abspielen2, loeschen2;
    std::unique_ptr<ui::TButton> Trenner, trenner2;
    std::unique_ptr<ui::TButton> abbrechen, Zurueck, weiter;

    void weiterClick();
    void ZurueckClick();
    void abbrechenClick();
    void abspielen1Click();
    void abspielen2Click();
    void loeschen1Click();
    void loeschen2Click();
    void Datei1MouseMove();
    void Datei2MouseMove();

private:
    void spielen(ui::TLabel& gespielt, ui::TLabel& andere);
    void entfernen(ui::TLabel& datei);
};

// Set to null by its definition; callers check it before use.
extern Tdoppeltesmp3* doppeltesmp3;
