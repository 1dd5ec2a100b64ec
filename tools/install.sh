#!/usr/bin/env bash
# Installs Sorvane for the current user; only missing build packages need
# root (or sudo):
#
#   tools/install.sh [--prefix DIR] [--build-dir DIR]
#
# DIR defaults to ~/.local. The program and its interpreter go into
# DIR/lib/sorvane, a folder of their own that the user can write, because
# Sorvane keeps sorvane.ini, SoRvAnE.bat and PrintDirectory.txt beside itself.
# DIR/lib/sorvane/uninstall.sh removes exactly what was installed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix="$HOME/.local"
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    *) echo "usage: tools/install.sh [--prefix DIR] [--build-dir DIR]" >&2; exit 2 ;;
    esac
done
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

# The build needs Debian packages; they are installed when missing (as root,
# or through sudo).
"$repo/tools/dev.sh" packages

if [ -z "$build" ]; then
    build="$repo/build-install"
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target sorvane sorvane-cmd sorvane-problems
fi

cmake --install "$build" --prefix "$prefix" >/dev/null
program_dir="$prefix/lib/sorvane"
# What was installed, for the uninstaller; it and the manifest go last.
cp "$build/install_manifest.txt" "$program_dir/install_manifest.txt"
install -m 0755 "$repo/tools/uninstall.sh" "$program_dir/uninstall.sh"

# Let the desktop see the new entry and icon where it keeps caches.
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q "$prefix/share/icons/hicolor" 2>/dev/null || true
fi

echo "Sorvane is installed in $program_dir"
echo "Start it with: $prefix/bin/sorvane [FOLDER]"
case ":$PATH:" in
*":$prefix/bin:"*) ;;
*) echo "($prefix/bin is not on your PATH yet; add it, or use the full path above)" ;;
esac
echo "File managers offer it on folders as \"Sorvane\" (Open With) and, in KDE's Dolphin, as \"Print Directory Listing\"."
echo "For GNOME Files: cp \"$prefix/share/sorvane/nautilus-scripts/Print Directory Listing\" ~/.local/share/nautilus/scripts/"
echo "Remove it with: $program_dir/uninstall.sh"
