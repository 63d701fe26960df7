# The Debian package (cpack -G DEB): everything `cmake --install` puts under /usr. Its
# library dependencies come from dpkg-shlibdeps; what the program needs beyond the
# libraries it links is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME batchjpeg)
set(CPACK_PACKAGE_VENDOR "batchjpeg developers")
set(CPACK_PACKAGE_CONTACT "batchjpeg developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compress a whole folder of photos to JPEG in one batch")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lists the JPG and PNG files of a folder and re-encodes each one as a JPEG
of the chosen quality, optionally scaled down to a maximum width first,
several files at once, with a live preview. The interface is in Chinese.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese interface needs a CJK font to be legible at all; the libraries the program
# opens only when a file needs one are not linked, so dpkg-shlibdeps cannot name them.
get_property(opened_library_packages GLOBAL PROPERTY BATCHJPEG_OPENED_LIBRARY_PACKAGES)
list(JOIN opened_library_packages ", " opened_library_packages)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, ${opened_library_packages}")
include(CPack)
