# Cross-building for 64-bit Windows with Debian's mingw-w64 (GCC, POSIX
# threads: the win32-thread compilers lack std::mutex and std::thread).
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         [-DSORVANE_QT_PREFIX=<Qt 6 built for x86_64-w64-mingw32>]
#
# Without SORVANE_QT_PREFIX only the Qt-free parts are built. Programs built
# here run through Wine (ctest, custom commands) with a Wine prefix of the
# build's own, SORVANE_WINEPREFIX, so the user's ~/.wine is never touched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVANE_MINGW_TRIPLE}-windres)

# The Qt prefix may come from the command line or from the environment; the
# try-compile projects see it too.
if(NOT SORVANE_QT_PREFIX AND DEFINED ENV{SORVANE_QT_PREFIX})
    set(SORVANE_QT_PREFIX "$ENV{SORVANE_QT_PREFIX}")
endif()
set(SORVANE_QT_PREFIX "${SORVANE_QT_PREFIX}" CACHE PATH
    "Qt 6 built for ${SORVANE_MINGW_TRIPLE} (empty: build only the Qt-free parts)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORVANE_QT_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${SORVANE_MINGW_TRIPLE})
if(SORVANE_QT_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${SORVANE_QT_PREFIX}")
    list(APPEND CMAKE_PREFIX_PATH "${SORVANE_QT_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The C and C++ runtimes and winpthread linked in: the Qt-free programs then
# run without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Console programs run without a display; WINEDEBUG=-all keeps Wine's own
# messages out of the programs' output.
if(NOT SORVANE_WINEPREFIX)
    set(SORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
endif()
set(SORVANE_WINEPREFIX "${SORVANE_WINEPREFIX}" CACHE PATH
    "Wine prefix in which the build's programs and tests run")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORVANE_WINEPREFIX)
# Wine keeps its server's socket in a folder under TMPDIR that outlives the
# prefix: the prefix gets a temporary folder of its own beside it.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${SORVANE_WINEPREFIX}
    TMPDIR=${SORVANE_WINEPREFIX}-tmp WINEDEBUG=-all wine)
