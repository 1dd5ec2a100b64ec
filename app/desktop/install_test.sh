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

for tool in xvfb-run xdotool desktop-file-validate gio; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install_test: $tool is missing" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
cleanup() {
    pkill -f "$tmp/" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

prefix="$tmp/home dir/.local"
"$src/tools/install.sh" --prefix "$prefix" --build-dir "$build" >/dev/null
program_dir="$prefix/lib/sorvane"
entry="$prefix/share/applications/sorvane.desktop"

for file in "$program_dir/sorvane" "$program_dir/sorvane-cmd" "$program_dir/sorvane-problems" \
    "$prefix/bin/sorvane" "$entry" \
    "$prefix/share/kio/servicemenus/sorvane-print-directory.desktop" \
    "$prefix/share/icons/hicolor/scalable/apps/sorvane.svg" \
    "$prefix/share/icons/hicolor/48x48/apps/sorvane.png"; do
    [ -e "$file" ] || { echo "install_test: $file was not installed" >&2; exit 1; }
done
desktop-file-validate "$entry"
grep -q '^MimeType=inode/directory;$' "$entry"
grep -q '%f' "$entry"
grep -q '^Name=Print Directory Listing$' "$prefix/share/kio/servicemenus/sorvane-print-directory.desktop"

folder="$tmp/Tom's & Jerry's files"
mkdir -p "$folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"

# A viewer that opens nothing: the custom entry "true", selected.
printf '\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\ntrue\r\n' \
    >"$program_dir/sorvane.ini"

export HOME="$tmp/home dir"
export XDG_DATA_HOME="$prefix/share"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    gio launch "$1" "$2" &
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sorvane - " | head -n 1)
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    for _ in $(seq 300); do
        [ -s "$3/PrintDirectory.txt" ] && grep -q "alpha.txt" "$3/PrintDirectory.txt" && exit 0
        sleep 0.1
    done
    echo "install_test: no listing appeared in $3" >&2
    exit 1
' _ "$entry" "$folder" "$program_dir"

grep -qF "dir \"$folder\"" "$program_dir/SoRvAnE.bat"
grep -qi "beta notes.md" "$program_dir/PrintDirectory.txt"

"$program_dir/uninstall.sh" >/dev/null
for file in "$program_dir/sorvane" "$program_dir/sorvane-cmd" "$prefix/bin/sorvane" "$entry"; do
    [ ! -e "$file" ] || { echo "install_test: $file was not removed" >&2; exit 1; }
done
[ -f "$program_dir/sorvane.ini" ] && [ -f "$program_dir/PrintDirectory.txt" ] ||
    { echo "install_test: the uninstaller removed the user's files" >&2; exit 1; }
echo "install_test: passed"
