// Included before every source of the copies compiled as MSVC would: MinGW's
// libstdc++ defines NOMINMAX in its configuration header, which every
// standard header includes, so that <windows.h> never defines min and max
// there; MSVC's standard library does no such thing. What the build itself
// defines stays defined.
#pragma GCC system_header
#if defined(NOMINMAX)
#define KWADRATOWA_BUILD_DEFINES_NOMINMAX
#endif
#if __has_include(<bits/c++config.h>)
#include <bits/c++config.h>
#endif
#undef NOMINMAX
#if defined(KWADRATOWA_BUILD_DEFINES_NOMINMAX)
#define NOMINMAX 1
#endif
