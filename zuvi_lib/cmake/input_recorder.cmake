# api::input_recorder: global input capture with the X RECORD extension.
pkg_check_modules(ZUVI_XRECORD REQUIRED IMPORTED_TARGET x11 xtst)
target_link_libraries(zuvi_lib PRIVATE PkgConfig::ZUVI_XRECORD)
