# The Debian package: cmake --build build --target package makes corvane_<version>_amd64.deb,
# holding the stripped program in /usr/bin and what a desktop needs, with the copyright file, the
# changelog and the manual page where Debian expects them, and its dependencies worked out by
# dpkg-shlibdeps from the libraries the program links.
set(package_dir "${CMAKE_CURRENT_LIST_DIR}")
set(package_staging "${CMAKE_BINARY_DIR}/package")
# The changelog's date is the release's own, not today's.
execute_process(COMMAND date -R -u -d "${CORVANE_RELEASE_DATE}"
                OUTPUT_VARIABLE CORVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file("${package_dir}/changelog.in" "${package_staging}/changelog" @ONLY)
configure_file("${package_dir}/corvane.1.in" "${package_staging}/corvane.1" @ONLY)
# gzip -n leaves out the name and time, so the same sources give the same package.
foreach(name changelog corvane.1)
    add_custom_command(OUTPUT "${package_staging}/${name}.gz"
                       COMMAND gzip -9nkf "${package_staging}/${name}"
                       DEPENDS "${package_staging}/${name}" VERBATIM)
endforeach()
add_custom_target(corvane_package_docs ALL
                  DEPENDS "${package_staging}/changelog.gz" "${package_staging}/corvane.1.gz")

install(FILES "${package_dir}/copyright" "${package_staging}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane)
install(FILES "${package_staging}/corvane.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_CONTACT "Corvane developers <developers@corvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small multiple-document plain-text editor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One main window holds any number of document windows, each showing one text
file or one new untitled text, which can be tiled or cascaded. The File menu
lists the eight files most recently opened or saved, to open one again or to
save the active document into it. Documents are kept byte for byte.")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialog texts in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Installed with the prefix /usr itself (and a staging DESTDIR), so that the desktop entry names
# /usr/bin/corvane.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
