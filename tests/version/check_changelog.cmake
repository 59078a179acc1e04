# Fails unless the newest entry of debian/changelog is VERSION, with a Debian revision.
#   cmake -DCHANGELOG=FILE -DVERSION=X.Y.Z -P check_changelog.cmake
file(STRINGS "${CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^markbook \\(([^)-]+)-[^)]+\\) ")
  message(FATAL_ERROR "debian/changelog does not start with \"markbook (VERSION-REVISION)\": "
                      "\"${first_line}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, the project at ${VERSION}")
endif()
