#pragma once

#include <string_view>

#include "console_output.hpp"

namespace kwadratowa {

// The pause at the end of a run: waits until the user presses a key, where
// there is a user to wait for. Everything written so far reaches the screen
// before the wait. Where the program shows the pause's prompt itself (not
// on Windows), it waits only while standard output works: once that has
// failed, no prompt can ask for the key.
void wait_for_key(Output& output);

#if !defined(_WIN32)
// What the pause shows where the program waits for the key itself: cmd.exe's
// words for its PAUSE, in the plain ASCII of the program's other texts.
inline constexpr std::string_view kPausePrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";
#endif

}  // namespace kwadratowa
