#!/usr/bin/env bash
# Runs a window test program under a private X server (Xvfb) with a real
# window manager (openbox), so that windows get the frames and placement of a
# desktop. Exits 77 (a skip for ctest) when either is not installed. Both are
# stopped again by their process ids, and the folder made here is removed.
set -u

for program in Xvfb openbox; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "skipped: $program is not installed (tools/debian-packages.txt)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-wm-XXXXXX")
xvfb_pid=
wm_pid=
finish() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf -- "$work"
}
trap finish EXIT

wait_for_file() { # file, tenths of a second
    local tries=$2
    while [ ! -s "$1" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    [ -s "$1" ]
}

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
if ! wait_for_file "$work/display" 100; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# openbox runs its start-up command once it manages the screen.
HOME="$work" openbox --config-file /dev/null --startup "touch $work/ready" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    [ -e "$work/ready" ] && break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "openbox did not start" >&2
    exit 1
fi

# The private session has no message bus: without this, D-Bus would start one
# for the X display (dbus-launch), which would outlive the test.
export DBUS_SESSION_BUS_ADDRESS=disabled:
QT_QPA_PLATFORM=xcb "$@"
