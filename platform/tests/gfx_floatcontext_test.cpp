/*
 * Draws small shapes through a gfx_FloatContext onto a cairo image and judges the result by
 * reading pixels back from the device, where untouched pixels are expected to be white. Clips and
 * visibility are also queried directly on the context. A context is made from a device, so a test
 * that needs a blank picture replaces the device first and then the context. The last test
 * compares whole pictures instead of single pixels, drawing one shape by two routes and requiring
 * equal bytes.
 */
#include "platform/gfx/floatcontext.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/recordingdevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

constexpr gfx_Argb kRed = 0xFFFF0000;

// The last two numbers are a width and a height, not a far corner: Rect(20, 20, 20, 20) ends at
// 40.
gfx_PathF Rect(float x, float y, float w, float h, gfx_FillMode mode = gfx_FillMode::Alternate) {
    gfx_PathF path(mode);
    path.AddRectangle({x, y, w, h});
    return path;
}

class GfxFloatContext : public ::testing::Test {
protected:
    // The fatal assertion keeps a test body from running with a null context.
    void SetUp() override {
        device = gfx_CairoDevice::CreateImage(60, 60);
        context = gfx_FloatContext::Create(*device);
        ASSERT_TRUE(context);
    }
    gfx_Pixel At(int x, int y) const { return device->GetPixel(x, y); }

    // Declared before the context so that it is destroyed after it, since members go in reverse
    // order.
    std::unique_ptr<gfx_CairoDevice> device;
    std::unique_ptr<gfx_FloatContext> context;
};

} // namespace

