#pragma once

namespace kwadratowa::testing {

// In a child about to start the program: every signal back to its default
// disposition and none blocked, as a login shell starts a command. The test
// process itself ignores SIGPIPE, and an ignored signal stays ignored across
// exec, so without this the program would never meet the SIGPIPE, SIGINT or
// SIGTSTP that a user's shell leaves it. Async-signal-safe: callable between
// fork and exec.
void restore_default_signals();

}  // namespace kwadratowa::testing
