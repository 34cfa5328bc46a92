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
foreach(text README CZYTAJ)
  file(READ ${PROJECT_SOURCE_DIR}/windows/${text}.txt.in content)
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
