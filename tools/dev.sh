#!/usr/bin/env bash
# Sets up a Debian 12 machine for Sorvane, builds it, and runs it or its tests.
#
#   tools/dev.sh run [FOLDER]   install what is missing, build, start Sorvane on
#                               FOLDER (default: the current directory)
#   tools/dev.sh test           install what is missing, build with warnings as
#                               errors (BUILD_TYPE, default RelWithDebInfo),
#                               run every test, fuzz (FUZZ_SECONDS per target),
#                               then run the tests again under AddressSanitizer
#                               and UBSan, and the listing tests under
#                               ThreadSanitizer
#   tools/dev.sh windows        install what is missing, cross-build for
#                               64-bit Windows into build-windows/ (building
#                               Qt for Windows once), put the program folder
#                               into build-windows/dist/ and run the Windows
#                               tests under Wine
#   tools/dev.sh package        install what is missing, build, and make the
#                               Debian package and the Windows installer in
#                               build-packages/ (sorvane_<version>_<arch>.deb,
#                               sorvane-<version>-setup.exe)
#   tools/dev.sh packages       only install what is missing
set -euo pipefail

caller_dir=$(pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "dev.sh: '$*' needs root, and sudo is not installed" >&2
        exit 1
    fi
}

install_packages() { # [package list, default tools/debian-packages.txt]
    local list=${1:-tools/debian-packages.txt}
    local missing=()
    while read -r package; do
        [ -n "$package" ] || continue
        case "$package" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done <"$list"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "dev.sh: installing ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# SORVANE_JOBS limits the parallel jobs of the builds (default: one a core).
jobs() { echo "${SORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

build() { # build-dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(jobs)"
}

# The printing tests need a running print spooler; start one where we may,
# and stop it again (by its process id) when dev.sh ends.
cupsd_pid=
stop_cups() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
        cupsd_pid=
    fi
}
start_cups() {
    if lpstat -r 2>/dev/null | grep -q 'is running'; then
        return
    fi
    if [ "$(id -u)" -eq 0 ] && command -v cupsd >/dev/null 2>&1; then
        cupsd -f >/dev/null 2>&1 &
        cupsd_pid=$!
        trap stop_cups EXIT
        for _ in $(seq 50); do
            lpstat -r 2>/dev/null | grep -q 'is running' && return
            sleep 0.1
        done
    fi
    echo "dev.sh: no print spooler is running; the printing tests will be skipped" >&2
}

run_tests() { # build-dir
    ctest --test-dir "$1" --output-on-failure -j "$(jobs)"
}

# Built once per machine and reused: GoogleTest (and Qt) for Windows.
windows_cache=${SORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/sorvane-windows}
windows_toolchain=$repo/cmake/mingw-w64-x86_64.cmake

# GoogleTest from Debian's sources, cross-built with the project's toolchain.
# Prints its install prefix.
windows_googletest() {
    local version prefix work
    version=$(dpkg-query -W -f='${Version}' googletest)
    prefix=$windows_cache/googletest-$version
    if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
        work=$(mktemp -d)
        echo "dev.sh: building GoogleTest $version for Windows" >&2
        cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
            -Dgtest_disable_pthreads=OFF >/dev/null
        cmake --build "$work" -j "$(jobs)" >/dev/null
        cmake --install "$work" >/dev/null
        rm -rf "$work"
    fi
    echo "$prefix"
}

windows_build() {
    install_packages
    install_packages tools/windows-packages.txt
    local gtest
    gtest=$(windows_googletest)
    # Qt for Windows, built once from Debian's source.
    local qt=${SORVANE_QT_PREFIX:-}
    if [ -z "$qt" ]; then
        qt=$(SORVANE_WINDOWS_CACHE=$windows_cache tools/windows-qt.sh "$windows_toolchain")
    fi
    local dir=build-windows
    build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DGTest_ROOT="$gtest" \
        -DSORVANE_QT_PREFIX="$qt"
    # The folder to copy to a Windows computer.
    rm -rf "$dir/dist"
    cmake --install "$dir" --prefix "$dir/dist" >/dev/null
}

windows() {
    windows_build
    run_tests build-windows
}

# The Debian package from a release build of its own, and the Windows
# installer from the Windows build.
package() {
    install_packages
    local out=build-packages
    rm -rf "$out"
    mkdir -p "$out"
    build build-package -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF
    cpack --config build-package/CPackConfig.cmake -B build-package/cpack >/dev/null
    cp build-package/cpack/sorvane_*.deb "$out/"
    windows_build
    cmake --build build-windows --target installer >/dev/null
    cp build-windows/sorvane-*-setup.exe "$out/"
    echo "dev.sh: made $(cd "$out" && ls sorvane* | tr '\n' ' ')in $out/"
}

case "${1:-}" in
run)
    install_packages
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    target=${2:-$caller_dir}
    exec build/bin/sorvane "$target"
    ;;
test)
    install_packages
    # The code follows the project's .clang-format.
    find app bench chooser engine interpreter platform problems resources settings testing viewer widgets \
        \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
    start_cups
    build build-ci -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DSORVANE_WERROR=ON
    run_tests build-ci
    if [ -x tools/fuzz.sh ]; then
        tools/fuzz.sh
    fi
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVANE_WERROR=ON -DSORVANE_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    # The walk's threads under ThreadSanitizer: the interpreter and its
    # listing tests only (a tree changing under the walk, a limit on
    # threads and the comparison with one thread among them).
    tsan_tests=(cmd_listing_test cmd_strange_tree_test cmd_fault_test)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
        -DSORVANE_SANITIZE_THREAD=ON >/dev/null
    cmake --build build-tsan -j "$(jobs)" --target sorvane-cmd "${tsan_tests[@]}"
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$(jobs)" \
        -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
    windows
    ;;
windows)
    windows
    ;;
package)
    package
    ;;
packages)
    install_packages
    ;;
*)
    echo "usage: tools/dev.sh run [FOLDER] | test | windows | package | packages" >&2
    exit 2
    ;;
esac
