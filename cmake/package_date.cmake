# Read by CPack before it installs anything (CPACK_PROJECT_CONFIG_FILE): fixes
# the date that every package and every file in it carries, so that two
# builds of one commit pack the same bytes.

list(GET CPACK_BUILD_SOURCE_DIRS 0 source_dir)

# SOURCE_DATE_EPOCH as the environment gives it, else the time of the last
# commit. The DEB generator, string(TIMESTAMP) and MinGW's strip (which
# otherwise stamps the .exe with the time it runs) all read it from there.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${source_dir}
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
    message(WARNING "No SOURCE_DATE_EPOCH and no git history: the package has today's dates")
    string(TIMESTAMP epoch %s UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# A .zip keeps each file's date as local time: that of UTC, whatever the
# builder's time zone.
set(ENV{TZ} UTC)
