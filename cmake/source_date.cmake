# The date of the source tree, read when the build is configured, like the
# version: SOURCE_DATE_EPOCH as the environment gives it, else the time of
# the commit that git archive wrote into cmake/commit_date.txt (in a source
# tarball), else the time of the last commit, else now. The manual pages'
# date and every date in the packages (cmake/package_date.cmake) are this
# one.
#
# Sets KWADRATOWA_SOURCE_DATE_EPOCH (seconds since 1970) and
# KWADRATOWA_SOURCE_DATE (YYYY-MM-DD, UTC).

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit_date.txt archived_epoch LIMIT_COUNT 1)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KWADRATOWA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(archived_epoch MATCHES "^[0-9]+$")
  set(KWADRATOWA_SOURCE_DATE_EPOCH ${archived_epoch})
else()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE KWADRATOWA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT KWADRATOWA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(WARNING "No SOURCE_DATE_EPOCH and no git history: the build has today's date")
    string(TIMESTAMP KWADRATOWA_SOURCE_DATE_EPOCH %s UTC)
  else()
    # A new commit configures the build again, and so dates it anew.
    execute_process(COMMAND git rev-parse --absolute-git-dir
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()

# string(TIMESTAMP) reads the time it formats from SOURCE_DATE_EPOCH.
set(environment_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${KWADRATOWA_SOURCE_DATE_EPOCH})
string(TIMESTAMP KWADRATOWA_SOURCE_DATE "%Y-%m-%d" UTC)
if(environment_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} ${environment_epoch})
endif()
