# Wine runs the 64-bit Windows build's programs on this machine: the MinGW
# toolchain file names it as the emulator, and the console tests start the
# .exe with it. Its prefix is made by a test fixture (tests/CMakeLists.txt).
# To run a Windows program by hand, in the mingw preset's prefix:
#   WINEPREFIX=build/mingw/wine-prefix /usr/lib/wine/wine64 build/mingw/src/kwadratowa.exe
set(KWADRATOWA_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's loader for 64-bit programs")
