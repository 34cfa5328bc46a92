#!/usr/bin/env bash
# Plants plausible faults in the program one at a time, each in a scratch copy
# of the repository, runs the release tests for each, and fails when a fault
# gets through every test, when a pattern no longer matches the source
# exactly once, or when a fault marked as changing nothing is caught after all.
#
#   bash scripts/mutants.sh            all faults; the scratch copy is build/mutants
#   bash scripts/mutants.sh TEXT...    only the faults whose description holds a TEXT
#   bash scripts/mutants.sh --patterns only checks that every pattern still fits
#
# The scratch copy is configured once and rebuilt incrementally: each fault
# recompiles only what includes the file it touches.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=build/mutants
source_copy=$scratch/source

# ---- The faults --------------------------------------------------------------

# Each fault: what it stands for, the file, the exact text it replaces (which
# must occur exactly once) and the text put in its place.
descriptions=() files=() patterns=() replacements=() reasons=()

# A fault the tests must catch.
fault() {
  descriptions+=("$1") files+=("$2") patterns+=("$3") replacements+=("$4") reasons+=("")
}

# A substitution that changes no behaviour: run, but not counted; the reason
# says why nothing can tell it apart, and a test that catches it proves the
# reason wrong.
no_change() {
  descriptions+=("$1") files+=("$2") patterns+=("$3") replacements+=("$4") reasons+=("$5")
}

# The reader.
fault "a sign taken anywhere, not only first" src/read_number.cpp \
  '} else if (is_sign(ch) && state.first) {' '} else if (is_sign(ch)) {'
fault "a second decimal point taken" src/read_number.cpp \
  "ch == '.' && !state.after_point && !state.in_exponent" "ch == '.' && !state.in_exponent"
fault "an exponent marker taken before any digit" src/read_number.cpp \
  '!state.in_exponent && number.any_digit) {' '!state.in_exponent) {'
fault "the exponent's minus sign dropped" src/read_number.cpp \
  "number.exponent_negative = ch == '-';" 'number.exponent_negative = false;'
fault "a zero after the point no longer moves it" src/read_number.cpp \
  $'--number.point;\n' $'\n'
fault "a digit beyond the budget forgotten (sticky 1 left out)" src/read_number.cpp \
  "*end++ = '1';" "*end++ = '0';"
fault "a vertical tab not skipped as white space" src/read_number.cpp \
  "ch == '\\v' || " ''
fault "the character after a number not put back" src/read_number.cpp \
  'static_cast<void>(std::ungetc(ch, input.stream));' 'static_cast<void>(ch);'
fault "the prompt not flushed before a read" src/read_number.cpp \
  'flush_output(*input.tie);' 'static_cast<void>(input.tie);'
fault "an input that ended goes on being read" src/read_number.cpp \
  'if (input.failed || input.ended) {' 'if (input.failed) {'
fault "a failed read does not fail the later ones" src/read_number.cpp \
  $'if (!convert_number(number, value)) {\n    input.failed = true;' \
  $'if (!convert_number(number, value)) {'
fault "minus zero read as plus zero" src/read_number.cpp \
  'value = number.negative ? -0.0 : 0.0;' 'value = 0.0;'
fault "input that would block taken as its end" src/read_number.cpp \
  'if (std::ferror(stream) == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {' 'if (true) {'
no_change "leading zeros after the point no longer saturate" src/read_number.cpp \
  'if (after_point && number.point > -kExponentLimit) {' 'if (after_point) {' \
  "the point saturates only after 10^15 zeros, an answer no test can type"

# The printer and the exit status.
fault "a NaN printed without its sign" src/format_number.cpp \
  'return std::signbit(value) ? "-nan" : "nan";' 'return "nan";'
fault "a number too large read as infinity" src/decimal_to_double.cpp \
  'if (std::isinf(converted) || converted == 0) {' 'if (converted == 0) {'
fault "a number that rounds to zero read as zero" src/decimal_to_double.cpp \
  'if (std::isinf(converted) || converted == 0) {' 'if (std::isinf(converted)) {'
fault "seven significant digits instead of six" src/format_number.cpp \
  'std::chars_format::general, 6)' 'std::chars_format::general, 7)'
fault "a failed write not recorded" src/console_output.cpp \
  $'!= text.size()) {\n    fail(output);' $'!= text.size()) {\n    static_cast<void>(output);'
fault "a failed flush not recorded" src/console_output.cpp \
  $'if (unlocked_fflush(output.stream) != 0 || unlocked_ferror(output.stream) != 0) {\n    fail(output);' \
  $'if (unlocked_fflush(output.stream) != 0 || unlocked_ferror(output.stream) != 0) {\n    static_cast<void>(output);'
