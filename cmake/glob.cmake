# zuvi_glob(<out> [RECURSE] [DIRECTORIES] <globbing expression>...): the
# matching paths, sorted, as file(GLOB) gives them (file(GLOB_RECURSE) with
# RECURSE; folders too with DIRECTORIES).
#
# Adding, removing or renaming a file in a searched folder configures the
# build again by itself: every searched folder is a configure dependency, as
# a folder's modification time moves whenever its entries change. Unlike
# file(GLOB CONFIGURE_DEPENDS) this needs no check that runs at every build,
# so a build with nothing changed, and its dry run (ninja -n), has nothing to
# do.
function(zuvi_glob out)
  cmake_parse_arguments(ARG "RECURSE;DIRECTORIES" "" "" ${ARGN})
  if(ARG_DIRECTORIES)
    set(list_directories true)
  else()
    set(list_directories false)
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE found LIST_DIRECTORIES ${list_directories} ${ARG_UNPARSED_ARGUMENTS})
  else()
    file(GLOB found LIST_DIRECTORIES ${list_directories} ${ARG_UNPARSED_ARGUMENTS})
  endif()
  list(SORT found)

  foreach(expression IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(folder ${expression} DIRECTORY)
    # A wildcard in the folder part searches every folder below the part
    # before it, as a recursive search does.
    set(below ${ARG_RECURSE})
    string(FIND "${folder}" "*" star)
    string(FIND "${folder}" "?" question)
    string(FIND "${folder}" "[" bracket)
    if(star GREATER -1 OR question GREATER -1 OR bracket GREATER -1)
      set(below TRUE)
      string(REGEX REPLACE "/[^/]*[][*?].*$" "" folder "${folder}")
    endif()
    set(watched ${folder})
    if(below)
      file(GLOB_RECURSE subfolders LIST_DIRECTORIES true ${folder}/*)
      foreach(path IN LISTS subfolders)
        if(IS_DIRECTORY ${path})
          list(APPEND watched ${path})
        endif()
      endforeach()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
