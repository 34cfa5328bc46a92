#pragma once

#include "console_output.hpp"

namespace kwadratowa {

// The pause at the end of a run: waits until the user presses a key, where
// there is a user to wait for. Everything written so far reaches the screen
// before the wait.
void wait_for_key(Output& output);

}  // namespace kwadratowa
