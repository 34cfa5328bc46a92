# Checks a built .exe with the toolchain's objdump: its file format, and that
# it imports no DLL that a bare Windows lacks (it is linked statically).
#
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<.exe> -DFORMAT=<pei-...> -P this
execute_process(COMMAND ${OBJDUMP} -f ${PROGRAM}
  OUTPUT_VARIABLE header RESULT_VARIABLE status ERROR_VARIABLE header)
if(NOT status EQUAL 0 OR NOT header MATCHES "file format ${FORMAT}\n")
  message(FATAL_ERROR "${PROGRAM} is not in the ${FORMAT} format:\n${header}")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE dump)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed:\n${dump}")
endif()
string(REGEX MATCHALL "\tDLL Name: [^\n]*" lines "${dump}")
set(imports)
foreach(line IN LISTS lines)
  string(REPLACE "\tDLL Name: " "" name "${line}")
  list(APPEND imports ${name})
  string(TOLOWER "${name}" lower)
  if(NOT lower MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-.*)\\.dll$")
    message(FATAL_ERROR "${PROGRAM} needs ${name}, a DLL that Windows does not ship")
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imported DLL found in the output of ${OBJDUMP} -p")
endif()
message(STATUS "${PROGRAM} (${FORMAT}) imports: ${imports}")
