# What `cmake --install` puts beside the programs for a desktop, and the Debian package CPack
# makes of it (`cpack -G DEB` in a build folder, or `./vireo.sh package`). Included at the end
# of the top-level CMakeLists.txt, so that its last step sees every file the other folders
# install.
include(GNUInstallDirs)

set(VIREO_APP_ID net.vireo_packages.VireoUpdater)
set(VIREO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
# Named after the package, not the project.
set(VIREO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vireo-updater)

install(FILES ${VIREO_PACKAGING_DIR}/${VIREO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
    install(FILES ${VIREO_PACKAGING_DIR}/icons/vireo-updater-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vireo-updater.png)
endforeach()

configure_file(${VIREO_PACKAGING_DIR}/${VIREO_APP_ID}.metainfo.xml
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${VIREO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${VIREO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Each tool's manual page is written beside the tool; a tool that is not there yet has none.
set(VIREO_MANUAL_PAGES ${VIREO_PACKAGING_DIR}/vireo-updater.1)
if(EXISTS ${PROJECT_SOURCE_DIR}/tools/publish/vireo-publish.1)
    list(APPEND VIREO_MANUAL_PAGES ${PROJECT_SOURCE_DIR}/tools/publish/vireo-publish.1)
endif()
if(TARGET vireo-sync AND EXISTS ${PROJECT_SOURCE_DIR}/tools/sync/vireo-sync.1)
    list(APPEND VIREO_MANUAL_PAGES ${PROJECT_SOURCE_DIR}/tools/sync/vireo-sync.1)
endif()
install(FILES ${VIREO_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${VIREO_PACKAGING_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
install(FILES ${VIREO_PACKAGING_DIR}/copyright
        DESTINATION ${VIREO_DOC_DIR})

# Debian wants manual pages and the change log compressed, with no time stamp in the archive so
# that two builds of the same sources give the same bytes.
install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(GLOB pages \"\${root}/${CMAKE_INSTALL_MANDIR}/man1/*.1\")
    foreach(page \${pages})
        execute_process(COMMAND gzip -9nf \"\${page}\" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"cannot compress \${page}\")
        endif()
    endforeach()
    file(COPY \"${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog\" DESTINATION \"\${root}/${VIREO_DOC_DIR}\")
    execute_process(COMMAND gzip -9nf \"\${root}/${VIREO_DOC_DIR}/changelog\" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR \"cannot compress the change log\")
    endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vireo-updater)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvel team")
set(CPACK_PACKAGE_CONTACT "Korvel team developers <dev@korvel-team.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "updater for the X-IvAp CSL aircraft models of X-Plane")
# CPack puts the summary above this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vireo-Updater keeps the collection of aircraft model packages in the CSL
folder of the X-IvAp plugin of X-Plane up to date from a package server,
over HTTP or HTTPS and through the system's proxy. It fetches only the
files that changed and checks each one before it is put in place.
.
The package also holds vireo-publish, which writes the index files of a
package server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvel-team.org/")
# The run-time libraries are found in the programs themselves, so the package asks for exactly
# what this build links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin and, with Qt 6, its TLS back end at run time, which no linker
# entry shows.
if(VIREO_QT_MAJOR EQUAL 6)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
