#!/usr/bin/env bash
# Puts things on a page as a person would: a rectangle, an ellipse, a line and body text typed
# on the display, made bold and centred; groups the rectangle and the ellipse (the group lands on
# top); saves, closes and opens the project again. The saved page drawn by qn-render-page must
# show the shapes: the rectangle's four edges, the line across its middle, the ellipse touching
# the rectangle on its diagonals, and the text above them. Leaves insert_shapes.png (the window)
# and insert_shapes_page.png (the page) beside it for a person to compare.
#   insert_shapes_test.sh QUILLAN RENDER_PAGE CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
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
expect objects 0
command 5803
expect objects 1
command 5804
command 5802
expect objects 3
command 5800
expect objects 4
keys H
keys e
keys l
keys l
keys o
keys shift+Home
command 5817
command 5821
command 269
expect enabled 251
command 251
expect objects 3
expect disabled 246
answer file $work/shapes
command 57604
expect title shapes.qn
command 57602
expect projects 0
answer file $work/shapes.qn
command 57601
expect objects 3
screenshot $out/insert_shapes.png
command 57665
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
"$render" "$work/shapes.qn" --page 1 --out "$out/insert_shapes_page.png"
page="$out/insert_shapes_page.png"
test -s "$page"

# shellcheck source=page_ink.sh
. "$(dirname "$0")/page_ink.sh"
read -r -a rows <<<"$(page_ink_bands "$page" row)"
read -r -a columns <<<"$(page_ink_bands "$page" column)"
# The rectangle's top and bottom edges with the line between them, and its two sides.
[ "${#rows[@]}" -eq 3 ] || { echo "ink rows: ${rows[*]}" >&2; exit 1; }
[ "${#columns[@]}" -eq 2 ] || { echo "ink columns: ${columns[*]}" >&2; exit 1; }
top=${rows[0]} middle=${rows[1]} bottom=${rows[2]} left=${columns[0]} right=${columns[1]}
side=$(( right - left ))
[ "$side" -gt 150 ] && [ $(( bottom - top - side )) -le 4 ] && [ $(( side - bottom + top )) -le 4 ] ||
    { echo "not a square: $left $top $right $bottom" >&2; exit 1; }
[ $(( 2 * middle - top - bottom )) -le 4 ] && [ $(( top + bottom - 2 * middle )) -le 4 ] ||
    { echo "the line is not in the middle: $middle" >&2; exit 1; }
# Some ink in the 9 x 9 pixels around a point.
inked() {
    page_has_ink "$page" "9x9+$(( $1 - 4 ))+$(( $2 - 4 ))"
}
cx=$(( (left + right) / 2 )) cy=$(( (top + bottom) / 2 )) d=$(( side * 3536 / 10000 ))
for corner in "$(( cx - d )) $(( cy - d ))" "$(( cx + d )) $(( cy - d ))" \
              "$(( cx - d )) $(( cy + d ))" "$(( cx + d )) $(( cy + d ))"; do
    # shellcheck disable=SC2086
    inked $corner || { echo "no ellipse at $corner" >&2; exit 1; }
done
# The typed text stands above the shapes, across the middle.
page_has_ink "$page" \
    "200x$(( top - 2 < 120 ? top - 2 : 120 ))+$(( cx - 100 ))+$(( top - 2 < 120 ? 0 : top - 122 ))" ||
    { echo "no text above the shapes" >&2; exit 1; }
