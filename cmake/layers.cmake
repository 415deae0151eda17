# The tool's libraries and the one direction their dependencies point.
#
#   ulpscope_library(<folder> USES <folder>... SOURCES <file>...)
#
# makes the static library ulpscope_<folder> from src/<folder>/ and links it
# with the libraries of USES, which must have been made before it: so the
# order of the calls is the order of the layers, and a cycle cannot be written.
# Two checks hold the picture to what the code does:
#
# - the links: at the end of the configure step, every library links exactly
#   the libraries its USES names; a target_link_libraries anywhere else in the
#   project that adds a tool library is refused;
# - the includes: before a library is compiled, each of its files may include
#   only from its own folder and from the folders of the libraries it stands
#   on (USES, and what those stand on in turn), checked by
#   cmake/include-check.cmake.
#
# Sets the global property ulpscope_libraries: every library in layer order,
# the one list that the build options (cmake/optimisation.cmake) and the fuzz
# build instrument.
# Requires: included from src/CMakeLists.txt.

set_property(GLOBAL PROPERTY ulpscope_libraries "")

function(ulpscope_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "USES;SOURCES")
  set(target ulpscope_${folder})
  set(reach ${folder})
  foreach(used IN LISTS library_USES)
    if(NOT TARGET ulpscope_${used})
      message(FATAL_ERROR "ulpscope_library(${folder}): ${used} is not made before it; "
                          "a library stands only on the layers above it in src/CMakeLists.txt")
    endif()
    get_property(used_reach GLOBAL PROPERTY ulpscope_reach_${used})
    list(APPEND reach ${used_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY ulpscope_uses_${folder} ${library_USES})
  set_property(GLOBAL PROPERTY ulpscope_reach_${folder} ${reach})
  set_property(GLOBAL APPEND PROPERTY ulpscope_libraries ${target})

  add_library(${target} STATIC ${library_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM library_USES PREPEND ulpscope_ OUTPUT_VARIABLE used_targets)
  target_link_libraries(${target} PUBLIC ${used_targets})

  # The include check, run again whenever a file of the folder changes.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/include-check/${folder}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${folder} "-DALLOWED=${reach}" "-DFILES=${files}" -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/include-check.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/include-check.cmake
    COMMENT "Checking the includes of src/${folder}/"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# The link check: each library's own and interface links against its USES.
function(ulpscope_check_links)
  get_property(libraries GLOBAL PROPERTY ulpscope_libraries)
  foreach(target IN LISTS libraries)
    string(REPLACE "ulpscope_" "" folder ${target})
    get_property(uses GLOBAL PROPERTY ulpscope_uses_${folder})
    list(TRANSFORM uses PREPEND ulpscope_)
    get_target_property(own ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS own interface)
      string(REGEX MATCHALL "ulpscope_[a-z0-9_]+" named "${link}")
      foreach(other IN LISTS named)
        if(other IN_LIST libraries AND NOT other IN_LIST uses)
          message(FATAL_ERROR "${target} links ${other}, against the layers of src/CMakeLists.txt "
                              "(it may link: ${uses})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# At the end of the configure step, once every folder has added its links.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ulpscope_check_links)
