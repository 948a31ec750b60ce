#pragma once
// The monotonic clock behind every busy wait and time-out.
#include <cstdint>

namespace plat {

int64_t monotonicMs();
int64_t monotonicUs();
// The Windows system timer tick that "one step per clock tick" waits for.
constexpr double kSystemTickMs = 15.625;

} // namespace plat
