#!/usr/bin/env bash
# Saves a new project, makes it the default start-up project (Tools menu) and ends the program;
# a second start then opens that project by itself, without the Select Project dialog.
#   startup_project_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
{
blank_project_lines
cat <<SCRIPT
command 5788
expect pages 2
answer file $work/start
command 57604
expect path $work/start.qn
expect enabled 144
command 144
expect disabled 144
SCRIPT
} >"$work/first"
"$quillan" --script "$work/first"
cat >"$work/second" <<SCRIPT
expect projects 1
expect path $work/start.qn
expect pages 2
SCRIPT
"$quillan" --script "$work/second"
