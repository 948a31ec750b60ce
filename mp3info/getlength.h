#pragma once
// The background reader that completes the information of the listed
// results. Its flags are single bytes, each written by one side only:
// the main thread writes stopthread, the reader threadlaeuft and
// threadbeendet. It never waits for the main thread, so a stop ends soon.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class Getlength {
public:
    Getlength() = default;
    ~Getlength() {
        stopthread = true;
        if (worker_.joinable()) worker_.join();
    }
    Getlength(const Getlength&) = delete;
    Getlength& operator=(const Getlength&) = delete;

    std::atomic<bool> stopthread{false};
    std::atomic<bool> threadlaeuft{false};
    std::atomic<bool> threadbeendet{false};

    // The walk over the result rows; it checks stopthread between rows.
    std::function<void(Getlength&)> Execute;

    // Created suspended; Resume starts it once.
    void Resume() {
        if (worker_.joinable() || started_) return;
        started_ = true;
        threadlaeuft = true;
        worker_ = std::thread([this] {
            if (Execute) Execute(*this);
            threadbeendet = true;
            threadlaeuft = false;
        });
    }
    // Waits until the thread has ended.
    void WaitFor() {
        if (worker_.joinable()) worker_.join();
    }

    // The main thread's stop before it changes the result lists: from now on
    // nothing this reader has handed over is written into them any more, even
    // what still waits in the message queue.
    void anhalten() {
        verworfen_ = true;
        if (threadlaeuft) {
            stopthread = true;
            WaitFor();
        }
    }
    // Main thread only: a stop was requested for good (anhalten, or the
    // stop flag set before the reader is freed).
    void verwerfen() { verworfen_ = true; }
    bool verworfen() const { return verworfen_; }
    // Tells readers apart even when one is freed and the next one gets its
    // address.
    uint64_t nummer() const { return nummer_; }

private:
    static uint64_t naechstenummer() {
        static std::atomic<uint64_t> n{0};
        return ++n;
    }
    std::thread worker_;
    bool started_ = false;
    bool verworfen_ = false;
    const uint64_t nummer_ = naechstenummer();
};
