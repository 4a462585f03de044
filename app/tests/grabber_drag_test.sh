#!/usr/bin/env bash
# Drags a picture from the Graphics Grabber onto the page as a person would, with the display's
# pointer: the starter content's balloon lands on the layer, and the Grabber stays open. Leaves
# grabber_drag.png beside it for a person to look at.
#   grabber_drag_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
{
blank_project_lines
cat <<SCRIPT
expect objects 0
command 5798
idle
drag thumbnail 0 600 100
expect objects 1
screenshot $out/grabber_drag.png
answer message no
command 57665
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
test -s "$out/grabber_drag.png"