fault "no line on standard error for a failed write" src/console_output.cpp \
  $'  output.failed = true;\n  static_cast<void>(std::fputs(' $'  output.failed = true;\n  static_cast<void>(0 && std::fputs('
fault "the last flush left out" src/console_output.cpp \
  $'int finish_output(Output& output) {\n  flush_output(output);' \
  $'int finish_output(Output& output) {'
fault "SIGPIPE no longer ignored" src/process_setup.cpp \
  'static_cast<void>(std::signal(SIGPIPE, SIG_IGN));' 'static_cast<void>(SIGPIPE);'
fault "SIGXFSZ no longer ignored" src/process_setup.cpp \
  'static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));' 'static_cast<void>(SIGXFSZ);'
fault "the exit status ignores a failed write" src/main.cpp \
  'std::_Exit(finish_output(output));' $'finish_output(output);\n  std::_Exit(0);'
fault "what the reader read ahead not given back to a file" src/read_number.cpp \
  'static_cast<void>(unlocked_fflush(input.stream));' 'static_cast<void>(input.stream);'

# The formulas and the run.
fault "the discriminant in double precision" src/quadratic.hpp \
  'return to_double(X(b) * X(b) - X(a) * X(4.0) * X(c));' 'return b * b - a * 4.0 * c;'
fault "(-b - sqrtDelta) / (a + a) in double precision" src/quadratic.hpp \
  'return to_double((-X(b) - X(sqrtDelta)) / (X(a) + X(a)));' \
  'return (-b - sqrtDelta) / (a + a);'
fault "(sqrtDelta - b) / (a + a) in double precision" src/quadratic.hpp \
  'return to_double((X(sqrtDelta) - X(b)) / (X(a) + X(a)));' 'return (sqrtDelta - b) / (a + a);'
fault "(-b) / (2*a) in double precision" src/quadratic.hpp \
  'return to_double(-X(b) / (X(2.0) * X(a)));' 'return -b / (2.0 * a);'
fault "the sign of b dropped in x1" src/quadratic.hpp \
  '(-X(b) - X(sqrtDelta))' '(X(b) - X(sqrtDelta))'
fault "the vertex's height in double precision" src/quadratic.hpp \
  'return to_double(-X(delta) / (X(4.0) * X(a)));' 'return -delta / (4.0 * a);'
fault "the line's zero without its minus sign" src/quadratic.hpp \
  'return to_double(-X(c) / X(b));' 'return to_double(X(c) / X(b));'
fault "a zero delta taken as two zeros" src/main.cpp 'if (delta > 0) {' 'if (delta >= 0) {'
fault "a zero delta taken as no zeros" src/main.cpp 'if (delta < 0) {' 'if (delta <= 0) {'
fault "x1 and x2 printed in each other's place" src/main.cpp \
  $'"x1: ", x1);\n    write_line(output, "x2: ", x2);' \
  $'"x1: ", x2);\n    write_line(output, "x2: ", x1);'
fault "the x87 unit left at 53-bit precision" src/fp_environment.cpp \
  'kX87ControlWord = 0x037F;' 'kX87ControlWord = 0x027F;'
no_change "the floating-point environment not set" src/process_setup.cpp \
  $'set_floating_point_environment();\n' '' \
  "Linux starts every process rounding to nearest, all exceptions masked, the x87 unit at 64 bits"

# The software extended type (the aarch64 build's arithmetic).
fault "ties rounded away from zero, not to even" src/soft_extended.cpp \
  '(extra == kIntegerBit && (sig & 1) != 0)' '(extra == kIntegerBit)'
fault "the store to double rounds ties up" src/soft_extended.cpp \
  '(rest == half && (kept & 1) != 0)' '(rest == half)'

# The pause.
fault "the terminal not restored after the key" src/key_wait_posix.cpp \
  $'pause_for_key(signals, output);\n  restore_terminal();' 'pause_for_key(signals, output);'
fault "Ctrl-Z stops with the key mode still set" src/key_wait_posix.cpp \
  $'  restore_terminal();\n  struct sigaction pause_handler;' '  struct sigaction pause_handler;'
fault "the key mode not set back after a stop from elsewhere" src/key_wait_posix.cpp \
  $'key_mode_set = 0;\n      prompt_due = kPausePrompt.size();' 'prompt_due = kPausePrompt.size();'
fault "the prompt not shown again after a stop" src/key_wait_posix.cpp \
  $'if (stop_the_run(signals)) {\n        prompt_due = kPausePrompt.size();' \
  $'if (stop_the_run(signals)) {\n        prompted = true;'
