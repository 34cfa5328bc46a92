# Run by CPack on the staged files, just before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): a Debian package gets the files Debian wants
# beside the program, and every file gets the date that
# cmake/package_date.cmake chose.

list(GET CPACK_BUILD_SOURCE_DIRS 0 source_dir)
set(staged ${CPACK_TEMPORARY_DIRECTORY})

# ---- Debian ------------------------------------------------------------------

# Debian Policy 12.3 and 12.5: the manual pages and the changelog compressed
# with gzip -9n (no name, no date in the header), and the licence as
# /usr/share/doc/<package>/copyright in the machine-readable format.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(prefix ${staged}${CPACK_PACKAGING_INSTALL_PREFIX})
  set(doc ${prefix}/share/doc/${CPACK_PACKAGE_NAME})

  file(READ ${source_dir}/LICENSE licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
  set(holder ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^.*\nPermission" "Permission" terms "${licence}")
  string(REGEX REPLACE "\n+$" "" terms "${terms}")
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(WRITE ${doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n"
    " ${terms}\n")
  # The licence now stands in copyright, where Debian looks for it.
  file(REMOVE ${doc}/LICENSE)

  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${doc}/changelog
    "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${CPACK_PACKAGE_VERSION}.\n"
    "\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")

  # The static binary is on purpose (cmake/lintian-overrides says why).
  configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
    ${prefix}/share/lintian/overrides/${CPACK_PACKAGE_NAME} COPYONLY)

  execute_process(
    COMMAND gzip -9n ${doc}/changelog ${prefix}/share/man/man1/${CPACK_PACKAGE_NAME}.1
      ${prefix}/share/man/pl/man1/${CPACK_PACKAGE_NAME}.1
    COMMAND_ERROR_IS_FATAL ANY)

  # What this script wrote gets the modes install() gives, whatever the umask.
  file(CHMOD ${doc}/copyright ${doc}/changelog.gz
    ${prefix}/share/lintian/overrides/${CPACK_PACKAGE_NAME}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(CHMOD ${prefix}/share/lintian ${prefix}/share/lintian/overrides
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endif()

# ---- Dates of the files ------------------------------------------------------

# CPack documents SOURCE_DATE_EPOCH for the .deb only; the .zip's members
# would otherwise take their dates from the staged files.
file(GLOB_RECURSE files LIST_DIRECTORIES true ${staged}/*)
execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} ${files}
  COMMAND_ERROR_IS_FATAL ANY)
