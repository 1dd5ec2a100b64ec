# The Windows program folder, ready to copy to a computer:
#
#   cmake --install build-windows --prefix build-windows/dist
#
#   sorvane.exe, sorvane-cmd.exe                        the programs (the
#                                                       interpreter shows its
#                                                       problems in the
#                                                       system's message box)
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll             Qt
#   libstdc++-6.dll, libgcc_s_seh-1.dll,                the C++ runtime Qt uses
#   libwinpthread-1.dll
#   platforms\qwindows.dll, styles\qwindowsvistastyle.dll   Qt's plugins
#   install.cmd, install.js, uninstall.cmd              the folder action
#
# Sorvane writes its three files beside itself, so the folder must be one the
# user may write to. The same DLLs and plugins are copied beside the programs
# and the tests in the build, so that they run there under Wine as built (the
# tests also get Qt Test and the offscreen platform).

set(SORVANE_WINDOWS_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND SORVANE_WINDOWS_RUNTIME ${path})
endforeach()

set(qt_dlls $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
set(platform_plugin $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>)
set(style_plugin $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)

set(programs sorvane)
if(TARGET sorvane-cmd)
    list(APPEND programs sorvane-cmd)
endif()

install(TARGETS ${programs} RUNTIME DESTINATION .)
install(FILES ${qt_dlls} ${SORVANE_WINDOWS_RUNTIME} DESTINATION .)
install(FILES ${platform_plugin} DESTINATION platforms)
install(FILES ${style_plugin} DESTINATION styles)
# The folder action's scripts, from its one definition.
include(${CMAKE_SOURCE_DIR}/app/windows/folder_action.cmake)
foreach(script install.cmd install.js uninstall.cmd)
    configure_file(${CMAKE_SOURCE_DIR}/app/windows/${script}.in ${CMAKE_BINARY_DIR}/${script} @ONLY
                   NEWLINE_STYLE CRLF)
endforeach()
# Only in the folder to copy: the installer registers the action itself.
install(FILES ${CMAKE_BINARY_DIR}/install.cmd ${CMAKE_BINARY_DIR}/install.js
              ${CMAKE_BINARY_DIR}/uninstall.cmd DESTINATION .
        COMPONENT copy_scripts)

# The installer (NSIS, cross-built by Debian's makensis):
#
#   cmake --build build-windows --target installer
#
# makes build-windows/sorvane-<version>-setup.exe from the program folder.
find_program(SORVANE_MAKENSIS makensis)
set(SORVANE_INSTALLER ${CMAKE_BINARY_DIR}/sorvane-${PROJECT_VERSION}-setup.exe)
if(SORVANE_MAKENSIS)
    set(stage ${CMAKE_BINARY_DIR}/installer-stage)
    configure_file(${CMAKE_SOURCE_DIR}/app/windows/sorvane.nsi.in ${CMAKE_BINARY_DIR}/sorvane.nsi @ONLY)
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --component Unspecified --strip
        COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DOUTPUT=${CMAKE_BINARY_DIR}/installer-files.nsh
                -DSTRIP=${CMAKE_STRIP}
                -P ${CMAKE_SOURCE_DIR}/app/windows/installer_files.cmake
        COMMAND ${SORVANE_MAKENSIS} -V2 -DSTAGE=${stage} -DFILES=${CMAKE_BINARY_DIR}/installer-files.nsh
                -DOUTFILE=${SORVANE_INSTALLER} ${CMAKE_BINARY_DIR}/sorvane.nsi
        BYPRODUCTS ${SORVANE_INSTALLER}
        COMMENT "Making the installer ${SORVANE_INSTALLER}"
        VERBATIM)
    add_dependencies(installer ${programs} windows_runtime)
endif()

# The same beside the programs and the tests in the build.
set(copies)
macro(sorvane_copy_into folder)
    list(APPEND copies
         COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_dlls} ${SORVANE_WINDOWS_RUNTIME}
                 ${ARGN} ${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platform_plugin} ${folder}/platforms
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${style_plugin} ${folder}/styles)
endmacro()
sorvane_copy_into(${CMAKE_BINARY_DIR}/bin)
if(SORVANE_BUILD_TESTS)
    sorvane_copy_into(${CMAKE_BINARY_DIR}/tests $<TARGET_FILE:Qt6::Test>)
    list(APPEND copies
         COMMAND ${CMAKE_COMMAND} -E copy_if_different
                 $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${CMAKE_BINARY_DIR}/tests/platforms)
endif()
add_custom_target(windows_runtime ALL ${copies} VERBATIM)

# The folder installed and used under Wine on Xvfb, as a user would, with the
# folder action started the way Explorer starts it (shell_verb).
if(SORVANE_BUILD_TESTS AND TARGET sorvane-cmd)
    add_executable(shell_verb ${CMAKE_SOURCE_DIR}/app/windows/shell_verb.cpp)
    target_include_directories(shell_verb PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(shell_verb PRIVATE shell32)
    set_target_properties(shell_verb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME windows_install_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/windows/install_test.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:record_args> $<TARGET_FILE:shell_verb>
                     "HKCU\\${SORVANE_FOLDER_ACTION_KEY}" "${SORVANE_FOLDER_ACTION_NAME}"
                     "${SORVANE_FOLDER_ACTION_COMMAND}")
    set_tests_properties(windows_install_test PROPERTIES TIMEOUT 300)
    # The installer, made by the test (the target "installer"), under Wine.
    add_test(NAME windows_installer_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/windows/installer_test.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:record_args> $<TARGET_FILE:shell_verb>)
    set_tests_properties(windows_installer_test PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