fault "a stray SIGCONT shows the prompt again" src/key_wait_posix.cpp \
  '!still_in_key_mode()' '(still_in_key_mode(), true)'
fault "the stop of an orphaned process group taken for a real one" src/key_wait_posix.cpp \
  'if (getpgrp() == getsid(0)) {' 'if (false) {'
fault "an ending signal that came while stopped left waiting" src/key_wait_posix.cpp \
  $'    if (ending_signal() != 0 || output.failed) {\n      return prompted;' \
  $'    if (output.failed) {\n      return prompted;'
fault "an ending signal not raised again" src/key_wait_posix.cpp \
  $'static_cast<void>(raise(signal_number));\n  std::_Exit' 'std::_Exit'
fault "a fault signal leaves the terminal changed" src/key_wait_posix.cpp \
  $'extern "C" void restore_and_die(int signal_number) {\n  restore_terminal();' \
  $'extern "C" void restore_and_die(int signal_number) {'
fault "the fault signals not caught" src/key_wait_posix.cpp \
  'SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP' 'SIGKILL'
fault "an ignored signal caught by the pause" src/key_wait_posix.cpp \
  '|| old.sa_handler == SIG_IGN) {' ') {'
fault "the mask of the run's start lost after a wait" src/key_wait_posix.cpp \
  'sigprocmask(SIG_SETMASK, &signals.old_mask, nullptr);' \
  'sigprocmask(SIG_UNBLOCK, &signals.old_mask, nullptr);'
fault "the prompt written with SA_RESTART, so a kill cannot cut it short" src/key_wait_posix.cpp \
  'handler.sa_flags = fault ? kDieAtOnce : 0;' 'handler.sa_flags = fault ? kDieAtOnce : SA_RESTART;'
fault "SIGUSR1, SIGUSR2 and SIGALRM not caught" src/key_wait_posix.cpp \
  'SIGUSR1, SIGUSR2,' ''
fault "the real-time signals not caught" src/key_wait_posix.cpp \
  'return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;' 'return false;'
fault "a background run with SIGTTIN ignored waits" src/key_wait_posix.cpp \
  'for (const int signal_number : {SIGTTIN, SIGTTOU}) {' 'for (const int signal_number : {SIGTTOU}) {'
fault "a background run changes the terminal" src/key_wait_posix.cpp \
  '(!in_foreground() && background_must_not_wait())' '(!in_foreground() && (background_must_not_wait(), false))'
fault "the terminal restored from the background" src/key_wait_posix.cpp \
  'if (key_mode_set != 0 && in_foreground() &&' 'if (key_mode_set != 0 &&'
no_change "no isatty() before the pause" src/key_wait_posix.cpp \
  $'if (isatty(STDIN_FILENO) == 0) {\n    return;' $'if (false) {\n    return;' \
  "tcgetattr() in set_key_mode() fails on anything but a terminal too, and the pause then ends"
fault "the rest of an escape sequence left for the shell" src/key_bytes.cpp \
  'return byte_at(bytes, 0) == kEscape ? escaped(bytes) : character(bytes);' \
  'return byte_at(bytes, 0) == kEscape && false ? escaped(bytes) : character(bytes);'
fault "the rest of a UTF-8 character left for the shell" src/key_bytes.cpp \
  'const std::size_t length = 1 + utf8_continuation_count(byte_at(bytes, 0));' \
  'const std::size_t length = 1 + 0 * utf8_continuation_count(byte_at(bytes, 0));'
fault "the rest of a key not waited for" src/key_wait_posix.cpp \
  'while (key_bytes(std::string_view(key, length)) == KeyBytes::kPartial) {' \
  'while (false && key_bytes(std::string_view(key, length)) == KeyBytes::kPartial) {'
fault "what was typed with the key left for the shell" src/key_wait_posix.cpp \
  'tcflush(STDIN_FILENO, TCIFLUSH);' 'static_cast<void>(TCIFLUSH);'
fault "the report not flushed before the pause's prompt" src/key_wait_posix.cpp \
  $'  flush_output(output);\n  if (output.failed) {\n    return;  // the prompt cannot' \
  $'  if (output.failed) {\n    return;  // the prompt cannot'
fault "a pause waits for a key with its output already failed" src/key_wait_posix.cpp \
  $'  if (output.failed) {\n    return;  // the prompt cannot' $'  if (false) {\n    return;  // the prompt cannot'
fault "a pause whose prompt was refused waits for a key" src/key_wait_posix.cpp \
  'if (ending_signal() != 0 || output.failed) {' 'if (ending_signal() != 0) {'
