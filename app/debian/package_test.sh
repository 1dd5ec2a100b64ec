#!/usr/bin/env bash
# The Debian package as a user meets it. CPack makes it from the build;
# lintian finds no error in it; its dependencies (from the libraries the
# programs link) can be installed on this machine. dpkg installs it into a
# clean root of the test's own (dpkg --root), where it ships the programs in
# /usr/lib/sorvane, the sorvane command, the entries and the icons, and
# where it is not the program that opens folders beside a file manager's
# entry of the same folder. An ordinary user, made by the test, starts the
# installed program on a folder and finds the listing in a program folder of
# their own (~/.local/share/sorvane: /usr/lib/sorvane is not theirs to
# write) and adds and removes the folder action in their Caja. dpkg then
# removes the package, file for file; the user's files stay.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1

fail() {
    echo "package_test: $*" >&2
    exit 1
}
skip() {
    echo "package_test: skipped: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making the ordinary user and installing with dpkg need root"
for tool in cpack dpkg dpkg-deb useradd userdel setpriv xvfb-run xdotool desktop-file-validate gio \
    update-desktop-database xdg-mime; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

tmp=$(mktemp -d)
# The user reaches their home and the installed root through it.
chmod 755 "$tmp"
user="sorvpkg$$"
made_user=0
cleanup() {
    if [ "$made_user" -eq 1 ] && ! userdel "$user" 2>/dev/null; then
        echo "package_test: the user $user could not be removed" >&2
    fi
    rm -rf -- "$tmp"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/sorvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no sorvane_*.deb: $(ls "$tmp/out")"
deb=${debs[0]}

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || fail "lintian: $(cat "$tmp/lintian.log")"
else
    echo "package_test: lintian is not installed; the package is not checked by it"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libstdc++6; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done
# apt resolves them against this machine's packages (a simulation only).
apt-get install -s -qq "$deb" >"$tmp/apt.log" 2>&1 || fail "apt cannot install it: $(cat "$tmp/apt.log")"

# A clean root: dpkg's database, and a file manager's entry for folders, as
# another package would have put it there.
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/usr/share/applications"
touch "$root/var/lib/dpkg/status"
cat >"$root/usr/share/applications/org.example.Files.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Files
Exec=/bin/true %U
MimeType=inode/directory;
EOF
# The root holds none of the libraries the package depends on.
dpkg --root="$root" --force-depends -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
dpkg --root="$root" -L sorvane >"$tmp/files"
for file in /usr/lib/sorvane/sorvane /usr/lib/sorvane/sorvane-cmd /usr/lib/sorvane/sorvane-problems \
    /usr/lib/sorvane/desktop-actions /usr/bin/sorvane /usr/share/applications/sorvane.desktop \
    /usr/share/kio/servicemenus/sorvane-print-directory.desktop \
    /usr/share/file-manager/actions/sorvane-print-directory.desktop \
    "/usr/share/sorvane/scripts/Print Directory Listing" /usr/share/icons/hicolor/scalable/apps/sorvane.svg \
    /usr/share/icons/hicolor/48x48/apps/sorvane.png /usr/share/doc/sorvane/copyright; do
    grep -qxF "$file" "$tmp/files" && [ -e "$root$file" ] || fail "the package does not install $file"
done
[ -x "$root/usr/bin/sorvane" ] && grep -qF '"/usr/lib/sorvane/sorvane"' "$root/usr/bin/sorvane" ||
    fail "the sorvane command does not start /usr/lib/sorvane/sorvane"
entry="$root/usr/share/applications/sorvane.desktop"
desktop-file-validate "$entry"
grep -qxF 'Exec=/usr/bin/sorvane %f' "$entry" || fail "the entry runs $(grep '^Exec=' "$entry")"
for menu in kio/servicemenus file-manager/actions; do
    grep -qxF 'Exec=/usr/bin/sorvane %f' "$root/usr/share/$menu/sorvane-print-directory.desktop" ||
        fail "the $menu entry does not start /usr/bin/sorvane on the folder"
done
# As dpkg's trigger does: the folder's file-type cache of the shared
# folder names the file manager only.
update-desktop-database "$root/usr/share/applications"
default=$(env -i PATH="$PATH" HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/nohome" \
    XDG_CONFIG_HOME="$tmp/nohome" XDG_CONFIG_DIRS="$tmp/nohome" XDG_DATA_DIRS="$root/usr/share" \
    xdg-mime query default inode/directory)
[ "$default" = org.example.Files.desktop ] || fail "with the package, folders open with $default"
default=$(env -i PATH="$PATH" HOME="$tmp/nohome" XDG_DATA_HOME="$tmp/nohome" \
    XDG_CONFIG_HOME="$tmp/nohome" XDG_CONFIG_DIRS="$tmp/nohome" XDG_DATA_DIRS="$root/usr/share" \
    gio mime inode/directory)
[[ "${default%%$'\n'*}" == *": org.example.Files.desktop" ]] || fail "with the package, gio says $default"

# The ordinary user, with a home of their own in the test's folder.
home="$tmp/home"
useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user"
made_user=1
mkdir -p "$home/.config/caja" "$tmp/runtime"
folder="$tmp/Holiday photos"
mkdir -p "$folder"
echo "one" >"$folder/alpha.txt"
echo "two" >"$folder/Beta notes.md"
# A viewer that opens nothing: the custom entry "true", selected, in the
# user's own settings (their folder 0700, as the program makes it).
mkdir -p -m 700 "$home/.local/share/sorvane"
printf '\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\ntrue\r\n' \
    >"$home/.local/share/sorvane/sorvane.ini"
chmod 600 "$home/.local/share/sorvane/sorvane.ini"
chown -R "$user:" "$home" "$tmp/runtime"
chmod 700 "$tmp/runtime"

# Runs a command as the user, in a fresh environment of theirs.
cat >"$tmp/as-user" <<EOF
#!/bin/sh
exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \\
    env HOME="$home" XDG_RUNTIME_DIR="$tmp/runtime" DISPLAY="\${DISPLAY:-}" "\$@"
EOF
chmod 755 "$tmp/as-user"
as_user() { "$tmp/as-user" "$@"; }

# The X server lets the user's program in without a cookie (-ac); xdotool
# runs as root.
export tmp root folder home user
xvfb-run -a -s "-ac -screen 0 1024x768x24" bash -c '
    set -euo pipefail
    "$tmp/as-user" "$root/usr/lib/sorvane/sorvane" "$folder" >"$tmp/sorvane.log" 2>&1 &
    program=$!
    # The program and every process below it, children first.
    descendants() {
        local child
        for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
            descendants "$child"
        done
        echo "$1"
    }
    finish() {
        local status=$?
        for pid in $(descendants "$program"); do
            kill "$pid" 2>/dev/null || true
        done
        wait "$program" 2>/dev/null || true
        exit "$status"
    }
    trap finish EXIT
    if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sorvane - " | head -n 1); then
        echo "package_test: no Sorvane window appeared: $(cat "$tmp/sorvane.log")" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Return
    listing="$home/.local/share/sorvane/PrintDirectory.txt"
    for _ in $(seq 300); do
        if [ -s "$listing" ] && grep -q "alpha.txt" "$listing"; then
            exit 0
        fi
        sleep 0.1
    done
    echo "package_test: no listing in $listing within 30 seconds: $(ls -la "$home/.local/share/sorvane" 2>&1; cat "$tmp/sorvane.log")" >&2
    exit 1
'
per_user="$home/.local/share/sorvane"
grep -qi "beta notes.md" "$per_user/PrintDirectory.txt" || fail "the listing lacks a file"
grep -qF "dir \"$folder\"" "$per_user/SoRvAnE.bat" || fail "the script lists another folder"
[ "$(stat -c %U "$per_user/PrintDirectory.txt")" = "$user" ] || fail "the listing is not the user's"
for file in PrintDirectory.txt SoRvAnE.bat sorvane.ini; do
    [ ! -e "$root/usr/lib/sorvane/$file" ] || fail "$file was written into /usr/lib/sorvane"
done

# The user adds the folder action to their Caja, and takes it away again.
script="$home/.config/caja/scripts/Print Directory Listing"
as_user "$root/usr/lib/sorvane/desktop-actions" install
cmp -s "$script" "$root/usr/share/sorvane/scripts/Print Directory Listing" || fail "no Caja script was installed"
as_user "$root/usr/lib/sorvane/desktop-actions" remove
[ ! -e "$script" ] && [ ! -e "$home/.config/caja/scripts" ] || fail "the Caja script stayed"

dpkg --root="$root" --purge sorvane >"$tmp/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$tmp/dpkg.log")"
while IFS= read -r file; do
    [ "$file" = /. ] && continue
    [ -d "$root$file" ] && continue
    [ ! -e "$root$file" ] || fail "dpkg left $file"
done <"$tmp/files"
[ ! -e "$root/usr/lib/sorvane" ] && [ ! -e "$root/usr/share/sorvane" ] || fail "dpkg left Sorvane's folders"
[ -f "$per_user/PrintDirectory.txt" ] || fail "removing the package removed the user's files"
echo "package_test: passed"
