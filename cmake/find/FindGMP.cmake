# GMP, the integers under MPFR, as the imported target GMP::gmp: by its own
# header and library, wherever the build looks for packages (the system's
# folders, CMAKE_PREFIX_PATH as Homebrew and MSYS2 need it, vcpkg's
# toolchain).

include(FindPackageHandleStandardArgs)

find_path(GMP_INCLUDE_DIR gmp.h DOC "The folder that holds gmp.h")
find_library(GMP_LIBRARY NAMES gmp libgmp DOC "The GMP library")
find_package_handle_standard_args(GMP REQUIRED_VARS GMP_LIBRARY GMP_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "install GMP (Debian: libgmp-dev, vcpkg: gmp, Homebrew: gmp, \
MSYS2: mingw-w64-x86_64-gmp), or set CMAKE_PREFIX_PATH to its prefix")

if(GMP_FOUND AND NOT TARGET GMP::gmp)
  add_library(GMP::gmp UNKNOWN IMPORTED)
  set_target_properties(GMP::gmp PROPERTIES
    IMPORTED_LOCATION ${GMP_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${GMP_INCLUDE_DIR})
endif()
