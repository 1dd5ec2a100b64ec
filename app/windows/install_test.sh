#!/usr/bin/env bash
# The Windows program folder under Wine, as a user meets it: installs the
# build into a folder with blanks, parentheses, "&" and "%" in its name (as if
# copied there), registers the folder action with install.cmd and reads it
# back with reg query, starts sorvane.exe on a folder as that action would
# (a name outside ASCII, so the script goes through the ANSI code page),
# presses Enter in its window on Xvfb, and finds the folder's listing in
# PrintDirectory.txt beside the program and the viewer started on it. Then
# uninstall.cmd takes the action away again. Wine runs in a prefix of the
# test's own, which is ended and removed at the end.
#
#   install_test.sh BUILD_DIR VIEWER_STAND_IN
#
# VIEWER_STAND_IN is a Windows program that records how it was started
# (into "<its path>.args"); it is installed as the custom viewer.
set -euo pipefail
build=$1
recorder=$2

for tool in wine wineserver winepath wineboot xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install_test: $tool is missing" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
# Wine keeps its server's socket in a folder under TMPDIR: keep it in ours.
mkdir "$tmp/tmp"
export TMPDIR="$tmp/tmp"
# Wine takes its code pages from the locale: the ANSI one is then 1252.
export LC_ALL=C.UTF-8
export WINEPREFIX="$tmp/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "install_test: $*" >&2
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

program_dir="$tmp/Program Files (x86) & Co/Sorv 100%"
cmake --install "$build" --prefix "$program_dir" >/dev/null
for file in sorvane.exe sorvane-cmd.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll install.cmd uninstall.cmd; do
    [ -s "$program_dir/$file" ] || fail "$file is not in the program folder"
done

env -u DISPLAY wineboot -i >/dev/null 2>&1
win_program_dir=$(winepath -w "$program_dir")
key='HKCU\Software\Classes\Directory\shell\Sorvane'

# Started from its own folder, as a double click in Explorer does.
(cd "$program_dir" && env -u DISPLAY wine cmd /c install.cmd >/dev/null)
command=$(env -u DISPLAY wine reg query "$key\\command" /ve | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p')
[ "$command" = "\"$win_program_dir\\sorvane.exe\" \"%1\"" ] ||
    fail "the folder action runs [$command]"
env -u DISPLAY wine reg query "$key" /ve | tr -d '\r' | grep -q 'REG_SZ *Print Directory Listing$' ||
    fail "the folder action is not called \"Print Directory Listing\""

folder="$tmp/Tom's Bücher"
mkdir -p "$folder/Sub folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"
win_folder=$(winepath -w "$folder")

# The stand-in viewer, selected as the fifth entry of the viewer list, with
# every other option at its default.
cp "$recorder" "$tmp/viewer.exe"
win_viewer=$(winepath -w "$tmp/viewer.exe")
printf '\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\n%s\r\n' \
    "$win_viewer" >"$program_dir/sorvane.ini"

# Programs started while Wine's desktop process of the console steps above
# still runs would get no display: wait until that Wine session has ended.
wineserver -w

export tmp program_dir win_program_dir win_folder
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    # As Explorer would: the registered command with %1 replaced by the folder.
    wine "$win_program_dir\\sorvane.exe" "$win_folder" >"$tmp/sorvane.out" 2>&1 &
    window=$(timeout 120 xdotool search --sync --name "^Sorvane - " | head -n 1)
    [ -n "$window" ] || { echo "install_test: no Sorvane window appeared" >&2; exit 1; }
    [ "$(xdotool getwindowname "$window")" = "Sorvane - $win_folder" ] ||
        { echo "install_test: the window is called $(xdotool getwindowname "$window")" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    for _ in $(seq 600); do
        [ -s "$tmp/viewer.exe.args" ] && grep -q "alpha.txt" "$program_dir/PrintDirectory.txt" &&
            exit 0
        sleep 0.1
    done
    echo "install_test: no listing and no viewer within 60 seconds" >&2
    exit 1
'
wineserver -k 2>/dev/null || true

listing=$(tr -d '\r' <"$program_dir/PrintDirectory.txt")
grep -qi "beta notes.md" <<<"$listing" || fail "the listing lacks a file: $listing"
grep -qi "sub folder" <<<"$listing" || fail "the listing lacks the subfolder: $listing"
iconv -f CP1252 -t UTF-8 "$program_dir/SoRvAnE.bat" | grep -qF "dir \"$win_folder\"" ||
    fail "the script lists another folder"
tr -d '\r' <"$tmp/viewer.exe.args" | grep -qxF "$win_program_dir\\PrintDirectory.txt" ||
    fail "the viewer was started as $(cat "$tmp/viewer.exe.args")"

(cd "$program_dir" && env -u DISPLAY wine cmd /c uninstall.cmd >/dev/null)
if env -u DISPLAY wine reg query "$key" >/dev/null 2>&1; then
    fail "uninstall.cmd left the folder action behind"
fi
[ -f "$program_dir/sorvane.exe" ] && [ -f "$program_dir/PrintDirectory.txt" ] ||
    fail "uninstall.cmd removed files"
echo "install_test: passed"
