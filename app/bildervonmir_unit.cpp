/*
 * Builds a fixed-size, desktop-centred window that shows one embedded picture and closes through
 * its single button.
 */
#include "app/bildervonmir_unit.h"

#include "dist/bilder.h"
#include "ui/hooks.h"

Tbildervonmir* bildervonmir = nullptr;

Tbildervonmir::Tbildervonmir() : ui::TForm("bildervonmir", "Bilder von mir") {
    resize(341, 312);
    Image1 = std::make_unique<ui::TImage>(this);
    Image1->setBounds(10, 10, 321, 257);
    Image1->loadFromData(bilder::daten("bildervonmir"));
    schliessen = std::make_unique<ui::TButton>(this, "Zur\xFC" "ck");
    // Centred on the 341-pixel width: (341 - 90) / 2 puts the button's left edge at 125.
    schliessen->setBounds((341 - 90) / 2, 277, 90, 25);
    schliessen->OnClick = [this] { schliessenClick(); };
    ui::setFixedSingleBorder(*this);
    ui::centerOnDesktop(*this);
}

void Tbildervonmir::schliessenClick() { Close(); }
