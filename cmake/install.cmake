# `make install` and `make package`: the panel, the simulator, the link check, a menu entry
# that starts the panel in a folder of the user's own (see tallomir-menu), and
# the arm's firmware to flash (README, "Building the arm").
include(GNUInstallDirs)

install(TARGETS tallomir tallomir-armsim tallomir-linkcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/tallomir-menu DESTINATION ${CMAKE_INSTALL_BINDIR})
# The menu launcher's helpers, shared with `make run`: the console's folding,
# the check of a real arm's port and the private /dev that maps COM5 to it.
install(PROGRAMS tools/consoleView.py tools/portCheck.py tools/comPort.sh
    DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tallomir)
install(FILES packaging/tallomir.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/tallomir.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(TARGET firmware)
    install(FILES ${FIRMWARE_HEX} DESTINATION ${CMAKE_INSTALL_DATADIR}/tallomir/firmware)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallomir)
set(CPACK_PACKAGE_VENDOR "Tallomir")
set(CPACK_PACKAGE_CONTACT "Tallomir developers <tallomir@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross-build is packaged for the machine it was built for, not this one;
# dpkg-shlibdeps then looks up that architecture's libraries.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the two programs link are found by dpkg-shlibdeps. GLFW opens
# OpenGL and the X extensions at run time, out of its sight: those are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu launcher's helpers are Python 3.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libxext6, libxrandr2, libxinerama1, libxcursor1, libxi6, python3")
# The software renderer, for a machine whose display has no other OpenGL
# driver; a terminal window for the console of the menu's start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xterm | x-terminal-emulator")
include(CPack)
