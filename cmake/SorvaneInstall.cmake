# Installation for one desktop user, under a prefix the user can write
# (tools/install.sh uses ~/.local):
#
#   <prefix>/lib/sorvane/            the program folder: sorvane, sorvane-cmd,
#                                    sorvane-problems, and the files Sorvane
#                                    writes beside itself
#   <prefix>/bin/sorvane             the launcher on the user's PATH
#   <prefix>/share/applications/     the desktop entry (also offered on folders)
#   <prefix>/share/kio/servicemenus/ "Print Directory Listing" in KDE's file manager
#   <prefix>/share/icons/hicolor/    the icon, scalable and in PNG sizes
set(SORVANE_PROGRAM_SUBDIR lib/sorvane)

if(TARGET sorvane)
    install(TARGETS sorvane RUNTIME DESTINATION ${SORVANE_PROGRAM_SUBDIR})
endif()
if(TARGET sorvane-cmd)
    install(TARGETS sorvane-cmd RUNTIME DESTINATION ${SORVANE_PROGRAM_SUBDIR})
endif()
# The interpreter's problem window sits beside it.
if(TARGET sorvane-problems)
    install(TARGETS sorvane-problems RUNTIME DESTINATION ${SORVANE_PROGRAM_SUBDIR})
endif()

install(FILES resources/icon.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME sorvane.svg)
foreach(size 16 24 32 48 64 128 256)
    install(FILES resources/hicolor/${size}x${size}/sorvane.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The launcher and the entries name the installed paths, which are known only
# when installing (cmake --install --prefix may choose them then).
install(CODE "set(SORVANE_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
              set(SORVANE_BINARY_DIR \"${CMAKE_BINARY_DIR}\")")
install(CODE [[
    set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(SORVANE_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/lib/sorvane")
    set(SORVANE_LAUNCHER "${CMAKE_INSTALL_PREFIX}/bin/sorvane")
    set(staging "${SORVANE_BINARY_DIR}/install-staging")
    file(MAKE_DIRECTORY "${staging}")
    foreach(pair
            "sorvane-launcher.in|sorvane|bin"
            "sorvane.desktop.in|sorvane.desktop|share/applications"
            "sorvane-servicemenu.desktop.in|sorvane-print-directory.desktop|share/kio/servicemenus"
            "nautilus-script.in|Print Directory Listing|share/sorvane/nautilus-scripts")
        string(REPLACE "|" ";" parts "${pair}")
        list(GET parts 0 template)
        list(GET parts 1 name)
        list(GET parts 2 destination)
        configure_file("${SORVANE_SOURCE_DIR}/app/desktop/${template}" "${staging}/${name}" @ONLY)
        file(INSTALL "${staging}/${name}" DESTINATION "${prefix}/${destination}"
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)
    endforeach()
]])

if(SORVANE_BUILD_TESTS AND TARGET sorvane AND TARGET sorvane-cmd AND NOT WIN32)
    add_test(NAME install_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/desktop/install_test.sh
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(install_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
    # Installing writes the build folder's manifest: one install at a time.
    add_test(NAME uninstall_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/desktop/uninstall_test.sh
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(uninstall_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
