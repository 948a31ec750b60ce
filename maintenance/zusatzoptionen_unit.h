#pragma once
// The duplicate search's options: match percentage, size limit, order and
// the two plausibility tests. Values last for the program run.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <vector>

class TZusatzoptionen : public ui::TForm {
public:
    TZusatzoptionen();

    std::unique_ptr<ui::TEdit> prozein, mingroeein;
    // Each pair is one radio group (its own panel).
    std::unique_ptr<ui::TPanel> reihenfolgegruppe, plausibelgruppe, plausibel2gruppe;
    std::unique_ptr<ui::TRadioButton> reihenfolgenein, reihenfolgeja;
    std::unique_ptr<ui::TRadioButton> plausibilitaetspruefungja, plausibilitaetspruefungnein;
    std::unique_ptr<ui::TRadioButton> plausibilitaetspruefung2ja, plausibilitaetspruefung2nein;
    std::unique_ptr<ui::TButton> Button1;
    std::vector<std::unique_ptr<ui::TLabel>> beschriftungen;

    void Button1Click();
    // The warnings shown when these controls receive the focus.
    void prozeinEnter();
    void reihenfolgejaEnter();
    void plausibilitaetspruefungneinEnter();
    void plausibilitaetspruefung2neinEnter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TZusatzoptionen* Zusatzoptionen;
