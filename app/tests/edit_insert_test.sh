#!/usr/bin/env bash
# Puts pictures on a page as a person would: a picture file through Insert/Graphic/From File,
# then Copy and Paste of it and Cut of the copy, and a picture opened with File/Open while the
# project is open, which goes onto the page instead of opening a project window. Leaves
# edit_insert.png beside it for a person to look at.
#   edit_insert_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
convert -size 240x160 gradient:red-yellow "$work/sunrise.png"
convert -size 160x160 xc:steelblue -fill white -draw "circle 80,80 80,20" "$work/moon.png"
{
blank_project_lines
cat <<SCRIPT
expect objects 0
answer file $work/sunrise.png
command 5794
expect objects 1
command 57634
expect enabled 57637
command 57637
expect objects 2
command 57635
expect objects 1
answer file $work/moon.png
command 57601
expect projects 1
expect objects 2
screenshot $out/edit_insert.png
answer message no
command 57665
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
test -s "$out/edit_insert.png"
