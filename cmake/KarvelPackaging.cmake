# The Debian package: `cpack -G DEB` in the build folder (or `cmake --build build --target
# package`) makes karvel_<version>_<arch>.deb from the install rules of resources/desktop.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvel)
set(CPACK_PACKAGE_VENDOR "The Karvel developers")
set(CPACK_PACKAGE_CONTACT "The Karvel developers <karvel@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://karvel.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small to-do list with timed reminders")
set(CPACK_PACKAGE_DESCRIPTION "Karvel keeps a short to-do list for one person in one narrow window
that can stay above all others. A task has a title, a comment and an
optional reminder; when it falls due Karvel plays a sound, blinks the
task and asks whether it is done, kept, deleted or should remind again
later. It lives in the notification area.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends are computed from the shared libraries the executable links (dpkg-shlibdeps); Qt's
# X11 platform and audio plugins come with those libraries on Debian 12. Pictures are drawn
# from SVG through Qt's SVG image plugin, which no linked library brings: named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The Help button opens the help page through xdg-open; Qt's own texts (message box buttons,
# the file dialog, key names) come in the user's language from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
include(CPack)
