# Writes the desktop entry for the install prefix in force when installing (cmake --install
# --prefix, CPack's staging prefix), so that Exec and TryExec name the installed program.
# Expects TEMPLATE, DESTINATION (relative to the prefix) and HACK (the program, relative to it).
set(SPARKDRIFT_HACK "${CMAKE_INSTALL_PREFIX}/${HACK}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DESTINATION}/sparkdrift.desktop")
message(STATUS "Installing: ${target}")
# The entry is 0644 whatever the checkout gave the template (a umask of 002 gives 0664).
configure_file("${TEMPLATE}" "${target}" @ONLY NO_SOURCE_PERMISSIONS)
# Listed in install_manifest.txt with the files the install rules copy, so an uninstall finds it.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
