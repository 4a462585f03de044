#!/usr/bin/env bash
# File > Print Fonts Catalog as a person would, over the installed starter content: Print in the
# catalogue's dialog, "Print to file" and OK in the print dialog, the PDF's name in the file
# dialog. The PDF has a page for every page of the catalogue: each under the title, the last
# numbered as the count. Print Graphics Catalog the same way prints the first category's page.
# Leaves fonts_catalog.png and graphics_catalog.png (the first pages) for a person to look at.
#   catalogs_test.sh QUILLAN CONTENT_INSTALLER CONTENT_FOLDER OUTPUT_FOLDER
set -euo pipefail
quillan="$1"
installer="$2"
content="$3"
out="$4"
# shellcheck source=private_home.sh
. "$(dirname "$0")/private_home.sh"
"$installer" "$content"
pdf="$work/fonts.pdf"
graphics="$work/graphics.pdf"
{
    blank_project_lines
    cat <<SCRIPT
expect title Untitled-1 *
expect enabled 199
answer file $pdf
dialog 4171 click 5530
dialog 1538 click 1040
dialog 1538 click 1
command 199
idle
answer file $graphics
dialog 4182 click 5530
dialog 1538 click 1040
dialog 1538 click 1
command 198
idle
answer message no
command 57665
SCRIPT
} >"$work/script"
"$quillan" --script "$work/script"

# shellcheck source=page_ink.sh
. "$(dirname "$0")/page_ink.sh"
# Sheet PAGE of PDF as a picture of 60 dots per inch (510 x 660 pixels for a letter page).
sheet() {
    pdftoppm -png -r 60 -f "$2" -l "$2" -singlefile "$1" "$work/sheet"
    echo "$work/sheet.png"
}
# The catalogues' text is drawn as outlines, so the title and the page number are looked for as
# ink: the title in the band at the top, the number in the band at the bottom.
pages="$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')"
if [[ -z "$pages" || "$pages" -lt 1 ]]; then
    echo "the fonts catalogue's PDF has no pages" >&2
    exit 1
fi
for page in 1 "$pages"; do
    picture="$(sheet "$pdf" "$page")"
    if ! page_has_ink "$picture" "500x40+0+10" || ! page_has_ink "$picture" "120x40+195+605"; then
        echo "page $page of $pages of the fonts catalogue lacks its title or its number" >&2
        exit 1
    fi
done
cp "$(sheet "$pdf" 1)" "$out/fonts_catalog.png"
picture="$(sheet "$graphics" 1)"
if ! page_has_ink "$picture" "500x40+0+10" || ! page_has_ink "$picture" "500x400+0+60"; then
    echo "the graphics catalogue's first page lacks its title or its samples" >&2
    exit 1
fi
cp "$picture" "$out/graphics_catalog.png"
