# The program's own version information, fixed when the build is configured:
# the project version, and the build number, source revision and build time
# that the device library's build took (zuvi_lib/cmake/version.cmake), so
# both carry the same. The version description version.json (the installed
# build number, read by the self-updater) is installed with the program.
foreach(name ZUVI_BUILD_NUMBER ZUVI_SOURCE_REVISION ZUVI_BUILD_TIME)
  get_directory_property(${name} DIRECTORY ${PROJECT_SOURCE_DIR}/zuvi_lib DEFINITION ${name})
endforeach()
set(ZUVI_DRIVER_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/zuvi_driver_build_info.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/zuvi_driver_build_info.hpp @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.json.in ${CMAKE_CURRENT_BINARY_DIR}/version.json @ONLY)
target_include_directories(zuvi_driver_services PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/version.json DESTINATION ${CMAKE_INSTALL_DATADIR}/zuvi_driver)
