#!/usr/bin/env bash
# Moves an inserted rectangle with the arrow keys typed on the display, as a person would: three
# presses of Right and one of Down, each a move of its own. The saved page then shows the
# rectangle right of and below where a second project, given the same rectangle without the
# keys, has it: three times as far right as down. Leaves arrow_nudge.png (the window with the
# moved rectangle selected) beside it for a person to look at.
#   arrow_nudge_test.sh QUILLAN RENDER_PAGE CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
render="$2"
installer="$3"
content="$4"
out="$5"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
{
blank_project_lines
cat <<SCRIPT
command 5803
keys Right
keys Right
keys Right
keys Down
screenshot $out/arrow_nudge.png
answer file $work/nudged
command 57604
command 57602
SCRIPT
blank_project_lines
cat <<SCRIPT
command 57600
command 5803
answer file $work/placed
command 57604
command 57665
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
for name in nudged placed; do
    "$render" "$work/$name.qn" --page 1 --out "$work/$name.png"
done

# shellcheck source=page_ink.sh
. "$(dirname "$0")/page_ink.sh"
edges() {
    read -r -a rows <<<"$(page_ink_bands "$work/$1.png" row)"
    read -r -a columns <<<"$(page_ink_bands "$work/$1.png" column)"
    [ "${#rows[@]}" -eq 2 ] && [ "${#columns[@]}" -eq 2 ] ||
        { echo "$1: ink rows ${rows[*]}, columns ${columns[*]}" >&2; exit 1; }
    echo "${columns[0]} ${rows[0]} ${columns[1]} ${rows[1]}"
}
read -r left top right bottom <<<"$(edges nudged)"
read -r left0 top0 right0 bottom0 <<<"$(edges placed)"
dx=$((left - left0)) dy=$((top - top0))
# Moved whole, not resized (a pixel either way), right by about three times what it moved down.
near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }
near $((right - right0)) "$dx" && near $((bottom - bottom0)) "$dy" ||
    { echo "resized: $left $top $right $bottom from $left0 $top0 $right0 $bottom0" >&2; exit 1; }
[ "$dy" -gt 0 ] && [ "$dx" -ge $((2 * dy)) ] && [ "$dx" -le $((4 * dy)) ] ||
    { echo "moved by $dx, $dy" >&2; exit 1; }
