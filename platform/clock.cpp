/*
 * Reads the steady clock in whole milliseconds or microseconds since its own epoch, so the values
 * are only good for measuring intervals.
 */
#include "platform/clock.h"

#include <chrono>

namespace plat {

int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t monotonicUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace plat
