// Placements and the property adaptor: the rectangle's and the arc's mapping, the setters'
// dirty flag, the factory's kinds and flips, and the adaptor's reads of absent properties.
#include "view/vcw/objectadaptor.h"
#include "view/vcw/placements.h"

#include "core/mat/constants.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/xtp/polygon.h"
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Takes a non-const reference because GetTransform may first have to work in changes made by the
// setters; the rectangle test relies on this when it expects the dirty flag to be clear after
// mapping.
Point2<float> Map(vcw_Placement& placement, Point2<float> p) {
    placement.GetTransform().Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

void ExpectNear(Point2<float> actual, Point2<float> expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A bare object that holds just the properties a test adds, so anything not added is truly absent.
// Add returns the object itself to allow chained calls.
struct Object {
    prs_PersistentObject object{typ_GUID(), false};
    Object& Add(const char* name, xtp_Quantity quantity) {
        object.GetPropertyGroup().AddProperty(xtp_Property(name, quantity));
        return *this;
    }
    Object& Long(const char* name, std::int32_t value) { return Add(name, xtp_Quantity(value)); }
};

TEST(VcwRectanglePlacement, MapsTheUnitSquareOntoTheRectangle) {
    vcw_RectanglePlacement placement{mat_Matrix2d{}};
    EXPECT_FALSE(placement.IsDirty());
    placement.SetPosition(10, 20);
    placement.SetSize(100, 50);
    ExpectNear(Map(placement, {0, 0}), {10, 20});
    ExpectNear(Map(placement, {1, 1}), {110, 70});
    // The origin is the centre of the rectangle and not its corner: 10 + 100 / 2 = 60 and 20 + 50
    // / 2 = 45.
    ExpectNear(placement.GetOrigin(), {60, 45});
    ExpectNear(placement.GetTextArea(), {100, 50});
    EXPECT_FLOAT_EQ(placement.GetLineLength(), 10.0f);

    // Equal values leave the transform as built.
    EXPECT_FALSE(placement.IsDirty());
    placement.SetPosition(10, 20);
    placement.SetSize(100, 50);
    placement.SetRotation(0);
    EXPECT_FALSE(placement.IsDirty());

    // Rotations of either sign turn about the centre.
    for (const float angle : {kPi / 2, -kPi / 2}) {
        placement.SetRotation(angle);
        // The angle differs from the previous one in both passes, so the setter must mark the
        // transform as out of date. The calls that follow have to rebuild it before they answer.
        EXPECT_TRUE(placement.IsDirty());
        ExpectNear(placement.GetOrigin(), {60, 45});
        doc_RectF bounds;
        ASSERT_TRUE(placement.GetBounds(bounds));
        // A quarter turn swaps the sides: 50 wide and 100 high about (60, 45) gives 35 to 85 and
        // -5 to 95. Both signs of the angle have the same bounds.
        EXPECT_NEAR(bounds.left, 35, 1e-3);
        EXPECT_NEAR(bounds.right, 85, 1e-3);
        EXPECT_NEAR(bounds.top, -5, 1e-3);
        EXPECT_NEAR(bounds.bottom, 95, 1e-3);
    }
}

TEST(VcwArcPlacement, NormalisesAngleAndSweep) {
    vcw_ArcPlacement arc{mat_Matrix2d{}, 1};
    // A sweep of 0 would leave no arc at all, so it is replaced by half a turn.
    arc.SetSweep(0);
    EXPECT_FLOAT_EQ(arc.GetValue2(), kPi);
    arc.SetMiddleAngle(-kPi / 2);
    // Angles are brought into one full turn: -pi/2 + 2 pi = 3 pi/2, and below 5 pi - 4 pi = pi.
    EXPECT_NEAR(arc.GetValue1(), 3 * kPi / 2, 1e-5);
    arc.SetMiddleAngle(5 * kPi);
    EXPECT_NEAR(arc.GetValue1(), kPi, 1e-5);
    // Death is expected only in debug builds. With NDEBUG the statement is simply run, so there
    // the constructor has to get through a wrong mode without ending the test.
    EXPECT_DEBUG_DEATH(vcw_ArcPlacement(mat_Matrix2d{}, 3), "mode 1 or 2");
    EXPECT_DEBUG_DEATH(vcw_ArcPlacement(mat_Matrix2d{}, 0), "mode 1 or 2");
}

TEST(VcwArcPlacement, ModesPutTheTopOfTheContentOnOppositeRadii) {
    struct Case {
        int mode;
        bool reverseV;
        float radiusAtTop, radiusAtBottom;
    };
    // Values 3 and 4 are the inner radius 10 and the outer radius 20. Mode 1 puts the top of the
    // content on the outer one and mode 2 on the inner one; reversing vertically in mode 2 swaps
    // them.
    for (const Case c : {Case{1, false, 20, 10}, Case{2, false, 10, 20}, Case{2, true, 20, 10}}) {
        vcw_ArcPlacement arc{mat_Matrix2d{}, c.mode};
        arc.SetValue3(10);
        arc.SetValue4(20);
        arc.SetReversed(false, c.reverseV);
        const auto top = Map(arc, {0.5f, 0});
        const auto bottom = Map(arc, {0.5f, 1});
        // No position is set, so the arc's centre is (0, 0) and the distance from there is the
        // radius.
        EXPECT_NEAR(std::hypot(top.x, top.y), c.radiusAtTop, 1e-3) << c.mode;
        EXPECT_NEAR(std::hypot(bottom.x, bottom.y), c.radiusAtBottom, 1e-3) << c.mode;
    }
    vcw_ArcPlacement arc{mat_Matrix2d{}, 1};
    arc.SetValue3(10);
    arc.SetValue4(20);
    const auto area = arc.GetTextArea();
    // The width is the length of the half turn at radius 19.5, which is close to the outer edge,
    // and the height is the distance between the radii, 20 - 10.
    EXPECT_NEAR(area.x, 19.5f * kPi, 1e-3);
    EXPECT_NEAR(area.y, 10, 1e-5);
    xtp_PolygonRgn outline;
    ASSERT_TRUE(arc.GetOutline(outline));
    // Fixes how finely the curves are divided into points; a change of the step changes this
    // count.
    EXPECT_EQ(outline.GetVertexCount(), 131u);
    // Mode 1 with middle angle 0 has its middle at -pi/2: the half-annulus of negative y.
    doc_RectF bounds;
    ASSERT_TRUE(arc.GetBounds(bounds));
    EXPECT_NEAR(bounds.left, -20, 1e-3);
    EXPECT_NEAR(bounds.right, 20, 1e-3);
    EXPECT_NEAR(bounds.top, -20, 1e-3);
    EXPECT_NEAR(bounds.bottom, 0, 1e-3);
}

TEST(VcwPrsObjectAdaptor, AbsentPropertiesGiveTheDefaults) {
    Object o;
    const vcw_prsObjectAdaptor adaptor(o.object);
    EXPECT_FALSE(adaptor.IsVisible());
    EXPECT_FALSE(adaptor.CanSkew());
    EXPECT_EQ(adaptor.GetWidth(), 0);
    // Absence gives -1 and not 0, because 0 is a real placement type that makes a rectangle. This
    // is also why the factory returns null at the end of the test.
    EXPECT_EQ(adaptor.GetPlacementType(), -1);
    EXPECT_EQ(adaptor.GetRasterValue(vcw_RasterValue::Underlay), 0);
    EXPECT_TRUE(adaptor.IsTextEmpty());
    // The getters with an output argument leave it untouched when the property is absent, so a
    // caller can preset its own default.
    Point2<float> kept{7, 8};
    adaptor.GetPosition(kept);
    adaptor.GetSize(kept);
    EXPECT_EQ(kept, (Point2<float>{7, 8}));
    std::uint32_t colour = 42;
    adaptor.GetBorderColor(colour);
    EXPECT_EQ(colour, 42u);
    EXPECT_EQ(vcw_CreatePlacement(adaptor), nullptr);
}

TEST(VcwPrsObjectAdaptor, ReadsCachedProperties) {
    Object o;
    o.Long("width", 30).Long("originalwidth", 40).Long("originalheight", 50);
    o.Add("outlinethickness", xtp_Quantity(std::int16_t{150}));
    o.Add("rastermosaic", xtp_Quantity(std::int16_t{6}));
    o.Add("text", xtp_Quantity("abc")).Add("Visible", xtp_Quantity(true));
    const vcw_prsObjectAdaptor adaptor(o.object);
    Point2<float> size;
    adaptor.GetSize(size);
    // The original size wins over the plain width of 30.
    EXPECT_EQ(size, (Point2<float>{40, 50}));
    // The property is stored in hundredths, so 150 reads as 1.5.
    EXPECT_FLOAT_EQ(adaptor.GetOutlineThickness(), 1.5f);
    EXPECT_EQ(adaptor.GetRasterValue(vcw_RasterValue::Mosaic), 6);
    EXPECT_FALSE(adaptor.IsTextEmpty());
    EXPECT_FALSE(adaptor.IsVisible()); // names compare exactly
}

// Each known name fills its own entry, whatever else the object holds, and only its exact
// spelling does: names that differ in case, a letter or a length fill none.
TEST(VcwPrsObjectAdaptor, FindsEachKeyByItsExactName) {
    using K = vcw_Key;
    const std::pair<const char*, vcw_Key> known[] = {
        {"xpos", K::XPos},
        {"ypos", K::YPos},
        {"width", K::Width},
        {"scale", K::Scale},
        {"text", K::Text},
        {"bold", K::Bold},
        {"org_xpos", K::OrgXPos},
        {"org_ypos", K::OrgYPos},
        {"coloreffectid", K::ColorEffectId},
        {"customcolortable", K::CustomColorTable},
        {"rasterhue", K::RasterHue},
        {"rasterhighintensitydetect", K::RasterHighIntensityDetect},
        {"vertflip", K::VertFlip},
        {"keepinframe", K::KeepInFrame},
    };
    // Near misses of real names: another case in the first or last letter, one letter missing,
    // added or swapped. A lookup that compares only length, a prefix or a hash would accept some
    // of them.
    const char* const strangers[] = {"Xpos",  "xpo",      "xposs",     "org_xpo", "rasterhu",
                                     "widht", "heights",  "boldd",     "_NEW",    "t",
                                     "texT",  "fliphorZ", "rasterhuE", "wpos"};
    Object o;
    std::int32_t value = 0;
    for (const auto& [name, key] : known)
        o.Long(name, ++value);
    for (const char* name : strangers)
        o.Long(name, -1);
    const vcw_prsObjectAdaptor adaptor(o.object);
    for (const auto& [name, key] : known) {
        const xtp_Property* entry = adaptor.GetEntry(key);
        ASSERT_NE(entry, nullptr) << name;
        // Catches a stranger that took the place of a known name, such as "Xpos" stored under
        // XPos. The count below would not notice that, since the entry is filled either way.
        EXPECT_EQ(entry->GetName(), name);
    }
    // Catches the opposite case, a stranger such as "heights" filling an entry that no known name
    // uses. The count would then exceed the 14 known names.
    int filled = 0;
    for (int k = 0; k < static_cast<int>(vcw_Key::Count); ++k)
        filled += adaptor.GetEntry(static_cast<vcw_Key>(k)) != nullptr;
    EXPECT_EQ(filled, static_cast<int>(std::size(known)));
}

TEST(VcwPlacementFactory, KindsFlipsAndSkew) {
    struct Case {
        std::int16_t type;
        bool exists, arc;
    };
    // Types 0, 3 and 4 make rectangles, 1 and 2 arcs, 5 and 7 nothing. The two negative values
    // have only their topmost bits set and must behave like type 0.
    for (const Case c :
         {Case{0, true, false}, Case{3, true, false}, Case{4, true, false}, Case{1, true, true},
          Case{2, true, true}, Case{5, false, false}, Case{7, false, false},
          Case{-0x8000, true, false}, Case{-0x4000, true, false}}) {
        Object o;
        o.Add("placementtype", xtp_Quantity(c.type));
        const auto placement = vcw_CreatePlacementForObject(o.object);
        ASSERT_EQ(placement != nullptr, c.exists) << c.type;
        if (placement) {
            EXPECT_EQ(placement->IsArc(), c.arc) << c.type;
        }
    }

    Object flipped;
    flipped.Long("width", 100).Long("height", 50).Add("fliphorz", xtp_Quantity(true));
    flipped.Add("placementtype", xtp_Quantity(std::int16_t{0}));
    flipped.Add("skewangle", xtp_Quantity(0.5f));
    const auto rectangle = vcw_CreatePlacementForObject(flipped.object);
    ASSERT_NE(rectangle, nullptr);
    // A horizontal flip moves the position to the right edge and negates the width: x = 0 of the
    // content maps to 100 and x = 1 to 100 - 100 = 0, so the same area is covered in mirror image.
    EXPECT_EQ(rectangle->GetPosition(), (Point2<float>{100, 0}));
    EXPECT_EQ(rectangle->GetValue1(), -100);
    EXPECT_EQ(rectangle->GetValue2(), 50);
    EXPECT_EQ(rectangle->GetValue4(), 0); // "canskew" is absent

    flipped.Add("canskew", xtp_Quantity(true));
    EXPECT_EQ(vcw_CreatePlacementForObject(flipped.object)->GetValue4(), 0.5f);
}

TEST(VcwPlacementBounds, TranslatesByThePosition) {
    Object o;
    o.Long("xpos", 1000).Long("ypos", 2000).Long("width", 100).Long("height", 50);
    o.Add("placementtype", xtp_Quantity(std::int16_t{0}));
    o.Add("rotationangle", xtp_Quantity(static_cast<float>(mat_HalfPi)));
    // The preset values must be overwritten. If the result were merged into them, left would stay
    // 1 instead of 1025.
    doc_RectF bounds{1, 2, 3, 4};
    ASSERT_TRUE(vcw_GetPlacementBounds(o.object, bounds));
    // The centre is (1050, 2025). After the quarter turn the rectangle is 50 wide and 100 high,
    // which gives 1025 to 1075 and 1975 to 2075.
    EXPECT_NEAR(bounds.left, 1025, 1e-2);
    EXPECT_NEAR(bounds.top, 1975, 1e-2);
    EXPECT_NEAR(bounds.right, 1075, 1e-2);
    EXPECT_NEAR(bounds.bottom, 2075, 1e-2);

    Object none;
    doc_RectF kept{1, 2, 3, 4};
    EXPECT_FALSE(vcw_GetPlacementBounds(none.object, kept));
    // On failure the caller's rectangle keeps its former content.
    EXPECT_EQ(kept, (doc_RectF{1, 2, 3, 4}));
}

// Rotated, skewed and flipped rectangles and both arc modes, drawn with the unit square's first
// corner marked, for a person to look at.
TEST(VcwPlacementPicture, WritesTheOutlines) {
    auto sheet = gfx_CairoDevice::CreateImage(500, 260);
    ASSERT_NE(sheet, nullptr);
    // Without a pen, the white rectangle covers the sheet and leaves no frame around it.
    sheet->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    sheet->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {255, 255, 255}});
    sheet->Rectangle({0, 0, 500, 260});
    // The shapes are built near (0, 0), and the translation is applied to their outline only when
    // drawing. A failing assertion in here leaves just the lambda, so the remaining shapes are
    // still drawn.
    auto draw = [&](vcw_Placement& placement, float x, float y, gfx_Color colour) {
        mat_Matrix2d at;
        at.SetTranslation(x, y);
        xtp_PolygonRgn outline;
        ASSERT_TRUE(placement.GetOutline(outline));
        outline.Transform(at);
        std::vector<gfx_Point> points;
        for (const auto& v : outline.GetVertices())
            points.push_back({static_cast<std::int32_t>(v.x), static_cast<std::int32_t>(v.y)});
        sheet->SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, colour});
        sheet->SelectBrush(gfx_Brush{gfx_BrushStyle::Null, colour});
        sheet->Polygon(points);
        // Marks where the content's corner (0, 0) ends up, which is the only way to tell a flipped
        // shape from an unflipped one with the same outline.
        auto corner = Map(placement, {0, 0});
        const gfx_Point c{static_cast<std::int32_t>(corner.x + x),
                          static_cast<std::int32_t>(corner.y + y)};
        sheet->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, colour});
        sheet->Rectangle({c.x - 2, c.y - 2, c.x + 3, c.y + 3});
    };
    struct Shape {
        float width, height, rotation, skew;
    };
    float x = 10;
    for (const Shape s : {Shape{60, 30, 0, 0}, Shape{60, 30, 0.5f, 0}, Shape{60, 30, 0, 0.4f},
                          Shape{-60, 30, 0, 0}, Shape{60, -30, 0.5f, 0}}) {
        vcw_RectanglePlacement placement{mat_Matrix2d{}};
        placement.SetSize(s.width, s.height);
        placement.SetRotation(s.rotation);
        placement.SetSkew(s.skew);
        // A negative width or height extends to the left or upwards from the position, so the
        // start is moved by 60 or 30 to keep the shape within its own 75-unit column and row.
        draw(placement, s.width < 0 ? x + 60 : x, s.height < 0 ? 75 : 45, {0, 0, 200});
        x += 75;
    }
    for (const int mode : {1, 2}) {
        vcw_ArcPlacement arc{mat_Matrix2d{}, mode};
        arc.SetMiddleAngle(static_cast<float>(mat_HalfPi));
        arc.SetSweep(kPi * 0.75f);
        arc.SetValue3(30);
        arc.SetValue4(55);
        draw(arc, mode == 1 ? 100.0f : 330.0f, 190.0f, {200, 0, 0});
    }
    // The file is overall the only output of the test; nothing checks how the shapes look, only
    // that they could be built and the picture written.
    EXPECT_TRUE(sheet->WritePng(std::string(QN_VIEW_TEST_OUTPUT) + "/placements.png"));
}

} // namespace