fault "no newline after the key" src/key_wait_posix.cpp \
  $'  write_text(output, "\\n");  // the next line' $'  static_cast<void>(0);  // the next line'

# ---- The scratch copy --------------------------------------------------------

# Brings the scratch copy up to date with the tracked files as they stand in
# the working tree, copying only those that differ so that the build stays
# incremental.
sync_copy() {
  mkdir -p "$source_copy"
  git ls-files -z | while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    if ! cmp -s "$file" "$source_copy/$file"; then
      mkdir -p "$source_copy/$(dirname "$file")"
      cp "$file" "$source_copy/$file"
    fi
  done
}

# How often the pattern of fault $1 occurs in its file.
occurrences() {
  FROM=${patterns[$1]} perl -0777 -ne 'print scalar(() = /\Q$ENV{FROM}\E/g)' "${files[$1]}"
}

plant() {
  FROM=${patterns[$1]} TO=${replacements[$1]} \
    perl -0777 -pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$source_copy/${files[$1]}"
}

restore() {
  cp "${files[$1]}" "$source_copy/${files[$1]}"
}

# Builds the scratch copy and runs its release tests, output to the log $1;
# 2 when the build fails, 1 when a test fails.
build_and_test() {
  (
    cd "$source_copy"
    cmake --build --preset release >"$OLDPWD/$1" 2>&1 || exit 2
    # Less the huge answers: ten seconds of streaming for every fault.
    status=0
    ctest --preset release --stop-on-failure --timeout 300 -E '^huge_answers$' \
      >>"$OLDPWD/$1" 2>&1 || status=1
    # A test that timed out is killed, but not a planted program it started:
    # one that spins with its signals caught would outlive the whole run.
    pkill -KILL -x -f "$PWD/build/release/src/kwadratowa" || true
    exit "$status"
  )
}

# ---- The run -----------------------------------------------------------------

patterns_only=0
if [ "${1:-}" = --patterns ]; then
  patterns_only=1
  shift
fi

start=$SECONDS
problems=0
chosen=()
for i in "${!descriptions[@]}"; do
  wanted=$(($# == 0))
  for text in "$@"; do
    [[ ${descriptions[$i]} == *"$text"* ]] && wanted=1
  done
  [ "$wanted" = 1 ] || continue
  chosen+=("$i")
  count=$(occurrences "$i")
  if [ "$count" != 1 ]; then
    echo "STALE     ${files[$i]}: the pattern of \"${descriptions[$i]}\" occurs $count times, not once"
    problems=$((problems + 1))
  fi
done
if [ "$problems" != 0 ]; then
  echo "mutants: $problems patterns no longer fit the source; update the list" >&2
  exit 1
fi
if [ "$patterns_only" = 1 ]; then
  echo "mutants: all ${#chosen[@]} patterns fit the source"
  exit 0
fi

sync_copy
mkdir -p "$scratch/logs"
if [ ! -f "$source_copy/build/release/CMakeCache.txt" ]; then
  (cd "$source_copy" && cmake --preset release >/dev/null)
fi
echo "== Unchanged program"
if ! build_and_test "$scratch/logs/unchanged.log"; then
  echo "mutants: the tests fail without any fault planted; see $scratch/logs/unchanged.log" >&2
  exit 1
fi

caught=0 missed=0 unchanged=0
for i in "${chosen[@]}"; do
  log=$scratch/logs/fault-$((i + 1)).log
  plant "$i"
  status=0
  build_and_test "$log" || status=$?
  restore "$i"
  if [ "$status" = 2 ]; then
    echo "NO BUILD  ${descriptions[$i]} (see $log)"
    problems=$((problems + 1))
  elif [ -n "${reasons[$i]}" ] && [ "$status" = 0 ]; then
    echo "no change ${descriptions[$i]}: ${reasons[$i]}"
    unchanged=$((unchanged + 1))
  elif [ -n "${reasons[$i]}" ]; then
    echo "CAUGHT    ${descriptions[$i]}, marked as changing nothing (see $log)"
    problems=$((problems + 1))
  elif [ "$status" = 1 ]; then
    echo "caught    ${descriptions[$i]}: $(grep -m1 -oE '[0-9]+ - [A-Za-z0-9_.]+' "$log" | tail -n 1 || true)"
    caught=$((caught + 1))
  else
    echo "MISSED    ${descriptions[$i]} (${files[$i]})"
    missed=$((missed + 1))
  fi
done

echo "mutants: $caught caught, $missed missed, $unchanged marked as changing nothing," \
  "$problems broken, in $((SECONDS - start)) s"
[ "$missed" = 0 ] && [ "$problems" = 0 ]
