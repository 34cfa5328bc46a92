#include "fp_environment.hpp"

#include <cfenv>

namespace kwadratowa {

namespace {

// Control word of the x87 unit as FNINIT leaves it: all six exceptions masked
// (bits 0-5), precision control 64-bit significand (bits 8-9 = 11), rounding
// to nearest (bits 10-11 = 00). Some runtimes start with 53-bit precision.
[[maybe_unused]] constexpr unsigned short kX87ControlWord = 0x037F;

void set_x87_control_word() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  // The C library has no portable way to set the x87 precision control, so
  // the control word is loaded directly (GCC/Clang inline assembly). MSVC
  // has none, and needs none: its long double is double, so its build takes
  // the software extended type and leaves the x87 unit unused (on 32-bit
  // x86 at the runtime's 53 bits). Apple clang on arm64 has no x87 unit; on
  // an Intel Mac long double is the x87 format and this compiles.
  const unsigned short control_word = kX87ControlWord;
  __asm__ volatile("fldcw %0" : : "m"(control_word));
#endif
}

}  // namespace

void set_floating_point_environment() {
  std::fesetround(FE_TONEAREST);
  // feholdexcept() clears the flags and switches to non-stop mode: every
  // exception masked. The saved environment is not needed again.
  std::fenv_t previous;
  std::feholdexcept(&previous);
  set_x87_control_word();
}

}  // namespace kwadratowa
