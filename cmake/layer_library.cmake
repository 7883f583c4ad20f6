# zarn_layer(FOLDER [DEPENDS LOWER...]): the static library zarn_FOLDER from the .cpp files of
# src/FOLDER, linked to the libraries of the folders it builds on; and zarn_FOLDER_headers, for
# code outside the core that may build on FOLDER and what is below it, but on nothing higher.
#
# A folder's sources see only their own headers and those of the folders below them: the
# library's include root is a folder of the build tree holding a link to each of those source
# folders and to nothing else, so an #include of a folder above fails to compile ("No such
# file or directory"). Where links cannot be made (some Windows set-ups) the library falls back
# to the whole source root, and the order goes unchecked there.
function(zarn_layer folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
  set(target zarn_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})

  # What the folder may include: itself and everything its lower folders may include.
  set(visible ${folder})
  foreach(lower IN LISTS LAYER_DEPENDS)
    get_target_property(lower_visible zarn_${lower} ZARN_VISIBLE_FOLDERS)
    list(APPEND visible ${lower_visible})
    target_link_libraries(${target} PUBLIC zarn_${lower})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${target} PROPERTIES ZARN_VISIBLE_FOLDERS "${visible}")

  set(root ${CMAKE_CURRENT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  # Links left from an earlier configuration with other dependencies go first.
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(name IN LISTS present)
    if(NOT name IN_LIST visible)
      file(REMOVE ${root}/${name})
    endif()
  endforeach()
  set(linked TRUE)
  foreach(name IN LISTS visible)
    if(NOT IS_SYMLINK ${root}/${name})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${root}/${name} RESULT failed SYMBOLIC)
      if(failed)
        set(linked FALSE)
      endif()
    endif()
  endforeach()
  if(NOT linked)
    message(STATUS "${target}: no folder links here; its includes are not checked against the layers")
    set(root ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_include_directories(${target} PRIVATE ${root})
  add_library(${target}_headers INTERFACE)
  target_include_directories(${target}_headers INTERFACE ${root})
  target_link_libraries(${target}_headers INTERFACE ${target})
endfunction()
