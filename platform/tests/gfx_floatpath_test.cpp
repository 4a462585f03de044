/*
 * Builds float paths call by call or from raw data and compares their points and type bytes with
 * lists worked out by hand. A path is two parallel lists, one type byte for one point, and the
 * close flag sits on the last point of a figure. Lines extend the open figure, while rectangles
 * and polygons bring figures of their own. Flattening and widening then change the path in place,
 * so the later checks read the same object again.
 */
#include "platform/gfx/floatpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kMove = gfx_kPtMoveTo;
constexpr std::uint8_t kLine = gfx_kPtLineTo;
constexpr std::uint8_t kBezier = gfx_kPtBezierTo;
// A flag rather than a type of its own: it is or-ed into the type of a figure's last point, as in
// kLine | kClose.
constexpr std::uint8_t kClose = gfx_kPtCloseFigure;

} // namespace

TEST(GfxPathF, AddedLinesContinueTheOpenFigureUntilItIsClosed) {
    gfx_PathF path;
    path.AddLine({0, 0}, {10, 0});
    path.AddLine({10, 0}, {10, 10});  // starts where the figure ends: no extra point
    path.AddLine({20, 10}, {20, 20}); // joined by a line
    // Closing adds no point. It marks (20, 20), the last one, and makes the next AddLine begin
    // with a move instead of a joining line.
    path.CloseFigure();
    path.AddLine({5, 5}, {5, 5}); // a line to its own start is kept
    // Four lines have eight end points. The shared (10, 0) is stored once, which leaves seven.
    const std::vector<gfx_PointF> points{{0, 0},   {10, 0}, {10, 10}, {20, 10},
                                         {20, 20}, {5, 5},  {5, 5}};
    const std::vector<std::uint8_t> types{kMove, kLine, kLine, kLine, kLine | kClose, kMove, kLine};
    EXPECT_EQ(path.GetPoints(), points);
    EXPECT_EQ(path.GetTypes(), types);
}

TEST(GfxPathF, PolygonsAndRectanglesAreClosedFiguresOfTheirOwn) {
    gfx_PathF path;
    path.AddLine({0, 0}, {1, 1});
    // The four numbers are x, y, width and height, so the corner opposite (2, 3) is (2 + 10, 3 +
    // 20) = (12, 23).
    path.AddRectangle({2, 3, 10, 20});
    const gfx_PointF triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    path.AddPolygon(triangle);
    path.AddLine({7, 7}, {8, 8});
    const std::vector<std::uint8_t> types{kMove,          kLine,          kMove, kLine,
                                          kLine,          kLine | kClose, kMove, kLine,
                                          kLine | kClose, kMove,          kLine};
    EXPECT_EQ(path.GetTypes(), types);
    // Points 0 and 1 belong to the line and 2 to 5 to the rectangle, so index 4 is its third
    // corner.
    EXPECT_EQ(path.GetPoints()[4], (gfx_PointF{12, 23}));
}

TEST(GfxPathF, FromDataKeepsWellFormedDataAndRepairsTheRest) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
    };
    const Case cases[] = {
        {"round trip",
         {kMove, kLine, kBezier, kBezier, kBezier | kClose, kMove, kLine},
         {kMove, kLine, kBezier, kBezier, kBezier | kClose, kMove, kLine}},
        {"line without a figure starts one",
         {kLine, kLine, kLine | kClose},
         {kMove, kLine, kLine | kClose}},
        {"bare moves dropped", {kMove, kMove, kLine, kMove}, {kMove, kLine}},
        {"unknown bytes passed over", {kMove, 0x80, kLine, 0x20}, {kMove, kLine}},
        {"curve without its points ends the data",
         {kMove, kLine, kBezier, kBezier},
         {kMove, kLine}},
    };
    // Each input gets one point per type byte, so a dropped type must take its point with it for
    // the sizes to agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gfx_PointF> points;
        for (std::size_t i = 0; i < c.in.size(); ++i)
            points.push_back({float(i), float(i * i)});
        const gfx_PathF path = gfx_PathF::FromData(points, c.in, gfx_FillMode::Winding);
        EXPECT_EQ(path.GetTypes(), c.out);
        EXPECT_EQ(path.GetPoints().size(), c.out.size());
        EXPECT_EQ(path.GetFillMode(), gfx_FillMode::Winding);
    }
}

TEST(GfxPathF, FlattensCurvesAndWidensFigures) {
    gfx_PathF curve;
    // The height is y = 300t(1 - t), which peaks at t = 0.5 with 75. The check below allows the
    // flattening tolerance around that value.
    curve.AddBezier({0, 0}, {0, 100}, {100, 100}, {100, 0});
    curve.CloseFigure();
    curve.Flatten(0.25);
    const auto& types = curve.GetTypes();
    // Has to stop the test on failure, because the range below steps past the first and last
    // entries and needs both to exist.
    ASSERT_GT(types.size(), 8u);
    EXPECT_TRUE(
        std::all_of(types.begin() + 1, types.end() - 1, [](std::uint8_t t) { return t == kLine; }));
    EXPECT_EQ(types.back(), kLine | kClose);
    const auto top = std::max_element(curve.GetPoints().begin(), curve.GetPoints().end(),
                                      [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_NEAR(top->y, 75, 0.25);

    gfx_PathF line;
    line.AddLine({0, 10.5f}, {20, 10.5f});
    line.Widen(3, 0.25);
    // Half the width of 3 goes to either side of y = 10.5, giving 12 and 9. The ends stay at x = 0
    // and x = 20, so the caps are flat.
    const std::vector<gfx_PointF> outline{{0, 12}, {20, 12}, {20, 9}, {0, 9}};
    EXPECT_EQ(line.GetPoints(), outline) << "float coordinates stay unrounded";
    EXPECT_EQ(line.GetTypes().back(), kLine | kClose);
}
