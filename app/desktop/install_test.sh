#!/usr/bin/env bash
# Installs Sorvane into a temporary prefix, starts it through its desktop
# entry on a folder with a blank, an apostrophe and "&" in its name (as a file
# manager's folder action does), presses Enter in its window, and finds that
# folder's listing beside the installed program. Then uninstalls and checks
# that only the installed files went.
#
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2

for tool in xvfb-run xdotool desktop-file-validate gio xmllint; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install_test: $tool is missing" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
# The processes the window test starts end inside it (by process id); only
# the folder is left to remove.
trap 'rm -rf "$tmp"' EXIT

prefix="$tmp/home dir/.local"
export HOME="$tmp/home dir"
export XDG_DATA_HOME="$prefix/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CONFIG_DIRS="$tmp/no-config"
# Thunar is in use: its custom action names the launcher, quoted for a shell.
mkdir -p "$XDG_CONFIG_HOME/Thunar"
"$src/tools/install.sh" --prefix "$prefix" --build-dir "$build" >/dev/null
program_dir="$prefix/lib/sorvane"
entry="$prefix/share/applications/sorvane.desktop"

for file in "$program_dir/sorvane" "$program_dir/sorvane-cmd" "$program_dir/sorvane-problems" \
    "$prefix/bin/sorvane" "$entry" \
    "$prefix/share/kio/servicemenus/sorvane-print-directory.desktop" \
    "$prefix/share/file-manager/actions/sorvane-print-directory.desktop" \
    "$prefix/share/icons/hicolor/scalable/apps/sorvane.svg" \
    "$prefix/share/icons/hicolor/48x48/apps/sorvane.png"; do
    [ -e "$file" ] || { echo "install_test: $file was not installed" >&2; exit 1; }
done
desktop-file-validate "$entry"
# The launcher's path holds a blank: quoted in the entries, but the entry
# claims no file type (it never opens folders by default).
grep -qxF "Exec=\"$prefix/bin/sorvane\" %f" "$entry"
! grep -q '^MimeType=' "$entry"
for menu in kio/servicemenus file-manager/actions; do
    grep -qxF "Exec=\"$prefix/bin/sorvane\" %f" "$prefix/share/$menu/sorvane-print-directory.desktop"
    grep -q '^Name=Print Directory Listing$' "$prefix/share/$menu/sorvane-print-directory.desktop"
done
command=$(xmllint --xpath 'string(/actions/action[unique-id="sorvane-print-directory"]/command)' \
    "$XDG_CONFIG_HOME/Thunar/uca.xml")
[ "${command% %f}" != "$command" ]
eval "set -- ${command% %f}"
[ $# -eq 1 ] && [ "$1" = "$prefix/bin/sorvane" ] ||
    { echo "install_test: the Thunar action runs [$command]" >&2; exit 1; }

folder="$tmp/Tom's & Jerry's files"
mkdir -p "$folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"

# A viewer that opens nothing: the custom entry "true", selected.
printf '\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\ntrue\r\n' \
    >"$program_dir/sorvane.ini"

# Qt would otherwise make one under /tmp and leave it there.
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    entry=$1 folder=$2 program_dir=$3 log=$4

    # A process of our own has ended when it is gone or a zombie that is not
    # ours to reap.
    running() {
        local state
        state=$(sed -E "s/.*\) (.).*/\1/" "/proc/$1/stat" 2>/dev/null) || return 1
        [ "$state" != Z ]
    }
    # Ends a process by its id: asked first, then killed after five seconds.
    end_process() {
        running "$1" || return 0
        kill "$1" 2>/dev/null || true
        for _ in $(seq 100); do
            running "$1" || return 0
            sleep 0.05
        done
        kill -KILL "$1" 2>/dev/null || true
    }
    # The program and every process below it, children first.
    descendants() {
        local child
        for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
            descendants "$child"
        done
        echo "$1"
    }
    program=""
    finish() {
        local status=$?
        if [ -n "$program" ]; then
            for pid in $(descendants "$program"); do
                end_process "$pid"
            done
        fi
        exit "$status"
    }
    trap finish EXIT

    gio launch "$entry" "$folder" >"$log" 2>&1 &
    launcher=$!
    if ! wait "$launcher"; then
        echo "install_test: gio launch failed:" >&2
        cat "$log" >&2
        exit 1
    fi

    # The program starts detached from the launcher: its window tells which
    # process it is.
    if ! windows=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sorvane - "); then
        echo "install_test: no Sorvane window appeared within 30 seconds" >&2
        echo "install_test: gio launch said:" >&2
        cat "$log" >&2
        exit 1
    fi
    read -r window <<<"$windows"
    if ! program=$(xdotool getwindowpid "$window") || [ -z "$program" ]; then
        echo "install_test: the window $window names no process" >&2
        program=""
        exit 1
    fi
    if [ "$(readlink "/proc/$program/exe")" != "$program_dir/sorvane" ]; then
        echo "install_test: the window belongs to $(readlink "/proc/$program/exe"), not to $program_dir/sorvane" >&2
        program=""
        exit 1
    fi

    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    for _ in $(seq 300); do
        if [ -s "$program_dir/PrintDirectory.txt" ] && grep -q "alpha.txt" "$program_dir/PrintDirectory.txt"; then
            exit 0
        fi
        sleep 0.1
    done
    echo "install_test: no listing appeared in $program_dir within 30 seconds" >&2
    exit 1
' _ "$entry" "$folder" "$program_dir" "$tmp/launch.log"

grep -qF "dir \"$folder\"" "$program_dir/SoRvAnE.bat"
grep -qi "beta notes.md" "$program_dir/PrintDirectory.txt"

"$program_dir/uninstall.sh" >/dev/null
for file in "$program_dir/sorvane" "$program_dir/sorvane-cmd" "$prefix/bin/sorvane" "$entry" \
    "$XDG_CONFIG_HOME/Thunar/uca.xml"; do
    [ ! -e "$file" ] || { echo "install_test: $file was not removed" >&2; exit 1; }
done
[ -f "$program_dir/sorvane.ini" ] && [ -f "$program_dir/PrintDirectory.txt" ] ||
    { echo "install_test: the uninstaller removed the user's files" >&2; exit 1; }
echo "install_test: passed"
