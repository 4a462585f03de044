/*
 * Runs the visitors over primitive trees and checks what they draw, count, measure, remap, find or
 * copy. Drawing tests send a render visitor to a recording target and compare the list of calls,
 * or put a scaling transform between the visitor and a device to see how large a bitmap is
 * decoded. Element builds the move, line and curve sample with a record that several tests share,
 * and its colour pairs index kTable. The last test renders real pixels twice, with and without
 * bitmap reduction, and compares them.
 */
#include "core/gel/visitor.h"

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/bitmap.h"
#include "core/img/imagefile.h"
#include "core/mat/transform.h"
#include "core/rta/gditarget.h"
#include "core/rta/proxies.h"
#include "core/rta/recordingtarget.h"
#include "gel_describe.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/codec.h"
#include "testdata/photo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using ::testing::ElementsAre;

namespace {

// An element drawn in document units: move, line, curve, with a record of the given flags.
std::unique_ptr<gel_GraphicElement> Element(std::uint8_t fill, std::uint8_t stroke) {
    gel_pcBuilder builder;
    EXPECT_EQ(
        builder.AddPrimitive(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{0, 0}})),
        gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPrimitive(
                  std::make_unique<gel_pcLineTo>(std::vector<Point2<float>>{{10, 0}, {10, 10}})),
              gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPrimitive(std::make_unique<gel_pcBezierTo>(
                  std::vector<Point2<float>>{{20, -5}, {-8, 30}, {0, 0}})),
              gel_BuildResult::Done);
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 3;
    record->fill = fill;
    record->stroke = stroke;
    // A pair holds the fill index and then the stroke index, so set 0 fills with kTable[1], which
    // is 20,20,20, and strokes with kTable[2], which is 30,30,30.
    record->colors = {{1, 2}, {0, 1}};
    element->SetRecord(std::move(record));
    return element;
}

const std::vector<typ_RGBA> kTable{{10, 10, 10, 255}, {20, 20, 20, 255}, {30, 30, 30, 255}};

} // namespace

TEST(GelRenderVisitor, DrawsAFilledElementAsOnePath) {
    rta_RecordingTarget target;
    target.SetColorTable(&kTable);
    // Clears what setting up the target may have recorded, so that the comparison covers the
    // visitor's calls alone.
    target.ClearCalls();
    // With the fill flag set, the figure is bracketed by BeginPath and EndPath and painted in one
    // step. The unfilled case in the next test sends the same move, line and curve without a
    // bracket.
    const auto element = Element(1, 1);
    gel_RenderVisitor visitor(target);
    visitor.VisitElement(*element);
    EXPECT_THAT(target.GetCalls(),
                ElementsAre("SetPenWidth 3", "SetPenColor 30,30,30,255", "BeginPath",
                            "SetFillColor 20,20,20,255", "MoveTo 0,0", "PolylineTo 10,0 10,10",
                            "PolyBezierTo 20,-5 -8,30 0,0", "EndPath", "StrokeAndFillPath"));
}

TEST(GelRenderVisitor, SetsTransparentColoursForClearFlags) {
    rta_RecordingTarget target;
    target.SetColorTable(&kTable);
    const auto element = Element(0, 0);
    gel_RenderVisitor visitor(target);
    struct SetCase {
        std::size_t colorSet;
        std::uint8_t stroke;
        const char* pen;
    };
    // A colour set the record lacks uses the pair (0, 0).
    constexpr SetCase kCases[] = {{0, 0, "SetPenColor 0,0,0,0"},
                                  {1, 1, "SetPenColor 20,20,20,255"},
                                  {7, 1, "SetPenColor 10,10,10,255"}};
    // Set 0 is tried with the stroke flag clear, which makes the pen transparent whatever the pair
    // says. Set 1 is (0,1), so the pen takes kTable[1], and the missing set 7 falls back to index
    // 0.
    for (const SetCase& c : kCases) {
        SCOPED_TRACE(c.colorSet);
        target.ClearCalls();
        // The record is changed in place, so the one visitor must read the flags anew at each
        // visit.
        element->GetRecord()->stroke = c.stroke;
        visitor.SetColorSet(c.colorSet);
        visitor.VisitElement(*element);
        EXPECT_THAT(target.GetCalls(),
                    ElementsAre("SetPenWidth 3", c.pen, "SetFillColor 0,0,0,0", "MoveTo 0,0",
                                "PolylineTo 10,0 10,10", "PolyBezierTo 20,-5 -8,30 0,0"));
    }
}

