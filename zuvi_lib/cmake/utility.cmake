# Host services of api::utility: screen geometry from X11 RandR or the Wayland
# outputs, the library's own X connections, and the UTF-8 check of watched
# files (header only).
pkg_check_modules(ZUVI_SCREENS REQUIRED IMPORTED_TARGET x11 xrandr wayland-client)
find_package(utf8cpp REQUIRED)
target_link_libraries(zuvi_lib PRIVATE PkgConfig::ZUVI_SCREENS utf8cpp)
