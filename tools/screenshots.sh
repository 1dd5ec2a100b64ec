#!/usr/bin/env bash
# Takes the README's pictures of every window from the real program, under
# Xvfb: tools/screenshots.sh [BUILD_DIR] (needs the packages xvfb, xdotool, x11-utils and imagemagick).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
out="$repo/docs"
mkdir -p "$out"

tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp" /tmp/user' EXIT
cp "$build/bin/sorvane" "$build/bin/sorvane-cmd" "$tmp/"
# A folder with a short path, so the pictures show no temporary names.
demo=/tmp/user/Projects
rm -rf /tmp/user
mkdir -p "$demo/src" "$demo/docs"
printf 'int main() {}\n' >"$demo/src/main.cpp"
printf '# Notes\n' >"$demo/README.md"
printf 'x%.0s' $(seq 2000) >"$demo/data.csv"

display=:57
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb

# Positions in the main window, in pixels from its top left corner.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
window_named() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
shoot() { sleep 0.5; import -window "$1" "$out/$2"; echo "docs/$2"; }

cd "$demo"
"$tmp/sorvane" "$demo" &
main=$(window_named "^Sorvane - ")
xdotool windowfocus --sync "$main"
# Name first, then Size: the sort boxes show their priorities.
click 334 34
click 334 77
shoot "$main" main-window.png

click 232 173
viewer=$(window_named "^Sorvane - Choose a file viewer$")
shoot "$viewer" viewer-dialog.png
# "true" as the viewer of the next listing, so that it opens nothing; Cancel
# keeps the typed text without changing the View caption.
xdotool windowfocus --sync "$viewer" key ctrl+a type true
xdotool key Escape

click 280 78
chooser=$(window_named "^Sorvane - Choose Directory to List$")
shoot "$chooser" chooser-dialog.png
xdotool windowfocus --sync "$chooser" key Escape

xdotool windowfocus --sync "$main"
# A listing: the notice shows while it is made.
click 253 280
notice=$(window_named "^Sorvane$")
shoot "$notice" creating-notice.png
for _ in $(seq 100); do [ -s "$tmp/PrintDirectory.txt" ] && break; sleep 0.1; done
cp "$tmp/PrintDirectory.txt" "$out/sample-listing.txt"
sed -i "s|/tmp/user/|/home/user/|g" "$out/sample-listing.txt"
