# The pictures of the gamepad's inputs: one-colour SVGs that the drawn keys
# draw in their text colour (widgets/keyboard/tinted_icon.hpp), in the
# resources under :/assets/icons/.
set(ZUVI_GAMEPAD_ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/gamepad)
zuvi_glob(ZUVI_GAMEPAD_ICONS ${ZUVI_GAMEPAD_ICON_DIR}/*.svg)
qt_add_resources(zuvi_driver_widgets zuvi_driver_gamepad_icons
  PREFIX /assets/icons BASE ${ZUVI_GAMEPAD_ICON_DIR}
  FILES ${ZUVI_GAMEPAD_ICONS})
target_link_libraries(zuvi_driver_widgets PUBLIC Qt6::Svg)
