#include "app/logo_animation_unit.h"

#include "dist/bilder.h"
#include "platform/clock.h"
#include "ui/hooks.h"

#include <string>

TLogo_animation* Logo_animation = nullptr;

TLogo_animation::TLogo_animation() : ui::TForm("Logo_animation", "Sonbrix") {
    setBorderless(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setBackgroundColor(0xFFFFFF);
    resize(400, 450);
    Sonbrix_Logo_Image = std::make_unique<ui::TImage>(this);
    Sonbrix_Logo_Image->setBounds(0, 0, 400, 400);
    Sonbrix_Logo_Image->loadFromData(bilder::daten("splash0"));
    for (int i = 1; i <= 22; ++i) {
        Image[i] = std::make_unique<ui::TImage>(this);
        Image[i]->setBounds(0, 0, 400, 400);
        Image[i]->loadFromData(bilder::daten("splash" + std::to_string(i)));
        Image[i]->hide();
    }
    // The status lies on the picture's white foot, so that it shows also
    // without the greeting, whose 50 pixels below the picture the start
    // opens only for it.
    Info_label = std::make_unique<ui::TLabel>(this);
    Info_label->setBounds(0, 381, 400, 16);
    Info_label->setAutoSize(true);
    Info_label->bringToFront();
    startmessage = std::make_unique<ui::TLabel>(this);
    startmessage->setBounds(0, 412, 400, 18);
    startmessage->setAutoSize(true);
    ui::centerOnDesktop(*this);
}

void TLogo_animation::animation() {
    int64_t now = plat::monotonicUs();
    // A step within 0.864 ms of the previous one does not count.
    if (framecounter > 0 && now - lastStepUs_ <= 864) return;
    if (framecounter == 0) {
        Show();
        paintNow();
    } else if (framecounter <= 22) Sonbrix_Logo_Image->assign(*Image[framecounter]);
    Sonbrix_Logo_Image->repaint();
    lastStepUs_ = now;
    ++framecounter;
}
