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
  endif()
endif()

execute_process(COMMAND date +%Y-%m-%dT%H:%M:%S%:z
  OUTPUT_VARIABLE ZUVI_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

configure_file(${CMAKE_CURRENT_LIST_DIR}/zuvi_build_info.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/zuvi_build_info.hpp @ONLY)
target_include_directories(zuvi_lib PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
