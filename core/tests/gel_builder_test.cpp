/*
 * Feeds points, fill modes and whole paths to the primitive builder and compares the outcome as
 * text made by GelDescribe. A kind is opened with Begin, filled, and closed by End or by the next
 * Begin; Finish or GetResult then hands over what was built and leaves the builder empty. A single
 * primitive comes out as itself, several come out inside c[...].
 */
#include "core/gel/builder.h"

#include "core/gel/primitives.h"
#include "core/gel/vectorpath.h"
#include "core/img/imagefile.h"
#include "core/rta/rendertarget.h"
#include "gel_describe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr Point2<float> P1{1, 1};
constexpr Point2<float> P2{2, 2};
constexpr Point2<float> P3{3, 3};

void Add(gel_pcBuilder& builder, std::uint8_t kind, std::vector<Point2<float>> points) {
    ASSERT_EQ(builder.Begin(kind), gel_BuildResult::Done);
    ASSERT_EQ(builder.AddPoints(points), gel_BuildResult::Done);
    ASSERT_EQ(builder.End(), gel_BuildResult::Done);
}

// The two vectors run in parallel, one type byte for each point. No kind is open when AddPath is
// called, and the text is made before the temporary result is destroyed.
std::string Replayed(std::vector<Point2<float>> points, std::vector<std::uint8_t> types) {
    gel_Win32VectorPath path;
    path.SetData(points, types);
    gel_pcBuilder builder;
    EXPECT_EQ(builder.AddPath(path), gel_BuildResult::Done);
    return GelDescribe(builder.Finish().get());
}

} // namespace

TEST(GelPcBuilder, ContinuesThePrimitiveOfTheKindAlreadyOpen) {
    gel_pcBuilder builder;
    Add(builder, 'l', {P1, P2});
    Add(builder, 'l', {P3});
    EXPECT_EQ(GelDescribe(builder.Finish().get()), "l(1,1 2,2 3,3)");

    // A line collects its points, but a move keeps only the last of all four, here 2,2. Nothing of
    // the earlier line appears, because Finish emptied the builder.
    Add(builder, 'm', {P1, P2});
    Add(builder, 'm', {P3, P2});
    EXPECT_EQ(GelDescribe(builder.Finish().get()), "m(2,2)");
}

TEST(GelPcBuilder, GroupsPrimitivesOfDifferentKindsInOrder) {
    gel_pcBuilder builder;
    Add(builder, 'm', {P1});
    Add(builder, 'l', {P2});
    Add(builder, 'z', {P1, P2, P3});
    // The fill mode is not ended explicitly; the Begin inside the next Add closes it.
    ASSERT_EQ(builder.Begin('f'), gel_BuildResult::Done);
    ASSERT_EQ(builder.AddPolyFillMode(1), gel_BuildResult::Done);
    Add(builder, 'l', {P3});
    const std::unique_ptr<gel_PrimitiveCommand> list = builder.GetResult();
    EXPECT_EQ(GelDescribe(list.get()), "c[m(1,1) l(2,2) z(1,1 2,2 3,3) f(1) l(3,3)]");
    EXPECT_EQ(list->GetCount(), 5u);
    // The first GetResult gave the list away, so there is nothing left to return.
    EXPECT_EQ(builder.GetResult(), nullptr);
}

