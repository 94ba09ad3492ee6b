# zuvi_driver_layer(<target> <folder> [EXCLUDE <file>...] [LINKS <target>...]):
# a static library of every source below <folder> (relative to the program's
# folder), linking LINKS publicly.
#
# Its headers are included by their path from the program's folder
# ("widgets/common/icons.hpp"), but the program's folder itself is no include
# folder: each layer gets a folder of its own in the build tree holding one
# link, <folder>, to its sources. A target thus sees its own layer and the
# layers it links, and nothing else: a page that includes another page, or a
# widget that includes the application, fails to compile. The precompiled
# header holds system headers only, so it hides no layer from another.
function(zuvi_driver_layer target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINKS" ${ARGN})
  set(source_root ${PROJECT_SOURCE_DIR}/zuvi_driver)
  zuvi_glob(sources RECURSE ${source_root}/${folder}/*.cpp ${source_root}/${folder}/*.hpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${source_root}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})

  set(include_root ${CMAKE_CURRENT_BINARY_DIR}/include_roots/${target})
  get_filename_component(link_parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${source_root}/${folder} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${include_root})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_precompile_headers(${target} REUSE_FROM zuvi_driver_precompiled)
  # With ZUVI_UNITY_BUILD a layer's sources are compiled together in
  # batches: most of what one source costs is the headers it shares with its
  # neighbours. Two sources of one layer must then not define the same name
  # in their anonymous namespaces.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${ZUVI_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# Sources compiled alone also in a batched build. GCC 12 treats a source
# batched into another as a header and warns (-Wsubobject-linkage) of the
# frame of a coroutine in it that holds a lambda, or a value of a type from
# the anonymous namespace, across a co_await: as if another translation unit
# could see that frame, which none ever can. A source whose coroutine draws
# that warning in a batched build goes here.
set_source_files_properties(
  device_context/device_configuration.cpp
  logic/img_codec/image_data_stream_decoder.cpp
  logic/img_codec/image_list_write.cpp
  pages/analog_key/analog_key_config.cpp
  pages/analog_key/calibration_run.cpp
  pages/backup_restore/backup_device.cpp
  pages/backup_restore/backup_restore.cpp
  pages/configuration_frame/menu_assets_updater.cpp
  pages/image_assets/image_assets.cpp
  pages/image_assets/image_editor.cpp
  pages/rf_options/rf_pairing.cpp
  pages/welcome/device_card.cpp
  services/device_list/device_list_connection_info.cpp
  services/device_list/device_work.cpp
  services/firmware/firmware_upgrade_run.cpp
  services/self_update/self_updater.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# zuvi_driver_check_layer(<target> <own header> FORBIDDEN <header>...): a
# small object library, built with every build, that sees what <target> sees
# and fails to compile unless <own header> is reachable and none of the
# FORBIDDEN headers is. It proves the include folders above keep the
# direction; the application waits for every check.
function(zuvi_driver_check_layer target own)
  cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_checks/${target}.cpp)
  set(text "// Generated: the layers a target of the program sees.\n")
  string(APPEND text "#if !__has_include(\"${own}\")\n#error \"${target} does not see ${own}\"\n#endif\n")
  foreach(header IN LISTS ARG_FORBIDDEN)
    string(APPEND text "#if __has_include(\"${header}\")\n#error \"${target} sees ${header}\"\n#endif\n")
  endforeach()
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}")
  add_library(${target}_layer_check OBJECT ${source})
  target_link_libraries(${target}_layer_check PRIVATE ${target})
  set_target_properties(${target}_layer_check PROPERTIES AUTOMOC OFF)
  set_property(GLOBAL APPEND PROPERTY ZUVI_DRIVER_LAYER_CHECKS ${target}_layer_check)
endfunction()

# Every layer loads one precompiled header of the standard library and Qt.
zuvi_precompiled_headers(zuvi_driver_precompiled LIBRARY
  HEADERS ${ZUVI_PRECOMPILED_STD} ${ZUVI_PRECOMPILED_QT}
  LINKS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
