#pragma once
// Waiting in tests without blocking the event loop: modal windows, timers and
// sockets keep running meanwhile.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// True once `pred` holds; false when `timeoutMs` passed first.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Actions that run once, from the event loop, as soon as their condition
// holds: also while a modal window or a blocking wait of the program runs.
// Those not run yet go with the object.
class Sobald {
public:
    explicit Sobald(int intervallMs = 20) : intervall_(intervallMs) {}
    void operator()(std::function<bool()> bedingung, std::function<void()> aktion) {
        auto t = std::make_unique<QTimer>();
        QTimer* p = t.get();
        p->setInterval(intervall_);
        QObject::connect(p, &QTimer::timeout, [p, bedingung, aktion] {
            if (!bedingung()) return;
            p->stop();
            aktion();
        });
        p->start();
        timer_.push_back(std::move(t));
    }
    void clear() { timer_.clear(); }

private:
    int intervall_;
    std::vector<std::unique_ptr<QTimer>> timer_;
};
