# Configures and builds, for the host, the native program, the test
# programs that start a program, pointed at the module under Node.js, and
# the native number format (format_numbers):
#   cmake -DSOURCE=... -DTREE=... -DMODULE=... -DEMULATOR=... -P host_build.cmake
# EMULATOR's words are joined by "|". A build of its own, not a part of a
# make that may run this (MAKEFLAGS unset).
foreach(step configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -DCMAKE_BUILD_TYPE=Release
      -DKWADRATOWA_WERROR=ON -DKWADRATOWA_PROGRAM_UNDER_TEST=${MODULE}
      -DKWADRATOWA_PROGRAM_UNDER_TEST_EMULATOR=${EMULATOR})
  else()
    set(command ${CMAKE_COMMAND} --build ${TREE} --parallel 2
      --target kwadratowa program_tests differential_tests format_numbers)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=CC --unset=CXX
    ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The host build's ${step} step failed")
  endif()
endforeach()
