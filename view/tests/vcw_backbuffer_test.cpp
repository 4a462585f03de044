// The view's back buffer: its size, the dirty region as the device's clip, filling, and its
// background with and without a window.
#include "view/vcw/backbuffer.h"

#include "view/vcw/objectrender.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/renderperformer.h"

#include "view/tests/vcw_rendertestworld.h"

#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr gfx_Pixel kGrey{171, 171, 171, 255};
constexpr gfx_Pixel kNone{255, 255, 255, 255}; // a new image is opaque white

void Paint(vcw_BackBuffer& buffer, gfx_Color color) {
    auto& dc = buffer.GetDC();
    dc.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, color});
    dc.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, color});
    dc.Rectangle({0, 0, buffer.GetSize().width, buffer.GetSize().height});
}

// A view that scales, then turns by angle, then shifts.
mat_Matrix2d ViewMatrix(double sx, double sy, double tx, double ty, double angle) {
    mat_Matrix2d scale, shift, turn;
    scale.SetScale(sx, sy);
    shift.SetTranslation(tx, ty);
    turn.SetRotation(angle);
    return shift * turn * scale;
}

TEST(VcwBackBuffer, StartsAtOneByOneAndDirty) {
    vcw_BackBuffer buffer;
    EXPECT_EQ(buffer.GetSize(), (vcw_Size{1, 1}));
    EXPECT_TRUE(buffer.IsDirty());
    EXPECT_EQ(buffer.GetResolution(), (vcw_Size{96, 96}));
    EXPECT_EQ(buffer.GetBackgroundColor(), (gfx_Color{171, 171, 171}));
    buffer.ClearDirty();
    buffer.Resize(0, -5);
    EXPECT_EQ(buffer.GetSize(), (vcw_Size{1, 1}));
    EXPECT_FALSE(buffer.IsDirty());
}

TEST(VcwBackBuffer, ResizingToTheSameSizeKeepsTheImage) {
    vcw_BackBuffer buffer;
    buffer.Resize(20, 10);
    EXPECT_EQ(buffer.GetSize(), (vcw_Size{20, 10}));
    EXPECT_TRUE(buffer.IsDirty());
    const auto* image = &buffer.GetDC();
    Paint(buffer, {1, 2, 3});
    buffer.ClearDirty();
    buffer.Resize(20, 10);
    EXPECT_EQ(&buffer.GetDC(), image);
    EXPECT_FALSE(buffer.IsDirty());
    EXPECT_EQ(buffer.GetDC().GetPixel(5, 5), (gfx_Pixel{1, 2, 3, 255}));
}

TEST(VcwBackBuffer, KeepsThePreviousImageForASizeTheDeviceRefuses) {
    vcw_BackBuffer buffer;
    buffer.Resize(30, 20);
    buffer.Resize(40000, 20);
    EXPECT_EQ(buffer.GetSize(), (vcw_Size{30, 20}));
    EXPECT_EQ(buffer.GetDC().GetWidth(), 30);
}

TEST(VcwBackBuffer, AddingTheWholeBufferDirtiesItWithOrWithoutFilling) {
    vcw_BackBuffer buffer;
    buffer.Resize(8, 8);
    buffer.ClearDirty();
    buffer.AddDirtyRect(nullptr, false);
    EXPECT_TRUE(buffer.IsDirty());
    EXPECT_EQ(buffer.GetDC().GetPixel(3, 3), kNone); // not filled
    buffer.ClearDirty();
    buffer.AddDirtyRect(nullptr, true);
    EXPECT_EQ(buffer.GetDC().GetPixel(0, 0), kGrey);
    EXPECT_EQ(buffer.GetDC().GetPixel(7, 7), kGrey);
}

TEST(VcwBackBuffer, DrawsOnlyInsideTheDirtyRegion) {
    vcw_BackBuffer buffer;
    buffer.Resize(10, 10);
    buffer.ClearDirty();
    const auto before = gfx_ReadPixels(buffer.GetDC(), {0, 0, 10, 10}).rgba;
    Paint(buffer, {200, 0, 0});
    EXPECT_EQ(gfx_ReadPixels(buffer.GetDC(), {0, 0, 10, 10}).rgba, before);
    EXPECT_FALSE(buffer.IsDirty());

    const doc_RectF rect{2.7f, 3.2f, 6.9f, 5.5f}; // truncated to (2, 3, 6, 5)
    buffer.AddDirtyRect(&rect, true);
    EXPECT_TRUE(buffer.IsDirty());
    EXPECT_EQ(buffer.GetDC().GetPixel(2, 3), kGrey);
    EXPECT_EQ(buffer.GetDC().GetPixel(5, 4), kGrey);
    EXPECT_EQ(buffer.GetDC().GetPixel(6, 4), kNone);
    EXPECT_EQ(buffer.GetDC().GetPixel(1, 3), kNone);
    Paint(buffer, {200, 0, 0});
    EXPECT_EQ(buffer.GetDC().GetPixel(4, 4), (gfx_Pixel{200, 0, 0, 255}));
    EXPECT_EQ(buffer.GetDC().GetPixel(4, 6), kNone);
    // A rectangle that adds nothing leaves a clean buffer clean.
    buffer.ClearDirty();
    const doc_RectF nothing{4, 4, 4, 9};
    buffer.AddDirtyRect(&nothing, false);
    EXPECT_FALSE(buffer.IsDirty());
}

