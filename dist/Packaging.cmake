# The Debian package (cpack -G DEB in a Release tree; scripts/package does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tincturo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TINCTURO_MAKER}")
set(CPACK_PACKAGE_CONTACT "${TINCTURO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast colour picker for the X desktop")
# Wrapped by hand: dpkg shows the lines as they are.
set(CPACK_PACKAGE_DESCRIPTION
    "Take the colour of any pixel on the screen or of the built-in spectrum strip,\n\
mix it with the red, green and blue sliders, and read its codes at once: the\n\
HTML code, the decimal components and the Pascal-style colour constant.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TINCTURO_HOMEPAGE})
# The shared libraries from the binary itself; the fonts the windows name (Arial and Arial
# Narrow twins, a Tahoma look-alike), the web opener the About window runs, and the D-Bus
# library the portal pick loads at its first use (so the binary does not name it), and the Wayland
# client library a pick on a Wayland desktop loads to set that desktop's clipboard.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-wine, xdg-utils, libsystemd0, libwayland-client0")
# `--pick --copy` on a Wayland desktop without data control sets its clipboard through wl-copy.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wl-clipboard")

include(CPack)
