#pragma once
// Wall-clock seconds of one call, on the monotonic clock.
#include <chrono>
#include <functional>

inline double sekunden(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