TEST(VcwBackBuffer, TakesItsBackgroundFromTheWindow) {
    vcw_OffscreenWindow window(10, 10);
    window.SetWorkspaceColor({10, 20, 30});
    vcw_BackBuffer buffer(&window);
    EXPECT_EQ(buffer.GetBackgroundColor(), (gfx_Color{10, 20, 30}));
    buffer.SetBackgroundColor({1, 1, 1});
    buffer.FillBackground(nullptr);
    EXPECT_EQ(buffer.GetDC().GetPixel(0, 0), (gfx_Pixel{1, 1, 1, 255}));
}

// Filling around the sheet that the renderer paints first shows what filling the whole buffer
// shows, whatever the buffer held before, at whole and fractional places and mirrored; a turned
// sheet leaves nothing out.
TEST(VcwBackBuffer, FillingAroundTheSheetShowsWhatFillingEverythingShows) {
    vcw_test::MemoryBroker broker;
    auto& document = vcw_test::Placed(broker, guid_DocumentType, 0, 0, 500, 400);
    struct Case {
        const char* name;
        mat_Matrix2d view;
        bool leavesOut;
    };
    const Case cases[] = {
        {"whole pixels", ViewMatrix(1, 1, 10, 10, 0), true},
        {"fractional", ViewMatrix(0.37, 0.41, 3.3, 7.6, 0), true},
        {"mirrored", ViewMatrix(-0.5, 0.5, 300.7, 10.2, 0), true},
        {"turned", ViewMatrix(0.5, 0.5, 200, 20, 0.3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = vcw_SheetPixels(document, c.view);
        EXPECT_EQ(sheet.has_value(), c.leavesOut);
        const auto paint = [&](const std::optional<gfx_Rect>& covered) {
            vcw_BackBuffer buffer;
            buffer.Resize(520, 420);
            Paint(buffer, {200, 0, 0}); // the picture before
            buffer.SetBackgroundColor({30, 60, 90});
            buffer.AddDirtyRect(nullptr, false);
            rta_rtGdiPlus target(&buffer.GetDC());
            buffer.FillBackground(nullptr, covered);
            vcw_GraphicObjectRender renderer(target, c.view, 300);
            vcw_RenderPerformer performer;
            performer.Render(document.GetProxy(), renderer);
            target.EndDraw();
            return buffer.GetDC().ReadRgba();
        };
        EXPECT_TRUE(paint(sheet) == paint(std::nullopt));
    }
}

// Leaving the page's opaque background out of the sheet's fill shows what filling the whole sheet
// shows, whatever the buffer held before: at whole and fractional places and zooms, mirrored, for
// a page off the sheet's pixels, and where nothing may be left out (a see-through page, a turned
// view). The whole sheet is what the renderer draws through a plain proxy of the same target.
TEST(VcwBackBuffer, LeavingThePageOutOfTheSheetShowsWhatTheWholeSheetShows) {
    struct Case {
        const char* name;
        mat_Matrix2d view;
        std::int32_t pageX, pageY;
        std::uint32_t background;
    };
    constexpr std::uint32_t kOpaque = typ_RGBA{250, 240, 200, 255}.ToPacked();
    const Case cases[] = {
        {"whole pixels", ViewMatrix(1, 1, 10, 10, 0), 20, 30, kOpaque},
        {"fractional", ViewMatrix(0.37, 0.41, 3.3, 7.6, 0), 33, 17, kOpaque},
        {"zoomed in", ViewMatrix(2.3, 2.3, -150.2, -90.6, 0), 21, 13, kOpaque},
        {"mirrored", ViewMatrix(-0.5, 0.5, 300.7, 10.2, 0), 41, 9, kOpaque},
        {"page beyond the sheet", ViewMatrix(0.8, 0.8, 5.5, 5.5, 0), 300, 250, kOpaque},
        {"see-through page", ViewMatrix(0.9, 0.9, 1.5, 2.5, 0), 20, 30,
         typ_RGBA{250, 240, 200, 128}.ToPacked()},
        {"turned", ViewMatrix(0.5, 0.5, 200, 20, 0.3), 20, 30, kOpaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vcw_test::MemoryBroker broker;
        auto& document = vcw_test::Placed(broker, guid_DocumentType, 0, 0, 500, 400);
        auto& page = vcw_test::Placed(broker, guid_PageType, c.pageX, c.pageY, 420, 330);
        vcw_test::Set(page, "backgroundcolor", xtp_Quantity::MakeRGBA(c.background));
        document.AddChild(page);
        const auto paint = [&](bool plain) {
            vcw_BackBuffer buffer;
            buffer.Resize(520, 420);
            Paint(buffer, {200, 0, 0}); // the picture before
            buffer.AddDirtyRect(nullptr, false);
            rta_rtGdiPlus smoothed(&buffer.GetDC());
            rta_rtProxy proxy(&smoothed);
            rta_RenderTarget& target = plain ? static_cast<rta_RenderTarget&>(proxy) : smoothed;
            vcw_GraphicObjectRender renderer(target, c.view, 300);
            renderer.SetMode(vcw_RenderMode::Screen);
            vcw_RenderPerformer performer;
            performer.Render(document.GetProxy(), renderer);
            smoothed.EndDraw();
            return buffer.GetDC().ReadRgba();
        };
        EXPECT_TRUE(paint(false) == paint(true));
    }
}

} // namespace
