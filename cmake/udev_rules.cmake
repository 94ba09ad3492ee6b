# zuvi_install_udev_rule(<rule file>): installs a udev rule into udev's own
# rules folder, which udev's pkg-config file names (udevdir/rules.d) and the
# cache variable ZUVI_UDEV_RULES_DIR overrides. An install that cannot write
# there, such as one into the user's home without root, leaves the rule out
# and says how to put it in place by hand.
find_package(PkgConfig REQUIRED)
pkg_get_variable(zuvi_udevdir udev udevdir)
if(zuvi_udevdir STREQUAL "")
  set(zuvi_udevdir /usr/lib/udev)
endif()
set(ZUVI_UDEV_RULES_DIR ${zuvi_udevdir}/rules.d CACHE PATH
  "udev's rules folder, where the device access rule is installed")

function(zuvi_install_udev_rule rule)
  install(CODE "
    set(ZUVI_UDEV_RULE \"${rule}\")
    set(ZUVI_UDEV_RULES_DIR \"${ZUVI_UDEV_RULES_DIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_udev_rule.cmake\")")
endfunction()
