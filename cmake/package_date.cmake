# Read by CPack before it installs anything (CPACK_PROJECT_CONFIG_FILE): fixes
# the date that every package and every file in it carries, so that two
# builds of one commit pack the same bytes.

# The date the build was configured with (cmake/source_date.cmake), unless
# the environment names one. The DEB generator, string(TIMESTAMP) and
# MinGW's strip (which otherwise stamps the .exe with the time it runs) all
# read it from SOURCE_DATE_EPOCH.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KWADRATOWA_SOURCE_DATE_EPOCH})
endif()

# A .zip keeps each file's date as local time: that of UTC, whatever the
# builder's time zone.
set(ENV{TZ} UTC)
