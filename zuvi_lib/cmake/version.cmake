# Version texts of api::version, fixed when the build is configured: the
# build number (the number of commits up to the built one), the source
# revision (the first 8 hex digits of that commit) and the build time, which
# is the built commit's commit time with its UTC offset. All three follow the
# commit alone, so configuring again without a new commit changes nothing and
# rebuilds nothing. Outside a git checkout the revision is zeros and the time
# is the time of configuring.
set(ZUVI_BUILD_NUMBER 0)
set(ZUVI_SOURCE_REVISION 00000000)
set(ZUVI_BUILD_TIME "")

function(zuvi_git out)
  execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE output RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    set(output "")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Configure again when a commit, checkout or reset moves HEAD, so the texts
# stay true: HEAD itself, the branch it names, and, while that branch has no
# file of its own (a packed ref, or no commit yet), the packed refs and the
# folder where git writes the branch's file when it moves.
function(zuvi_follow_head)
  zuvi_git(head_file rev-parse --git-path HEAD)
  zuvi_git(packed_file rev-parse --git-path packed-refs)
  zuvi_git(branch symbolic-ref -q HEAD)
  set(watched ${head_file})
  if(NOT branch STREQUAL "")
    zuvi_git(branch_file rev-parse --git-path ${branch})
    get_filename_component(branch_file ${branch_file} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    if(EXISTS ${branch_file})
      list(APPEND watched ${branch_file})
    else()
      list(APPEND watched ${packed_file})
      get_filename_component(folder ${branch_file} DIRECTORY)
      while(NOT EXISTS ${folder})
        get_filename_component(folder ${folder} DIRECTORY)
      endwhile()
      list(APPEND watched ${folder})
    endif()
  endif()
  foreach(file IN LISTS watched)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    if(EXISTS ${file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
  endforeach()
endfunction()

find_package(Git QUIET)
if(GIT_FOUND)
  zuvi_git(zuvi_head rev-parse HEAD)
  zuvi_git(zuvi_count rev-list --count HEAD)
  zuvi_git(zuvi_commit_time log -1 --format=%cI HEAD)
  if(NOT zuvi_head STREQUAL "" AND NOT zuvi_count STREQUAL ""
     AND NOT zuvi_commit_time STREQUAL "")
    string(SUBSTRING "${zuvi_head}" 0 8 ZUVI_SOURCE_REVISION)
    set(ZUVI_BUILD_NUMBER "${zuvi_count}")
    # %cI is strict ISO 8601: 2024-05-01T12:34:56+02:00, UTC as +00:00.
    set(ZUVI_BUILD_TIME "${zuvi_commit_time}")
    zuvi_follow_head()
  endif()
endif()

if(ZUVI_BUILD_TIME STREQUAL "")
  execute_process(COMMAND date +%Y-%m-%dT%H:%M:%S%:z
    OUTPUT_VARIABLE ZUVI_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/zuvi_build_info.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/zuvi_build_info.hpp @ONLY)
target_include_directories(zuvi_lib PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
