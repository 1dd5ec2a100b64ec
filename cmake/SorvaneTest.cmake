# Windows tests run under Wine in the build's own Wine prefix: one test makes
# the prefix ready before the others start, one ends its wineserver after.
if(WIN32 AND CMAKE_CROSSCOMPILING AND SORVANE_WINEPREFIX)
    file(MAKE_DIRECTORY ${SORVANE_WINEPREFIX}-tmp)
    set(SORVANE_WINE_ENV env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${SORVANE_WINEPREFIX}
        TMPDIR=${SORVANE_WINEPREFIX}-tmp WINEDEBUG=-all)
    # A new prefix as tools/wine-prefix.sh makes it: no Mono or Gecko, and
    # "Arial" answered by Liberation Sans, as on Linux.
    add_test(NAME wine_prefix_setup
             COMMAND ${SORVANE_WINE_ENV} ${CMAKE_SOURCE_DIR}/tools/wine-prefix.sh)
    # Ends what the tests left running in the prefix; nothing running is fine.
    add_test(NAME wine_prefix_cleanup
             COMMAND sh -c "WINEPREFIX=\"$1\" TMPDIR=\"$1-tmp\" wineserver -k; exit 0" sh
                     ${SORVANE_WINEPREFIX})
    set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix)
    set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix)
    set(SORVANE_TEST_FIXTURES wine_prefix)

    # The window tests that run on Qt's Windows platform, with a display, get
    # a prefix of their own (app/windows/window_test.sh), one test at a time.
    set(SORVANE_WINE_WINDOW_PREFIX ${SORVANE_WINEPREFIX}-windows)
    file(MAKE_DIRECTORY ${SORVANE_WINE_WINDOW_PREFIX}-tmp)
    add_test(NAME wine_window_prefix_setup
             COMMAND env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${SORVANE_WINE_WINDOW_PREFIX}
                     TMPDIR=${SORVANE_WINE_WINDOW_PREFIX}-tmp WINEDEBUG=-all
                     ${CMAKE_SOURCE_DIR}/tools/wine-prefix.sh)
    add_test(NAME wine_window_prefix_cleanup
             COMMAND sh -c "WINEPREFIX=\"$1\" TMPDIR=\"$1-tmp\" wineserver -k; exit 0" sh
                     ${SORVANE_WINE_WINDOW_PREFIX})
    set_tests_properties(wine_window_prefix_setup PROPERTIES
        FIXTURES_SETUP wine_window_prefix RESOURCE_LOCK wine_window_prefix)
    set_tests_properties(wine_window_prefix_cleanup PROPERTIES
        FIXTURES_CLEANUP wine_window_prefix RESOURCE_LOCK wine_window_prefix)
endif()

# sorvane_add_test(NAME <name> SOURCES <files...> [GUI] [LIBS <libs...>]
#                  [WINDOWS_PLATFORM])
#
# One test executable is one ctest entry, linked with the libraries it tests
# (LIBS) and the tests' support. GUI tests get a QApplication on the offscreen
# platform from gui_test_main. WINDOWS_PLATFORM: a GUI test that, cross-built
# for Windows, runs on Qt's Windows platform with a display
# (app/windows/window_test.sh) instead.
function(sorvane_add_test)
    cmake_parse_arguments(T "GUI;WINDOWS_PLATFORM" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(T_GUI)
        set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} sorvane_gui_test_main
                              sorvane_test_support Qt6::Test GTest::gtest)
    else()
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} sorvane_test_support GTest::gtest
                              GTest::gtest_main)
    endif()
    # GCC 12 at -O3 warns of overlapping copies inside std::string when a
    # short literal is assigned (GCC bug 105329); the tests do that a lot.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${T_NAME} PRIVATE -Wno-restrict)
    endif()
    target_compile_definitions(${T_NAME} PRIVATE
        SORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # Through SorvaneRunTest.cmake, so that a GoogleTest skip is reported as
    # a skip, and never hides a failure.
    set(runner ${CMAKE_CROSSCOMPILING_EMULATOR})
    if(T_WINDOWS_PLATFORM AND SORVANE_WINE_WINDOW_PREFIX)
        set(runner ${CMAKE_SOURCE_DIR}/app/windows/window_test.sh ${SORVANE_WINE_WINDOW_PREFIX})
    endif()
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_COMMAND}
                     "-DTEST_COMMAND=${runner};$<TARGET_FILE:${T_NAME}>"
                     -DTEST_TIMEOUT=590 -P ${CMAKE_SOURCE_DIR}/cmake/SorvaneRunTest.cmake)
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        TIMEOUT 600)
    if(T_WINDOWS_PLATFORM AND SORVANE_WINE_WINDOW_PREFIX)
        set_tests_properties(${T_NAME} PROPERTIES
            ENVIRONMENT "LC_ALL=C.UTF-8"
            FIXTURES_REQUIRED wine_window_prefix RESOURCE_LOCK wine_window_prefix)
    elseif(SORVANE_TEST_FIXTURES)
        set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${SORVANE_TEST_FIXTURES}")
    endif()
endfunction()

# sorvane_add_cmd_test(NAME <name> SOURCES <files...> [LIBS <libs...>])
#
# A test that runs the real sorvane-cmd on scripts, with the interpreter's
# libraries and its test support.
function(sorvane_add_cmd_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    sorvane_add_test(NAME ${T_NAME} SOURCES ${T_SOURCES}
        LIBS sorvane_cmd_test_support sorvane_cmd_core ${T_LIBS})
    add_dependencies(${T_NAME} sorvane-cmd)
endfunction()
