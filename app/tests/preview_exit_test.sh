#!/usr/bin/env bash
# The print preview is open when the script ends, and when Exit is chosen: the program closes
# the preview with its project and ends cleanly (under the sanitizers, without touching freed
# windows or settings).
#   preview_exit_test.sh QUILLAN
set -euo pipefail
quillan="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QN_MACHINE_ROOT="$work/machine" CUPS_SERVER="127.0.0.1:1"
mkdir -p "$XDG_RUNTIME_DIR" "$QN_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"
for ending in "" "command 57665"; do
    printf 'expect projects 1\ncommand 57609\nidle\n%s\n' "$ending" >"$work/script"
    "$quillan" --script "$work/script"
done
