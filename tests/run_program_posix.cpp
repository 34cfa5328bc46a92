// Runs the program as a user's shell would: a child process with its own
// standard streams, fed through pipes, waited for.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "default_signals.hpp"
#include "environment.hpp"
#include "hang_limit.hpp"
#include "pseudo_terminal.hpp"
#include "run_program.hpp"

// Starts a command in a forked child whose standard streams are pipes, files, a pseudo-terminal or
// closed, and returns what it wrote and how it ended. run_program prepares arguments, environment
// and descriptors before the fork; the child moves its ends onto descriptors 0 to 2 and executes
// the command. The parent then runs a single poll loop that feeds input and drains both outputs,
// with -1 marking a descriptor that is closed or was never opened. The child is waited for only
// after that loop.
extern char** environ;

namespace kwadratowa::testing {

namespace {

// Entries in `extra` replace inherited ones of the same name. The compared name keeps its "=", so
// "PATH=/x" overrides PATH but leaves PATHEXT alone.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current = *entry;
    const std::string name = current.substr(0, current.find('=') + 1);
    bool overridden = false;
    for (const std::string& added : extra) {
      overridden = overridden || added.compare(0, name.size(), name) == 0;
    }
    if (!overridden) {
      merged.push_back(current);
    }
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

// The result points into `strings`, which must outlive it and stay unmodified. The closing null is
// the end marker execve expects of both argv and envp.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The executable for `name`, looked up in the test's own PATH when it has no slash.
std::string resolve(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return name;
  }
  const std::string directories = environment_variable("PATH").value_or("/usr/bin:/bin");
  std::size_t start = 0;
  while (start <= directories.size()) {
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string candidate = directories.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return name;
}

// In the child: puts `fd` in place of `target`, or closes `target` when fd < 0.
void place(int fd, int target) {
  if (fd < 0) {
    close(target);
  } else if (fd != target) {
    // The copy dup2 makes does not carry O_CLOEXEC, so the stream stays open across execve
    // although every descriptor here is created with that flag.
    dup2(fd, target);
    close(fd);
  }
}

// On failure this prints the reason and returns -1; the caller decides what follows.
int open_or_die(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path.c_str());
  }
  return fd;
}

// A new pseudo-terminal: its user side, and in `terminal` the program's side,
// which is no one's controlling terminal, so that closing the user side makes
// writes fail without a hang-up signal.
int open_terminal(int& terminal) {
  const int user_side = open_pseudo_terminal(terminal);
  if (user_side < 0) std::abort();
  return user_side;
}

// A pipe whose ends close on exec. macOS has no pipe2(), which would set the
// flag in the same call; no other thread of the tests forks in between.
int close_on_exec_pipe(int ends[2]) {
  if (pipe(ends) != 0) return -1;
  for (int side = 0; side < 2; ++side) {
    if (fcntl(ends[side], F_SETFD, FD_CLOEXEC) != 0) return -1;
  }
  return 0;
}

// Does one read per call, then closes `fd` and sets it to -1 at end of input, on a real error or
// once `limit` is reached. The limit is checked after appending, so `into` can end up longer: with
// a limit of 3 and 10 bytes waiting, all 10 are kept.
void read_available(int& fd, std::string& into, std::size_t limit) {
  char buffer[65536];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<std::size_t>(count));
  }
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN) || into.size() >= limit) {
    close(fd);
    fd = -1;
  }
}

}  // namespace

std::string text_mode(const std::string& text) { return text; }

std::string expected_output(const std::string& text, const RunOptions&) { return text; }

