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
endfunction()

# Every layer loads one precompiled header of the standard library and Qt.
zuvi_precompiled_headers(zuvi_driver_precompiled LIBRARY
  HEADERS ${ZUVI_PRECOMPILED_STD} ${ZUVI_PRECOMPILED_QT}
  LINKS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
