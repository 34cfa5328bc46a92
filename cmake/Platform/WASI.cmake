# WebAssembly with WASI (CMake knows the system from 3.31 on): programs are
# .wasm modules, linked statically, with no shared libraries.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
