/*
 * Checks that the millisecond and microsecond monotonic counters both advance by at least a 30 ms
 * sleep, agree with each other, and never decrease over ten thousand reads in a row.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(MonotonicClock, AdvancesWithRealTimeAndNeverGoesBack) {
    const int64_t ms0 = plat::monotonicMs();
    const int64_t us0 = plat::monotonicUs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int64_t ms1 = plat::monotonicMs();
    const int64_t us1 = plat::monotonicUs();
    EXPECT_GE(ms1 - ms0, 30);
    EXPECT_GE(us1 - us0, 30000);
    // Both read the same clock: microseconds agree with milliseconds.
    EXPECT_LE(ms0, us0 / 1000);
    EXPECT_GE(us1 / 1000, ms1);
    // Equal values in a row are allowed; only a decrease fails.
    int64_t last = plat::monotonicUs();
    for (int i = 0; i < 10000; ++i) {
        const int64_t now = plat::monotonicUs();
        ASSERT_GE(now, last);
        last = now;
    }
}
