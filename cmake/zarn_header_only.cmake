# zarn_find_header_only(NAME HEADER FILES FILE... [PATH_SUFFIXES SUFFIX...]): finds a header-only
# library by HEADER, sets NAME_INCLUDE_DIR and makes the target NAME::NAME.
#
# A cross build looks in its own compiler's tree first. When the header is found only among the
# build machine's headers (Debian installs these libraries to /usr/include), that folder cannot
# be handed to the cross compiler, whose C library headers it would hide; the library's FILES
# (files or folders beside HEADER) are copied into the build tree and included from there.
function(zarn_find_header_only name header)
  cmake_parse_arguments(ARG "" "" "FILES;PATH_SUFFIXES" ${ARGN})
  find_path(${name}_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARG_PATH_SUFFIXES})
  if(NOT ${name}_INCLUDE_DIR AND CMAKE_CROSSCOMPILING)
    find_path(${name}_HOST_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARG_PATH_SUFFIXES} NO_CMAKE_FIND_ROOT_PATH)
    if(${name}_HOST_INCLUDE_DIR)
      set(staged ${CMAKE_BINARY_DIR}/third_party/${name})
      foreach(item IN LISTS ARG_FILES)
        file(COPY ${${name}_HOST_INCLUDE_DIR}/${item} DESTINATION ${staged})
      endforeach()
      set(${name}_INCLUDE_DIR ${staged} CACHE PATH "${name} headers, copied for the cross build" FORCE)
    endif()
  endif()
  if(${name}_INCLUDE_DIR AND NOT TARGET ${name}::${name})
    add_library(${name}::${name} INTERFACE IMPORTED)
    set_target_properties(${name}::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${${name}_INCLUDE_DIR})
  endif()
endfunction()
