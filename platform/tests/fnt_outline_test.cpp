#include "platform/fonts/face.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Bounds {
    std::int32_t left, top, right, bottom;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

Bounds BoundsOf(std::span<const gfx_Point> points) {
    Bounds b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& p : points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

// The figures of a path as [start, end) index ranges, checking their type bytes on the way:
// a move first, Bezier points in threes, the close flag on the last point of each figure only.
std::vector<std::pair<std::size_t, std::size_t>> ClosedFigures(const gfx_Path& path) {
    std::vector<std::pair<std::size_t, std::size_t>> figures;
    EXPECT_EQ(path.points.size(), path.types.size());
    for (std::size_t i = 0; i < path.types.size();) {
        EXPECT_EQ(path.types[i], gfx_kPtMoveTo) << "at " << i;
        const std::size_t start = i++;
        while (i < path.types.size() && path.types[i] != gfx_kPtMoveTo) {
            const std::uint8_t kind = path.types[i] & ~gfx_kPtCloseFigure;
            const std::size_t last = kind == gfx_kPtBezierTo ? i + 2 : i;
            if (kind == gfx_kPtBezierTo) {
                EXPECT_LT(last, path.types.size());
                EXPECT_EQ(path.types[i], gfx_kPtBezierTo);
                EXPECT_EQ(path.types[i + 1], gfx_kPtBezierTo);
                EXPECT_EQ(path.types[last] & ~gfx_kPtCloseFigure, gfx_kPtBezierTo);
            } else {
                EXPECT_EQ(kind, gfx_kPtLineTo) << "at " << i;
            }
            const bool closes = path.types[last] & gfx_kPtCloseFigure;
            const bool isLast =
                last + 1 == path.types.size() || path.types[last + 1] == gfx_kPtMoveTo;
            EXPECT_EQ(closes, isLast) << "at " << last;
            i = last + 1;
        }
        figures.emplace_back(start, i);
    }
    return figures;
}

std::unique_ptr<fnt_Face> Open(const char* face, std::int32_t weight = fnt_kWeightNormal,
                               bool italic = false, std::int32_t escapement = 0) {
    fnt_LogicalFont font;
    font.faceName = face;
    font.height = -2048; // one logical unit per font unit of DejaVu Sans
    font.weight = weight;
    font.italic = italic;
    font.escapement = escapement;
    return fnt_Face::Create(font);
}

} // namespace

TEST(FntOutline, CharacterOutlineHangsFromTheCellTop) {
    const auto face = Open("DejaVu Sans");
    ASSERT_TRUE(face);
    const fnt_Outline h = face->GetCharOutline(U'H', fnt_Curves::Flattened);
    ASSERT_EQ(ClosedFigures(h.path).size(), 1u);
    EXPECT_EQ(h.path.points.size(), 12u);
    // Cap height 1493 above the baseline, which lies at the ascent, 1901.
    EXPECT_EQ(BoundsOf(h.path.points), (Bounds{201, 408, 1339, 1901}));
    EXPECT_EQ(h.penEnd, (gfx_Point{1540, 0}));
    EXPECT_EQ(face->GetCharOutline(U'H', fnt_Curves::Bezier).path, h.path) << "H has no curves";

    const fnt_Outline space = face->GetCharOutline(U' ', fnt_Curves::Bezier);
    EXPECT_TRUE(space.path.IsEmpty());
    EXPECT_EQ(space.penEnd, (gfx_Point{651, 0}));
}

TEST(FntOutline, CurvesComeAsBeziersOrFlattenedOntoTheCurve) {
    const auto face = Open("DejaVu Sans");
    ASSERT_TRUE(face);
    const fnt_Outline curved = face->GetCharOutline(U'o', fnt_Curves::Bezier);
    const fnt_Outline flat = face->GetCharOutline(U'o', fnt_Curves::Flattened);
    EXPECT_EQ(ClosedFigures(curved.path).size(), 2u) << "outer and inner ring";
    EXPECT_EQ(ClosedFigures(flat.path).size(), 2u);
    EXPECT_NE(std::ranges::find(curved.path.types, gfx_kPtBezierTo), curved.path.types.end());
    EXPECT_EQ(std::ranges::find(flat.path.types, gfx_kPtBezierTo), flat.path.types.end());
    EXPECT_GT(flat.path.points.size(), curved.path.points.size() / 3);
    // The extremes of a glyph's curves are on-curve points, so both forms share their bounds.
    EXPECT_EQ(BoundsOf(flat.path.points), BoundsOf(curved.path.points));
}

