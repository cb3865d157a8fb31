# What a Windows program carries inside its .exe: the icon Explorer and the Start menu show, the
# version Explorer's properties and Add/Remove Programs read, and the application manifest.
# Included by the top folder for Windows builds, after the programs' targets exist.
enable_language(RC)

set(VIREO_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The icon is made from the Linux desktop icon, so the two never drift apart; Windows picks
# the sizes it needs (16 and 32 in lists and menus, 48 and 256 in Explorer) from one file.
find_program(VIREO_IMAGEMAGICK NAMES magick convert)
if(NOT VIREO_IMAGEMAGICK)
    message(FATAL_ERROR "convert not found: install ImageMagick (see windows_packages in vireo.sh)")
endif()
set(VIREO_ICON ${CMAKE_CURRENT_BINARY_DIR}/vireo-updater.ico)
set(VIREO_ICON_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/vireo-updater-256.png)
add_custom_command(OUTPUT ${VIREO_ICON}
    COMMAND ${VIREO_IMAGEMAGICK} ${VIREO_ICON_SOURCE}
            -define icon:auto-resize=256,64,48,32,24,16 ${VIREO_ICON}
    DEPENDS ${VIREO_ICON_SOURCE} VERBATIM)
add_custom_target(vireo_windows_icon DEPENDS ${VIREO_ICON})

# vireo_windows_resources(<target> <description>): icon, version block and manifest for one program.
function(vireo_windows_resources target description)
    set(VIREO_RC_DESCRIPTION ${description})
    set(VIREO_RC_FILENAME ${target}.exe)
    set(VIREO_RC_ICON ${VIREO_ICON})
    set(VIREO_RC_MANIFEST ${VIREO_WINDOWS_DIR}/vireo.manifest)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${VIREO_WINDOWS_DIR}/program.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS "${VIREO_ICON};${VIREO_RC_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} vireo_windows_icon)
endfunction()

vireo_windows_resources(vireo-updater "Vireo-Updater")
vireo_windows_resources(vireo-sync "Vireo-Updater command-line update")
vireo_windows_resources(vireo-publish "Vireo-Updater package server publisher")
