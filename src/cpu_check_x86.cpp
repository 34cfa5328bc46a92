// 32-bit x86 only: the program's doubles are computed with SSE2 (-msse2
// -mfpmath=sse, src/CMakeLists.txt), which the Pentium III, the Athlon XP
// and older processors lack. There the first SSE2 instruction would end the
// run with SIGILL, before a word is written; instead the program says what
// it needs and exits with status 1.
//
// This file is compiled without SSE (src/CMakeLists.txt), so that the check
// runs on any of those processors, and it runs before anything of the
// program's own: as a constructor of the lowest priority a program may
// use, after the C runtime's start-up and before every other constructor
// and main. The C runtimes and the C++ library are built without SSE2
// (Debian's i686 and MinGW-w64 compilers default to -march=i686 and
// pentiumpro), so the check is reached on a Pentium II. MinGW's runtime
// runs the constructors from main's first call (__main), before which main
// uses no SSE (tests/checks/sse2_check_compiled_in.sh).

#if !defined(__i386__)
#error "cpu_check_x86.cpp is for 32-bit x86 builds only"
#endif

#include <cpuid.h>

#include <cstdio>
#include <cstdlib>

namespace kwadratowa {

namespace {

// CPUID leaf 1 reports SSE2 in bit 26 of EDX (bit_SSE2). __get_cpuid also
// finds out whether the processor has CPUID and that leaf at all.
bool processor_has_sse2() {
  unsigned int eax = 0;
  unsigned int ebx = 0;
  unsigned int ecx = 0;
  unsigned int edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return false;
  }
  return (edx & bit_SSE2) != 0;
}

// _Exit, not exit: nothing else of the program may run, not even a handler
// registered before. Windows' C runtime may buffer standard error where it
// is no console, so it is flushed first.
__attribute__((constructor(101))) void refuse_a_processor_without_sse2() {
  if (!processor_has_sse2()) {
    static_cast<void>(std::fputs(
        "kwadratowa: ten program wymaga procesora z SSE2 (Pentium 4, Athlon 64 lub nowszego)\n",
        stderr));
    static_cast<void>(std::fflush(stderr));
    std::_Exit(1);
  }
}

}  // namespace

}  // namespace kwadratowa
