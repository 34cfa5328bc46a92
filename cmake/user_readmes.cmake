# Included by CMakeLists.txt in a build for Linux: writes
# <build>/doc/README.md and README.pl.md, the READMEs as installed.
#
# The READMEs for users of the installed program: what stands between the
# markers below (building from source, the tests) is cut out, together
# with the blank line after it.
set(source_only_start "<!-- source tree only -->")
set(source_only_end "<!-- end of source tree only -->\n")
string(LENGTH "${source_only_end}" source_only_end_length)
foreach(readme README.md README.pl.md)
  file(READ ${PROJECT_SOURCE_DIR}/${readme} content)
  while(TRUE)
    string(FIND "${content}" "${source_only_start}" start)
    if(start EQUAL -1)
      break()
    endif()
    string(FIND "${content}" "${source_only_end}" end)
    if(end LESS start)
      message(FATAL_ERROR "${readme}: \"${source_only_start}\" without its end marker")
    endif()
    math(EXPR after "${end} + ${source_only_end_length}")
    string(SUBSTRING "${content}" 0 ${start} before)
    string(SUBSTRING "${content}" ${after} -1 rest)
    string(REGEX REPLACE "^\n" "" rest "${rest}")
    set(content "${before}${rest}")
  endwhile()
  # The forge's Releases page is a link only on the forge: installed, it is
  # named in words. Between the page's address markers stands where to
  # find the page; where the build knows the address
  # (KWADRATOWA_PAGE_ADDRESS), the address itself.
  if(KWADRATOWA_PAGE_ADDRESS)
    string(REGEX REPLACE "<!-- page address -->[^<]*<!-- end of page address -->"
      "<${KWADRATOWA_PAGE_ADDRESS}>" content "${content}")
  else()
    string(REGEX REPLACE "<!-- page address -->([^<]*)<!-- end of page address -->"
      "\\1" content "${content}")
  endif()
  string(REGEX REPLACE "\\[([^]]*)\\]\\(\\.\\./\\.\\./releases\\)" "\\1" content "${content}")
  # Written through a copy, so that an unchanged text keeps its date.
  file(WRITE ${PROJECT_BINARY_DIR}/doc/${readme}.new "${content}")
  configure_file(${PROJECT_BINARY_DIR}/doc/${readme}.new ${PROJECT_BINARY_DIR}/doc/${readme} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${readme})
endforeach()
