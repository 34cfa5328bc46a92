// Stands in for the Windows SDK's <windows.h>, which MSVC builds with: it
// defines the macros min and max for C++ too (MinGW-w64's, for C only)
// unless NOMINMAX is defined, and they break std::min, std::max and
// numeric_limits<>::max() in whatever is included after it.
#pragma GCC system_header
#include_next <windows.h>

#if !defined(NOMINMAX)
#if !defined(max)
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#if !defined(min)
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif
