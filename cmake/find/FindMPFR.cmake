# MPFR, the tests' independent oracle, as the imported target MPFR::mpfr,
# which brings GMP::gmp: each by its own header and library, wherever the
# build looks for packages (the system's folders, CMAKE_PREFIX_PATH as
# Homebrew and MSYS2 need it, vcpkg's toolchain).

include(FindPackageHandleStandardArgs)

if(MPFR_FIND_REQUIRED)
  find_package(GMP REQUIRED)
else()
  find_package(GMP QUIET)
endif()
find_path(MPFR_INCLUDE_DIR mpfr.h DOC "The folder that holds mpfr.h")
find_library(MPFR_LIBRARY NAMES mpfr libmpfr DOC "The MPFR library")
find_package_handle_standard_args(MPFR REQUIRED_VARS MPFR_LIBRARY MPFR_INCLUDE_DIR GMP_FOUND
  REASON_FAILURE_MESSAGE "install MPFR (Debian: libmpfr-dev, vcpkg: mpfr, Homebrew: mpfr, \
MSYS2: mingw-w64-x86_64-mpfr), or set CMAKE_PREFIX_PATH to its prefix")

if(MPFR_FOUND AND NOT TARGET MPFR::mpfr)
  add_library(MPFR::mpfr UNKNOWN IMPORTED)
  set_target_properties(MPFR::mpfr PROPERTIES
    IMPORTED_LOCATION ${MPFR_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MPFR_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES GMP::gmp)
endif()
