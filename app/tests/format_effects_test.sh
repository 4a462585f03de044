#!/usr/bin/env bash
# Types a body text, changes its font in the Font dialog, adds a second body text and links it
# to the first, shows the Effects window on its third page and opens the Format menu. Leaves
# effects_window.png and format_arrange.png for a person to look at; fails when the program
# fails or a picture is missing.
#   format_effects_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
rm -f "$out/effects_window.png" "$out/format_arrange.png"
{
blank_project_lines
cat <<SCRIPT
dialog 5909 text 5911 DejaVu Sans Mono
dialog 5909 click 1
dialog 5844 choose 5847 2
dialog 5844 click 1
command 5800
idle
keys H
keys i
idle
expect enabled 5815
command 5815
idle
command 5800
idle
keys Y
keys o
idle
command 357
idle
command 5893
idle
screenshot $out/effects_window.png
keys alt+r
idle
screenshot $out/format_arrange.png
keys Escape
idle
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
for picture in effects_window format_arrange; do
    [ -s "$out/$picture.png" ] || { echo "no $picture.png" >&2; exit 1; }
done
