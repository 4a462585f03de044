// Envelope shapes and their warps: the definitions, where the warps take points, and a sheet of
// a grid under every warp for a person to look at.
#include "effects/eff/shapeeffect.h"

#include "effects/tests/eff_testworld.h"

#include "platform/gfx/cairodevice.h"

#include <string>

namespace {

// Looks up envelope shapes by GUID through the shape broker and sends single points through their
// warps. The first test checks the table of definitions, the second compares chosen points with
// known results, and the third draws a grid under each listed shape into one PNG. The two tests
// that walk the whole table take their ids from ListShapes, so a newly listed shape joins both,
// while the point cases are picked by hand.
class EffShapeEffect : public eff_test::World {
protected:
    static eff_ShapeEffect& Shape(const typ_GUID& id) {
        return dynamic_cast<eff_ShapeEffect&>(
            *Broker(guid_ShapeEffectBroker).CreateEffect(id.GetString()));
    }
    static Point2<double> Warp(eff_ShapeEffect& shape, double x, double y) {
        Point2<double> p{x, y};
        // Apply overwrites the points of its span, so a span of one over the local copy is enough
        // to read the result back from p.
        shape.GetWarp()->Apply(std::span<Point2<double>>(&p, 1));
        return p;
    }
};

TEST_F(EffShapeEffect, EveryDefinitionHasTheControlPointsOfItsCurveKinds) {
    std::vector<typ_String> ids;
    eff_ShapeFxDataTable::Instance().ListShapes(ids);
    // The count is exact: adding or removing a definition means changing it here.
    ASSERT_EQ(ids.size(), 33u);
    for (const auto& id : ids) {
        const auto* data = eff_ShapeFxDataTable::Instance().Find(typ_GUID(id));
        ASSERT_NE(data, nullptr);
        SCOPED_TRACE(data->texts[0]);
        EXPECT_FALSE(data->texts[0].empty());
        // A curve of kind 1 is given by its two ends; the other kinds need four points.
        EXPECT_EQ(data->top.size(), data->topKind == 1 ? 2u : 4u);
        EXPECT_EQ(data->bottom.size(), data->bottomKind == 1 ? 2u : 4u);
    }
    // A GUID that belongs to a colour preset is no shape, and the table answers null for it.
    EXPECT_EQ(eff_ShapeFxDataTable::Instance().CreateEffect(guid_ColorPresetPlain), nullptr);
}

TEST_F(EffShapeEffect, WarpsTakeTheUnitSquareOntoTheirCurves) {
    struct Case {
        const char* name;
        const typ_GUID* shape;
        double x, y;
        double ex, ey;
    };
    // Both right corners of the right pennant land on (1, 0.5), so its top and bottom edges meet
    // there, while its left edge stays put. TaperUpBottomMiddle moves in x as well as y.
    const Case kCases[] = {
        {"RectangleKeeps", &guid_EnvelopeRectangle, 0.3, 0.7, 0.3, 0.7},
        {"RightPennantTop", &guid_EnvelopeRightPennant, 1.0, 0.0, 1.0, 0.5},
        {"RightPennantBottom", &guid_EnvelopeRightPennant, 1.0, 1.0, 1.0, 0.5},
        {"RightPennantLeftEdge", &guid_EnvelopeRightPennant, 0.0, 0.4, 0.0, 0.4},
        {"RisingTop", &guid_EnvelopeRising, 0.5, 0.0, 0.5, 0.0},
        {"RisingBottomRight", &guid_EnvelopeRising, 1.0, 1.0, 1.0, 0.6},
        {"ArchUpTopMiddle", &guid_EnvelopeArchUp, 0.5, 0.0, 0.5, 0.0625},
        {"TaperUpBottomMiddle", &guid_EnvelopeTaperUp, 0.5, 1.0, 0.381875, 0.5625},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto p = Warp(Shape(*c.shape), c.x, c.y);
        EXPECT_NEAR(p.x, c.ex, 1e-6);
        EXPECT_NEAR(p.y, c.ey, 1e-6);
    }
}

TEST_F(EffShapeEffect, WritesAGridUnderEveryWarp) {
    constexpr int kCell = 120;
    constexpr int kInset = 20;
    constexpr int kColumns = 6;
    std::vector<typ_String> ids;
    eff_ShapeFxDataTable::Instance().ListShapes(ids);
    // Rounds up so that a part-filled last row gets its space: 33 shapes give (33 + 5) / 6 = 6
    // rows.
    const int rows = (static_cast<int>(ids.size()) + kColumns - 1) / kColumns;
    auto device = gfx_CairoDevice::CreateImage(kColumns * kCell, rows * kCell);
    device->SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, gfx_Color{0, 0, 160}});
    const int size = kCell - 2 * kInset;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto& shape = Shape(typ_GUID(ids[i]));
        // Shape 7 falls in column 1 and row 1, so its grid starts at (140, 140).
        const int ox = static_cast<int>(i) % kColumns * kCell + kInset;
        const int oy = static_cast<int>(i) / kColumns * kCell + kInset;
        const auto toDevice = [&](double u, double v) {
            const auto p = Warp(shape, u, v);
            return gfx_Point{ox + static_cast<int>(p.x * size), oy + static_cast<int>(p.y * size)};
        };
        constexpr int kLines = 8;
        constexpr int kSteps = 32;
        for (int line = 0; line <= kLines; ++line) {
            std::vector<gfx_Point> across;
            std::vector<gfx_Point> down;
            // Each grid line is cut into 32 short segments so that a curved warp shows as a curve.
            for (int step = 0; step <= kSteps; ++step) {
                const double t = static_cast<double>(step) / kSteps;
                const double l = static_cast<double>(line) / kLines;
                across.push_back(toDevice(t, l));
                down.push_back(toDevice(l, t));
            }
            device->Polyline(across);
            device->Polyline(down);
        }
    }
    EXPECT_TRUE(device->WritePng(std::string(QN_EFFECTS_TEST_OUTPUT) + "/envelopes.png"));
}

} // namespace
