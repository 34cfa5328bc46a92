# fast_float, the header-only library that converts the program's numbers,
# as the imported target FastFloat::fast_float, the name its own CMake
# package gives it.
#
# Where it is looked for, first found wins:
#   1. FastFloat_INCLUDE_DIR, the folder that holds fast_float/fast_float.h,
#      when it is given;
#   2. the package's own CMake config (Debian's and Ubuntu's
#      libfast-float-dev, vcpkg, Homebrew and MSYS2 install one), in a
#      native build where FastFloat_ROOT names no folder;
#   3. fast_float/fast_float.h under FastFloat_ROOT, CMAKE_PREFIX_PATH and
#      the system's folders; a cross build searches the host's folders, since
#      a header-only library is the same for every target.
# scripts/fetch-fast-float.sh puts the pinned release's headers in a folder
# for FastFloat_ROOT where no package has it (Ubuntu 22.04).
#
# A cross compiler must not see the host's /usr/include as a whole (its C
# library's headers would shadow the target's), so a cross build is given a
# folder of its own that holds only a link to the library's folder.

include(FindPackageHandleStandardArgs)

set(fast_float_hint "install fast_float (Debian, Ubuntu 24.04 and later: \
apt-get install libfast-float-dev, vcpkg: fast-float, Homebrew: fast_float, MSYS2: \
mingw-w64-x86_64-fast_float), or put the pinned release's headers in a folder with \
`bash scripts/fetch-fast-float.sh DIR` and pass -DFastFloat_ROOT=DIR")

if(FastFloat_INCLUDE_DIR AND NOT EXISTS "${FastFloat_INCLUDE_DIR}/fast_float/fast_float.h")
  message(FATAL_ERROR "FastFloat_INCLUDE_DIR is ${FastFloat_INCLUDE_DIR}, which holds no "
    "fast_float/fast_float.h: ${fast_float_hint}")
endif()

if(NOT FastFloat_INCLUDE_DIR AND NOT FastFloat_ROOT AND NOT DEFINED ENV{FastFloat_ROOT}
    AND NOT CMAKE_CROSSCOMPILING)
  find_package(FastFloat CONFIG QUIET)
  if(TARGET FastFloat::fast_float)
    get_target_property(FastFloat_INCLUDE_DIR FastFloat::fast_float INTERFACE_INCLUDE_DIRECTORIES)
    find_package_handle_standard_args(FastFloat CONFIG_MODE)
    return()
  endif()
endif()

if(CMAKE_CROSSCOMPILING)
  set(fast_float_host_search NO_CMAKE_FIND_ROOT_PATH PATHS /usr/local/include /usr/include)
endif()
find_path(FastFloat_INCLUDE_DIR fast_float/fast_float.h ${fast_float_host_search}
  DOC "The folder that holds fast_float/fast_float.h")

find_package_handle_standard_args(FastFloat REQUIRED_VARS FastFloat_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "${fast_float_hint}")
if(NOT FastFloat_FOUND OR TARGET FastFloat::fast_float)
  return()
endif()

set(fast_float_target_include ${FastFloat_INCLUDE_DIR})
if(CMAKE_CROSSCOMPILING)
  set(fast_float_target_include ${CMAKE_BINARY_DIR}/fast_float_alone)
  set(fast_float_link ${fast_float_target_include}/fast_float)
  set(fast_float_link_target "")
  if(IS_SYMLINK ${fast_float_link})
    file(READ_SYMLINK ${fast_float_link} fast_float_link_target)
  endif()
  if(NOT fast_float_link_target STREQUAL "${FastFloat_INCLUDE_DIR}/fast_float")
    file(REMOVE_RECURSE ${fast_float_link})
    file(MAKE_DIRECTORY ${fast_float_target_include})
    file(CREATE_LINK ${FastFloat_INCLUDE_DIR}/fast_float ${fast_float_link} SYMBOLIC)
  endif()
endif()
add_library(FastFloat::fast_float INTERFACE IMPORTED)
set_target_properties(FastFloat::fast_float PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${fast_float_target_include})
