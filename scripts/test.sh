#!/usr/bin/env bash
# Builds the program in every configuration and runs all of its tests: each
# preset's own tests through CTest, then the steps that are no test of one
# build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# ---- Each preset: configure, build and its own tests -------------------------

# Each preset's tests pass on a fresh tree by themselves, in any order; the
# console preset builds the mingw preset's .exe itself, so after mingw it
# only has its own test program to build. mingw-i686 runs only the checks of
# its .exe (Wine here runs 64-bit programs only).
presets=(release soft aarch64 i686 libcxx mingw console mingw-i686 wasm asan)

# LeakSanitizer scans the program's memory at exit from a helper that attaches
# with ptrace. Where ptrace is refused (a container without CAP_SYS_PTRACE, a
# run under strace or gdb) it ends every run with a fatal error instead, which
# the program tests would take for the program's own output: there the leak
# scan is turned off and the rest of ASan and UBSan stays on.
leak_scan_or_off() {
  local probe
  probe=$(./build/asan/src/kwadratowa </dev/null 2>&1 >/dev/null || true)
  if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$probe"; then
    echo "LeakSanitizer cannot run here: leak detection off"
    export ASAN_OPTIONS=detect_leaks=0
  fi
}

for preset in "${presets[@]}"; do
  echo "== $preset"
  preset_start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  [ "$preset" != asan ] || leak_scan_or_off
  # Standard input on /dev/null: Wine's services keep no terminal of ours.
  ctest --preset "$preset" </dev/null
  echo "== $preset took $((SECONDS - preset_start)) s"
done

# ---- Steps that are no test of one build -------------------------------------

echo "== Fuzzing"
cmake --preset fuzz
cmake --build --preset fuzz
# Each target starts from the committed seeds and writes what it finds to a
# scratch corpus under build/, never into the repo. A small ASan quarantine:
# the default one holds every freed input for so long that a minute of a
# million runs a second passes libFuzzer's memory limit.
run_fuzzer() {
  local name=$1 max_len=$2 work=build/fuzz/work/$1
  mkdir -p "$work"
  ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    "build/fuzz/fuzz/${name}_fuzzer" -max_total_time=60 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" "fuzz/corpus/$name"
}
run_fuzzer read_number 4096
run_fuzzer print_number 8

# libc++ reads numbers with strtod_l, not from_chars. Debian's libFuzzer is
# built against libstdc++ and cannot link with libc++, so the same checks,
# built with libc++, run once over the seeds and all the fuzzing above kept.
echo "== Fuzz targets with libc++, replaying the corpora"
cmake --preset fuzz-libcxx
cmake --build --preset fuzz-libcxx
for name in read_number print_number; do
  find "fuzz/corpus/$name" "build/fuzz/work/$name" -type f -print0 |
    xargs -0 "build/fuzz-libcxx/fuzz/${name}_replay"
done

echo "== Lint"
bash scripts/lint.sh

echo "== Huge answers"
bash scripts/huge-answer.sh build/release/src/kwadratowa

# The planted faults themselves take a quarter of an hour, so they run by hand
# before a release; here only their texts are held against the source, so that
# the list cannot fall behind the code unnoticed.
echo "== Planted faults still fit the source"
bash scripts/mutants.sh --patterns

# ---- Reproducible builds -------------------------------------------------------

# The packages, manual pages, documents and installs are checked by each
# preset's ctest above (labels packages and documents).
echo "== Reproducible builds"
reproducible_start=$SECONDS
bash scripts/check-reproducible.sh
echo "== Reproducible builds took $((SECONDS - reproducible_start)) s"
