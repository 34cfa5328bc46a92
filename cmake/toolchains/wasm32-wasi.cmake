# ---- WebAssembly with WASI, run under Node.js --------------------------------

# clang's wasm32-wasi target with Debian's wasi-libc and libc++ for wasm32,
# which it finds by itself. The tests and the program run under Node.js's
# WASI (tests/web/run-wasi.mjs), which passes the standard streams and the exit
# status through, as qemu does for the other cross builds.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The system's description, cmake/Platform/WASI.cmake.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/..)

set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings ${CMAKE_CURRENT_LIST_DIR}/../../tests/web/run-wasi.mjs)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# LLVM's archiver: GNU ar, CMake's fallback, writes no symbol index for
# wasm objects, and wasm-ld refuses an archive without one.
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)

# Debian's libc++abi for wasm32 is built without exceptions; nothing here
# throws one, and the C++ library aborts where it would.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
