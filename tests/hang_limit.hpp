#pragma once

#include <chrono>

namespace kwadratowa::testing {

// How long any wait of the tests lasts, for a run to end or for the screen
// to show something, before it counts as a hang. Generous, and one for all:
// Wine's start on a busy machine, or a run under qemu or the sanitizers, can
// take many seconds where a run here takes milliseconds, and a real hang is
// caught either way, only later.
constexpr std::chrono::seconds kHangLimit{120};

}  // namespace kwadratowa::testing
