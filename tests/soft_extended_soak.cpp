// Soak comparison of SoftExtended with the x87 unit: N random triples, all
// the formulas, bit for bit. Not part of the normal test run.
//
//   soft_extended_soak [N] [SEED]   compare N triples (default 100000000, seed 1)
//
// Exits with status 1 on any mismatch, after printing the first few, and
// with 2 where there is no x87 unit to compare with.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "extended.hpp"
#include "formulas_under_test.hpp"
#include "operands.hpp"
#include "quadratic.hpp"
#include "soft_extended.hpp"

namespace {

using kwadratowa::SoftExtended;
using kwadratowa::testing::hex;
using Results = kwadratowa::testing::Outcome;
using kwadratowa::testing::solve;
using kwadratowa::testing::Triple;

#if KWADRATOWA_LONG_DOUBLE_IS_X87
constexpr bool kHaveX87 = true;
#else
constexpr bool kHaveX87 = false;
#endif

bool same_results(const Results& x, const Results& y) {
  using kwadratowa::testing::same;
  return same(x.delta, y.delta) && same(x.x1, y.x1) && same(x.x2, y.x2) && same(x.x0, y.x0) &&
         same(x.q, y.q) && same(x.line_zero, y.line_zero);
}

void print_results(const char* label, const Results& r) {
  std::printf(
      "  %-6s delta=%s\n         sqrtDelta=%s\n         x1=%s\n         x2=%s\n"
      "         x0=%s\n         q=%s\n         line_zero=%s\n",
      label, hex(r.delta).c_str(), hex(r.sqrt_delta).c_str(), hex(r.x1).c_str(), hex(r.x2).c_str(),
      hex(r.x0).c_str(), hex(r.q).c_str(), hex(r.line_zero).c_str());
}

Results solve_native(const Triple& t) {
#if KWADRATOWA_LONG_DOUBLE_IS_X87
  return solve<long double>(t);
#else
  (void)t;
  return Results{0, 0, 0, 0, 0, 0, 0};
#endif
}

int run_soak(std::uint64_t count, std::uint64_t seed) {
  if (!kHaveX87) {
    std::fprintf(stderr, "soft_extended_soak: no x87 long double on this target to compare with\n");
    return 2;
  }
  constexpr int kMismatchesShown = 5;
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t progress_step = count / 10 == 0 ? 1 : count / 10;
  kwadratowa::testing::OperandSource source(seed);
  std::uint64_t mismatches = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Triple t = source.triple();
    const Results soft = solve<SoftExtended>(t);
    const Results native = solve_native(t);
    if (!same_results(soft, native)) {
      if (mismatches < kMismatchesShown) {
        std::printf("mismatch at triple %llu: %s\n", static_cast<unsigned long long>(i),
                    hex(t).c_str());
        print_results("soft", soft);
        print_results("x87", native);
      }
      ++mismatches;
    }
    if ((i + 1) % progress_step == 0) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      std::printf("%llu / %llu triples, %llu mismatches, %.1f s\n",
                  static_cast<unsigned long long>(i) + 1, static_cast<unsigned long long>(count),
                  static_cast<unsigned long long>(mismatches), elapsed.count());
      std::fflush(stdout);
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("triples: %llu\nmismatches: %llu\nseconds: %.1f\nseed: %llu\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(mismatches),
              elapsed.count(), static_cast<unsigned long long>(seed));
  return mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000ULL;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1ULL;
  return run_soak(count, seed);
}
