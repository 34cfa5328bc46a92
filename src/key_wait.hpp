#pragma once

#include <string>
#include <string_view>

#include "console_output.hpp"

namespace kwadratowa {

// The pause at the end of a run: waits until the user presses a key, where
// there is a user to wait for. Everything written so far reaches the screen
// before the wait.
void wait_for_key(Output& output);

#if !defined(_WIN32)
// What the pause shows where the program waits for the key itself: cmd.exe's
// words for its PAUSE, in the plain ASCII of the program's other texts.
inline constexpr std::string_view kPausePrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . . ";
#endif

#if defined(_WIN32)
// The full path of cmd.exe in the system directory, empty when unknown: the
// pause starts it by that path, so that neither PATH, COMSPEC nor the
// working directory can put another program in its place.
std::wstring system_command_processor();
#endif

}  // namespace kwadratowa
