# Feeds two programs the same answers and fails when their outputs differ:
# the benchmark's peer (bench/peer.cpp) writes the program's texts once more,
# and must go on writing them as the program does.
#
#   cmake -DPROGRAM=<program> -DPEER=<peer> -P this    (in a scratch folder)
set(answer_sets
  "1 -3 2"  # two zeros
  "1 2 1"   # one zero
  "1 0 1"   # no zeros
)
foreach(answers IN LISTS answer_sets)
  file(WRITE answers.txt "${answers}\n")
  foreach(who PROGRAM PEER)
    execute_process(COMMAND ${${who}} INPUT_FILE answers.txt
      OUTPUT_VARIABLE output_${who} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "answers \"${answers}\": ${${who}} ended with ${status}")
    endif()
  endforeach()
  if(NOT output_PROGRAM STREQUAL output_PEER)
    message(FATAL_ERROR "answers \"${answers}\": the peer's output differs from the program's: "
      "bench/peer.cpp must print what src/main.cpp prints.\n"
      "program:\n${output_PROGRAM}\npeer:\n${output_PEER}")
  endif()
endforeach()
