/*
 * Checks how a context turns its settings into a list of styles, and what those styles do to an
 * outline, its metrics and the stroke width. Setters only mark the list as dirty; the first use,
 * such as ApplyStyles or RetreatStyles, builds it. Single styles are then applied directly to
 * small squares whose results can be worked out by hand. The last tests walk a text with
 * gly_CharContextItorSimpleText, where the step from one character to the next also moves the
 * cycling styles.
 */
#include "text/gly/context.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

#include <gtest/gtest.h>

#include "core/gel/vectorpath.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/cutout.h"
#include "text/gly/metrics.h"
#include "text/gly/style.h"
#include "text/tests/gly_testdoubles.h"

namespace {

// Multiplying by it turns degrees into radians, dividing turns radians back into degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

// For height 100 the cell is 50 wide, the ink box is {2, 2, 48, 98}, ABC is 2, 46, 2 and the
// baseline lies at y = 75.
gly_Metrics Cell(std::int32_t height) {
    gly_Metrics m;
    m.SetCellBox({0, 0, height / 2, height});
    m.SetInkBox({2, 2, height / 2 - 2, height - 2});
    m.SetABC(gly_Metrics::ComputeABC(m.GetInkBox(), m.GetCellBox()));
    m.SetAscent(height * 3 / 4);
    return m;
}

// The vectors hold addresses, so comparing two of them relies on each type having one type_info
// object in the program. The dereference makes typeid report the style's dynamic type.
std::vector<const std::type_info*> StyleTypes(const gly_Context& context) {
    std::vector<const std::type_info*> types;
    for (const auto& style : context.GetStyles())
        types.push_back(&typeid(*style));
    return types;
}

// The style list of a context, built by one use.
std::vector<const std::type_info*> Built(gly_Context& context) {
    // Called for its side effect: it brings a dirty list up to date, while GetStyles alone returns
    // the list as it stands.
    context.RetreatStyles();
    return StyleTypes(context);
}

} // namespace

TEST(GlyContext, DefaultContextChangesNothing) {
    gly_Context context;
    gel_Win32VectorPath path = gly_test::Square(0, 0, 10);
    const auto points = path.GetPoints();
    gly_Metrics metrics = Cell(20);
    float stroke = 1.0f;
    context.ApplyStyles(&path, &metrics, stroke);
    EXPECT_TRUE(context.GetStyles().empty());
    // An empty list can still be up to date, so being dirty is tracked apart from having no
    // styles.
    EXPECT_FALSE(context.IsStyleDirty());
    EXPECT_EQ(path.GetPoints(), points);
    EXPECT_EQ(metrics.GetInkBox(), Cell(20).GetInkBox());
    EXPECT_EQ(stroke, 1.0f);
}

TEST(GlyContext, BuildsStylesInTheFixedOrder) {
    // A repository that finds nothing is enough, because only the types and their order are
    // compared and no style is applied.
    gly_test::TestRepository repository(nullptr);
    gly_Context context;
    context.SetItalic(true);
    context.SetCutout(true);
    context.SetHorizontalScale(1.5);
    context.SetVerticalScale(0.5);
    context.SetFlipHorizontally(true);
    context.SetWacky(true);
    context.SetTilted(true);
    context.SetRotationAngle(0.3);
    context.SetSkewValue(0.2);
    context.SetCookieCutterIds({4});
    context.SetStaggered(true);
    context.SetExtraLetterSpacing(10);
    context.SetExtraLineSpacing(20);
    context.SetBold(true);
    context.SetOutlineThickness(2.0f);
    context.SetMultiOutline(3, 1);
    // Sixteen settings give fifteen styles: the two scales share one gly_StyleScale, while tilting
    // and the rotation angle each add a gly_StyleRotation of their own.
    const std::vector<const std::type_info*> expected = {
        &typeid(gly_StyleItalic),        &typeid(gly_StyleCutoutRectangle),
        &typeid(gly_StyleScale),         &typeid(gly_StyleFlipHorz),
        &typeid(gly_StyleWacky),         &typeid(gly_StyleRotation),
        &typeid(gly_StyleRotation),      &typeid(gly_StyleSkew),
        &typeid(gly_StyleCookieCutter),  &typeid(gly_StyleStaggered),
        &typeid(gly_StyleExtraSpace),    &typeid(gly_StyleExtraLineSpace),
        &typeid(gly_StyleBold),          &typeid(gly_StyleOutlineThickness),
        &typeid(gly_StyleMultiOutlineFx)};
    EXPECT_EQ(Built(context), expected);
}

