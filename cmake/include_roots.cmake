# Include roots: a target sees a header only if it links the target that owns it.
#
# Every include keeps its full spelling from the repository root
# (`#include "engine/physics/collider.h"`), but the repository root itself is on no include
# path. Instead each library owns a root in the build folder that holds links to its own
# headers only, at the same relative place:
#   build/include/kerbside_physics/engine/physics/collider.h -> engine/physics/collider.h
# The root is a usage requirement of the library, so CMake hands it on along the links:
# a target that links kerbside_physics finds engine/physics/*.h, one that does not gets
# "No such file" at the include, before anything is linked. The links are made when CMake
# configures; a header added or removed in the folder makes the next build configure again.

# kerbside_include_root(<target> [RECURSE] [FOLDER <dir>])
#   Publishes the headers of <dir> (default: the current source folder), and with RECURSE
#   those of its subfolders too, as <target>'s include root.
function(kerbside_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "RECURSE" "FOLDER" "")
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  get_filename_component(folder ${ARG_FOLDER} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  if(ARG_RECURSE)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  endif()
  # Made afresh each time, so a header that was removed or moved leaves no stale link.
  file(REMOVE_RECURSE ${root}/${place})
  foreach(header ${headers})
    get_filename_component(dir ${root}/${place}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${folder}/${header} ${root}/${place}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
