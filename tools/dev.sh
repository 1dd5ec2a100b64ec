#!/usr/bin/env bash
# Sets up a Debian 12 machine for Sorvane, builds it, and runs it or its tests.
#
#   tools/dev.sh run [FOLDER]   install what is missing, build, start Sorvane on
#                               FOLDER (default: the current directory)
#   tools/dev.sh test           install what is missing, build with warnings as
#                               errors, run every test, then run them again
#                               under AddressSanitizer and UBSan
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

install_packages() {
    local missing=()
    while read -r package; do
        [ -n "$package" ] || continue
        case "$package" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done < tools/debian-packages.txt
    if [ ${#missing[@]} -gt 0 ]; then
        echo "dev.sh: installing ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

jobs() { nproc 2>/dev/null || echo 2; }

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
    find app bench chooser engine interpreter platform resources settings viewer \
        \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
    start_cups
    build build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON
    run_tests build-ci
    if [ -x tools/fuzz.sh ]; then
        tools/fuzz.sh
    fi
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVANE_WERROR=ON -DSORVANE_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    ;;
packages)
    install_packages
    ;;
*)
    echo "usage: tools/dev.sh run [FOLDER] | test | packages" >&2
    exit 2
    ;;
esac
