/*
 * Paints toolbar pictures from simple shapes in a 16 x 16 cell, chosen by a switch over command
 * numbers. A case paints back to front, using canvas primitives or the shared pieces such as pages
 * and text lines, and the five alignment pictures go through one helper that takes a mode.
 * Coordinates count from the canvas's origin, so a caller that lays pictures side by side moves
 * the origin before each call, and one that wants muted or greyed colours sets the look first.
 * Nothing here keeps state between calls.
 */
#include "resources/artglyphs.h"

#include "resources/artcanvas.h"

#include <cmath>

namespace art {

namespace {

// Draws five text lines in the 12 pixel column from x = 2 to 14: mode 0 sets them left, 1 centred,
// 2 right, 3 justified with a short last line, and 4 justified with the last line spread out. The
// tops are 2.5 pixels apart, from y = 3 to 13, so the second and fourth lines straddle two pixel
// rows.
void AlignLines(Canvas& c, int mode) {
    const int widths[] = {12, 8, 12, 6, 12};
    for (int i = 0; i < 5; ++i) {
        int w = mode >= 3 ? 12 : widths[i];
        if (mode == 3 && i == 4)
            w = 7;
        // The spare width goes half to the left, wholly to the left, or not at all. The 8 wide
        // second line starts at 2 + 4 / 2 = 4 when centred and at 14 - 8 = 6 when set right.
        const double x = mode == 1 ? 2 + (12 - w) / 2.0 : mode == 2 ? 14 - w : 2;
        // Four pieces 1.5 wide start at 2, 5.5, 9 and 12.5, so the last one ends at 14 and the
        // line spans the column like those above it.
        if (mode == 4 && i == 4) {
            for (int k = 0; k < 4; ++k)
                c.Rect(2 + k * 3.5, 3 + i * 2.5, 1.5, 1, kBlack);
        } else {
            c.Rect(x, 3 + i * 2.5, w, 1, kBlack);
        }
    }
}

} // namespace

// The picture of one toolbar command.
void DrawCommand(Canvas& c, std::uint32_t command) {
    switch (command) {
    case 57600:
        Page(c, 3, 1, 10, 14);
        break;
    case 57601:
        c.Polygon({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}, 0xFFC09020);
        c.Polygon({{3, 8}, {16, 8}, {14, 14}, {1, 14}}, kYellow);
        break;
    case 57603:
        c.Rect(2, 2, 12, 12, kBlue);
        c.Rect(4, 2, 8, 5, kWhite);
        c.Rect(5, 10, 6, 4, kLightGrey);
        c.Rect(9, 11, 1, 2, kNavy);
        break;
    case 57607:
        Page(c, 4, 1, 8, 6);
        c.Rect(1, 7, 14, 6, kLightGrey);
        c.Frame(1, 7, 14, 6, kDarkGrey);
        c.Rect(4, 11, 8, 4, kPaper);
        c.Rect(12, 8, 2, 1, kGreen);
        break;
    case 5829:
        c.Rect(1, 4, 14, 9, kPaper);
        c.Frame(1, 4, 14, 9, kDarkGrey);
        c.Lines({{1.5, 4.5}, {8, 9}, {14.5, 4.5}}, kDarkGrey);
        break;
    case 57635:
        c.EllipseLine(4.5, 12, 2.5, 2.5, kRed, 1.5);
        c.EllipseLine(11.5, 12, 2.5, 2.5, kRed, 1.5);
        c.Line(5.5, 10, 11, 1, kDarkGrey, 1.5);
        c.Line(10.5, 10, 5, 1, kDarkGrey, 1.5);
        break;
    case 57634:
        Page(c, 1, 1, 9, 11);
        Page(c, 6, 4, 9, 11);
        TextLines(c, 8, 8, 5, 3);
        break;
    case 57637:
        c.Rect(2, 2, 10, 13, 0xFFB08040);
        c.Rect(5, 1, 4, 3, kGrey);
        Page(c, 7, 6, 8, 9);
        break;
    case 57643:
    case 57644: {
        // Both commands share one drawing. For 57644, X mirrors it about the middle of the cell,
        // so the arrow's point at x = 1 lands on 15 and the shaft's end at 13 lands on 3.
        const bool redo = command == 57644;
        const auto X = [redo](double x) { return redo ? 16 - x : x; };
        c.Lines({{X(13), 13}, {X(13), 8}, {X(11), 5.5}, {X(8), 5}, {X(5), 5}}, kBlue, 2);
        c.Polygon({{X(1), 5}, {X(6), 1}, {X(6), 9}}, kBlue);
        break;
    }
    case 5797:
        c.Ellipse(8, 8, 6.5, 6.5, kSky);
        c.EllipseLine(8, 8, 6.5, 6.5, kNavy);
        c.EllipseLine(8, 8, 3, 6.5, kNavy);
        c.Line(1.5, 8, 14.5, 8, kNavy);
        c.Polygon({{4, 4}, {7, 3}, {8, 6}, {5, 8}}, kGreen);
        c.Polygon({{9, 9}, {12, 9}, {11, 13}}, kGreen);
        break;
    case 57670:
        c.Ellipse(8, 8, 7, 7, kBlue);
        c.Text(3, 1, "?", kWhite, 2);
        break;
    case 5800:
        Page(c, 2, 1, 12, 14);
        TextLines(c, 4, 5, 8, 5, kBlack);
        break;
    case 5801:
        c.Text(3, 1, "A", kNavy, 2);
        break;
    case 5827:
        // One quotation mark drawn twice, 6 pixels apart: a round head centred on (x + 1, 6) and a
        // tail that overlaps it and ends at y = 12.
        for (const double x : {3.0, 9.0}) {
            c.Ellipse(x + 1, 6, 2.5, 2.5, kNavy);
            c.Polygon({{x + 3.4, 6}, {x + 1, 12}, {x - 0.5, 11.5}, {x + 1, 7}}, kNavy);
        }
        break;
    case 5828:
        c.Rect(1, 3, 14, 10, kPaper);
        c.Frame(1, 3, 14, 10, kDarkGrey);
        c.Lines({{6, 5}, {3, 8}, {6, 11}}, kRed, 1.5);
        c.Lines({{10, 5}, {13, 8}, {10, 11}}, kRed, 1.5);
        break;
    case 5798:
        PictureFrame(c, 1, 2, 14, 12);
        break;
    case 5794:
        c.Polygon({{1, 6}, {5, 6}, {6, 7}, {12, 7}, {12, 15}, {1, 15}}, kYellow);
        PictureFrame(c, 6, 1, 9, 8);
        break;
    case 5961:
        c.Rect(1, 3, 14, 11, kWhite);
        c.Frame(1, 3, 14, 11, kDarkGrey);
        PictureFrame(c, 3, 5, 10, 7);
        break;
    case 5795:
        c.Rect(1, 5, 14, 9, kDarkGrey);
        c.Rect(4, 3, 5, 3, kDarkGrey);
        c.Ellipse(8, 9.5, 3.5, 3.5, kLightGrey);
        c.Ellipse(8, 9.5, 2, 2, kNavy);
        c.Rect(12, 6, 2, 1, kOrange);
        break;
    case 5802:
        c.Line(2, 14, 14, 2, kBlack, 1.5);
        break;
    case 5803:
        c.Rect(2, 4, 12, 9, kSky);
        c.Frame(2, 4, 12, 9, kNavy);
        break;
    case 5804:
        c.Ellipse(8, 8, 6.5, 5, kSky);
        c.EllipseLine(8, 8, 6.5, 5, kNavy);
        break;
    case 5799:
        Star(c, 8, 8.5, 7.5, 3, 5, kOrange);
        break;
    case 5783:
        // The bar is 10 high to match the triangle, whose height is twice its size of 5.
        c.Rect(3, 3, 2, 10, kNavy);
        Triangle(c, 6, 3, 5, false, kNavy);
        break;
    case 5784:
        Triangle(c, 5, 3, 5, false, kNavy);
        break;
    case 5787:
        Page(c, 1, 1, 10, 13);
        Arrow(c, 6, 11, 15, 11, kGreen);
        break;
    case 5786:
        Triangle(c, 6, 3, 5, true, kNavy);
        break;
    case 5785:
        Triangle(c, 5, 3, 5, true, kNavy);
        c.Rect(11, 3, 2, 10, kNavy);
        break;
    case 5791:
        Page(c, 1, 1, 10, 13);
        // The two bars cross at (12.5, 12), over the page's lower right corner, so they must
        // follow the page.
        c.Rect(9, 11, 7, 2, kGreen);
        c.Rect(11.5, 8.5, 2, 7, kGreen);
        break;
    case 5792:
        Page(c, 1, 1, 10, 13);
        c.Line(9, 9, 15, 15, kRed, 2);
        c.Line(15, 9, 9, 15, kRed, 2);
        break;
    case 5793:
        c.Ellipse(6.5, 6.5, 4.5, 4.5, kSky);
        c.EllipseLine(6.5, 6.5, 4.5, 4.5, kDarkGrey, 1.5);
        c.Line(10, 10, 14.5, 14.5, kDarkGrey, 2.5);
        break;
    case 5815:
        c.Text(1, 1, "F", kNavy, 2);
        c.Text(10, 8, "A", kRed, 1);
        break;
    case 5816:
        c.Text(0, 7, "A", kNavy, 1);
        c.Text(6, 1, "A", kNavy, 2);
        break;
    case 5817:
        // The letter is drawn twice, one pixel apart. That is half a font pixel at scale 2, which
        // thickens the upright strokes.
        c.Text(2, 1, "B", kBlack, 2);
        c.Text(3, 1, "B", kBlack, 2);
        break;
    case 5818:
        c.Polygon({{7, 1},
                   {13, 1},
                   {12.5, 3},
                   {11, 3},
                   {8.5, 13},
                   {10, 13},
                   {9.5, 15},
                   {3.5, 15},
                   {4, 13},
                   {5.5, 13},
                   {8, 3},
                   {6.5, 3}},
                  kBlack);
        break;
    case 5819:
        c.Text(3, 0, "U", kBlack, 2);
        c.Rect(2, 15, 12, 1, kBlack);
        break;
    case 5820:
        AlignLines(c, 0);
        break;
    case 5821:
        AlignLines(c, 1);
        break;
    case 5822:
        AlignLines(c, 2);
        break;
    case 5823:
        AlignLines(c, 3);
        break;
    case 5824:
        AlignLines(c, 4);
        break;
    case 5825:
        TextLines(c, 1, 3, 12, 1, kBlack);
        c.Lines({{1, 8}, {12, 8}, {14, 9.5}, {12, 11}, {9, 11}}, kBlack, 1.2);
        c.Polygon({{9, 9}, {9, 13}, {6.5, 11}}, kBlack);
        TextLines(c, 1, 14, 6, 1, kBlack);
        break;
    case 5891:
        // The grey copy is the shadow, 2 pixels right and down, and has to go under the red one.
        c.Text(5, 2, "A", kLightGrey, 2);
        c.Text(3, 0, "A", kRed, 2);
        break;
    case 5892:
        Star(c, 8, 8, 7.5, 2, 4, kYellow);
        // The eighth of a turn puts the four points of the small star between those of the large
        // one.
        Star(c, 8, 8, 4, 1.5, 4, kOrange, std::numbers::pi / 4);
        break;
    case 5893:
        // Alpha C0 is about three quarters, so the discs mix where they overlap.
        c.Ellipse(6, 6, 4, 4, 0xC0FF2020);
        c.Ellipse(10, 6, 4, 4, 0xC020C020);
        c.Ellipse(8, 10, 4, 4, 0xC02040FF);
        break;
    case 5894:
        c.Polygon({{1, 12}, {4, 4}, {8, 8}, {12, 2}, {15, 12}}, kSky);
        c.Lines({{1, 12}, {4, 4}, {8, 8}, {12, 2}, {15, 12}}, kNavy, 1, true);
        break;
    case 5971:
        PictureFrame(c, 1, 3, 11, 10);
        c.Line(7, 14, 14.5, 6.5, kOrange, 2.5);
        c.Polygon({{6, 15}, {6.5, 12.5}, {8.5, 14.5}}, kBlack);
        break;
    default:
        // A command with no case above gets a small red question mark, not an empty cell.
        c.Text(5, 4, "?", kRed);
        break;
    }
}

} // namespace art
