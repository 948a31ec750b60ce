/*
 * Builds the logo as a list of line segments and animates it with a timer. start() creates the
 * paint box once, hides it and arms the timer. Each tick runs frame(), which turns the angle by 5
 * degrees and gives logofigur's lines to the paint box. stop() sets the request flag and disables
 * the timer.
 */
#include "app/tlogo.h"

#include <cmath>
#include <numbers>

namespace {

// nearbyint rounds in the current rounding mode, so by default a value halfway between two
// integers goes to the even one.
int runden(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Punkt {
    int x, y;
};

// The point of angle `grad` on the plate's ellipse, flattened to a quarter.
Punkt ellipsenpunkt(double grad, double r) {
    const double bogen = grad * std::numbers::pi / 180.0;
    // The sine part is scaled by 0.25, so the circle the corners travel on reads as an ellipse
    // seen from above. Example at winkel 0 with r 90: angle -10 gives (89, -4) and angle +10 gives
    // (89, 4).
    return {runden(std::cos(bogen) * r), runden(std::sin(bogen) * r * 0.25)};
}

} // namespace

std::vector<ui::TPaintBox::Line> logofigur(int w, int h, int winkel) {
    const int cx = runden(w / 2.0);
    const int cy = runden(h / 2.0);
    // Example for w 200 and h 100: cx 100, cy 50, r (200 - 20) / 2 = 90, oben 20, unten 80.
    const double r = (w - runden(w * 0.1)) / 2.0;
    const int oben = cy - runden(cy * 0.6);
    const int unten = cy + runden(cy * 0.6);

    const Punkt a = ellipsenpunkt(winkel - 10, r);
    const Punkt b = ellipsenpunkt(winkel + 10, r);
    // The plate's outline: its corners 20 degrees apart on either side of
    // the diameter at the current angle.
    const Punkt umriss[4] = {{-a.x, -a.y}, {b.x, b.y}, {a.x, a.y}, {-b.x, -b.y}};

    std::vector<ui::TPaintBox::Line> linien;
    for (int hoehe : {oben, unten})
        for (int i = 0; i < 4; ++i) {
            const Punkt& p = umriss[i];
            const Punkt& q = umriss[(i + 1) % 4];
            linien.push_back({cx + p.x, hoehe + p.y, cx + q.x, hoehe + q.y});
        }
    // Each vertical joins a corner of the upper outline to the same corner of the lower one.
    for (const Punkt& p : umriss) linien.push_back({cx + p.x, oben + p.y, cx + p.x, unten + p.y});

    // The mark on the middle plane: the outline inset to 0.8 with its diagonals.
    const Punkt d = ellipsenpunkt(winkel, r);
    auto ort = [&](double u, double v) -> Punkt {
        // u runs along the current diameter from -1 to 1. v runs from the plate's upper edge (-1)
        // to its lower edge (1), at 0.6 of cy on either side of the centre.
        return {cx + runden(u * d.x), runden(cy * (1 + 0.6 * v)) + runden(u * d.y)};
    };
    const double k = 0.8;
    const Punkt ecke[4] = {ort(-k, -k), ort(k, -k), ort(k, k), ort(-k, k)};
    for (int i = 0; i < 4; ++i) linien.push_back({ecke[i].x, ecke[i].y, ecke[(i + 1) % 4].x, ecke[(i + 1) % 4].y});
    linien.push_back({ecke[0].x, ecke[0].y, ecke[2].x, ecke[2].y});
    linien.push_back({ecke[1].x, ecke[1].y, ecke[3].x, ecke[3].y});
    return linien;
}

TLOGO::TLOGO() {
    timer_.OnTimer = [this] { frame(); };
}

TLOGO::~TLOGO() = default;

void TLOGO::start(QWidget* fenster, int x1, int y1, int x2, int y2) {
    if (!beendet_) stop();
    if (!flaeche_) {
        flaeche_ = std::make_unique<ui::TPaintBox>(fenster);
        flaeche_->setBounds(x1, y1, x2 - x1, y2 - y1);
    }
    // Until the first frame the window's own content shows there.
    flaeche_->hide();
    winkel_ = 0;
    stopanfrage_ = false;
    beendet_ = false;
    timer_.setInterval(430);
    timer_.setEnabled(true);
}

void TLOGO::stop() {
    stopanfrage_ = true;
    timer_.setEnabled(false);
    beendet_ = true;
}

void TLOGO::frame() {
    if (stopanfrage_ || !flaeche_) return;
    // The first frame comes after the 430 ms start delay; from then on, frames follow about every
    // 21.6 ms.
    if (timer_.interval() != 22) timer_.setIntervalMs(21.6);
    winkel_ += 5;
    if (winkel_ >= 360) winkel_ = 0;
    flaeche_->setPicture(ui::TPaintBox::kFensterfarbe, 0x000000,
                         logofigur(flaeche_->width(), flaeche_->height(), winkel_));
    if (!flaeche_->visible()) {
        flaeche_->show();
        flaeche_->bringToFront();
    }
    flaeche_->repaint();
}
