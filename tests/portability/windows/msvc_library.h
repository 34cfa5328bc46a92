// Included before every source of the copies compiled as MSVC would.
//
// MinGW's libstdc++ defines NOMINMAX in its configuration header, which
// every standard header includes, so that <windows.h> never defines min and
// max there; MSVC's standard library does no such thing. What the build
// itself defines stays defined.
//
// MSVC deprecates much of the C library (warning C4996, an error under
// /WX): the functions of it that a test could reach for are marked so here.
// MinGW-w64's own marks (__MINGW_MSVC_COMPAT_WARNINGS) will not do: they
// take in memcpy and memmove, which MSVC leaves alone, and miss strcpy.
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

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define KWADRATOWA_C4996(instead) __attribute__((deprecated("MSVC's C4996: use " instead)))
#if defined(__cplusplus)
extern "C" {
#endif
char* __cdecl getenv(const char*) KWADRATOWA_C4996("getenv_s or _dupenv_s");
FILE* __cdecl tmpfile(void) KWADRATOWA_C4996("tmpfile_s");
char* __cdecl tmpnam(char*) KWADRATOWA_C4996("tmpnam_s");
FILE* __cdecl fopen(const char* __restrict__, const char* __restrict__) KWADRATOWA_C4996("fopen_s");
FILE* __cdecl freopen(const char* __restrict__, const char* __restrict__, FILE* __restrict__)
    KWADRATOWA_C4996("freopen_s");
char* __cdecl strcpy(char* __restrict__, const char* __restrict__) KWADRATOWA_C4996("strcpy_s");
char* __cdecl strcat(char* __restrict__, const char* __restrict__) KWADRATOWA_C4996("strcat_s");
char* strncpy(char* __restrict__, const char* __restrict__, size_t) KWADRATOWA_C4996("strncpy_s");
char* __cdecl strncat(char* __restrict__, const char* __restrict__, size_t)
    KWADRATOWA_C4996("strncat_s");
char* __cdecl strerror(int) KWADRATOWA_C4996("strerror_s");
char* __cdecl strtok(char* __restrict__, const char* __restrict__) KWADRATOWA_C4996("strtok_s");
struct tm* __cdecl localtime(const time_t*) KWADRATOWA_C4996("localtime_s");
struct tm* __cdecl gmtime(const time_t*) KWADRATOWA_C4996("gmtime_s");
char* __cdecl ctime(const time_t*) KWADRATOWA_C4996("ctime_s");
#if defined(__cplusplus)
}
extern "C++" {
#endif
// MinGW's own definitions in C++ (its C99 stdio, __USE_MINGW_ANSI_STDIO).
int sscanf(const char*, const char*, ...) KWADRATOWA_C4996("sscanf_s, or from_chars");
int sprintf(char*, const char*, ...) KWADRATOWA_C4996("sprintf_s, or snprintf");
#if defined(__cplusplus)
}
#endif
#undef KWADRATOWA_C4996
