/*
 * Draws the numbered shapes and the button faces that carry them. A shape is worked out from the
 * centre and half size of its box; two local helpers make the points of a regular polygon and
 * paint a point list with its outline. Numbers 1 to 6 have their own cases, and from 7 on the
 * number splits into a kind of figure and a row that may vary it. The face function paints the
 * button first and then sets a 14 pixel shape on it.
 */
#include "resources/artshapes.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace art {

void DrawShape(Canvas& c, int number, double x, double y, double size, Argb fill, Argb line) {
    const double cx = x + size / 2, cy = y + size / 2, r = size / 2;
    // The points run clockwise on the screen, as y grows downwards. With turn 0 the first one is
    // straight above the centre, at (cx, cy - radius).
    auto regular = [&](int n, double radius, double turn) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i) {
            const double a = turn - std::numbers::pi / 2 + 2 * i * std::numbers::pi / n;
            pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        }
        return pts;
    };
    // Polygon takes its points by value, so the list is still whole for the outline, which goes on
    // top of the fill.
    auto shape = [&](std::vector<std::pair<double, double>> pts, bool filled) {
        if (filled)
            c.Polygon(pts, fill);
        c.Lines(pts, line, 1, true);
    };
    switch (number) {
    case 1:
        c.Rect(x, y + 2, size, size - 4, fill);
        c.Frame(x, y + 2, size, size - 4, line);
        break;
    case 2:
        c.Frame(x, y + 2, size, size - 4, line);
        break;
    case 3:
        c.Ellipse(cx, cy, r, r * 0.8, fill);
        c.EllipseLine(cx, cy, r, r * 0.8, line);
        break;
    case 4:
        c.EllipseLine(cx, cy, r, r * 0.8, line);
        break;
    case 5:
        shape({{cx, y}, {x + size, y + size}, {x, y + size}}, true);
        break;
    case 6:
        shape({{cx, y}, {x + size, y + size}, {x, y + size}}, false);
        break;
    default: {
        // Shapes 7 to 36: regular polygons, stars, arrows and other figures, filled.
        const int k = number - 7;
        // The remainder picks the figure and k / 10 the row, 0 to 2. Shape 28 has k = 21, so it is
        // figure 1 in row 2: a star of 4 + 2 = 6 points.
        switch (k % 10) {
        case 0:
            shape(regular(5 + k / 10, r, 0), true);
            break;
        case 1: {
            std::vector<std::pair<double, double>> pts;
            const int n = 4 + k / 10;
            for (int i = 0; i < 2 * n; ++i) {
                const double rr = i % 2 ? r * 0.45 : r;
                const double a = -std::numbers::pi / 2 + i * std::numbers::pi / n;
                pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            shape(pts, true);
            break;
        }
        case 2: {
            // An arrow pointing right, down or left.
            std::vector<std::pair<double, double>> pts = {
                {x, cy - r * 0.35}, {cx, cy - r * 0.35}, {cx, y},           {x + size, cy},
                {cx, y + size},     {cx, cy + r * 0.35}, {x, cy + r * 0.35}};
            const int turns = k / 10;
            // A pass is a clockwise quarter turn about the centre: a point at (cx + r, cy) moves
            // to (cx, cy + r). The pair is built from the old px and py before either is assigned,
            // which the turn depends on.
            for (auto& [px, py] : pts)
                for (int t = 0; t < turns; ++t)
                    std::tie(px, py) = std::pair{cx - (py - cy), cy + (px - cx)};
            shape(pts, true);
            break;
        }
        case 3:
            shape({{cx, y}, {x + size, cy}, {cx, y + size}, {x, cy}}, true);
            break;
        case 4: {
            // Half the width of an arm: 0.3, 0.4 or 0.5 of r by row.
            const double a = r * (0.3 + 0.1 * (k / 10));
            shape({{cx - a, y},
                   {cx + a, y},
                   {cx + a, cy - a},
                   {x + size, cy - a},
                   {x + size, cy + a},
                   {cx + a, cy + a},
                   {cx + a, y + size},
                   {cx - a, y + size},
                   {cx - a, cy + a},
                   {x, cy + a},
                   {x, cy - a},
                   {cx - a, cy - a}},
                  true);
            break;
        }
        case 5:
            shape({{x + size * 0.25, y + 2},
                   {x + size, y + 2},
                   {x + size * 0.75, y + size - 2},
                   {x, y + size - 2}},
                  k / 10 != 1);
            break;
        case 6:
            shape({{x + size * 0.25, y + 2},
                   {x + size * 0.75, y + 2},
                   {x + size, y + size - 2},
                   {x, y + size - 2}},
                  k / 10 != 2);
            break;
        case 7: {
            // A heart, wider in the later rows.
            const double a = r * (0.45 + 0.05 * (k / 10));
            c.Ellipse(cx - a * 0.9, cy - r * 0.35, a, a, fill);
            c.Ellipse(cx + a * 0.9, cy - r * 0.35, a, a, fill);
            c.Polygon(
                {{cx - a * 1.85, cy - r * 0.2}, {cx + a * 1.85, cy - r * 0.2}, {cx, y + size}},
                fill);
            break;
        }
        case 8:
            shape({{x + size * 0.6, y},
                   {x + size * 0.15, cy + 1},
                   {cx, cy + 1},
                   {x + size * 0.4, y + size},
                   {x + size * 0.85, cy - 1},
                   {cx, cy - 1}},
                  true);
            break;
        case 9:
            // The rows have 6, 8 and 10 sides, and the middle one is outline only. For its 8
            // sides, pi / 8 is half a step, which puts a flat side on top.
            shape(regular(6 + 2 * (k / 10), r, std::numbers::pi / 8), k / 10 != 1);
            break;
        }
    }
    }
}

void ShapeFace(Canvas& c, int number, char state) {
    const bool down = state == 'D';
    c.Fill(0xFFD4D0C8);
    // The edge is built by overpainting, so the order matters. A raised face ends up white with
    // dark right and bottom edges; a pressed one ends up dark at the top and left and grey on the
    // other two sides.
    c.Frame(0, 0, 22, 22, down ? kGrey : kWhite);
    c.Rect(down ? 0 : 21, 0, 1, 22, down ? kWhite : kDarkGrey);
    c.Rect(0, down ? 0 : 21, 22, 1, down ? kWhite : kDarkGrey);
    if (down) {
        c.Rect(0, 0, 22, 1, kDarkGrey);
        c.Rect(0, 0, 1, 22, kDarkGrey);
    }
    if (state == 'F')
        c.Frame(2, 2, 18, 18, kNavy);
    // Set only now, so that the button keeps its normal colours and just the shape is greyed. The
    // look stays on the canvas afterwards.
    if (state == 'X')
        c.SetLook(Look::Disabled);
    // The 14 pixel box at 4 leaves 4 pixels on every side of the 22 pixel face. A pressed shape
    // moves one pixel right and down.
    const double shift = down ? 1 : 0;
    DrawShape(c, number, 4 + shift, 4 + shift, 14, kBlue, kNavy);
}

} // namespace art
