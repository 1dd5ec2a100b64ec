# Installation on Linux, for one desktop user under a prefix the user can
# write (tools/install.sh uses ~/.local) or for the system under /usr (the
# Debian package, cmake/SorvanePackage.cmake):
#
#   <prefix>/lib/sorvane/            the program folder: sorvane, sorvane-cmd,
#                                    sorvane-problems, and desktop-actions,
#                                    which adds the folder action to a user's
#                                    Thunar, GNOME Files and Caja
#   <prefix>/bin/sorvane             the launcher on the user's PATH
#   <prefix>/share/applications/     the desktop entry (menus, Open With Other
#                                    Application); it claims no file type, so
#                                    it never becomes the program that opens
#                                    folders
#   <prefix>/share/kio/servicemenus/ "Print Directory Listing" in KDE's Dolphin
#   <prefix>/share/file-manager/actions/  the same for PCManFM and file-manager
#                                    action plug-ins (caja-actions)
#   <prefix>/share/sorvane/          the scripts-menu script and the Thunar
#                                    action that desktop-actions installs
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
install(PROGRAMS app/desktop/desktop-actions.sh DESTINATION ${SORVANE_PROGRAM_SUBDIR}
        RENAME desktop-actions)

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
    # file(INSTALL) puts DESTDIR in front itself.
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(SORVANE_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/lib/sorvane")
    set(SORVANE_LAUNCHER "${CMAKE_INSTALL_PREFIX}/bin/sorvane")
    # The launcher is a shell script that names the program in double quotes.
    if(SORVANE_LAUNCHER MATCHES "[\"`$\\\n]")
        message(FATAL_ERROR "Sorvane cannot be installed under a path holding \", `, $, \\ or a line break: ${CMAKE_INSTALL_PREFIX}")
    endif()
    # A desktop entry's Exec quotes a program path only where it must: some
    # openers take its first word as it stands, quotes included.
    set(exec "${SORVANE_LAUNCHER}")
    if(exec MATCHES "[] \t'<>~|&;*?#()[]")
        set(exec "\"${exec}\"")
    endif()
    string(REPLACE "%" "%%" SORVANE_LAUNCHER_EXEC "${exec}")
    # Thunar runs its custom actions' commands through the shell's rules;
    # its action file is XML.
    set(thunar "${SORVANE_LAUNCHER}")
    if(thunar MATCHES "[] \t'<>~|&;*?#()[]")
        string(REPLACE "'" "'\\''" thunar "${thunar}")
        set(thunar "'${thunar}'")
    endif()
    # Thunar's own substitutions begin with "%".
    string(REPLACE "%" "%%" thunar "${thunar}")
    string(REPLACE "&" "&amp;" thunar "${thunar}")
    string(REPLACE "<" "&lt;" thunar "${thunar}")
    string(REPLACE ">" "&gt;" SORVANE_LAUNCHER_THUNAR "${thunar}")
    set(staging "${SORVANE_BINARY_DIR}/install-staging")
    file(MAKE_DIRECTORY "${staging}")
    foreach(pair
            "sorvane-launcher.in|sorvane|bin|x"
            "sorvane.desktop.in|sorvane.desktop|share/applications|r"
            "sorvane-servicemenu.desktop.in|sorvane-print-directory.desktop|share/kio/servicemenus|x"
            "file-manager-action.desktop.in|sorvane-print-directory.desktop|share/file-manager/actions|r"
            "folder-script.in|Print Directory Listing|share/sorvane/scripts|x"
            "thunar-action.xml.in|thunar-action.xml|share/sorvane|r")
        string(REPLACE "|" ";" parts "${pair}")
        list(GET parts 0 template)
        list(GET parts 1 name)
        list(GET parts 2 destination)
        list(GET parts 3 mode)
        # KDE runs service menus of a user's own folder only when they may
        # be executed; the system's need not be.
        if(mode STREQUAL "x" AND NOT (destination MATCHES "servicemenus" AND
                                      CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?$"))
            set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                            WORLD_READ WORLD_EXECUTE)
        else()
            set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
        configure_file("${SORVANE_SOURCE_DIR}/app/desktop/${template}" "${staging}/${name}" @ONLY)
        file(INSTALL "${staging}/${name}" DESTINATION "${prefix}/${destination}"
             FILE_PERMISSIONS ${permissions})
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
    # Which program opens folders, before and after installing and removing.
    add_test(NAME folder_default_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/desktop/folder_default_test.sh
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(folder_default_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