TEST(GfxFloatContextCreate, NeedsALiveCairoDevice) {
    gfx_RecordingDevice recorder(20, 20);
    EXPECT_FALSE(gfx_FloatContext::Create(recorder));
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "gfx_floatcontext_test.pdf";
    auto pdf = gfx_CairoDevice::CreatePdf(file.string(), 72, 72, 72);
    auto onPdf = gfx_FloatContext::Create(*pdf);
    ASSERT_TRUE(onPdf);
    onPdf->FillPath(kRed, Rect(10, 10, 20, 20));
    // Drawing is flushed before Finish closes the document, and the file's size is read only after
    // that.
    onPdf->Flush();
    EXPECT_TRUE(pdf->Finish());
    EXPECT_FALSE(gfx_FloatContext::Create(*pdf)) << "not on a finished device";
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

TEST_F(GfxFloatContext, BlendsOrCopiesColoursWithAlpha) {
    // Alpha 0x80 is 128 of 255, so black over white leaves 255 * (1 - 128/255) = 127, and the
    // opaque background keeps the result's alpha at 255.
    context->FillPath(0x80000000, Rect(5, 5, 20, 20));
    const gfx_Pixel blended = At(15, 15);
    EXPECT_NEAR(blended.r, 127, 2);
    EXPECT_EQ(blended.a, 255);
    context->SetCompositing(gfx_Compositing::SourceCopy);
    context->FillPath(0x800000FF, Rect(30, 5, 20, 20));
    const gfx_Pixel copied = At(40, 15);
    EXPECT_NEAR(copied.a, 128, 1) << "copy replaces the alpha too";
    // Blue reads back as 255 rather than 128, so GetPixel reports colour that is not premultiplied
    // by alpha. Red is 0 because none of the white beneath survives; blending would have left
    // about 127.
    EXPECT_EQ(copied.b, 255);
    EXPECT_EQ(copied.r, 0);
}

TEST_F(GfxFloatContext, PixelCentresLieOnWholeCoordinates) {
    context->SetSmoothing(gfx_Smoothing::None);
    // Pixel n spans n - 0.5 to n + 0.5. The square runs from 10 to 20 and takes the pixels whose
    // centres are 10 to 19; the centre at 20 lies on the far edge and is left out.
    context->FillPath(kRed, Rect(10, 10, 10, 10));
    EXPECT_EQ(At(10, 10), (gfx_Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(19, 19), (gfx_Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(20, 15).g, 255);
    // A one-pixel line on whole coordinates covers one row fully.
    context->SetSmoothing(gfx_Smoothing::AntiAlias);
    gfx_PathF line;
    line.AddLine({30, 40}, {50, 40});
    // The default pen is expected to be opaque black and one wide, so the stroke spans y 39.5 to
    // 40.5, which is exactly row 40. Half a pixel of shift would leave two grey rows.
    context->DrawPath({}, line);
    EXPECT_EQ(At(40, 40), (gfx_Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(40, 39).r, 255);
    EXPECT_EQ(At(40, 41).r, 255);
}

TEST_F(GfxFloatContext, SmoothingDecidesWhetherEdgesAreBlended) {
    for (const auto smoothing : {gfx_Smoothing::None, gfx_Smoothing::AntiAlias}) {
        SCOPED_TRACE(static_cast<int>(smoothing));
        // A new device each round keeps the previous triangle out of the count of levels.
        device = gfx_CairoDevice::CreateImage(60, 60);
        context = gfx_FloatContext::Create(*device);
        context->SetSmoothing(smoothing);
        const gfx_PointF triangle[] = {{2, 2}, {57, 10}, {10, 57}};
        gfx_PathF path;
        path.AddPolygon(triangle);
        context->FillPath(0xFF000000, path);
        std::set<int> levels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                levels.insert(At(x, y).r);
        // Without smoothing only 0 and 255 can occur; slanted edges add greys between them when it
        // is on.
        EXPECT_EQ(levels.size() > 2, smoothing == gfx_Smoothing::AntiAlias);
    }
}

TEST_F(GfxFloatContext, PensHaveWidthDashesAndJoins) {
    gfx_PathF line;
    line.AddLine({0, 10}, {60, 10});
    // The dashes cover x 0 to 12 and 16 to 28, so 6 and 18 are inked and 14 falls in the gap. The
    // stroke spans y 8 to 12, which covers rows 9 and 11 completely.
    context->DrawPath({0xFF000000, 4, gfx_PenStyle::Dash}, line);
    // Dashes of 12 pixels with gaps of 4, four pixels wide.
    EXPECT_EQ(At(6, 9).r, 0);
    EXPECT_EQ(At(6, 11).r, 0);
    EXPECT_EQ(At(14, 10).r, 255);
    EXPECT_EQ(At(18, 10).r, 0);

    gfx_PathF corner;
    // The legs meet at a right angle at (40, 30) with a half width of 5. A round join reaches up
    // to y 25, a mitre to 30 - 5 * 1.414, about 22.9, so pixel (40, 24) tells them apart. The
    // round one must be drawn first, because the mitre's ink would stay on the picture.
    corner.AddLines(std::vector<gfx_PointF>{{20, 50}, {40, 30}, {60, 50}});
    context->DrawPath({0xFF000000, 10, gfx_PenStyle::Solid, gfx_LineJoin::Round}, corner);
    EXPECT_GT(At(40, 24).r, 200) << "a round join stays inside its radius";
    context->DrawPath({0xFF000000, 10, gfx_PenStyle::Solid, gfx_LineJoin::Miter}, corner);
    EXPECT_LT(At(40, 24).r, 60) << "a mitre reaches past it";
}

TEST_F(GfxFloatContext, CombinesClipsInEveryMode) {
    // Expected results for three probes: inside the first square only, in the overlap, and inside
    // the second square only.
    struct Case {
        gfx_CombineMode mode;
        bool onlyFirst, both, onlySecond;
    };
    constexpr Case cases[] = {
        {gfx_CombineMode::Copy, false, true, true},  {gfx_CombineMode::And, false, true, false},
        {gfx_CombineMode::Diff, true, false, false}, {gfx_CombineMode::Or, true, true, true},
        {gfx_CombineMode::Xor, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        device = gfx_CairoDevice::CreateImage(60, 60);
        context = gfx_FloatContext::Create(*device);
        // The squares span 10 to 30 and 20 to 40, so they overlap from 20 to 30. The probes at 15,
        // 25 and 35 sit well inside each part, and 5 is outside both.
        context->SetClipPath(Rect(10, 10, 20, 20), gfx_CombineMode::Copy);
        context->SetClipPath(Rect(20, 20, 20, 20), c.mode);
        context->SetCompositing(gfx_Compositing::SourceCopy);
        context->FillPath(kRed, Rect(0, 0, 60, 60));
        // Red has no green and white has full green, so g == 0 means the fill got through the
        // clip.
        EXPECT_EQ(At(15, 15).g == 0, c.onlyFirst);
        EXPECT_EQ(At(25, 25).g == 0, c.both);
        EXPECT_EQ(At(35, 35).g == 0, c.onlySecond);
        EXPECT_EQ(At(5, 5).g, 255);
        EXPECT_EQ(context->IsVisible(gfx_PointF{35, 35}), c.onlySecond);
    }
}

TEST_F(GfxFloatContext, ReadsTheClipBackAndRestoresIt) {
    // An empty optional means no clip is set, which differs from a region that covers nothing.
    EXPECT_FALSE(context->GetClip());
    context->SetClipPath(Rect(10, 10, 20, 20), gfx_CombineMode::Copy);
    const std::optional<gfx_Region> saved = context->GetClip();
    ASSERT_TRUE(saved);
    // gfx_Rect holds edges, so 10 plus a width of 20 gives 30.
    EXPECT_EQ(saved->GetBox(), (gfx_Rect{10, 10, 30, 30}));
    context->SetClipPath(Rect(12, 12, 4, 4), gfx_CombineMode::Diff);
    EXPECT_FALSE(context->IsVisible(gfx_PointF{13, 13}));
    context->SetClipRegion(saved, gfx_CombineMode::Copy);
    EXPECT_TRUE(context->IsVisible(gfx_PointF{13, 13}));
    // Copying an empty optional removes the clip, so a point outside the old square becomes
    // visible again.
    context->SetClipRegion(std::nullopt, gfx_CombineMode::Copy);
    EXPECT_FALSE(context->GetClip());
    EXPECT_TRUE(context->IsVisible(gfx_PointF{50, 50}));
}

TEST_F(GfxFloatContext, TestsVisibilityAgainstDeviceAndClips) {
    // The last pixel, 59, ends at 59.5, which puts 59.4 inside and 59.6 outside.
    EXPECT_TRUE(context->IsVisible(gfx_PointF{59.4f, 0}));
    EXPECT_FALSE(context->IsVisible(gfx_PointF{59.6f, 0}));
    EXPECT_FALSE(context->IsVisible(gfx_PointF{-1, 5}));
    // This one reaches from -10 to 1 and touches pixel 0; the next stops at -1, short of the
    // device's edge at -0.5.
    EXPECT_TRUE(context->IsVisible(gfx_RectF{-10, -10, 11, 11}));
    EXPECT_FALSE(context->IsVisible(gfx_RectF{-10, -10, 9, 9}));
    EXPECT_FALSE(context->IsVisible(gfx_RectF{5, 5, 0, 10})) << "empty rectangles show nothing";

    // The device's clip at creation limits the context too.
    const gfx_Region deviceClip = gfx_Region::FromRect({0, 0, 30, 60});
    // The clip has to be selected before Create for the new context to start with it.
    device->ExtSelectClipRegion(&deviceClip, gfx_CombineMode::Copy);
    context = gfx_FloatContext::Create(*device);
    EXPECT_FALSE(context->IsVisible(gfx_PointF{40, 10}));
    context->FillPath(kRed, Rect(0, 0, 60, 60));
    EXPECT_EQ(At(20, 10).g, 0);
    EXPECT_EQ(At(40, 10).g, 255);
    EXPECT_FALSE(context->GetClip()) << "the device's clip is not the context's own";
}

// Filling and stroking in one pass paints exactly what a fill followed by a stroke paints, over
// what was there, under each state that changes how cairo draws.
TEST(GfxFloatContextFillAndDraw, PaintsWhatAFillThenAStrokePaint) {
    struct Case {
        const char* name;
        gfx_Argb fill;
        gfx_PenF pen;
        gfx_Smoothing smoothing;
        gfx_Compositing compositing;
        bool ringClip; // a visible area that is not a rectangle
    };
    const Case cases[] = {
        {"plain", 0xFF3366CC, {}, gfx_Smoothing::AntiAlias, gfx_Compositing::SourceOver, false},
        {"wide dashed", 0x8033CC66, {0xC0000000, 5, gfx_PenStyle::DashDot, gfx_LineJoin::Round},
         gfx_Smoothing::AntiAlias, gfx_Compositing::SourceOver, false},
        {"aliased copy", 0x80FF0000, {0x400000FF, 3}, gfx_Smoothing::None,
         gfx_Compositing::SourceCopy, false},
        {"transparent fill", 0x00FF0000, {0xFF000000, 2}, gfx_Smoothing::AntiAlias,
         gfx_Compositing::SourceOver, false},
        {"transparent pen", 0xFF00FF00, {0x00000000, 2}, gfx_Smoothing::AntiAlias,
         gfx_Compositing::SourceOver, false},
        {"ring clip", 0xFF3366CC, {0xFF000000, 3, gfx_PenStyle::Dot}, gfx_Smoothing::AntiAlias,
         gfx_Compositing::SourceOver, true},
    };
    // Both figures run clockwise and the curved one lies inside the other, so winding fills the
    // overlap, where alternate would leave a hole. The fractional corners give partly covered edge
    // pixels.
    gfx_PathF shape(gfx_FillMode::Winding);
    shape.AddLines(std::vector<gfx_PointF>{{8.3f, 6.7f}, {50.2f, 12.1f}, {44.6f, 52.9f},
                                           {14.4f, 40.5f}});
    shape.CloseFigure();
    shape.AddBezier({20, 25}, {20, 10}, {40, 10}, {40, 25}); // a second figure, curved
    shape.CloseFigure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pictures[2];
        // Round 0 fills and then strokes, round 1 does both in one call, each on its own device
        // with the same state.
        for (int onePass = 0; onePass < 2; ++onePass) {
            auto device = gfx_CairoDevice::CreateImage(60, 60);
            auto context = gfx_FloatContext::Create(*device);
            ASSERT_TRUE(context);
            // Drawn before any clip or mode is set, so it is the same in every case. It covers
            // only the upper half, giving the shape both grey and white to blend with.
            context->FillPath(0xFFE0E0E0, Rect(0, 0, 60, 30)); // something to blend over
            if (c.ringClip) {
                context->SetClipPath(Rect(4, 4, 52, 52), gfx_CombineMode::Copy);
                // Cuts a 12 by 12 hole out of the middle of the clip, so the visible area cannot
                // be reduced to one rectangle.
                context->SetClipPath(Rect(24, 24, 12, 12), gfx_CombineMode::Diff);
            }
            context->SetSmoothing(c.smoothing);
            context->SetCompositing(c.compositing);
            for (int twice = 0; twice < 2; ++twice) { // the second over the first
                if (onePass)
                    context->FillAndDrawPath(c.fill, c.pen, shape);
                else {
                    context->FillPath(c.fill, shape);
                    context->DrawPath(c.pen, shape);
                }
            }
            context->Flush();
            pictures[onePass] = device->ReadRgba();
        }
        // The bytes must match exactly; no rounding difference is tolerated.
        EXPECT_EQ(pictures[0], pictures[1]);
    }
}
