#!/bin/sh
# Adds "Print Directory Listing" to the folder menus of the current user's
# file managers, or takes it away again:
#
#   desktop-actions install | remove
#
# install puts it where those file managers are present (the program on the
# PATH, or its settings folder there):
#   GNOME Files  the scripts menu, $XDG_DATA_HOME/nautilus/scripts/
#   MATE Caja    the scripts menu, $XDG_CONFIG_HOME/caja/scripts/
#   Xfce Thunar  a custom action in $XDG_CONFIG_HOME/Thunar/uca.xml, merged
#                into the actions already there
# None of them changes which program opens folders. What install added is
# recorded in $XDG_DATA_HOME/sorvane/desktop-actions.list; remove takes
# away exactly that: the scripts (while they are as installed), the Thunar
# action (the user's own actions stay) and the folders install made.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
shared="$here/../../share/sorvane"
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
record="$data_home/sorvane/desktop-actions.list"
script_name="Print Directory Listing"
action_id="sorvane-print-directory"

present() { # program, settings folder
    command -v "$1" >/dev/null 2>&1 || [ -d "$2" ]
}

note() { # kind, path
    # The folder is also Sorvane's per-user program folder: the user's alone.
    if [ ! -d "$(dirname "$record")" ]; then
        mkdir -p "$(dirname "$(dirname "$record")")"
        mkdir -m 700 "$(dirname "$record")"
    fi
    printf '%s %s\n' "$1" "$2" >>"$record"
}

recorded() { # kind, path
    [ -f "$record" ] && grep -qxF "$1 $2" "$record"
}

# Makes a folder and its missing parents, recording each one made.
make_folder() { # folder
    [ -d "$1" ] && return 0
    make_folder "$(dirname "$1")"
    mkdir "$1"
    note folder "$1"
}

install_script() { # scripts folder
    target="$1/$script_name"
    if [ -e "$target" ] || [ -L "$target" ]; then
        if cmp -s "$shared/scripts/$script_name" "$target"; then
            return 0
        fi
        echo "desktop-actions: $target is not Sorvane's; left as it is" >&2
        return 0
    fi
    make_folder "$1"
    cp "$shared/scripts/$script_name" "$target"
    chmod 0755 "$target"
    recorded file "$target" || note file "$target"
}

remove_script() { # scripts folder
    target="$1/$script_name"
    if recorded file "$target" && cmp -s "$shared/scripts/$script_name" "$target"; then
        rm -f -- "$target"
    fi
}

# The actions file without Sorvane's action: every <action> block whose
# unique-id is Sorvane's is left out, everything else stays as it is.
without_action() { # file
    awk -v id="<unique-id>$action_id</unique-id>" '
        /^[ \t]*<action>[ \t]*$/ { inside = 1; block = $0 "\n"; ours = 0; next }
        inside {
            block = block $0 "\n"
            if (index($0, id)) ours = 1
            if ($0 ~ /<\/action>/) { inside = 0; if (!ours) printf "%s", block }
            next
        }
        { print }
        END { if (inside && !ours) printf "%s", block }
    ' "$1"
}

# Thunar reads the first uca.xml of the user's and then the system's
# settings folders: a new file of the user's starts from the system's, so
# that its actions stay offered.
thunar_base() {
    old_ifs=$IFS
    IFS=:
    for dir in ${XDG_CONFIG_DIRS:-/etc/xdg}; do
        if [ -f "$dir/Thunar/uca.xml" ]; then
            IFS=$old_ifs
            cat "$dir/Thunar/uca.xml"
            return 0
        fi
    done
    IFS=$old_ifs
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<actions>\n</actions>\n'
}

install_thunar() {
    uca="$config_home/Thunar/uca.xml"
    base=$(mktemp)
    if [ -f "$uca" ]; then
        cat "$uca" >"$base"
    else
        thunar_base >"$base"
    fi
    if ! grep -q '^[[:space:]]*</actions>[[:space:]]*$' "$base"; then
        echo "desktop-actions: $uca has no line \"</actions>\"; its actions are left as they are" >&2
        rm -f "$base"
        return 0
    fi
    created=0
    [ -f "$uca" ] || created=1
    make_folder "$config_home/Thunar"
    new="$uca.sorvane-new"
    without_action "$base" | awk -v action_file="$shared/thunar-action.xml" '
        /^[ \t]*<\/actions>[ \t]*$/ && !done {
            while ((getline line < action_file) > 0) print line
            done = 1
        }
        { print }
    ' >"$new"
    mv -f "$new" "$uca"
    rm -f "$base"
    if [ "$created" -eq 1 ]; then
        note thunar-file "$uca"
    fi
}

remove_thunar() {
    uca="$config_home/Thunar/uca.xml"
    [ -f "$uca" ] || return 0
    if grep -qF "<unique-id>$action_id</unique-id>" "$uca"; then
        new="$uca.sorvane-new"
        without_action "$uca" >"$new"
        mv -f "$new" "$uca"
    fi
    # A file that install made goes when it holds no more than what it
    # started from.
    if recorded thunar-file "$uca"; then
        base=$(mktemp)
        thunar_base >"$base"
        if cmp -s "$base" "$uca"; then
            rm -f -- "$uca"
        fi
        rm -f "$base"
    fi
}

# The folders install made go, deepest first, when they are empty.
remove_folders() {
    [ -f "$record" ] || return 0
    sed -n 's/^folder //p' "$record" | sort -r | while IFS= read -r folder; do
        rmdir -- "$folder" 2>/dev/null || true
    done
}

case "${1:-}" in
install)
    if present nautilus "$data_home/nautilus"; then
        install_script "$data_home/nautilus/scripts"
    fi
    if present caja "$config_home/caja"; then
        install_script "$config_home/caja/scripts"
    fi
    if present thunar "$config_home/Thunar"; then
        install_thunar
    fi
    ;;
remove)
    remove_script "$data_home/nautilus/scripts"
    remove_script "$config_home/caja/scripts"
    remove_thunar
    remove_folders
    rm -f -- "$record"
    rmdir -- "$(dirname "$record")" 2>/dev/null || true
    ;;
-h | --help)
    sed -n '2,15s/^# \{0,1\}//p' "$0"
    ;;
*)
    echo "usage: desktop-actions install | remove" >&2
    exit 2
    ;;
esac