TEST(GlyContext, ScaleStyleNeedsBothScales) {
    gly_Context context;
    context.SetHorizontalScale(1.5);
    EXPECT_TRUE(Built(context).empty());
    // The list was already built once, so this setter also has to mark it dirty again for the
    // scale to show up.
    context.SetVerticalScale(0.5);
    EXPECT_EQ(Built(context), (std::vector<const std::type_info*>{&typeid(gly_StyleScale)}));
}

TEST(GlyContext, CopyBuildsItsOwnList) {
    auto original = std::make_unique<gly_Context>();
    original->SetBold(true);
    original->RetreatStyles();
    ASSERT_EQ(original->GetStyles().size(), 1u);
    gly_Context copy(*original);
    EXPECT_TRUE(copy.IsStyleDirty());
    EXPECT_TRUE(copy.GetStyles().empty());
    // The original goes away before the copy builds its list, so the copy cannot lean on styles
    // owned by the original.
    original.reset();
    copy.RetreatStyles();
    ASSERT_EQ(copy.GetStyles().size(), 1u);
    EXPECT_EQ(typeid(*copy.GetStyles().front()), typeid(gly_StyleBold));
}

// For a cell height of 20 the widening would be 20 * 0.035 = 0.7, which is raised to 1. The ink
// box {2, 2, 8, 18} grows by 1 on each side, the stroke goes from 1 to 2, and A and C give up what
// B gains, so the advance stays 10.
TEST(GlyStyle, BoldWidensPenAndInkByAtLeastOne) {
    gly_StyleBold bold(0.035f);
    gel_Win32VectorPath path = gly_test::Square(2, 2, 6);
    gly_Metrics metrics = Cell(20);
    float stroke = 1.0f;
    bold.Apply(&path, &metrics, stroke);
    EXPECT_EQ(metrics.GetInkBox(), (doc_RectI{1, 1, 9, 19}));
    EXPECT_EQ(metrics.GetABC(), (gly_ABC{1, 8, 1}));
    EXPECT_EQ(stroke, 2.0f);
    EXPECT_EQ(path.GetPoints(), gly_test::Square(2, 2, 6).GetPoints()) << "the outline stays";
}

TEST(GlyStyle, ItalicSlantsAboutTheBaselineStart) {
    gly_StyleItalic italic(-17 * kDegree);
    gel_Win32VectorPath path = gly_test::Square(0, 0, 10);
    gly_Metrics metrics = Cell(100); // baseline start (0, 75)
    float stroke = 1;
    italic.Apply(&path, &metrics, stroke);
    // The corner lies 75 above the baseline start. Its offset of -75 keeps its length but leans by
    // 17 degrees, which puts the point near (21.9, 3.3).
    const Point2<float> top = path.GetPoints()[0]; // was (0, 0)
    EXPECT_NEAR(top.x, std::sin(-17 * kDegree) * -75, 1e-3);
    EXPECT_NEAR(top.y, 75 + std::cos(-17 * kDegree) * -75, 1e-3);
    // The ink box is taken from the slanted outline, not from the box Cell set. The corner (0, 10)
    // is 65 above the baseline and shifts by 65 * sin 17°, about 19.0.
    EXPECT_EQ(metrics.GetInkBox().left, 19); // the bottom-left corner moves least
    EXPECT_EQ(metrics.GetCellBox(), Cell(100).GetCellBox());
}

// An empty outline marks a space. Turning its cell would change the advance although there is
// nothing to draw.
TEST(GlyStyle, SpaceOutlineIsLeftAloneByTransformStyles) {
    gly_StyleRotation rotation(0.5);
    gel_Win32VectorPath empty;
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 30, 100});
    float stroke = 1;
    rotation.Apply(&empty, &metrics, stroke);
    EXPECT_EQ(metrics.GetCellBox(), (doc_RectI{0, 0, 30, 100}));
}

