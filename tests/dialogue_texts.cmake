# Writes the C++ header of the program's texts from tests/data/dialogue.txt,
# at configure time: `kwadratowa_dialogue_header(DATA HEADER)` gives each
# text of DATA as `kwadratowa::testing::dialogue::<name>`, a string_view. A
# line that is neither a comment nor a text stops the configuration, naming
# the line; a change to DATA configures the build again.
function(kwadratowa_dialogue_header data header)
  file(READ ${data} text)
  string(REPLACE "\n" ";" lines "${text}")
  set(content [[
#pragma once

// Written by the build from tests/data/dialogue.txt: change that file, not this one.

#include <string_view>

namespace kwadratowa::testing::dialogue {

// Where the texts are written, for failure messages.
inline constexpr std::string_view file = "tests/data/dialogue.txt";

]])
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    # The quoted text is already a C++ literal: only \n escapes, no quote.
    if(NOT line MATCHES [[^([a-z_]+) ("([^"\]|\\n)*")$]])
      message(FATAL_ERROR "${data}:${number}: not a name and a quoted text: ${line}")
    endif()
    string(APPEND content "inline constexpr std::string_view ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2};\n")
  endforeach()
  string(APPEND content "\n}  // namespace kwadratowa::testing::dialogue\n")
  file(CONFIGURE OUTPUT ${header} CONTENT "${content}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data})
endfunction()
