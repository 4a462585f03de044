#!/usr/bin/env bash
# Puts things on a page as a person would: a rectangle, an ellipse, a line and body text typed
# on the display, made bold and centred; groups the rectangle and the ellipse (the group lands on
# top); saves, closes and opens the project again. Leaves insert_shapes.png (the window)
# and insert_shapes_page.png (the saved page drawn by qn-render-page) beside it for a person to
# compare.
#   insert_shapes_test.sh QUILLAN RENDER_PAGE CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
render="$2"
installer="$3"
content="$4"
out="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QN_MACHINE_ROOT="$work/machine"
mkdir -p "$XDG_RUNTIME_DIR" "$QN_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"
"$installer" "$content"
cat >"$work/script" <<SCRIPT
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
"$quillan" --script "$work/script"
"$render" "$work/shapes.qn" --page 1 --out "$out/insert_shapes_page.png"
test -s "$out/insert_shapes_page.png"
