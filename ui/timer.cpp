/*
 * Drives a QTimer from enabled_ and interval_; each change of either stops the timer and starts
 * the full interval anew.
 */
#include "ui/timer.h"

#include "ui/app.h"

#include <QTimer>
#include <cmath>

namespace ui {

TTimer::TTimer(int intervalMs, bool enabled) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        // The flag is checked on each timeout too.
        if (enabled_ && OnTimer) guarded(OnTimer);
    });
    interval_ = intervalMs;
    setEnabled(enabled);
}

TTimer::~TTimer() { delete timer_; }

void TTimer::restart() {
    timer_->stop();
    // An interval of 0 leaves the timer stopped, even when enabled.
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

void TTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    restart();
}

void TTimer::setInterval(int ms) {
    if (ms < 0) ms = 0;
    if (ms == interval_) return;
    interval_ = ms;
    restart();
}

// Rounded to the nearest millisecond, e.g. 16.6 gives 17.
void TTimer::setIntervalMs(double ms) { setInterval(static_cast<int>(std::nearbyint(ms))); }

} // namespace ui
