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
#
# The folder action is added to the file managers' own menus (Dolphin's
# service menus, PCManFM's file-manager actions, and for this user Thunar's
# custom actions and the scripts menus of GNOME Files and Caja); installing
# never changes which program opens folders.
set -euo pipefail

usage="usage: tools/install.sh [--prefix DIR] [--build-dir DIR]"

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix="$HOME/.local"
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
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
# What an earlier install put there and this one did not (a file that has
# moved) goes now: the uninstaller knows only the new list.
if [ -f "$program_dir/install_manifest.txt" ]; then
    while IFS= read -r file || [ -n "$file" ]; do
        [ -n "$file" ] || continue
        if ! grep -qxF -- "$file" "$build/install_manifest.txt"; then
            rm -f -- "$file"
            rmdir -- "$(dirname "$file")" 2>/dev/null || true
        fi
    done <"$program_dir/install_manifest.txt"
fi
# What was installed, for the uninstaller; it and the manifest go last.
cp "$build/install_manifest.txt" "$program_dir/install_manifest.txt"
install -m 0755 "$repo/tools/uninstall.sh" "$program_dir/uninstall.sh"

# The folder action in this user's Thunar, GNOME Files and Caja.
"$program_dir/desktop-actions" install

# Earlier versions claimed folders in the desktop entry, and the file-type
# cache they made names Sorvane first for folders: rebuilt from the entries
# as they are now, it no longer does.
apps="$prefix/share/applications"
if grep -qs 'sorvane\.desktop' "$apps/mimeinfo.cache" && command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$apps" 2>/dev/null || true
fi

# Let the desktop see the new icon where it keeps a cache. The desktop entry
# claims no file type, so the folder's database of file types stays as it is.
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q "$prefix/share/icons/hicolor" 2>/dev/null || true
fi

echo "Sorvane is installed in $program_dir"
echo "Start it with: $prefix/bin/sorvane [FOLDER]"
case ":$PATH:" in
*":$prefix/bin:"*) ;;
*) echo "($prefix/bin is not on your PATH yet; add it, or use the full path above)" ;;
esac
echo "File managers offer it on folders as \"Print Directory Listing\" (Dolphin, PCManFM, Thunar; Scripts in GNOME Files and Caja)."
echo "A file manager installed later gets it with: $program_dir/desktop-actions install"
echo "Remove it with: $program_dir/uninstall.sh"