TEST(GelRenderVisitor, ReplaysPathsFillModesAndBitmaps) {
    rta_RecordingTarget target;
    gel_RenderVisitor visitor(target);
    gel_Win32VectorPath path;
    path.SetData(std::vector<Point2<float>>{{1, 1}, {2, 2}},
                 std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtLineTo});
    gel_pcComplex list;
    list.Add(std::make_unique<gel_pcGdiPath>(path));
    // The runs consume the points in order: one for the move, two for the polyline and three for
    // the curve. That leaves one point for a final run that asks for five, and the run is dropped
    // whole. The trailing 1 is the fill mode, set before the path is drawn.
    list.Add(std::make_unique<gel_pcCompactPath>(
        std::vector<Point2<float>>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {9, 9}},
        std::vector<gel_CompactRun>{{gel_CompactRun::Kind::MoveTo, 1},
                                    {gel_CompactRun::Kind::Polyline, 2},
                                    {gel_CompactRun::Kind::PolyBezier, 3},
                                    {gel_CompactRun::Kind::Polyline, 5}},
        1));
    list.Add(std::make_unique<gel_pcPolyFillMode>(0));
    list.Add(std::make_unique<gel_pcBitBlt>(
        img_ImageFile::FromMemory(imk_Encode(imk_Bitmap(2, 1), {imk_Format::Png, 24}))));
    // A bitmap without image data must draw nothing, so a single DrawBitmap is expected for the
    // two bitmap primitives.
    list.Add(std::make_unique<gel_pcBitBlt>(std::make_unique<img_ImageFile>()));
    list.Accept(visitor);
    EXPECT_THAT(target.GetCalls(),
                ElementsAre("PolyDraw 6:1,1 2:2,2", "MoveTo 1,1", "LineTo 2,2", "LineTo 1,1",
                            "SetPolyFillMode 1", "MoveTo 0,0", "PolylineTo 1,0 2,0",
                            "PolyBezierTo 3,1 4,1 5,0", "SetPolyFillMode 0", "DrawBitmap bitmap1"));
}

TEST(GelVisitors, CountAndMeasureEveryPrimitive) {
    const auto element = Element(1, 1);
    gel_visCounter counter;
    element->Accept(counter);
    // The enclosing group is not counted, and a line primitive with two points counts as one line.
    EXPECT_EQ(counter.GetTotal(), 3u);
    EXPECT_EQ(counter.GetLineToCount(), 1u);

    doc_RectF bounds;
    ASSERT_TRUE(element->GetBounds(bounds));
    // The curve's control points lie outside the curve and still count.
    EXPECT_EQ(bounds, (doc_RectF{-8, -5, 20, 30}));

    gel_GraphicElement empty;
    doc_RectF untouched{1, 2, 3, 4};
    // When there is nothing to measure the result is false and the caller's rectangle keeps its
    // values. A group without children counts as nothing too.
    EXPECT_FALSE(empty.GetBounds(untouched));
    EXPECT_EQ(untouched, (doc_RectF{1, 2, 3, 4}));
    empty.SetPrimitives(std::make_unique<gel_pcComplex>());
    EXPECT_FALSE(empty.GetBounds(untouched));
}

