#!/usr/bin/env bash
# The Windows installer under Wine, as a user meets it. It is made from the
# build (the target "installer"), installed silently (/S) without
# administrator rights into the user's own programs folder, with the folder
# action, the Start-menu entry and the entry in Programs and Features. The
# folder action's command, as the registry holds it, is started on a folder
# with blanks in its name; Enter in Sorvane's window on Xvfb makes the
# listing beside the program. The silent uninstall then leaves nothing but
# the user's own files. A second install goes into a folder named with "%"
# and "&" (/D=), where the shell starts its folder action (each "%" of the
# program's path doubled in the command), and its uninstaller leaves another
# copy's folder action alone. Wine runs in a prefix of the test's own, ended
# and removed at the end.
#
#   installer_test.sh BUILD_DIR VIEWER_STAND_IN SHELL_VERB
#
# SHELL_VERB starts a registered verb on a folder as Explorer does.
set -euo pipefail
build=$1
recorder=$2
shell_verb=$3

fail() {
    echo "installer_test: $*" >&2
    exit 1
}
command -v makensis >/dev/null 2>&1 || { echo "installer_test: skipped: makensis (nsis) is missing"; exit 77; }
for tool in wine wineserver winepath wineboot xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

cmake --build "$build" --target installer >"$build/installer.log" 2>&1 ||
    fail "the installer could not be made: $(tail -n 20 "$build/installer.log")"
