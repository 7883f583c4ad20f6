# Finds the header-only SimpleIni (SimpleIni.h) and offers it as SimpleIni::SimpleIni.
include(${CMAKE_CURRENT_LIST_DIR}/zarn_header_only.cmake)
zarn_find_header_only(SimpleIni SimpleIni.h FILES SimpleIni.h PATH_SUFFIXES simpleini)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SimpleIni REQUIRED_VARS SimpleIni_INCLUDE_DIR)
