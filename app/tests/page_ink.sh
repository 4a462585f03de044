# shellcheck shell=bash
# Reads where a page picture (a PNG drawn by qn-render-page) has black ink; sourced by the
# scripted tests that check what a saved page shows. The blue margins and grey frame outlines
# count as paper, and so does the picture's border of two pixels.

# The ink of PAGE as an ImageMagick pixel list, 1 for ink and 0 for paper, of the part GEOMETRY
# ("WxH+X+Y", or "" for the whole page) scaled to SIZE ("" for no scaling).
#   page_ink PAGE GEOMETRY SIZE
page_ink() {
    convert "$1" -shave 2x2 ${2:+-crop "$2" +repage} -fuzz 25% -fill white +opaque black \
        -colorspace gray -threshold 50% -negate ${3:+-scale "$3"} -depth 16 txt:-
}

# The middles of the runs of rows (or columns) more than 30 % of whose pixels are ink.
#   page_ink_bands PAGE row|column
page_ink_bands() {
    local size width height
    size=$(identify -format '%w %h' "$1")
    width=$((${size% *} - 4)) height=$((${size#* } - 4))
    if [ "$2" = row ]; then size="1x${height}!"; else size="${width}x1!"; fi
    page_ink "$1" "" "$size" | awk -F'[,:() ]+' -v axis="$2" 'BEGIN { start = -1 } NR > 1 {
        at = axis == "row" ? $2 : $1
        if ($3 > 0.3 * 65535) { if (start < 0) start = at; last = at }
        else if (start >= 0) { printf "%d ", (start + last) / 2; start = -1 }
    } END { if (start >= 0) printf "%d ", (start + last) / 2 }'
}

# Whether the part GEOMETRY of PAGE holds any ink.
#   page_has_ink PAGE GEOMETRY
page_has_ink() {
    page_ink "$1" "$2" "" | awk -F'[,:() ]+' 'NR > 1 && $3 > 0 { found = 1 } END { exit !found }'
}
