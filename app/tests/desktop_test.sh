#!/usr/bin/env bash
# The desktop file passes desktop-file-validate and names the program's icon, which the build
# wrote in the icon theme's sizes; the program answers --help and --version; and a project the
# program saved has the project file type once the type is registered; a bad project named on
# the command line says why on standard error.
#   desktop_test.sh QUILLAN DESKTOP_FILE MIME_XML
set -euo pipefail
quillan="$1"
desktop="$2"
mime="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
desktop-file-validate "$desktop"
grep -qx 'Icon=quillan' "$desktop"
for size in 16 32 48; do
    icon="$(dirname "$desktop")/icons/hicolor/${size}x${size}/apps/quillan.png"
    file "$icon" | grep -q "PNG image data, $size x $size"
done
"$quillan" --version | grep -q '^Quillan 2003 '
"$quillan" --help | grep -q -- '--script FILE'
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QN_MACHINE_ROOT="$work/machine"
mkdir -p "$XDG_RUNTIME_DIR" "$QN_MACHINE_ROOT" "$XDG_DATA_HOME/mime/packages"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$mime" "$XDG_DATA_HOME/mime/packages/quillan.xml"
update-mime-database "$XDG_DATA_HOME/mime"
printf 'answer file %s\ncommand 57604\ncommand 57665\n' "$work/card.qn" >"$work/script"
"$quillan" --script "$work/script"
# A project named on the command line that cannot be opened: its reason goes to standard error
# as well as to the message box, which stays until the program is ended here.
printf 'no project' >"$work/bad.qn"
"$quillan" "$work/bad.qn" 2>"$work/stderr" &
program=$!
for _ in $(seq 100); do
    grep -q "valid Quillan project" "$work/stderr" && break
    sleep 0.1
done
kill "$program"
wait "$program" || true
grep -q "^$work/bad.qn: Unable to open project" "$work/stderr"
grep -q "not a valid Quillan project" "$work/stderr"
type="$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/card.qn")"
echo "card.qn: $type"
test "$type" = application/x-quillan-project
