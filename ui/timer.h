#pragma once
// Timer with the class library's behaviour: Enabled starts and stops it,
// changing Interval while enabled starts the interval anew, OnTimer runs on
// the main thread. Intervals are whole milliseconds.
#include <functional>

class QTimer;

namespace ui {

class TTimer {
public:
    explicit TTimer(int intervalMs = 1000, bool enabled = false);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);
    void setIntervalMs(double ms); // rounded to whole milliseconds

    std::function<void()> OnTimer;

private:
    void restart();
    QTimer* timer_;
    bool enabled_ = false;
    int interval_ = 1000;
};

} // namespace ui
