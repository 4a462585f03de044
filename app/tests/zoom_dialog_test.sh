#!/usr/bin/env bash
# Sets the zoom through the zoom box's dialog as a person would: 150 typed, OK. The zoom level
# command of 150 % is then the current one (disabled) and 100 % is offered again. Leaves
# zoom_dialog.png (the window at 150 %, the zoom box showing it) for a person to look at.
#   zoom_dialog_test.sh QUILLAN OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
out="$2"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
cat >"$work/script" <<SCRIPT
expect title Untitled-1
command 5811
expect disabled 5811
dialog 4207 text 5287 150
dialog 4207 click 1
command 5793
screenshot $out/zoom_dialog.png
expect disabled 5812
expect enabled 5811
command 57665
SCRIPT
"$quillan" --script "$work/script"
