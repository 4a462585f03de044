#!/usr/bin/env bash
# Drags an inserted rectangle with the mouse held on the display and photographs the window
# meanwhile (the status bar's name, position and size panes with their icons), adds a page (the
# navigation bar's page list then names the second page), then photographs the Customize
# Toolbars dialog. Leaves status_toolbars.png and customize_toolbars.png for a person to look at;
# fails when the program fails or a picture is missing.
#   status_toolbars_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
rm -f "$out/status_toolbars.png" "$out/customize_toolbars.png"

# The dialog is modal: a helper started before it photographs it and closes it.
cat >"$work/customize.sh" <<HELPER
#!/bin/sh
( sleep 3; import -window root "$out/customize_toolbars.png"; xdotool key Escape ) >/dev/null 2>&1 &
HELPER
chmod +x "$work/customize.sh"

# The middle of the view, where the insert puts the rectangle.
read -r width height < <(xdotool getdisplaygeometry)
cx=$((width / 2)) cy=$((height / 2))
{
blank_project_lines
cat <<SCRIPT
command 5803
idle
run xdotool mousemove $cx $cy mousedown 1
idle
run xdotool mousemove $((cx + 20)) $((cy + 10))
idle
run xdotool mousemove $((cx + 40)) $((cy + 20))
idle
run xdotool mousemove $((cx + 60)) $((cy + 30))
idle
screenshot $out/status_toolbars.png
run xdotool mouseup 1
idle
command 5788
idle
run $work/customize.sh
command 145
idle
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"
for picture in status_toolbars customize_toolbars; do
    [ -s "$out/$picture.png" ] || { echo "no $picture.png" >&2; exit 1; }
done
