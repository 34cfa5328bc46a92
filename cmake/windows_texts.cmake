# Included by CMakeLists.txt in a Windows build: writes the texts of the
# folder a Windows user gets, and names the .zip (KWADRATOWA_ZIP_NAME).
#
# One folder for a Windows user: the program beside its texts, written
# with the version and the line ends that every Windows editor shows
# right; the Polish one in UTF-8 with the byte-order mark that Notepad
# needs to show its letters. No build or test command in any of them.
# The .zip's name, which is also the folder that Explorer's Extract All
# proposes for it; the texts name it.
math(EXPR pointer_bits "8 * ${CMAKE_SIZEOF_VOID_P}")
set(KWADRATOWA_ZIP_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win${pointer_bits})
string(ASCII 239 187 191 utf8_bom)

# What the texts say differs with what the folder holds and what the build
# knows: a line of a text that starts with @IF_PAGE@ stands only where the
# folder holds the web page (KWADRATOWA_WINDOWS_PAGE, given by
# scripts/dist.sh), one with @IF_NO_PAGE@ only where it does not; likewise
# @IF_ADDRESS@ and @IF_NO_ADDRESS@ for the address where the release
# publishes the page (KWADRATOWA_PAGE_ADDRESS).
set(KWADRATOWA_PAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}.html)
function(kwadratowa_keep_lines variable marker kept)
  set(content "${${variable}}")
  if(kept)
    string(REPLACE "${marker}" "" content "${content}")
  else()
    string(REGEX REPLACE "\n${marker}[^\n]*" "" content "${content}")
  endif()
  set(${variable} "${content}" PARENT_SCOPE)
endfunction()
set(page_in_folder OFF)
set(no_page_in_folder ON)
if(KWADRATOWA_WINDOWS_PAGE)
  set(page_in_folder ON)
  set(no_page_in_folder OFF)
endif()
set(address_known OFF)
set(no_address_known ON)
if(KWADRATOWA_PAGE_ADDRESS)
  set(address_known ON)
  set(no_address_known OFF)
endif()

foreach(text README CZYTAJ)
  file(READ ${PROJECT_SOURCE_DIR}/windows/${text}.txt.in content)
  kwadratowa_keep_lines(content "@IF_NO_PAGE@" ${no_page_in_folder})
  kwadratowa_keep_lines(content "@IF_PAGE@" ${page_in_folder})
  kwadratowa_keep_lines(content "@IF_NO_ADDRESS@" ${no_address_known})
  kwadratowa_keep_lines(content "@IF_ADDRESS@" ${address_known})
  if(text STREQUAL "CZYTAJ")
    set(content "${utf8_bom}${content}")
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${text}.txt CONTENT "${content}"
    @ONLY NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/windows/${text}.txt.in)
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE content)
string(REPLACE "\n" "\r\n" content "${content}")
file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${content}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