TEST(GelGeRemapper, FitsPointsAndPenWidthIntoTheTarget) {
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::make_unique<gel_pcLineTo>(
        std::vector<Point2<float>>{{0, 0}, {10, 10}, {10, 10}, {50, 100}, {0, 0}}));
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 10;
    element->SetRecord(std::move(record));
    element->SetFlags(1);

    // Twice the size, away from the origin: the pen width doubles.
    gel_geRemapper remapper({0, 0, 300, 400}, {1000, 2000, 1600, 2800});
    element->Accept(remapper);
    EXPECT_EQ(GelDescribe(element->GetPrimitives()), "l(1000,2000 1020,2020 1100,2200 1000,2000)");
    EXPECT_EQ(element->GetRecord()->penWidth, 20);
    EXPECT_EQ(element->GetFlags(), 0);

    // A source without extent keeps the width.
    gel_geRemapper flat({5, 5, 5, 5}, {0, 0, 10, 10});
    element->Accept(flat);
    EXPECT_EQ(element->GetRecord()->penWidth, 20);
}

TEST(GelGraphicElement, ClonesDeeplyAndHandsBackReplacedParts) {
    const auto element = Element(1, 0);
    // Although built from a null image, this primitive still offers an image file, which the
    // finder must return from the copy.
    element->GetPrimitives()->Add(std::make_unique<gel_pcBitBlt>(nullptr));
    const std::unique_ptr<gel_GraphicElement> copy = element->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GelDescribe(copy->GetPrimitives()), GelDescribe(element->GetPrimitives()));
    EXPECT_NE(copy->GetPrimitives(), element->GetPrimitives());
    EXPECT_EQ(*copy->GetRecord(), *element->GetRecord());

    gel_GetRasterImageData finder;
    const img_ImageFile* image = finder.Run(*copy);
    ASSERT_NE(image, nullptr);
    const auto* group = copy->GetPrimitives()->AsComplex();
    ASSERT_NE(group, nullptr);
    // The pointer must be the one inside the copy's own tree. It is borrowed, so it is valid only
    // as long as that primitive lives.
    EXPECT_EQ(image,
              &static_cast<const gel_pcBitBlt&>(*group->GetChildren().back()).GetImageFile());
    EXPECT_EQ(finder.Run(*std::make_unique<gel_GraphicElement>()), nullptr);

    // The setter gives ownership of the old tree back to the caller: the move, line and curve plus
    // the bitmap added above make four.
    const std::unique_ptr<gel_PrimitiveCommand> old = copy->SetPrimitives(nullptr);
    EXPECT_EQ(old->GetCount(), 4u);
    EXPECT_EQ(copy->SetRecord(nullptr)->penWidth, 3);
    EXPECT_EQ(copy->GetRecord(), nullptr);
}

namespace {

// Keeps the size of every bitmap that reaches it and the device size it would be drawn at.
class BitmapSizes : public rta_RecordingTarget {
public:
    void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew, double& scaleX,
                               double& scaleY, Point2<float>& centre) override {
        decoded = bitmap.GetSize();
        // The product is cut to whole pixels and keeps its sign, so a mirrored picture has a
        // negative width.
        shown = {static_cast<std::int32_t>(decoded.width * scaleX),
                 static_cast<std::int32_t>(decoded.height * scaleY)};
        rta_RecordingTarget::DrawBitmapTransformed(bitmap, rotation, skew, scaleX, scaleY, centre);
    }

    imk_Size decoded;
    imk_Size shown;
};

std::unique_ptr<gel_pcBitBlt> Picture(imk_Format format) {
    // The photograph is made once and encoded anew for each call, so the cases start from the same
    // pixels.
    static const imk_Bitmap photo = testdata::MakePhotograph(480, 360);
    return std::make_unique<gel_pcBitBlt>(
        img_ImageFile::FromMemory(imk_Encode(photo, {format, 24, 90})));
}

} // namespace

