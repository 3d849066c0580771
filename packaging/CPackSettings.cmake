# `make package`: a Debian package of the default build, made by CPack from the install rules.
set(GEARPEN_MAINTAINER "The gearpen developers <gearpen@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gearpen)
set(CPACK_PACKAGE_VENDOR "The gearpen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toothed-gear drawing toy")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GEARPEN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A pen is fixed in a moving gear that rolls round the inside or the outside
of a fixed gear, and the pen leaves a line. A control window holds every
setting; plain-text script files draw one figure after another, and print
mode puts every line onto a printer page as well.

The program's windows are in Japanese.")
# The libraries the binary links come from dpkg-shlibdeps (libwebp7 and libwebpmux3 for the films
# among them, which tests/package/check-package checks); the X11 and offscreen platform plugins
# come with libqt6gui6, and Qt's SVG icon engine, which draws the window's icon from the built-in
# SVG where no icon theme has it, with libqt6svg6. The window font is a font, not a library. Qt's Japanese catalogue, which
# every start loads, translates its own dialogs; without it they are in English. The desktop's
# own file dialogs come with a platform theme of Qt's for GTK or for the desktop portal.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "qt6-gtk-platformtheme | qt6-xdgdesktopportal-platformtheme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
