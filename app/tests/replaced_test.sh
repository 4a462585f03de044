#!/usr/bin/env bash
# Another program replaces an open project's file (in place, by a rename, or with garbage), the
# user adds a page and saves: the program says so, and either replaces the file with the whole
# project as it holds it or saves it under another name, leaving the other file as it is.
#   replaced_test.sh QUILLAN
set -euo pipefail
quillan="$1"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"

# kind: how the file is replaced; answer: yes replaces it, no saves under b.qn.
run_case() {
    local kind="$1" answer="$2"
    rm -f "$work"/*.qn "$work"/.o
    {
        echo "expect title Untitled-1"
        echo "answer file $work/other"
        echo "command 57604"
        echo "command 57602"
        echo "command 57600"
        echo "command 5788"
        echo "command 5788"
        echo "expect pages 3"
        echo "answer file $work/a"
        echo "command 57604"
        echo "command 57602"
        echo "answer file $work/a.qn"
        echo "command 57601"
        echo "expect pages 3"
        case "$kind" in
        in-place) echo "run cp $work/other.qn $work/a.qn" ;;
        renamed)
            echo "run cp $work/other.qn $work/.o"
            echo "run mv $work/.o $work/a.qn"
            ;;
        garbage) echo "run truncate -s 700 $work/a.qn" ;;
        esac
        echo "run cp $work/a.qn $work/replacement"
        echo "command 5788"
        echo "expect pages 4"
        echo "answer message $answer"
        [[ "$answer" == no ]] && echo "answer file $work/b"
        echo "command 57603"
        echo "expect message Another program has changed $work/a.qn since it was opened here." \
            "Replace it with the project as it is in this program?" \
            "Choose No to save the project under another name."
        echo "command 57602"
        echo "expect projects 0"
        if [[ "$answer" == yes ]]; then
            echo "answer file $work/a.qn"
        else
            echo "answer file $work/b.qn"
        fi
        echo "command 57601"
        echo "expect pages 4"
        echo "command 57602"
        echo "command 57665"
    } >"$work/script"
    if ! "$quillan" --script "$work/script"; then
        echo "case $kind/$answer failed" >&2
        return 1
    fi
    if [[ "$answer" == no ]] && ! cmp -s "$work/a.qn" "$work/replacement"; then
        echo "case $kind/$answer: the other program's file was changed" >&2
        return 1
    fi
}

for kind in in-place renamed garbage; do run_case "$kind" yes; done
run_case renamed no
