# Fails unless the README's first apt-get line names exactly the packages .ci/run installs: a
# newcomer pastes it on a bare machine before building, starting and testing.
#   cmake -DREADME=README.md -DCI_RUN=.ci/run -P check_readme_packages.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${CI_RUN}" run)
if(NOT run MATCHES "packages=\\(([^)]*)\\)")
  message(FATAL_ERROR "${CI_RUN}: no packages=(...) list")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" ci_packages "${CMAKE_MATCH_1}")
list(FILTER ci_packages EXCLUDE REGEX "^$")
list(SORT ci_packages)

file(STRINGS "${README}" apt_lines REGEX "^    .*apt-get install")
if(NOT apt_lines)
  message(FATAL_ERROR "${README}: no apt-get install line")
endif()
# The first one is what a newcomer pastes first; a later one installs the built package itself.
list(GET apt_lines 0 first)
string(REGEX REPLACE ".*apt-get install[ ]+(-[^ ]+[ ]+)*" "" names "${first}")
string(REGEX REPLACE "[ ]+" ";" readme_packages "${names}")
list(FILTER readme_packages EXCLUDE REGEX "^$")
list(SORT readme_packages)
if(NOT readme_packages STREQUAL ci_packages)
  set(missing ${ci_packages})
  list(REMOVE_ITEM missing ${readme_packages})
  set(extra ${readme_packages})
  list(REMOVE_ITEM extra ${ci_packages})
  message(FATAL_ERROR "the README's first apt-get line differs from .ci/run's packages: "
          "missing [${missing}], not in .ci/run [${extra}]")
endif()
list(LENGTH ci_packages ci_count)
message(STATUS "README: the ${ci_count} packages of .ci/run on its first apt-get line")
