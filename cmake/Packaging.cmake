# The Debian package (cpack -G DEB): everything `cmake --install` puts under /usr, with
# the copyright file and the changelog that Debian asks of every package. Its library
# dependencies come from dpkg-shlibdeps; what the program needs beyond the libraries it
# links is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME batchjpeg)
set(CPACK_PACKAGE_VENDOR "batchjpeg developers")
# Who answers for the package: the one place to change when the project has its home.
set(CPACK_PACKAGE_CONTACT "batchjpeg developers <batchjpeg@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compress a whole folder of photos to JPEG in one batch")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lists the JPG and PNG files of a folder and re-encodes each one as a JPEG
of the chosen quality, optionally scaled down to a maximum width first,
several files at once, with a live preview. The interface is in Chinese.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The version is the project's; the package's own revision follows it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(BATCHJPEG_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Chinese interface needs a CJK font to be legible at all, and Qt's translations put
# its dialogs in the user's language. The libraries the program opens only when a file
# needs one are not linked, so dpkg-shlibdeps cannot name them.
get_property(opened_library_packages GLOBAL PROPERTY BATCHJPEG_OPENED_LIBRARY_PACKAGES)
list(JOIN opened_library_packages ", " opened_library_packages)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n, ${opened_library_packages}")

# The copyright file names the program's licence and the embedded photograph's; the
# changelog's newest entry is the release above, in the form dpkg-parsechangelog reads.
install(FILES package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told to accept, each with its reason (README, Install).
install(FILES package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME batchjpeg)
execute_process(COMMAND date --utc --rfc-email --date "${BATCHJPEG_RELEASE_DATE} 12:00 UTC"
  OUTPUT_VARIABLE BATCHJPEG_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(package/changelog.in changelog.Debian @ONLY)
batchjpeg_install_gzipped(${PROJECT_BINARY_DIR}/changelog.Debian ${CMAKE_INSTALL_DOCDIR})
include(CPack)
