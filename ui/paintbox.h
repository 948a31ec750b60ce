#pragma once
// A drawing area on a window: one picture of straight one-pixel lines on a
// filled background, kept as data so that it can be redrawn and inspected.
#include "ui/controls.h"

#include <vector>

namespace ui {

class TPaintBox : public TControl {
public:
    struct Line {
        int x1, y1, x2, y2;
        bool operator==(const Line&) const = default;
    };
    explicit TPaintBox(QWidget* parent);
    ~TPaintBox() override;
    // The background colour of the window the box lies on.
    static constexpr int kFensterfarbe = -1;
    // Replaces the picture: the whole box in `background`, the lines in `pen`
    // (colours 0xRRGGBB or kFensterfarbe, lines in the box's coordinates).
    void setPicture(int background, int pen, std::vector<Line> lines);
    const std::vector<Line>& lines() const { return lines_; }
    int background() const { return background_; }
    int pen() const { return pen_; }

private:
    friend class PaintBoxWidget;
    std::vector<Line> lines_;
    int background_ = 0xFFFFFF;
    int pen_ = 0;
};

} // namespace ui
