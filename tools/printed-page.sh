#!/usr/bin/env bash
# Makes the README's picture of a printed page: a default listing of a folder
# of 150 files, printed by sorvane-cmd through a cups-pdf queue of this
# script's own and drawn from the PDF with pdftoppm.
#
#   tools/printed-page.sh [BUILD_DIR]
#
# Needs root (the queue's settings live beside the spooler's), a running CUPS
# server and the packages printer-driver-cups-pdf and poppler-utils. The
# queue, its settings and the folders made here are removed again.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
[ "$(id -u)" -eq 0 ] || { echo "printed-page.sh: needs root" >&2; exit 1; }
lpstat -r 2>/dev/null | grep -q 'is running' || { echo "printed-page.sh: no CUPS server runs" >&2; exit 1; }

instance="sorvanepage$$"
tmp=$(mktemp -d)
chmod 755 "$tmp"
mkdir -m 777 "$tmp/pdf"
shared=/etc/cups/cups-pdf.conf
if grep -q '^/usr/lib/cups/backend/cups-pdf (enforce)' /sys/kernel/security/apparmor/profiles 2>/dev/null; then
    # AppArmor lets cups-pdf read only its one settings file: that one is
    # used, and put back as it was afterwards.
    settings=$shared
    cp -p -- "$shared" "$tmp/saved.conf"
    device="cups-pdf:/"
else
    settings="/etc/cups/cups-pdf-$instance.conf"
    device="cups-pdf:/$instance"
fi
cleanup() {
    lpadmin -x "$instance" 2>/dev/null || true
    if [ -e "$tmp/saved.conf" ]; then
        cp -p -- "$tmp/saved.conf" "$shared"
    else
        rm -f -- "$settings"
    fi
    rm -rf -- "$tmp" /tmp/user
}
trap cleanup EXIT
printf 'Out %s\nAnonDirName %s\n' "$tmp/pdf" "$tmp/pdf" >"$settings"
lpadmin -p "$instance" -E -v "$device" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null

# A folder with a short path, as in the window pictures.
demo=/tmp/user/Projects
rm -rf /tmp/user
mkdir -p "$demo/docs" "$demo/src"
for i in $(seq 1 148); do
    head -c $((i * 37)) /dev/zero >"$demo/src/module-$(printf %03d "$i").cpp"
done
export TZ=UTC
touch -d '2026-12-22 09:41' "$demo" "$demo"/* "$demo"/src/*

printf 'dir "%s" /O:G  /V /L   > lpt1:\r\n' "$demo/src" >"$tmp/script.bat"
LPDEST="$instance" PRINTER="$instance" "$build/bin/sorvane-cmd" "$tmp/script.bat"
for _ in $(seq 600); do
    [ -z "$(lpstat -o "$instance" 2>/dev/null)" ] && ls "$tmp"/pdf/*.pdf >/dev/null 2>&1 && break
    sleep 0.1
done
pdf=$(ls "$tmp"/pdf/*.pdf | head -n 1)
pdfinfo "$pdf" | grep -E '^(Pages|Page size):'
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$repo/docs/printed-page" 2>/dev/null
echo "docs/printed-page.png"
