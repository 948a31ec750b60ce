#include "app/einfuehrung_unit.h"

Teinfuehrung* einfuehrung = nullptr;

Teinfuehrung::Teinfuehrung() : ui::TForm("einfuehrung", "Herzlich Willkommen") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(480, 360);
    Info = std::make_unique<ui::TLabel>(this);
    Info->setBounds(16, 40, 440, 20);
}
