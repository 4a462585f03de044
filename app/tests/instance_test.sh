#!/usr/bin/env bash
# With the program running on the display, a second start hands its files over and says so in
# one line on standard output; a scripted run is a session of its own and runs its script.
#   instance_test.sh QUILLAN
set -euo pipefail
quillan="$1"
work="$(mktemp -d)"
holder=""
cleanup() {
    if [[ -n "$holder" ]]; then
        kill "$holder" 2>/dev/null || true
        wait "$holder" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QN_MACHINE_ROOT="$work/machine"
mkdir -p "$XDG_RUNTIME_DIR" "$QN_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"

"$quillan" >"$work/holder.out" 2>&1 &
holder=$!
for ((i = 0; i < 200; i++)); do
    compgen -G "$XDG_RUNTIME_DIR/*.socket" >/dev/null && break
    sleep 0.05
done
compgen -G "$XDG_RUNTIME_DIR/*.socket" >/dev/null || { echo "the first start does not listen" >&2; exit 1; }

printf 'expect projects 1\ncommand 57665\n' >"$work/script"
"$quillan" --script "$work/script" >"$work/scripted.out"
if [[ -s "$work/scripted.out" ]]; then
    echo "the scripted run was handed over: $(cat "$work/scripted.out")" >&2
    exit 1
fi

"$quillan" "$work/a.qn" >"$work/second.out" || true # it ends without a window
lines="$(wc -l <"$work/second.out")"
if [[ "$lines" != 1 ]] || ! grep -q "handed to it" "$work/second.out"; then
    echo "the second start said: $(cat "$work/second.out")" >&2
    exit 1
fi
