#!/usr/bin/env bash
# Installs Sorvane into a temporary prefix with tools/install.sh and removes
# it with the installed uninstall.sh: every file of the install manifest goes,
# the last line included, and so do Sorvane's own folders. The user's files
# stay unless --purge is given.
#
#   uninstall_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2

fail() {
    echo "uninstall_test: $*" >&2
    exit 1
}

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

install_into() { # prefix
    HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config" \
        "$src/tools/install.sh" --prefix "$1" --build-dir "$build" >/dev/null
}

prefix="$tmp/home/.local"
mkdir -p "$tmp/home"
install_into "$prefix"
program_dir="$prefix/lib/sorvane"
# An earlier version installed a file that this one does not: installing
# over it removes it, and its folder.
old_script="$prefix/share/sorvane/nautilus-scripts/Print Directory Listing"
mkdir -p "$(dirname "$old_script")"
echo old >"$old_script"
printf '\n%s' "$old_script" >>"$program_dir/install_manifest.txt"
install_into "$prefix"
[ ! -e "$(dirname "$old_script")" ] || fail "installing over an earlier install left $old_script"
cp "$program_dir/install_manifest.txt" "$tmp/manifest"
[ -n "$(tail -c 1 "$tmp/manifest")" ] || fail "the manifest ends with a newline; the case is not tried"
last=$(tail -n 1 "$tmp/manifest")
[ -e "$last" ] || fail "the manifest's last file $last was not installed"

# The user's own files beside the program stay.
echo "stored" >"$program_dir/sorvane.ini"
echo "listing" >"$program_dir/PrintDirectory.txt"
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config" "$program_dir/uninstall.sh" >/dev/null
while IFS= read -r file || [ -n "$file" ]; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || fail "$file was not removed"
done <"$tmp/manifest"
[ ! -e "$prefix/share/sorvane" ] || fail "the folder $prefix/share/sorvane stayed"
[ "$(cat "$program_dir/sorvane.ini")" = stored ] && [ -f "$program_dir/PrintDirectory.txt" ] ||
    fail "the uninstaller removed the user's files"
[ -z "$(ls -A "$program_dir" | grep -v -e '^sorvane.ini$' -e '^PrintDirectory.txt$')" ] ||
    fail "more than the user's files stayed in $program_dir: $(ls -A "$program_dir")"

# --purge takes the user's files and the program folder too.
install_into "$prefix"
echo "stored" >"$program_dir/sorvane.ini"
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config" "$program_dir/uninstall.sh" --purge >/dev/null
[ ! -e "$program_dir" ] || fail "--purge left $program_dir: $(ls -A "$program_dir")"
echo "uninstall_test: passed"