installers=("$build"/sorvane-*-setup.exe)
[ ${#installers[@]} -eq 1 ] && [ -f "${installers[0]}" ] || fail "no sorvane-*-setup.exe in $build"
installer=${installers[0]}

tmp=$(mktemp -d)
mkdir "$tmp/tmp"
export TMPDIR="$tmp/tmp"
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

console() { env -u DISPLAY wine "$@"; }
# A registry value, or nothing when it is not there.
reg_value() { # key, value name (empty: the default value)
    local output
    if [ -z "$2" ]; then
        output=$(console reg query "$1" /ve 2>/dev/null) || return 0
    else
        output=$(console reg query "$1" /v "$2" 2>/dev/null) || return 0
    fi
    tr -d '\r' <<<"$output" | sed -n 's/^ *[^ ].* *REG_[A-Z_]* *//p' | head -n 1
}
# The files of the Wine prefix's drive, apart from the temporary folders and
# the printer drivers: Wine copies the PPD of every CUPS queue the machine has
# at that moment into the prefix whenever a program loads its spooler, and
# other programs' queues come and go.
drive_files() {
    (cd "$WINEPREFIX/drive_c" && find . \( -path '*/Temp' -o -path './windows/system32/spool/drivers' \) -prune -o -print | sort)
}

console wineboot -i >/dev/null 2>&1
wineserver -w
action='HKCU\Software\Classes\Directory\shell\Sorvane'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane'
local_appdata=$(winepath -u "$(console cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
appdata=$(winepath -u "$(console cmd /c echo %APPDATA% | tr -d '\r')")
wineserver -w
drive_files >"$tmp/before"

console "$installer" /S
wineserver -w
program_dir="$local_appdata/Programs/Sorvane"
for file in sorvane.exe sorvane-cmd.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll uninstall.exe; do
    [ -s "$program_dir/$file" ] || fail "$file is not in $program_dir"
done
for file in install.cmd uninstall.cmd; do
    [ ! -e "$program_dir/$file" ] || fail "the installer put $file into the program folder"
done
win_program_dir=$(winepath -w "$program_dir")
[ "$(reg_value "$action" "")" = "Print Directory Listing" ] || fail "the folder action is not \"Print Directory Listing\""
command=$(reg_value "$action\\command" "")
[ "$command" = "\"$win_program_dir\\sorvane.exe\" \"%1\"" ] || fail "the folder action runs [$command]"
[ -s "$appdata/Microsoft/Windows/Start Menu/Programs/Sorvane.lnk" ] || fail "there is no Start-menu entry"
[ "$(reg_value "$uninstall_key" DisplayName)" = Sorvane ] || fail "Programs and Features lists no Sorvane"
[ "$(reg_value "$uninstall_key" UninstallString)" = "\"$win_program_dir\\uninstall.exe\"" ] ||
    fail "the uninstaller is registered as [$(reg_value "$uninstall_key" UninstallString)]"

# The stand-in viewer, selected as the fifth entry of the viewer list.
cp "$recorder" "$tmp/viewer.exe"
printf '\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\n%s\r\n' \
    "$(winepath -w "$tmp/viewer.exe")" >"$program_dir/sorvane.ini"

folder="$tmp/My Documents/Tax 2026"
mkdir -p "$folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"
win_folder=$(winepath -w "$folder")
# Explorer puts the folder for %1; the command is then one quoted program
# and one quoted argument, started as they stand.
started=${command//%1/$win_folder}
[[ "$started" =~ ^\"([^\"]+)\"\ \"([^\"]+)\"$ ]] || fail "the command [$started] is not a program and a folder"
# Programs started while the Wine session of the console steps above still
# runs would get no display: wait until it has ended.
wineserver -w
export tmp program_dir win_folder
export run_program=${BASH_REMATCH[1]} run_folder=${BASH_REMATCH[2]}
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    wine "$run_program" "$run_folder" >"$tmp/sorvane.out" 2>&1 &
    window=$(timeout 120 xdotool search --sync --name "^Sorvane - " | head -n 1) || true
    [ -n "$window" ] || { echo "installer_test: no Sorvane window appeared: $(cat "$tmp/sorvane.out")" >&2; exit 1; }
    [ "$(xdotool getwindowname "$window")" = "Sorvane - $win_folder" ] ||
        { echo "installer_test: the window is called $(xdotool getwindowname "$window")" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    for _ in $(seq 600); do
        [ -s "$tmp/viewer.exe.args" ] && grep -q "alpha.txt" "$program_dir/PrintDirectory.txt" 2>/dev/null &&
            exit 0
        sleep 0.1
    done
    echo "installer_test: no listing and no viewer within 60 seconds" >&2
    exit 1
'
wineserver -k 2>/dev/null || true
wineserver -w
tr -d '\r' <"$program_dir/PrintDirectory.txt" | grep -qi "beta notes.md" || fail "the listing lacks a file"

# The silent uninstall: the uninstaller starts a copy of itself and ends;
# the Wine session ends when that copy has.
console "$program_dir/uninstall.exe" /S
wineserver -w
[ -z "$(reg_value "$action\\command" "")" ] || fail "the folder action stayed"
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "Programs and Features still lists Sorvane"
[ ! -e "$appdata/Microsoft/Windows/Start Menu/Programs/Sorvane.lnk" ] || fail "the Start-menu entry stayed"
left=$(cd "$program_dir" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./PrintDirectory.txt ./SoRvAnE.bat ./sorvane.ini " ] ||
    fail "more or less than the user's files stayed in the program folder: $left"
# Beyond them, and the folders that hold them, the drive is as it was.
relative=".${program_dir#"$WINEPREFIX/dosdevices/c:"}"
drive_files | grep -vxF -e "$relative" -e "$(dirname "$relative")" -e "$relative/PrintDirectory.txt" \
    -e "$relative/SoRvAnE.bat" -e "$relative/sorvane.ini" >"$tmp/after" || true
grep -vxF -e "$(dirname "$relative")" "$tmp/before" >"$tmp/before-programs" || true
diff "$tmp/before-programs" "$tmp/after" >"$tmp/diff" || fail "the drive differs from before the install: $(cat "$tmp/diff")"

# Into a folder named with "%" and "&"; another copy then takes the folder
# action over (as its install.cmd does), and this uninstaller leaves it.
# (Without a blank: /D= must reach the installer unquoted, and Wine quotes
# an argument that holds one.)
odd_dir="$tmp/Sorv100%&(Co)"
mkdir -p "$tmp/other"
console "$installer" /S "/D=$(winepath -w "$odd_dir")"
wineserver -w
win_odd_dir=$(winepath -w "$odd_dir")
[ "$(reg_value "$action\\command" "")" = "\"${win_odd_dir//%/%%}\\sorvane.exe\" \"%1\"" ] ||
    fail "in $odd_dir the folder action runs [$(reg_value "$action\\command" "")]"
[ -s "$odd_dir/sorvane.exe" ] || fail "nothing was installed into $odd_dir"
# What the shell starts there: the stand-in in place of the program records it.
cp "$recorder" "$odd_dir/sorvane.exe"
console "$shell_verb" Sorvane "$win_folder" >"$tmp/verb.out" 2>&1 ||
    fail "the folder action in $odd_dir did not start: $(cat "$tmp/verb.out")"
wineserver -w
tr -d '\r' <"$odd_dir/sorvane.exe.args" | sed -n 2p | grep -qxF "$win_folder" ||
    fail "the folder action in $odd_dir was started as $(cat "$odd_dir/sorvane.exe.args")"
rm "$odd_dir/sorvane.exe.args"
other="\"$(winepath -w "$tmp/other")\\sorvane.exe\" \"%1\""
console reg add "$action\\command" /ve /d "$other" /f >/dev/null
console "$odd_dir/uninstall.exe" /S
wineserver -w
[ ! -e "$odd_dir" ] || fail "the uninstaller left $odd_dir: $(ls -A "$odd_dir")"
[ "$(reg_value "$action\\command" "")" = "$other" ] || fail "the uninstaller removed another copy's folder action"
echo "installer_test: passed"
