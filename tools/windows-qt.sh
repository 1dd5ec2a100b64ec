#!/usr/bin/env bash
# Builds Qt base (Core, Gui, Widgets, Test, the Windows and offscreen platform
# plugins and the Windows style) for x86_64-w64-mingw32 from Debian's own
# qt6-base source, once per Qt version, into a cache folder outside the checkout.
#
#   tools/windows-qt.sh TOOLCHAIN-FILE   build it unless the cache holds it,
#                                        then print the Qt prefix
#   tools/windows-qt.sh --prefix         print the Qt prefix only
#
# The cache is SORVANE_WINDOWS_CACHE, by default ~/.cache/sorvane-windows (or
# under XDG_CACHE_HOME), the folder tools/dev.sh keeps GoogleTest for Windows in.
# The version is the one of Debian's host Qt tools (moc, rcc, uic), which the
# cross build uses. The source comes through apt with a sources list and
# package lists of its own, so the machine's apt state stays as it is.
# SORVANE_QT_JOBS sets the number of compile jobs (default: one a core).
set -euo pipefail

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$host_version" ]; then
    echo "windows-qt.sh: qt6-base-dev-tools is not installed" >&2
    exit 1
fi
qt_version=${host_version%%+*}
qt_version=${qt_version%%-*}
cache=${SORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/sorvane-windows}
prefix=$cache/qt6-base-$qt_version-mingw64

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: windows-qt.sh TOOLCHAIN-FILE | --prefix" >&2
    exit 2
fi
toolchain=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# A finished build has these files and the stamp written after them.
complete() {
    local f
    for f in .complete bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
        plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
        plugins/styles/qwindowsvistastyle.dll lib/cmake/Qt6/Qt6Config.cmake \
        lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake lib/cmake/Qt6Test/Qt6TestConfig.cmake; do
        [ -s "$prefix/$f" ] || return 1
    done
    [ "$(cat "$prefix/.complete")" = "$host_version" ]
}

if complete; then
    echo "$prefix"
    exit 0
fi

# The Debian mirror the machine already uses.
mirror=$(
    {
        grep -hE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
        grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed -E 's/^deb (\[[^]]*\] )?//' | awk '{print $1}'
    } | grep -E '/debian/?$' | head -n 1 || true
)
mirror=${mirror:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

jobs=${SORVANE_QT_JOBS:-$(nproc 2>/dev/null || echo 2)}

mkdir -p "$cache"
work=$(mktemp -d "$cache/qt6-base-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "windows-qt.sh: building Qt $qt_version for Windows in $work ($jobs jobs); this takes a while" >&2
start=$(date +%s)

mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts"
cat >"$work/apt/sources.list" <<EOF
deb-src [signed-by=$keyring] $mirror bookworm main
EOF
apt_private=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_private[@]}" -qq update
(cd "$work" && apt-get "${apt_private[@]}" -qq source --download-only "qt6-base=$host_version")
orig=$(ls "$work"/qt6-base_*.orig.tar.* | head -n 1)
tar -xf "$orig" -C "$work"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-*' | head -n 1)

rm -rf "$prefix"
cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF >"$work/configure.log" 2>&1 ||
    {
        tail -n 40 "$work/configure.log" >&2
        exit 1
    }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    exit 1
}
cmake --install "$work/build" >/dev/null
echo "$host_version" >"$prefix/.complete"

if ! complete; then
    echo "windows-qt.sh: the Qt build in $prefix lacks some of its libraries or plugins" >&2
    exit 1
fi
echo "windows-qt.sh: Qt $qt_version for Windows built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
