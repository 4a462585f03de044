#!/usr/bin/env bash
# Drives the program through a script on the display: a new project of n pages, one more blank
# page, Save As, Close, Open, a new project from Ctrl+N typed on the display, Ctrl+F4 and Ctrl+N
# again, Exit. Leaves scripted.png beside it for a person to look at.
# With the content installer and a content folder, the machine is seeded first, as scripts/run
# does: File/New then opens the installed blank page, a copy that is not saved yet (" *").
#   scripted_test.sh QUILLAN OUTPUT_FOLDER [CONTENT_INSTALLER CONTENT_FOLDER]
set -euo pipefail
quillan="$1"
out="$2"
installer="${3:-}"
content="${4:-}"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
unsaved=""
picture="scripted.png"
if [[ -n "$installer" ]]; then
    "$installer" "$content"
    unsaved=" *"
    picture="scripted_content.png"
fi
pages=3
{
    [[ -n "$unsaved" ]] && blank_project_lines
    echo "expect title Untitled-1$unsaved"
    for id in 57643 57644 197 5783 5786; do echo "expect disabled $id"; done
    for id in 198 199; do echo "expect enabled $id"; done
    for ((i = 1; i < pages; i++)); do echo "command 5788"; done
    echo "expect pages $pages"
    echo "command 5788"
    echo "expect pages $((pages + 1))"
    echo "expect enabled 57643"
    echo "expect enabled 5783"
    echo "expect disabled 5786"
    echo "answer file $work/a"
    echo "command 57604"
    echo "expect title a.qn"
    echo "expect path $work/a.qn"
    echo "command 57602"
    echo "expect projects 0"
    echo "answer file $work/a.qn"
    echo "command 57601"
    echo "expect title a.qn"
    echo "expect pages $((pages + 1))"
    echo "command 5785"
    [[ -n "$unsaved" ]] && blank_project_lines
    echo "keys ctrl+n"
    echo "expect projects 2"
    echo "expect title Untitled-2$unsaved"
    echo "screenshot $out/$picture"
    # Closing a project by its key leaves the keys working in the project left active.
    [[ -n "$unsaved" ]] && echo "answer message no"
    echo "keys ctrl+F4"
    echo "expect projects 1"
    [[ -n "$unsaved" ]] && blank_project_lines
    echo "keys ctrl+n"
    echo "expect projects 2"
    # Exit asks to save the new project that was never saved.
    [[ -n "$unsaved" ]] && echo "answer message no"
    echo "command 57665"
} >"$work/script"
"$quillan" --script "$work/script"
test -s "$work/a.qn"
