#!/usr/bin/env bash
# The Windows program folder under Wine, as a user meets it: installs the
# build into a folder with blanks, parentheses, "&" and "%" in its name (as if
# copied there), registers the folder action with install.cmd and reads it
# back (first in copies of the folder whose names hold "!", "^", "%", "&" and
# letters outside the ANSI code page, each started through the shell with a
# stand-in for the program), starts that action on a folder the way Explorer
# does (the shell runs the registered command with the folder for "%1"), on a
# folder whose name holds blanks, "&", "%", "^", "!" and letters outside the
# ANSI code page, presses Enter in the window on Xvfb, and finds the folder's
# own listing in PrintDirectory.txt beside the program and the viewer (in a
# folder of such a name too) started on it. Then uninstall.cmd takes the
# action away again. Wine runs in a prefix of the test's own, made by
# tools/wine-prefix.sh, which is ended and removed at the end.
#
#   install_test.sh BUILD_DIR VIEWER_STAND_IN SHELL_VERB KEY TITLE COMMAND
#
# VIEWER_STAND_IN is a Windows program that records how it was started
# (into "<its path>.args"); it is installed as the custom viewer. SHELL_VERB
# starts a registered verb on a folder as Explorer does. KEY, TITLE and
# COMMAND are the folder action as app/windows/folder_action.cmake defines
# it (PROGRAM in COMMAND for the path of sorvane.exe).
set -euo pipefail
build=$1
recorder=$2
shell_verb=$3
key=$4
title=$5
command_template=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in wine wineserver winepath wineboot Xvfb xdotool; do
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
xvfb_pid=
cleanup() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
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
    libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll install.cmd install.js uninstall.cmd; do
    [ -s "$program_dir/$file" ] || fail "$file is not in the program folder"
done

# One Wine server for the console steps up to the window's start.
mkdir "$WINEPREFIX"
wineserver -p
env -u DISPLAY "$here/../../tools/wine-prefix.sh" >/dev/null 2>&1
win_program_dir=$(winepath -w "$program_dir")
win_tmp=$(winepath -w "$tmp")

# The folder action's command for a program folder (Windows path): the
# template with the folder's sorvane.exe for PROGRAM, each "%" doubled (the
# shell reads "%%" as "%"). Split, since "&" in a replacement stands for the
# match in bash.
command_for() {
    local program="${1//%/%%}\\sorvane.exe"
    printf '%s' "${command_template%%PROGRAM*}$program${command_template#*PROGRAM}"
}
# The registered command, exported by reg (console output would hold only
# the ANSI code page): a .reg file in UTF-16 with "\\" and "\"" escaped.
registered() {
    rm -f "$tmp/command.reg"
    env -u DISPLAY wine reg export "$key\\command" "$win_tmp\\command.reg" /y >/dev/null 2>&1 ||
        return 0
    iconv -f UTF-16 -t UTF-8 "$tmp/command.reg" | tr -d '\r' | sed -n 's/^@="\(.*\)"$/\1/p' |
        sed 's/\\\(.\)/\1/g'
}
[ "$command_template" = '"PROGRAM" "%1"' ] ||
    fail "the folder action is not the program on the one folder: [$command_template]"

# Copies of the program folder whose names cmd expands again (Wine's cmd
# drops "%", "^" and "!"), with a "Sorv ^" beside "Sorv ^!": install.cmd
# registers each copy's own program, started from its folder (or, for one,
# by its full path from elsewhere), and the shell starts that program on a
# folder. Each copy's sorvane.exe is the stand-in that records how it was
# started. A folder without sorvane.exe is refused and changes nothing.
copies="$tmp/Copies"
win_copies="$win_tmp\\Copies"
names=("Sorv !" "Sorv ^!" "Sorv ^" "R&D (x86)" "x%1y" "100%%" "a%b!c^d & é 東京")
for name in "${names[@]}"; do
    mkdir -p "$copies/$name"
    cp "$program_dir/install.cmd" "$program_dir/install.js" "$copies/$name/"
    cp "$recorder" "$copies/$name/sorvane.exe"
done
target="$tmp/Any folder"
mkdir "$target"
win_target="$win_tmp\\Any folder"
for name in "${names[@]}"; do
    win_dir="$win_copies\\$name"
    if [ "$name" = "R&D (x86)" ]; then
        (cd "$tmp" && env -u DISPLAY wine cmd /c call "$win_dir\\install.cmd" >"$tmp/install.out" 2>&1) ||
            fail "install.cmd started by its path failed in $name: $(cat "$tmp/install.out")"
    else
        (cd "$copies/$name" && env -u DISPLAY wine cmd /c install.cmd >"$tmp/install.out" 2>&1) ||
            fail "install.cmd failed in $name: $(cat "$tmp/install.out")"
    fi
    command=$(registered)
    [ "$command" = "$(command_for "$win_dir")" ] || fail "in $name the folder action runs [$command]"
    env -u DISPLAY wine "$shell_verb" Sorvane "$win_target" >"$tmp/verb.out" 2>&1 ||
        fail "in $name the folder action did not start: $(cat "$tmp/verb.out")"
    wait_for 100 test -s "$copies/$name/sorvane.exe.args" ||
        fail "in $name the folder action started another program: $(ls "$copies"/*/*.args 2>/dev/null)"
    [ "$(tr -d '\r' <"$copies/$name/sorvane.exe.args" | sed -n 2p)" = "$win_target" ] ||
        fail "in $name the program was started as $(cat "$copies/$name/sorvane.exe.args")"
    rm "$copies/$name/sorvane.exe.args"
