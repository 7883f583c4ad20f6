# Finds the header-only CLI11 (CLI/CLI.hpp) and offers it as CLI11::CLI11. A CLI11 that installed
# its own CMake package is taken first.
find_package(CLI11 CONFIG QUIET)
if(TARGET CLI11::CLI11)
  set(CLI11_FOUND TRUE)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zarn_header_only.cmake)
zarn_find_header_only(CLI11 CLI/CLI.hpp FILES CLI)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(CLI11 REQUIRED_VARS CLI11_INCLUDE_DIR)
