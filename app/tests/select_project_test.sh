#!/usr/bin/env bash
# File/New through the Select Project dialog driven by dialog lines, over the installed starter
# content: the Blank page, the ninth blank layout by name, Open Project; the new project is the
# blank portrait page. A second run names a dialog that never shows and must fail with its line.
#   select_project_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
cat >"$work/script" <<SCRIPT
dialog 26603 page 26617
dialog 26603 choose 26621 8
dialog 26603 click 26623
command 57600
expect projects 2
expect title Untitled-2 *
expect pages 1
answer message no
answer message no
command 57665
SCRIPT
{
    blank_project_lines
    cat "$work/script"
} >"$work/first"
"$quillan" --script "$work/first"

# The dialog of template 4999 never shows: its line fails the run.
{
    blank_project_lines
    echo "dialog 4999 click 1"
    echo "command 57600"
} >"$work/second"
if "$quillan" --script "$work/second" 2>"$work/errors"; then
    echo "a dialog line for a dialog that never showed passed" >&2
    exit 1
fi
grep -q "second:4: .*4999" "$work/errors" || {
    cat "$work/errors" >&2
    exit 1
}
