#!/usr/bin/env bash
# Removes exactly what tools/install.sh installed, listed in the
# install_manifest.txt beside this script. The files Sorvane wrote itself
# (sorvane.ini, SoRvAnE.bat, PrintDirectory.txt) stay unless --purge is given.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
purge=0
case "${1:-}" in
--purge) purge=1 ;;
"") ;;
-h | --help) echo "usage: uninstall.sh [--purge]"; exit 0 ;;
*) echo "usage: uninstall.sh [--purge]" >&2; exit 2 ;;
esac

manifest="$here/install_manifest.txt"
if [ ! -f "$manifest" ]; then
    echo "uninstall.sh: $manifest is missing; nothing removed" >&2
    exit 1
fi

# The folder action in the user's file managers first: it compares the
# scripts it finds with the installed ones.
if [ -x "$here/desktop-actions" ]; then
    "$here/desktop-actions" remove
fi

# CMake ends the manifest without a final newline: the last line counts too.
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
    fi
done < "$manifest"

if [ "$purge" -eq 1 ]; then
    rm -f -- "$here/sorvane.ini" "$here/SoRvAnE.bat" "$here/PrintDirectory.txt"
fi
rm -f -- "$manifest" "$here/uninstall.sh"
# The folders that are Sorvane's own go when they are empty; shared ones
# (bin, share/applications, the icon theme) stay.
prefix=$(cd "$here/../.." && pwd)
rmdir -- "$prefix/share/sorvane/scripts" "$prefix/share/sorvane/nautilus-scripts" 2>/dev/null || true
rmdir -- "$prefix/share/sorvane" 2>/dev/null || true
rmdir -- "$here" 2>/dev/null || true

# The icon cache forgets the icon.
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$prefix/share/icons/hicolor/icon-theme.cache" ]; then
    gtk-update-icon-cache -q "$prefix/share/icons/hicolor" 2>/dev/null || true
fi
if [ -d "$here" ]; then
    echo "Sorvane is removed; your settings and listings stay in $here (uninstall.sh --purge removes them too)."
else
    echo "Sorvane is removed."
fi
