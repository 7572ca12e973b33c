# korimbe_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#
# Headers are included by their path from the source root ("settings/setting.h"),
# but the source root itself is never an include directory: a target that
# could see every folder could include a layer it does not link. Instead each
# target gets its own root in the build tree, build/include/<target>/, holding
# a link for each <path> (a folder or a single file, relative to the source
# root), and only that root is added to its include directories. A library's
# dependents therefore see its own folder and, through what it links
# PUBLIC, the folders of those libraries: nothing else.
function(korimbe_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "korimbe_include_root(${target}): no ${path} in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