TEST(FntOutline, StringOutlineFollowsTheBaselineAndTheAdvances) {
    const auto face = Open("DejaVu Sans");
    ASSERT_TRUE(face);
    const std::int32_t dx[] = {2000};
    const gfx_Point origin{1000, 5000};
    const fnt_Outline text = face->GetStringOutline(u"HH", origin, dx, 10, fnt_Curves::Flattened);
    const auto figures = ClosedFigures(text.path);
    ASSERT_EQ(figures.size(), 2u);
    const std::span<const gfx_Point> points(text.path.points);
    EXPECT_EQ(BoundsOf(points.subspan(0, figures[0].second)),
              (Bounds{1201, 5000 - 1493, 2339, 5000}));
    // The second H stands at the given dx plus the extra spacing.
    EXPECT_EQ(BoundsOf(points.subspan(figures[1].first)),
              (Bounds{1201 + 2010, 5000 - 1493, 2339 + 2010, 5000}));
    // Characters past the dx list advance by their own width.
    EXPECT_EQ(text.penEnd, (gfx_Point{1000 + 2010 + 1550, 5000}));
}

TEST(FntOutline, UnderlineAndStrikeOutAddRectanglesUnderTheText) {
    fnt_LogicalFont font;
    font.faceName = "DejaVu Sans";
    font.height = -2048;
    font.underline = true;
    font.strikeOut = true;
    const auto face = fnt_Face::Create(font);
    ASSERT_TRUE(face);
    const fnt_Outline text = face->GetStringOutline(u"H", {0, 0}, {}, 0, fnt_Curves::Bezier);
    const auto figures = ClosedFigures(text.path);
    ASSERT_EQ(figures.size(), 3u);
    const std::span<const gfx_Point> points(text.path.points);
    const fnt_OutlineMetrics om = face->GetOutlineMetrics();
    // Underline centred at 85 below the baseline, 90 thick; strike-out from its position down.
    EXPECT_EQ(BoundsOf(points.subspan(figures[1].first, 4)), (Bounds{0, 40, 1540, 130}));
    EXPECT_EQ(BoundsOf(points.subspan(figures[2].first, 4)),
              (Bounds{0, -om.strikeoutPosition, 1540, -om.strikeoutPosition + om.strikeoutSize}));
}

TEST(FntOutline, EscapementTurnsTheTextAboutItsOrigin) {
    const auto face = Open("DejaVu Sans", fnt_kWeightNormal, false, 900);
    ASSERT_TRUE(face);
    const fnt_Outline up = face->GetStringOutline(u"H", {100, 100}, {}, 0, fnt_Curves::Flattened);
    // Turned a quarter counter-clockwise: the baseline runs upwards, the glyph stands left of it.
    EXPECT_EQ(BoundsOf(up.path.points), (Bounds{100 - 1493, 100 - 1339, 100, 100 - 201}));
    EXPECT_EQ(up.penEnd, (gfx_Point{100, 100 - 1540}));
}

TEST(FntOutline, SimulatedStylesThickenAndSlantTheOutline) {
    const auto regular = Open("DejaVu Math TeX Gyre");
    const auto bold = Open("DejaVu Math TeX Gyre", fnt_kWeightBold);
    const auto italic = Open("DejaVu Math TeX Gyre", fnt_kWeightNormal, true);
    ASSERT_TRUE(regular && bold && italic);
    const auto boundsOf = [](const fnt_Face& face) {
        return BoundsOf(face.GetCharOutline(U'|', fnt_Curves::Flattened).path.points);
    };
    const Bounds r = boundsOf(*regular);
    const Bounds b = boundsOf(*bold);
    const Bounds i = boundsOf(*italic);
    // Thickened by 1/24 em in all, half on each side.
    EXPECT_NEAR((b.right - b.left) - (r.right - r.left), 2048 / 24, 2);
    EXPECT_NEAR(b.bottom - b.top - (r.bottom - r.top), 2048 / 24, 2);
    // Slanted by 12 degrees about the baseline.
    EXPECT_EQ(i.bottom, r.bottom);
    EXPECT_NEAR((i.right - i.left) - (r.right - r.left), 0.2126 * (r.bottom - r.top), 2);
}
