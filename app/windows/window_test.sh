#!/usr/bin/env bash
# Runs a Windows window test program under Wine on Qt's Windows platform, in
# a private X server (Xvfb), so that it meets the fonts and the window system
# of Windows rather than Qt's offscreen stand-ins (which have no fonts on
# Windows):
#
#   window_test.sh WINEPREFIX PROGRAM [ARGUMENTS...]
#
# The prefix is one made by tools/wine-prefix.sh ("Arial" is Liberation Sans
# there) and used by nobody else meanwhile. (Wine hands no QT_ variable to a
# Windows program: the tests take theirs as SORVANE_QT_....) Without Xvfb it
# reports a skip the way GoogleTest does, which ctest reports as one. Wine's
# server and Xvfb are stopped again, Xvfb by its process id, and the folder
# made here is removed.
set -u
prefix=$1
shift

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "[  SKIPPED ] $*: Xvfb is not installed (tools/debian-packages.txt)"
    exit 0
fi

export WINEPREFIX=$prefix TMPDIR=$prefix-tmp WINEDEBUG=-all
mkdir -p "$TMPDIR"
work=$(mktemp -d "$TMPDIR/sorvane-xvfb-XXXXXX")
xvfb_pid=
finish() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf -- "$work"
}
trap finish EXIT

# This X server has no window manager: Wine's windows are left unmanaged, so
# that closing one does not wait for a window manager's answer (2 seconds a
# window otherwise).
env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null
# A server of the prefix that started without a display (the prefix's set-up,
# the step above) would keep its programs off the screen: wait until it has
# ended.
wineserver -w 2>/dev/null

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"
unset WAYLAND_DISPLAY

export SORVANE_QT_QPA_PLATFORM=windows
wine "$@"
