#!/usr/bin/env bash
# Installing Sorvane for a user never changes which program opens folders.
# In a home and system folders of the test's own (HOME and XDG_* in a
# temporary folder, a stand-in file manager as the system's program for
# folders), xdg-mime and gio name the file manager as the default for
# folders, and xdg-open and gio open start it on a folder: before
# tools/install.sh, after it, and after the uninstaller. The folder action
# is offered in the file managers' own menus instead: a Thunar action merged
# into the user's own actions (which the uninstaller gives back byte for
# byte) and the scripts of GNOME Files and Caja. A second round starts from
# what an earlier install left (a file-type cache naming Sorvane first for
# folders) and from Thunar's system actions only.
#
#   folder_default_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2

fail() {
    echo "folder_default_test: $*" >&2
    exit 1
}
for tool in xdg-mime xdg-open gio update-desktop-database desktop-file-validate xmllint xvfb-run; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done
# xdg-open asks for the default program only with a display.
if [ -z "${SORVANE_FOLDER_TEST_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24" env SORVANE_FOLDER_TEST_DISPLAY=1 bash "$0" "$@"
fi

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
home="$tmp/home"
system="$tmp/system"
system_config="$tmp/system-config"
mkdir -p "$home" "$system/applications" "$system_config" "$tmp/bin" "$tmp/runtime"
chmod 700 "$tmp/runtime"

# The stand-in file manager records each start, one argument a line.
cat >"$tmp/bin/file-manager" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$tmp/opened"
EOF
chmod 755 "$tmp/bin/file-manager"
cat >"$system/applications/file-manager.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=File Manager
Exec=$tmp/bin/file-manager %U
MimeType=inode/directory;
EOF
update-desktop-database "$system/applications"

in_session() {
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_DIRS="$system" \
        XDG_CONFIG_DIRS="$system_config" XDG_RUNTIME_DIR="$tmp/runtime" "$@"
}

folder="$tmp/Photos 2026"
mkdir -p "$folder"

# The file manager is the default for folders, and opens them.
file_manager_opens_folders() { # when
    local default
    default=$(in_session xdg-mime query default inode/directory)
    [ "$default" = file-manager.desktop ] || fail "$1: xdg-mime names $default for folders"
    default=$(in_session gio mime inode/directory)
    [[ "${default%%$'\n'*}" == *": file-manager.desktop" ]] || fail "$1: gio says $default"
    rm -f "$tmp/opened"
    in_session xdg-open "$folder" || fail "$1: xdg-open failed on the folder"
    in_session gio open "$folder" || fail "$1: gio open failed on the folder"
    # gio open returns once the file manager is started.
    for _ in $(seq 100); do
        [ "$(grep -c 'Photos\( \|%20\)2026$' "$tmp/opened" 2>/dev/null)" = 2 ] && return 0
        sleep 0.1
    done
    fail "$1: the file manager was not started twice on the folder: $(cat "$tmp/opened" 2>/dev/null)"
}

installed_actions_offered() {
    local script="Print Directory Listing" launcher="$home/.local/bin/sorvane"
    for dir in "$home/.local/share/nautilus/scripts" "$home/.config/caja/scripts"; do
        [ -x "$dir/$script" ] || fail "no script in $dir"
        cmp -s "$dir/$script" "$home/.local/share/sorvane/scripts/$script" || fail "$dir/$script differs"
    done
    local uca="$home/.config/Thunar/uca.xml"
    xmllint --noout "$uca" || fail "$uca is not well-formed"
    [ "$(xmllint --xpath 'string(/actions/action[unique-id="sorvane-print-directory"]/command)' "$uca")" = "$launcher %f" ] ||
        fail "the Thunar action is missing or wrong: $(cat "$uca")"
    [ "$(xmllint --xpath 'count(/actions/action[unique-id="sorvane-print-directory"])' "$uca")" = 1 ] ||
        fail "the Thunar action is there more than once"
    local entry="$home/.local/share/applications/sorvane.desktop"
    desktop-file-validate "$entry"
    grep -qxF "Exec=$launcher %f" "$entry" || fail "the entry's Exec is $(grep '^Exec=' "$entry")"
    if grep -qs sorvane "$home/.local/share/applications/mimeinfo.cache"; then
        fail "the file-type cache names Sorvane: $(cat "$home/.local/share/applications/mimeinfo.cache")"
    fi
}

install() {
    in_session "$src/tools/install.sh" --prefix "$home/.local" --build-dir "$build" >/dev/null
}
uninstall() {
    in_session "$home/.local/lib/sorvane/uninstall.sh" >/dev/null
}

"$src/tools/install.sh" --help | grep -q '^usage: tools/install.sh' || fail "install.sh --help failed"

# Round one: a user with GNOME Files, Caja and Thunar actions of their own.
mkdir -p "$home/.local/share/nautilus" "$home/.config/caja" "$home/.config/Thunar"
cat >"$home/.config/Thunar/uca.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<submenu></submenu>
	<unique-id>1703000000000000-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator &amp;&amp; true</command>
	<description>The user's own</description>
	<range></range>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
</actions>
EOF
cp "$home/.config/Thunar/uca.xml" "$tmp/uca-before.xml"
file_manager_opens_folders "before installing"
install
file_manager_opens_folders "after installing"
installed_actions_offered
[ "$(xmllint --xpath 'string(/actions/action[unique-id="1703000000000000-1"]/command)' "$home/.config/Thunar/uca.xml")" = \
    "exo-open --working-directory %f --launch TerminalEmulator && true" ] || fail "the user's Thunar action was changed"
# Installing again changes nothing.
cp "$home/.config/Thunar/uca.xml" "$tmp/uca-installed.xml"
install
cmp -s "$home/.config/Thunar/uca.xml" "$tmp/uca-installed.xml" || fail "a second install changed uca.xml"
uninstall
file_manager_opens_folders "after uninstalling"
cmp -s "$home/.config/Thunar/uca.xml" "$tmp/uca-before.xml" ||
    fail "the uninstaller did not give the user's uca.xml back: $(diff "$tmp/uca-before.xml" "$home/.config/Thunar/uca.xml")"
for gone in "$home/.local/share/nautilus/scripts" "$home/.config/caja/scripts" "$home/.local/share/sorvane"; do
    [ ! -e "$gone" ] || fail "$gone stayed"
done
[ -d "$home/.local/share/nautilus" ] && [ -d "$home/.config/caja" ] || fail "the uninstaller removed the file managers' folders"

# Round two: an earlier install's cache names Sorvane first for folders, and
# Thunar has only the system's actions.
rm -f "$home/.config/Thunar/uca.xml"
mkdir -p "$system_config/Thunar"
sed 's/The user.s own/The system'"'"'s/' "$tmp/uca-before.xml" >"$system_config/Thunar/uca.xml"
printf '[MIME Cache]\ninode/directory=sorvane.desktop;\n' >"$home/.local/share/applications/mimeinfo.cache"
install
file_manager_opens_folders "after installing over an earlier install"
installed_actions_offered
[ "$(xmllint --xpath 'count(/actions/action)' "$home/.config/Thunar/uca.xml")" = 2 ] ||
    fail "the system's Thunar actions are not in the user's new uca.xml"
uninstall
file_manager_opens_folders "after uninstalling again"
[ ! -e "$home/.config/Thunar/uca.xml" ] || fail "the uca.xml the installer made stayed"
echo "folder_default_test: passed"
