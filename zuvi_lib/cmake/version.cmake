# Version texts of api::version, fixed when the build is configured: the
# build number (the number of commits up to the built one), the source
# revision (the first 8 hex digits of that commit; zeros outside a git
# checkout) and the local build time with its UTC offset.
set(ZUVI_BUILD_NUMBER 0)
set(ZUVI_SOURCE_REVISION 00000000)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE zuvi_head RESULT_VARIABLE zuvi_head_failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE zuvi_count RESULT_VARIABLE zuvi_count_failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT zuvi_head_failed AND NOT zuvi_count_failed)
    string(SUBSTRING "${zuvi_head}" 0 8 ZUVI_SOURCE_REVISION)
    set(ZUVI_BUILD_NUMBER "${zuvi_count}")
    # Configure again when a commit moves HEAD, so the texts stay true.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE zuvi_head_file
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE zuvi_branch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(zuvi_ref_files ${zuvi_head_file})
    if(zuvi_branch)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${zuvi_branch}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE zuvi_branch_file
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      list(APPEND zuvi_ref_files ${zuvi_branch_file})
    endif()
    foreach(ref_file IN LISTS zuvi_ref_files)
      get_filename_component(ref_file ${ref_file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS ${ref_file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ref_file})
      endif()
    endforeach()
  endif()
endif()

execute_process(COMMAND date +%Y-%m-%dT%H:%M:%S%:z
  OUTPUT_VARIABLE ZUVI_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

configure_file(${CMAKE_CURRENT_LIST_DIR}/zuvi_build_info.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/zuvi_build_info.hpp @ONLY)
target_include_directories(zuvi_lib PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
