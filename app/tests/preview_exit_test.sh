#!/usr/bin/env bash
# The print preview is open when the script ends, and when Exit is chosen: the program closes
# the preview with its project and ends cleanly (under the sanitizers, without touching freed
# windows or settings).
#   preview_exit_test.sh QUILLAN
set -euo pipefail
quillan="$1"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
export CUPS_SERVER="127.0.0.1:1"
for ending in "" "command 57665"; do
    printf 'expect projects 1\ncommand 57609\nidle\n%s\n' "$ending" >"$work/script"
    "$quillan" --script "$work/script"
done