// Pictures shown at half their size or less on screen are decoded smaller; at larger sizes, and
// whenever the drawing is not for the screen, they are decoded whole. Either way the device
// draws them at the same size.
TEST(GelRenderVisitor, DecodesPicturesAtTheSizeShownOnScreen) {
    struct Case {
        const char* name;
        imk_Format format;
        double scale;
        bool reduce;
        imk_Size decoded;
    };
    // A tenth of 480 by 360 is 48 by 36. The decoded sizes stay above that: 160 by 120 is a third
    // for Png, and 60 by 45 is an eighth for Jpeg. The mirrored row shows that the choice goes by
    // the magnitude of the scale and not its sign.
    constexpr Case kCases[] = {
        {"Png whole size", imk_Format::Png, 1.0, true, {480, 360}},
        {"Png a little smaller", imk_Format::Png, 0.6, true, {480, 360}},
        {"Png a tenth", imk_Format::Png, 0.1, true, {160, 120}},
        {"Png a tenth, printed", imk_Format::Png, 0.1, false, {480, 360}},
        {"Jpeg half", imk_Format::Jpeg, 0.5, true, {240, 180}},
        {"Jpeg a tenth", imk_Format::Jpeg, 0.1, true, {60, 45}},
        {"Jpeg a tenth, printed", imk_Format::Jpeg, 0.1, false, {480, 360}},
        {"Jpeg a tenth, mirrored", imk_Format::Jpeg, -0.1, true, {60, 45}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BitmapSizes device;
        rta_rtTransform zoom;
        mat_Matrix2d matrix;
        matrix.SetScale(c.scale, std::abs(c.scale));
        zoom.PushTransform(&matrix);
        zoom.SetTarget(&device);
        gel_RenderVisitor visitor(zoom);
        visitor.SetReduceBitmaps(c.reduce);
        Picture(c.format)->Accept(visitor);
        EXPECT_EQ(device.decoded, c.decoded);
        // The drawing scale has to make up for a reduced decode: a Jpeg decoded 60 wide must be
        // drawn at 0.8 to cover the same 48 pixels that the whole picture covers at 0.1.
        EXPECT_EQ(device.shown.width, static_cast<std::int32_t>(480 * c.scale));
        EXPECT_EQ(device.shown.height, static_cast<std::int32_t>(360 * std::abs(c.scale)));
        // The device is a local object, so the transform lets go of it before the two are
        // destroyed.
        zoom.DetachTarget();
    }
}

// What the screen shows from a reduced decode stays within a few levels of what the whole
// picture gives.
TEST(GelRenderVisitor, ReducedPicturesLookLikeWholeOnes) {
    for (const imk_Format format : {imk_Format::Png, imk_Format::Jpeg}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<std::uint8_t> pixels[2];
        for (const bool reduce : {false, true}) {
            // At a scale of 0.125 the 480 by 360 picture covers exactly 60 by 45 pixels, so it
            // fills the image and leaves no background to water down the average.
            const auto image = gfx_CairoDevice::CreateImage(60, 45);
            rta_rtGDI device(image.get());
            rta_rtTransform zoom;
            mat_Matrix2d matrix;
            matrix.SetScale(0.125, 0.125);
            zoom.PushTransform(&matrix);
            zoom.SetTarget(&device);
            gel_RenderVisitor visitor(zoom);
            visitor.SetReduceBitmaps(reduce);
            Picture(format)->Accept(visitor);
            zoom.DetachTarget();
            // The flag serves as the index: pixels[0] holds the whole decode and pixels[1] the
            // reduced one.
            pixels[reduce] = image->ReadRgba();
        }
        ASSERT_EQ(pixels[0].size(), pixels[1].size());
        int largest = 0;
        double total = 0;
        for (std::size_t i = 0; i < pixels[0].size(); ++i) {
            const int difference = std::abs(pixels[0][i] - pixels[1][i]);
            largest = std::max(largest, difference);
            total += difference;
        }
        // Two limits work together: no single channel value may differ by more than 6, and the
        // average difference may not exceed 1, which catches a slight shift across the whole
        // picture.
        EXPECT_LE(largest, 6);
        EXPECT_LE(total / static_cast<double>(pixels[0].size()), 1.0);
    }
}
