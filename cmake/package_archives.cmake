# Run by CPack on each package it made (CPACK_POST_BUILD_SCRIPTS): takes out
# of the archives what CPack copies from the builder's account.
#
# - A .deb (an ar archive): CPack gives its three members the modes of the
#   files it wrote them from, which follow the umask. They become 0644, as
#   dpkg-deb writes them.
# - A .zip: CPack records the builder's user and group IDs for each file. It
#   is packed again with Info-ZIP's zip -X, which records none, from the
#   staged files in name order, their dates as UTC.

set(mode_text ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode)
file(WRITE ${mode_text} "100644  ")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    file(SIZE ${package} package_size)
    # Each member: a 60-byte header (name 16, date 12, owner 6, group 6,
    # mode 8, size 10, magic 2), then its data, padded to an even length.
    set(header_start 8) # after "!<arch>\n"
    while(header_start LESS package_size)
      file(READ ${package} header OFFSET ${header_start} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 member_size)
      string(STRIP "${member_size}" member_size)
      math(EXPR mode_start "${header_start} + 40")
      execute_process(
        COMMAND dd of=${package} bs=1 seek=${mode_start} conv=notrunc status=none
        INPUT_FILE ${mode_text}
        COMMAND_ERROR_IS_FATAL ANY)
      math(EXPR header_start "${header_start} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
  elseif(package MATCHES "\\.zip$")
    file(GLOB staged_files RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
    list(SORT staged_files)
    file(REMOVE ${package})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -9 -q ${package} ${staged_files}
      WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
