# Install step of a udev rule, run by `cmake --install` with ZUVI_UDEV_RULE
# (the rule file) and ZUVI_UDEV_RULES_DIR (udev's rules folder; relative to
# the install prefix when relative) set. DESTDIR is honoured.
set(zuvi_rules_dir "${ZUVI_UDEV_RULES_DIR}")
if(NOT IS_ABSOLUTE "${zuvi_rules_dir}")
  set(zuvi_rules_dir "${CMAKE_INSTALL_PREFIX}/${zuvi_rules_dir}")
endif()
set(zuvi_rules_target "$ENV{DESTDIR}${zuvi_rules_dir}")

execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${zuvi_rules_target}"
  RESULT_VARIABLE zuvi_rules_unwritable OUTPUT_QUIET ERROR_QUIET)
if(NOT zuvi_rules_unwritable)
  execute_process(COMMAND test -w "${zuvi_rules_target}"
    RESULT_VARIABLE zuvi_rules_unwritable)
endif()

get_filename_component(zuvi_rule_name "${ZUVI_UDEV_RULE}" NAME)
if(zuvi_rules_unwritable)
  message(NOTICE
    "-- Left out the udev rule ${zuvi_rule_name}: ${zuvi_rules_target} cannot be written.\n"
    "   Without it only root can open the devices. To install it:\n"
    "   sudo install -m 644 ${ZUVI_UDEV_RULE} ${zuvi_rules_dir}/ && sudo udevadm control --reload")
else()
  # file(INSTALL) adds DESTDIR itself and lists the file in the install
  # manifest.
  file(INSTALL DESTINATION "${zuvi_rules_dir}" TYPE FILE FILES "${ZUVI_UDEV_RULE}")
endif()