TEST(GelPcBuilder, AnswersWhatItDoesNotAccept) {
    gel_pcBuilder builder;
    EXPECT_EQ(builder.AddPoints(std::vector{P1}), gel_BuildResult::NotAccepted);
    ASSERT_EQ(builder.Begin('m'), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPoints({}), gel_BuildResult::BadArgument);
    EXPECT_EQ(builder.AddPoints(std::vector{P1}), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPolyFillMode(0), gel_BuildResult::NotAccepted);
    EXPECT_EQ(builder.AddBitmap(std::make_unique<img_ImageFile>()), gel_BuildResult::NotAccepted);
    EXPECT_EQ(builder.AddPrimitive(std::make_unique<gel_pcLineTo>()), gel_BuildResult::NotAccepted);
    EXPECT_EQ(builder.AddPath(gel_Win32VectorPath()), gel_BuildResult::NotAccepted);
    // An unknown kind is refused, but it still closes the open move, so the point offered next has
    // nowhere to go.
    EXPECT_EQ(builder.Begin('x'), gel_BuildResult::BadArgument);
    EXPECT_EQ(builder.AddPoints(std::vector{P2}), gel_BuildResult::NotAccepted);
    ASSERT_EQ(builder.Begin('l'), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPoints({}), gel_BuildResult::BadArgument);
    // The move closed by the unknown kind is kept; the line without points is dropped.
    EXPECT_EQ(GelDescribe(builder.Finish().get()), "m(1,1)");
}

TEST(GelPcBuilder, FinishDiscardsOnRequestAndEmptiesTheList) {
    gel_pcBuilder builder;
    EXPECT_EQ(builder.Finish(), nullptr);
    Add(builder, 'l', {P1});
    // Null is refused after a line built from points, yet accepted below after a primitive handed
    // in whole.
    ASSERT_EQ(builder.AddPrimitive(nullptr), gel_BuildResult::NotAccepted);
    EXPECT_EQ(builder.Finish(true), nullptr);
    EXPECT_EQ(builder.Finish(), nullptr);
    ASSERT_EQ(builder.AddPrimitive(std::make_unique<gel_pcPolyFillMode>(0)), gel_BuildResult::Done);
    ASSERT_EQ(builder.AddPrimitive(nullptr), gel_BuildResult::Done);
    EXPECT_EQ(GelDescribe(builder.Finish().get()), "f(0)");
}

TEST(GelPcBuilder, AddPathClosesEveryFigureWithALineToItsStart) {
    constexpr std::uint8_t M = rta_PtMoveTo, L = rta_PtLineTo, B = rta_PtBezierTo,
                           C = rta_PtCloseFigure;
    EXPECT_EQ(Replayed({P1, P2, P3}, {M, L, L}), "c[m(1,1) l(2,2 3,3 1,1)]");
    // The close flag adds the line back to 1,1 at once. The second figure already ends at its
    // start, 3,3, and still gets the closing line, hence 3,3 twice.
    EXPECT_EQ(Replayed({P1, P2, P3, P2, P3}, {M, L | C, M, L, L}),
              "c[m(1,1) l(2,2 1,1) m(3,3) l(2,2 3,3 3,3)]");
    // The close flag on a curve's end point, as devices report it; then a curve cut short.
    EXPECT_EQ(Replayed({P1, P2, P3, P2, P1, P2}, {M, B, B, B | C, M, B}),
              "c[m(1,1) z(2,2 3,3 2,2) l(1,1) m(1,1) l(1,1)]");
    // Unknown type bytes are passed over.
    EXPECT_EQ(Replayed({P1, P2, P3}, {M, 9, L}), "c[m(1,1) l(3,3 1,1)]");
    // An empty path leaves no primitive at all, not an empty group.
    EXPECT_EQ(Replayed({}, {}), "null");
}

TEST(GelPcBuilder, AddPathJoinsWhatWasBuiltBefore) {
    gel_pcBuilder builder;
    Add(builder, 'l', {P3});
    // AddPath is also accepted while kind 'c' is open. Its primitives join the earlier line in one
    // flat list instead of forming a nested group.
    ASSERT_EQ(builder.Begin('c'), gel_BuildResult::Done);
    gel_Win32VectorPath path;
    path.SetData(std::vector{P1, P2}, std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtLineTo});
    ASSERT_EQ(builder.AddPath(path), gel_BuildResult::Done);
    EXPECT_EQ(GelDescribe(builder.Finish().get()), "c[l(3,3) m(1,1) l(2,2 1,1)]");
}
