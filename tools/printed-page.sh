#!/usr/bin/env bash
# Makes the README's pictures of printed pages, each the first page of a real
# job that sorvane-cmd prints through a cups-pdf queue of this script's own,
# drawn from the PDF with pdftoppm:
# - docs/printed-page.png: a default listing of a folder of 150 files;
# - docs/printed-page-turned.png: the same for files with long names, whose
#   lines turn the page;
# - docs/printed-page-windows.png: the first listing printed by the Windows
#   build under Wine (made where WINDOWS_BUILD_DIR holds bin/sorvane-cmd.exe
#   and Wine is installed), in a Wine prefix of the script's own.
#
#   tools/printed-page.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
#
# Needs root (the queue's settings live beside the spooler's), a running CUPS
# server and the packages printer-driver-cups-pdf and poppler-utils. The
# queue, its settings, the Wine prefix and the folders made here are removed
# again; the machine's default destination is never changed.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
windows_build=${2:-$repo/build-windows}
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
    if [ -d "$tmp/wine" ]; then
        WINEPREFIX="$tmp/wine" wineserver -k 2>/dev/null || true
    fi
    rm -rf -- "$tmp" /tmp/user
}
trap cleanup EXIT
printf 'Out %s\nAnonDirName %s\n' "$tmp/pdf" "$tmp/pdf" >"$settings"
lpadmin -p "$instance" -E -v "$device" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null

# Folders with a short path, as in the window pictures.
demo=/tmp/user/Projects
rm -rf /tmp/user
mkdir -p "$demo/docs" "$demo/src" "$demo/reports"
for i in $(seq 1 148); do
    head -c $((i * 37)) /dev/zero >"$demo/src/module-$(printf %03d "$i").cpp"
done
for i in $(seq 1 60); do
    head -c $((i * 1234)) /dev/zero \
        >"$demo/reports/quarterly-report-of-the-northern-region-sales-and-marketing-team-$(printf %03d "$i").pdf"
done
export TZ=UTC
touch -d '2026-12-22 09:41' "$demo" "$demo"/* "$demo"/src/* "$demo"/reports/*

# The first page of the job that the interpreter prints for the script,
# written to docs/NAME.png: "$@" runs it.
print_page() { # name, command...
    local name=$1
    shift
    rm -f "$tmp"/pdf/*.pdf
    LPDEST="$instance" PRINTER="$instance" "$@"
    for _ in $(seq 600); do
        [ -z "$(lpstat -o "$instance" 2>/dev/null)" ] && ls "$tmp"/pdf/*.pdf >/dev/null 2>&1 && break
        sleep 0.1
    done
    local pdf
    pdf=$(ls "$tmp"/pdf/*.pdf | head -n 1)
    echo "docs/$name.png: $(pdfinfo "$pdf" | grep -E '^Pages:' | tr -s ' ')"
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$repo/docs/$name" 2>/dev/null
}

printf 'dir "%s" /O:G  /V /L   > lpt1:\r\n' "$demo/src" >"$tmp/script.bat"
print_page printed-page "$build/bin/sorvane-cmd" "$tmp/script.bat"
printf 'dir "%s" /O:G  /V /L   > lpt1:\r\n' "$demo/reports" >"$tmp/turned.bat"
print_page printed-page-turned "$build/bin/sorvane-cmd" "$tmp/turned.bat"

if [ -x "$windows_build/bin/sorvane-cmd.exe" ] && command -v wine >/dev/null 2>&1; then
    # Wine's printers are the CUPS queues; a fresh prefix's first process
    # makes the default destination that LPDEST names its default printer.
    export WINEPREFIX="$tmp/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    env -u DISPLAY -u WAYLAND_DISPLAY wineboot -i >/dev/null 2>&1
    printf 'dir "Z:%s" /O:G  /V /L   > lpt1:\r\n' "${demo//\//\\}\\src" >"$tmp/windows.bat"
    print_page printed-page-windows env -u DISPLAY -u WAYLAND_DISPLAY \
        wine "$windows_build/bin/sorvane-cmd.exe" "Z:${tmp//\//\\}\\windows.bat"
fi
