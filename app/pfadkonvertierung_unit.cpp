/*
 * Builds the path-conversion window: three framed groups stacked down the form, each holding a
 * local-prefix edit (von) above a sound-server-prefix edit (zu), plus an OK button that only
 * closes the window.
 */
#include "app/pfadkonvertierung_unit.h"

#include "ui/hooks.h"

Tpfadkonvertierung* pfadkonvertierung = nullptr;

Tpfadkonvertierung::Tpfadkonvertierung()
    : ui::TForm("pfadkonvertierung", "Pfadkonvertierungen f\xFC" "r den SonbrixSoundserver") {
    setClientWidth(400);
    setClientHeight(314);
    ui::setDialogBorder(*this, false);
    setCentredOnMainWindow(true);
    // The pointer arrays let one loop fill the three numbered member sets, with index i pairing
    // GroupBox(i+1) with von(i+1) and zu(i+1).
    std::unique_ptr<ui::TPanel>* gruppen[] = {&GroupBox1, &GroupBox2, &GroupBox3};
    std::unique_ptr<ui::TEdit>* von[] = {&von1, &von2, &von3};
    std::unique_ptr<ui::TEdit>* zu[] = {&zu1, &zu2, &zu3};
    for (int i = 0; i < 3; ++i) {
        auto& g = *gruppen[i];
        g = std::make_unique<ui::TPanel>(this);
        // Group i starts at y = 8 + i*96, which gives 8, 104 and 200; at a height of 88 the last
        // group ends at 288, just above the OK button at 290.
        g->setBounds(8, 8 + i * 96, 384, 88);
        QWidget* p = g->widget();
        auto label = [&](const char* text, int top) {
            auto l = std::make_unique<ui::TLabel>(p, text);
            l->setBounds(8, top, 368, 14);
            // The labels have no members of their own, so this vector keeps them alive as long as
            // the form.
            beschriftungen_.push_back(std::move(l));
        };
        label("lokaler Pfad zu den MP3s:", 4);
        *von[i] = std::make_unique<ui::TEdit>(p);
        (*von[i])->setBounds(8, 20, 368, 21);
        label("Pfad zu den MP3s vom Soundserver aus:", 44);
        *zu[i] = std::make_unique<ui::TEdit>(p);
        (*zu[i])->setBounds(8, 60, 368, 21);
    }
    ok = std::make_unique<ui::TButton>(this, "OK");
    ok->setBounds(162, 290, 75, 22);
    ok->OnClick = [this] { okClick(); };
}

void Tpfadkonvertierung::okClick() { Close(); }