RunResult run_program(const std::vector<std::string>& command, const RunOptions& options) {
  // A program that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments = command;
  std::vector<std::string> environment = merged_environment(options.environment);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  const std::string executable = resolve(command.front());

  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  int error_pipe[2] = {-1, -1};
  const bool feed_input = options.input_path.empty() && !options.input_closed;
  const bool capture_output = options.output_path.empty();
  if (feed_input && close_on_exec_pipe(input_pipe) != 0) std::abort();
  if (capture_output && options.output_terminal) {
    output_pipe[0] = open_terminal(output_pipe[1]);
  } else if (capture_output && close_on_exec_pipe(output_pipe) != 0) {
    std::abort();
  }
  if (capture_output && options.output_limit == 0) {
    // A reader that is gone before the program starts: every write fails.
    close(output_pipe[0]);
    output_pipe[0] = -1;
  }
  if (close_on_exec_pipe(error_pipe) != 0) std::abort();

  int child_input = input_pipe[0];
  if (!options.input_path.empty()) child_input = open_or_die(options.input_path, O_RDONLY);
  // As another program may leave it: the flag belongs to the pipe's read end,
  // which the program shares, not to the end the test writes to.
  if (options.input_nonblocking && child_input >= 0 &&
      fcntl(child_input, F_SETFL, fcntl(child_input, F_GETFL) | O_NONBLOCK) != 0) {
    std::abort();
  }
  int child_output = output_pipe[1];
  if (!capture_output) {
    child_output = open_or_die(options.output_path, options.output_read_only ? O_RDONLY : O_WRONLY);
  }

  const pid_t child = fork();
  if (child == 0) {
    restore_default_signals();
    place(child_input, STDIN_FILENO);
    place(child_output, STDOUT_FILENO);
    place(error_pipe[1], STDERR_FILENO);
    if (options.file_size_limit >= 0) {
      const auto limit = static_cast<rlim_t>(options.file_size_limit);
      const rlimit file_size{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &file_size) != 0) _exit(126);
    }
    execve(executable.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (child_input >= 0) close(child_input);
  if (child_output >= 0) close(child_output);
  close(error_pipe[1]);

  // Feed the input and collect both outputs at once, so that no pipe fills up.
  RunResult result;
  int to_child = input_pipe[1];
  int from_output = output_pipe[0];
  int from_errors = error_pipe[0];
  std::string feed = options.input;
  std::size_t fed = 0;
  bool input_held = !options.input_after_close.empty();  // until the output's read end closes
  const auto start = std::chrono::steady_clock::now();
  bool late_due = options.input_delay.count() > 0 || !options.input_late.empty();
  if (to_child >= 0) fcntl(to_child, F_SETFL, O_NONBLOCK);
  const auto close_input_if_fed = [&] {
    if (to_child >= 0 && fed == feed.size() && !input_held && !late_due) {
      close(to_child);
      to_child = -1;
    }
  };
  close_input_if_fed();
  const auto deadline = start + kHangLimit;
  while (to_child >= 0 || from_output >= 0 || from_errors >= 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now > deadline) {
      kill(child, SIGKILL);
      result.errors += "[test harness: the program hung and was killed]";
      break;
    }
    if (late_due && now >= start + options.input_delay) {
      feed += options.input_late;
      late_due = false;
      close_input_if_fed();
    }
    int timeout_ms = 1000;
    if (late_due) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(start + options.input_delay - now);
      timeout_ms = static_cast<int>(std::min<long long>(left.count(), timeout_ms));
    }
    pollfd watched[3] = {{fed < feed.size() ? to_child : -1, POLLOUT, 0},
                         {from_output, POLLIN, 0},
                         {from_errors, POLLIN, 0}};
    if (poll(watched, 3, timeout_ms) < 0 && errno != EINTR) break;
    if (watched[0].fd >= 0 && (watched[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t count = write(to_child, feed.data() + fed, feed.size() - fed);
      if (count > 0) fed += static_cast<std::size_t>(count);
      if (count < 0 && errno != EAGAIN && errno != EINTR) {
        close(to_child);
        to_child = -1;
      }
      close_input_if_fed();
    }
    if (from_output >= 0 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      read_available(from_output, result.output, options.output_limit);
      if (from_output < 0 && input_held) {
        feed += options.input_after_close;
        input_held = false;
      }
    }
    if (from_errors >= 0 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      read_available(from_errors, result.errors, std::string::npos);
    }
  }
  for (int fd : {to_child, from_output, from_errors}) {
    if (fd >= 0) close(fd);
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace kwadratowa::testing
