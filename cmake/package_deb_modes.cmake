# Run by CPack on each package it made (CPACK_POST_BUILD_SCRIPTS). The DEB
# generator gives the three members of a .deb (an ar archive) the modes of
# the files it wrote them from, which follow the builder's umask: here they
# become 0644, as dpkg-deb writes them, so that the umask changes no byte.

set(mode_text ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode)
file(WRITE ${mode_text} "100644  ")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} package_size)
  # Each member: a 60-byte header (name 16, date 12, owner 6, group 6, mode 8,
  # size 10, magic 2), then its data, padded to an even length.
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
endforeach()