done
rm "$copies/Sorv !/sorvane.exe"
before=$(registered)
if (cd "$copies/Sorv !" && env -u DISPLAY wine cmd /c install.cmd >"$tmp/install.out" 2>&1); then
    fail "install.cmd registered a folder without sorvane.exe"
fi
grep -q "There is no" "$tmp/install.out" || fail "install.cmd said $(cat "$tmp/install.out")"
[ "$(registered)" = "$before" ] || fail "a refused install.cmd changed the folder action"

# The program folder itself (with "&" and "%" in its names), started from
# its own folder.
(cd "$program_dir" && env -u DISPLAY wine cmd /c install.cmd >/dev/null)
command=$(registered)
[ "$command" = "$(command_for "$win_program_dir")" ] || fail "the folder action runs [$command]"
env -u DISPLAY wine reg query "$key" /ve | tr -d '\r' | grep -q "REG_SZ *$title\$" ||
    fail "the folder action is not called \"$title\""
wineserver -k

# Blanks, "&", "%", "^", "!" and "東京", which code page 1252 cannot hold.
folder="$tmp/Tom's 100% & ^up! Földer ñ 東京"
mkdir -p "$folder/Sub folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"
win_folder=$(winepath -w "$folder")

# The stand-in viewer, selected as the fifth entry of the viewer list, with
# every other option at its default: a settings file in UTF-8 behind the byte
# order mark, as the program writes one that the ANSI code page cannot hold.
mark=$'\xEF\xBB\xBF'
mkdir "$tmp/Tools 東京"
viewer="$tmp/Tools 東京/viewer.exe"
cp "$recorder" "$viewer"
win_viewer=$(winepath -w "$viewer")
printf '%s\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\n%s\r\n' \
    "$mark" "$win_viewer" >"$program_dir/sorvane.ini"

# Programs started while Wine's desktop process of the console steps above
# still runs would get no display: wait until that Wine session has ended.
wineserver -w

export tmp program_dir win_folder viewer shell_verb
# An X server of the test's own: Xvfb picks a free display and writes its
# number to fd 3 (no race with other servers started at the same time).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 100 test -s "$tmp/display" || fail "Xvfb did not start"
DISPLAY=":$(tr -d '\n' <"$tmp/display")" bash -c '
    set -euo pipefail
    # As Explorer does: the shell runs the registered command with %1
    # replaced by the folder.
    wine "$shell_verb" Sorvane "$win_folder" >"$tmp/sorvane.out" 2>&1 ||
        { echo "install_test: the folder action did not start: $(cat "$tmp/sorvane.out")" >&2; exit 1; }
    window=$(timeout 120 xdotool search --sync --name "^Sorvane - " | head -n 1)
    [ -n "$window" ] || { echo "install_test: no Sorvane window appeared" >&2; exit 1; }
    [ "$(xdotool getwindowname "$window")" = "Sorvane - $win_folder" ] ||
        { echo "install_test: the window is called $(xdotool getwindowname "$window")" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    for _ in $(seq 600); do
        [ -s "$viewer.args" ] && grep -q "alpha.txt" "$program_dir/PrintDirectory.txt" &&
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
# The script holds the folder whole, in UTF-8 behind the mark
script=$(cat "$program_dir/SoRvAnE.bat")
[ "$(head -c 3 "$program_dir/SoRvAnE.bat")" = "$mark" ] || fail "the script is not marked as UTF-8"
# (a script doubles each "%").
grep -qF "dir \"${win_folder//%/%%}\"" <<<"$script" || fail "the script lists another folder: $script"
tr -d '\r' <"$viewer.args" | grep -qxF "$win_program_dir\\PrintDirectory.txt" ||
    fail "the viewer was started as $(cat "$viewer.args")"
# The settings saved by OK keep the viewer whole.
settings=$(cat "$program_dir/sorvane.ini")
[ "$(head -c 3 "$program_dir/sorvane.ini")" = "$mark" ] && grep -qxF "$win_viewer"$'\r' <<<"$settings" ||
    fail "the settings lost the viewer: $settings"

(cd "$program_dir" && env -u DISPLAY wine cmd /c uninstall.cmd >/dev/null)
if env -u DISPLAY wine reg query "$key" >/dev/null 2>&1; then
    fail "uninstall.cmd left the folder action behind"
fi
[ -f "$program_dir/sorvane.exe" ] && [ -f "$program_dir/PrintDirectory.txt" ] ||
    fail "uninstall.cmd removed files"
echo "install_test: passed"
