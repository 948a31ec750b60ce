#pragma once
// The background reader that completes the information of the listed
// results. Its flags are single bytes, each written by one side only:
// the main thread writes stopthread, the reader threadlaeuft and
// threadbeendet. It never waits for the main thread, so a stop ends soon.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

    // The main thread's stop before it changes the result lists: the reader
    // finishes its row, and what it has handed over reaches the lists now,
    // before they change (each result only if its row still shows the file
    // it was read for).
    void anhalten() {
        if (threadlaeuft) {
            stopthread = true;
            WaitFor();
        }
        zustellen();
    }
    // Worker: hands a piece of work to the main thread, which runs it in
    // zustellen(), in the order handed over. The worker never waits for it.
    void uebergeben(std::function<void()> arbeit) {
        std::lock_guard<std::mutex> l(uebergabe_);
        offen_.push_back(std::move(arbeit));
    }
    // Main thread: runs what has been handed over and not yet run.
    void zustellen() {
        std::vector<std::function<void()>> jetzt;
        {
            std::lock_guard<std::mutex> l(uebergabe_);
            jetzt.swap(offen_);
        }
        if (verworfen_) return;
        for (auto& a : jetzt) a();
    }
    // Main thread only: nothing this reader hands over is wanted any more
    // (it is about to be freed for a new one).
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
    std::mutex uebergabe_;
    std::vector<std::function<void()>> offen_;
    bool started_ = false;
    bool verworfen_ = false;
    const uint64_t nummer_ = naechstenummer();
};
