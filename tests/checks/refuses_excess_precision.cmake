# A hand build for 32-bit x86 without the project's options would do double
# arithmetic on the x87 unit: it must refuse to compile, saying what to change.
#
#   cmake -DCOMPILER=<compiler> [-DOPTION=<one option>] -DSOURCE=<file> -P this
execute_process(
  COMMAND ${COMPILER} ${OPTION} -O2 -std=c++17 -fsyntax-only ${SOURCE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
set(build "${COMPILER} ${OPTION} -O2 on ${SOURCE}")
if(status EQUAL 0)
  message(FATAL_ERROR "${build} compiled, and its doubles would carry excess precision")
endif()
if(NOT output MATCHES "kwadratowa: doubles would carry excess precision: build with -msse2 -mfpmath=sse")
  message(FATAL_ERROR "${build} failed, but not with the excess-precision message:\n${output}")
endif()
message(STATUS "${build}: refused, as it must be")