TEST(GlyCharContextItor, StaggeredCyclesBackwardsFromTheLastValue) {
    gly_Context context;
    context.SetStaggered(true);
    gly_CharContextItorSimpleText walk("abc", context);
    std::vector<double> offsets;
    for (; !walk.IsDone(); walk.Next()) {
        // Path and metrics are new for each character, since styles change them in place. Only the
        // style's position in its cycle carries over.
        gel_Win32VectorPath path = gly_test::Square(10, 10, 50);
        gly_Metrics metrics = Cell(100);
        float stroke = 1;
        walk.GetCharContext()->GetContext().ApplyStyles(&path, &metrics, stroke);
        // The shift is read as a fraction of the cell height of 100: for 'b' the corner moves from
        // y = 10 to 20, giving 0.1.
        offsets.push_back((path.GetPoints()[0].y - 10) / 100.0);
    }
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_NEAR(offsets[0], 0.0, 1e-6);
    EXPECT_NEAR(offsets[1], 0.1, 1e-6);
    EXPECT_NEAR(offsets[2], 0.0, 1e-6);
}

TEST(GlyCharContextItor, WackyTurnsThroughItsAnglesBackwards) {
    gly_Context context;
    context.SetWacky(true);
    gly_CharContextItorSimpleText walk("abcde", context);
    std::vector<double> degrees;
    for (; !walk.IsDone(); walk.Next()) {
        gel_Win32VectorPath path;
        // A level line starts at 0 degrees, so its direction after the styles is exactly the angle
        // they turned it by.
        const Point2<float> points[] = {{0, 50}, {100, 50}};
        const std::uint8_t types[] = {6, 2};
        path.SetData(points, types);
        gly_Metrics metrics = Cell(100);
        metrics.SetInkBox({0, 50, 100, 50});
        float stroke = 1;
        walk.GetCharContext()->GetContext().ApplyStyles(&path, &metrics, stroke);
        const auto& p = path.GetPoints();
        degrees.push_back(std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) / kDegree);
    }
    const double expected[] = {0, 12, -11, 12, -24};
    ASSERT_EQ(degrees.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(degrees[i], expected[i], 1e-3) << i;
}

// Leaving the text at either end finishes the walk instead of wrapping round, and SetIndex makes a
// finished walk usable again.
TEST(GlyCharContextItor, StepsPastEitherEndFinishTheWalk) {
    gly_Context context;
    context.SetStaggered(true);
    gly_CharContextItorSimpleText walk("ab", context);
    ASSERT_FALSE(walk.IsDone());
    EXPECT_EQ(walk.GetCharContext()->GetCharacter(), 'a');
    EXPECT_EQ(walk.GetCharContext()->GetNextCharacter(), 'b');
    EXPECT_TRUE(walk.GetCharContext()->HasNextCharacter());
    walk.Previous();
    EXPECT_TRUE(walk.IsDone());

    walk.SetIndex(1);
    EXPECT_FALSE(walk.GetCharContext()->HasNextCharacter());
    EXPECT_EQ(walk.GetCharContext()->GetNextCharacter(), 0);
    // Staggering is the only setting, so it is the front style. The pointer is read again after
    // Next, which relies on the step not rebuilding the list.
    auto* staggered = dynamic_cast<gly_StyleStaggered*>(
        walk.GetCharContext()->GetContext().GetStyles().front().get());
    ASSERT_NE(staggered, nullptr);
    const double value = staggered->GetValue();
    walk.Next();
    EXPECT_TRUE(walk.IsDone());
    EXPECT_EQ(staggered->GetValue(), value) << "no style moved";

    // An empty text is finished from the start, so a loop on IsDone does not ask for a character
    // context that has no character.
    gly_CharContextItorSimpleText empty("", context);
    EXPECT_TRUE(empty.IsDone());
    EXPECT_EQ(empty.GetCount(), 0u);
}
