# Install step of the desktop entry, run by `cmake --install` with
# ZUVI_DESKTOP_TEMPLATE (the entry with @ZUVI_DESKTOP_EXEC@), ZUVI_DESKTOP_ENTRY
# (where the filled-in entry is written), ZUVI_BINDIR and
# ZUVI_APPLICATIONS_DIR (install folders, relative to the prefix when
# relative) set. The entry starts the program by its full path, which is known
# only now: `cmake --install --prefix` may differ from the configured prefix.
set(zuvi_bindir "${ZUVI_BINDIR}")
if(NOT IS_ABSOLUTE "${zuvi_bindir}")
  set(zuvi_bindir "${CMAKE_INSTALL_PREFIX}/${zuvi_bindir}")
endif()
set(zuvi_applications_dir "${ZUVI_APPLICATIONS_DIR}")
if(NOT IS_ABSOLUTE "${zuvi_applications_dir}")
  set(zuvi_applications_dir "${CMAKE_INSTALL_PREFIX}/${zuvi_applications_dir}")
endif()

# Quoted, so that a folder with spaces is one argument.
set(ZUVI_DESKTOP_EXEC "\"${zuvi_bindir}/zuvi_driver\"")
configure_file("${ZUVI_DESKTOP_TEMPLATE}" "${ZUVI_DESKTOP_ENTRY}" @ONLY)
file(INSTALL DESTINATION "${zuvi_applications_dir}" TYPE FILE FILES "${ZUVI_DESKTOP_ENTRY}")
