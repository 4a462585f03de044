#!/usr/bin/env bash
# Adds five pages through Insert/Page... with the progress window's picture taken while it runs,
# then adds a layer and opens the layer menu with a right click on the second tab. Leaves
# add_pages_progress.png and layer_menu.png for a person to look at; fails when the program
# fails, the page count is wrong or a picture is missing.
#   pages_layers_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
rm -f "$out/add_pages_progress.png" "$out/layer_menu.png"

# The menu holds the program until it closes: a helper started before it photographs it and
# closes it.
cat >"$work/menu.sh" <<HELPER
#!/bin/sh
( sleep 3; import -window root "$out/layer_menu.png"; xdotool key Escape ) >/dev/null 2>&1 &
HELPER
chmod +x "$work/menu.sh"

# The second layer tab, at the bottom left of the project window, which fills the display.
read -r _ height < <(xdotool getdisplaygeometry)
{
blank_project_lines
cat <<SCRIPT
expect pages 1
dialog 4189 text 5653 5
dialog 4189 click 1
progress screenshot $out/add_pages_progress.png 3
command 5791
idle
expect pages 6
command 231
idle
run $work/menu.sh
run xdotool mousemove 140 $((height - 72)) click 3
idle
expect pages 6
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
for picture in add_pages_progress layer_menu; do
    [ -s "$out/$picture.png" ] || { echo "no $picture.png" >&2; exit 1; }
done
