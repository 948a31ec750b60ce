#pragma once
// The information window's logo animation: a flat upright plate turning
// about the vertical axis, seen slightly from above, drawn with one-pixel
// black lines into a rectangle of a window. A window timer on the main
// thread draws the frames, so stopping it needs no wait.
#include "ui/paintbox.h"
#include "ui/timer.h"

#include <memory>
#include <vector>

class QWidget;

// The figure at `winkel` degrees in a rectangle of w × h pixels, in the
// rectangle's coordinates.
std::vector<ui::TPaintBox::Line> logofigur(int w, int h, int winkel);

class TLOGO {
public:
    TLOGO();
    ~TLOGO();
    // Starts anew at angle 0; a running animation is stopped first. The
    // window and the rectangle (corners x1,y1 and x2,y2) of the first start
    // stay for every later start.
    void start(QWidget* fenster, int x1, int y1, int x2, int y2);
    // Draws no further frame.
    void stop();

    int winkel() const { return winkel_; }
    bool stopanfrage() const { return stopanfrage_; }
    bool beendet() const { return beendet_; }
    // The drawing area, once started.
    ui::TPaintBox* flaeche() const { return flaeche_.get(); }

    // One frame: the angle goes on by 5 degrees and the figure is drawn.
    void frame();

private:
    ui::TTimer timer_{430};
    std::unique_ptr<ui::TPaintBox> flaeche_;
    int winkel_ = 0;
    bool stopanfrage_ = false;
    bool beendet_ = true;
};
