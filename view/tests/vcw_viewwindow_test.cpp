// The view window seam over the offscreen window: the front image and its blits, self-erasing
// drawing, invalidation and repaints, cursors through the document model, input state, the
// caret and the idle callback.
#include "view/vcw/viewwindow.h"

#include "view/vcw/backbuffer.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/selection.h"

#include "document/doc/navigationcommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/titlecommands.h"

#include "core/aim/seam.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"
#include "platform/imaging/codec.h"
#include "platform/res/module.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lives at namespace scope so that it is there for the whole run, while the tests look up bitmaps
// and cursors by number.
const QN_ResourceDLL s_resourceDll;

// Reads the whole surface, so that two surfaces of one size can be compared byte for byte.
std::vector<std::uint8_t> Pixels(const gfx_CairoDevice& device) {
    return gfx_ReadPixels(device, {0, 0, device.GetWidth(), device.GetHeight()}).rgba;
}

// A back buffer of the window's size with a page drawn on the workspace.
void DrawPage(vcw_BackBuffer& buffer, const vcw_ViewWindow& window) {
    // The buffer takes the window's size, so a blit of the full client area lines up pixel for
    // pixel with the front image.
    buffer.Resize(window.GetClientSize().width, window.GetClientSize().height);
    buffer.AddDirtyRect(nullptr, true);
    auto& dc = buffer.GetDC();
    dc.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, {0, 0, 0}});
    dc.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {255, 255, 255}});
    dc.Rectangle({20, 10, 140, 90});
    dc.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {40, 90, 200}});
    dc.Ellipse({40, 25, 110, 70});
    buffer.ClearDirty();
}

// The picture of a resource bitmap or cursor, decoded; fails the test when it is missing.
imk_Bitmap Decoded(const res_Image* image) {
    // A function that returns a value cannot use ASSERT_NE. The check is recorded as failed, and
    // the empty bitmap lets the caller go on without reading through null.
    EXPECT_NE(image, nullptr);
    return image ? imk_Decode(image->png) : imk_Bitmap();
}

// Gives each test a fresh 160 x 100 window and a back buffer that already holds the page. The
// front image does not show the page until a test blits it.
class VcwViewWindow : public ::testing::Test {
protected:
    VcwViewWindow() : m_window(160, 100) { DrawPage(m_buffer, m_window); }

    // The first cell of the handle bitmap, the grey square, at the frame's corners and centre.
    void DrawHandles(gfx_DeviceContext& dc) {
        // The view is 9 pixels wide but steps 36 * 4 = 144 bytes from row to row, the full width
        // of the bitmap, so it reads the first cell alone. Another bitmap width would make that
        // step wrong.
        ASSERT_EQ(m_handles.Width(), 36);
        const gfx_PixelView view{9, 9, 36 * 4, m_handles.Pixels().data()};
        // Each 9 x 9 handle starts 4 pixels left of and above its point, which puts its middle
        // pixel there: 16 + 4 = 20 and 6 + 4 = 10 is the page's top left corner, and 76 + 4 = 80
        // and 46 + 4 = 50 is its centre.
        for (const gfx_Point at : {gfx_Point{16, 6}, gfx_Point{136, 6}, gfx_Point{16, 86},
                                   gfx_Point{136, 86}, gfx_Point{76, 46}})
            dc.StretchBitmap(at, 9, 9, view, gfx_BlitOp::SrcInvert);
    }
    // Inverts what is already on the surface, so a second call brings the old pixels back. The
    // mode returns to CopyPen at the end, or later drawing on the same context would invert too.
    static void InvertBand(gfx_DeviceContext& dc) {
        dc.SetROP2(gfx_Rop2::Not);
        dc.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
        dc.Rectangle({30, 40, 150, 60});
        dc.SetROP2(gfx_Rop2::CopyPen);
    }

    vcw_OffscreenWindow m_window;
    vcw_BackBuffer m_buffer;
    imk_Bitmap m_handles = Decoded(res_FindBitmap(24001));
};

TEST_F(VcwViewWindow, BlittingShowsTheBackBufferOnTheFrontImage) {
    m_window.BlitBackBuffer(m_buffer, {0, 0, 160, 100});
    EXPECT_EQ(Pixels(m_window.GetFrontImage()), Pixels(m_buffer.GetDC()));
    ASSERT_EQ(m_window.GetPresented().size(), 1u);
    EXPECT_EQ(m_window.GetPresented()[0], (gfx_Rect{0, 0, 160, 100}));
    // A blit past the edges presents only what lies on the window.
    m_window.BlitBackBuffer(m_buffer, {150, 90, 200, 200});
    // The request runs to (200, 200), but the window ends at (160, 100), so a 10 x 10 corner is
    // left.
    EXPECT_EQ(m_window.GetPresented().back(), (gfx_Rect{150, 90, 160, 100}));
}

TEST_F(VcwViewWindow, DrawingTwiceBitwiseLeavesTheFrontImageAsTheBackBuffer) {
    m_window.BlitBackBuffer(m_buffer, {0, 0, 160, 100});
    auto& front = m_window.GetFrontImage();
    // Taken from the back buffer, which the drawing below does not touch, so it stays the
    // reference for both comparisons.
    const auto page = Pixels(m_buffer.GetDC());
    DrawHandles(front);
    InvertBand(front);
    EXPECT_NE(Pixels(front), page);
    // The point lies in the top left handle, which covers x 16 to 24 and y 6 to 14, but outside
    // the page, which starts at (20, 10), and outside the inverted band.
    EXPECT_EQ(front.GetPixel(17, 7),
              (gfx_Pixel{43, 43, 43, 255})); // workspace grey xor handle grey
    // The band crosses the centre handle, so the two kinds of drawing overlap there. Each one
    // cancels its own first pass, whatever was drawn in between.
    InvertBand(front);
    DrawHandles(front);
    EXPECT_EQ(Pixels(front), page);
}

TEST_F(VcwViewWindow, RestoresACoveredRectangleFromTheBackBuffer) {
    m_window.BlitBackBuffer(m_buffer, {0, 0, 160, 100});
    auto& front = m_window.GetFrontImage();
    InvertBand(front);
    // The blit covers just the inverted band. A pixel inverted outside it would stay so and fail
    // the comparison.
    m_window.BlitBackBuffer(m_buffer, {30, 40, 150, 60});
    EXPECT_EQ(Pixels(front), Pixels(m_buffer.GetDC()));
}

// The checks cover only that the cursor pictures are found and the file is written; how the
// drawing looks is left to the eye.
TEST_F(VcwViewWindow, WritesTheSurfacesForAPersonToLookAt) {
    m_window.BlitBackBuffer(m_buffer, {0, 0, 160, 100});
    // Two 160-pixel pictures side by side with three gaps of 10 make 350 across. The 50 extra rows
    // hold the margins and the strip of cursors at y = 120.
    auto sheet = gfx_CairoDevice::CreateImage(160 * 2 + 30, 100 + 50);
    sheet->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    sheet->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {230, 230, 230}});
    sheet->Rectangle({0, 0, 350, 150});
    gfx_CopyPixels(m_buffer.GetDC(), {0, 0, 160, 100}, *sheet, {10, 10});
    auto& front = m_window.GetFrontImage();
    InvertBand(front);
    DrawHandles(front);
    gfx_CopyPixels(front, {0, 0, 160, 100}, *sheet, {180, 10});
    // The cursor kinds: the resource cursors' pictures; arrow, wait and kept as grey swatches.
    for (std::int16_t kind = 0; kind < 18; ++kind) {
        const auto cursor = doc_GetMouseCursor(kind);
        // Cells of 16 pixels at a step of 18: the last kind, 17, starts at 10 + 17 * 18 = 316 and
        // ends at 332, inside the 350.
        const gfx_Point at{10 + kind * 18, 120};
        if (cursor.source != doc_MouseCursor::Source::Resource) {
            sheet->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {160, 160, 160}});
            sheet->Rectangle({at.x, at.y, at.x + 16, at.y + 16});
            continue;
        }
        const auto* found = res_FindCursor(static_cast<std::uint32_t>(cursor.resourceId));
        ASSERT_NE(found, nullptr) << cursor.resourceId;
        const auto picture = Decoded(&found->images.at(0).image);
        const gfx_PixelView view{picture.Width(), picture.Height(), picture.Width() * 4,
                                 picture.Pixels().data()};
        // Scales to 16 pixels wide and keeps the proportions: a 32 x 48 picture becomes 16 x 24.
        // The max avoids a division by zero when the picture could not be decoded.
        sheet->StretchBitmap(at, 16, 16 * picture.Height() / std::max(picture.Width(), 1), view,
                             gfx_BlitOp::SrcCopy);
    }
    EXPECT_TRUE(sheet->WritePng(std::string(QN_VIEW_TEST_OUTPUT) + "/view_surfaces.png"));
}

TEST(VcwOffscreenWindow, RecordsInvalidationsAndRepaintsWhatIsInvalid) {
    vcw_OffscreenWindow window(100, 50);
    std::vector<gfx_Rect> painted;
    window.SetPaintHandler([&](const gfx_Rect& rect) { painted.push_back(rect); });
    // A repaint with nothing invalid neither counts nor calls the paint handler.
    window.RepaintNow();
    EXPECT_EQ(window.GetRepaintCount(), 0); // nothing invalid
    window.Invalidate({10, 10, 20, 20});
    window.Invalidate({30, 5, 40, 15});
    EXPECT_EQ(window.GetInvalidations().size(), 2u);
    window.RepaintNow();
    window.InvalidateAll();
    window.RepaintNow();
    EXPECT_EQ(window.GetRepaintCount(), 2);
    EXPECT_EQ(window.GetInvalidateAllCount(), 1);
    // The two separate invalidations reach the handler as one rectangle that bounds both: left 10,
    // top 5, right 40, bottom 20. The second entry is the whole client area from InvalidateAll.
    EXPECT_EQ(painted, (std::vector<gfx_Rect>{{10, 5, 40, 20}, {0, 0, 100, 50}}));
    // The front image has to follow the client size, or later blits would go to a surface of the
    // old size.
    window.SetClientSize({30, 20});
    EXPECT_EQ(window.GetFrontImage().GetWidth(), 30);
}

TEST(VcwOffscreenWindow, TakesScriptedInputStateAndRunsTheIdleCallback) {
    vcw_OffscreenWindow window(10, 10);
    EXPECT_FALSE(window.GetInputState().shift);
    vcw_InputState state;
    state.shift = true;
    state.rightButton = true;
    state.keysDown = {0x25};
    window.SetInputState(state);
    EXPECT_TRUE(window.GetInputState().shift);
    EXPECT_TRUE(window.GetInputState().rightButton);
    EXPECT_FALSE(window.GetInputState().leftButton);
    EXPECT_TRUE(window.GetInputState().IsKeyDown(0x25));
    EXPECT_FALSE(window.GetInputState().IsKeyDown(0x26));
    // RunIdle reports whether there was a callback to run, so it is false until one is set.
    EXPECT_FALSE(window.RunIdle());
    int idles = 0;
    window.SetIdleCallback([&] { ++idles; });
    EXPECT_TRUE(window.RunIdle());
    EXPECT_EQ(idles, 1);
}

TEST(VcwOffscreenWindow, KeepsTheCaretOnlyOnceMade) {
    vcw_OffscreenWindow window(10, 10);
    // Showing or moving a caret that has not been created is harmless and leaves it hidden.
    window.ShowCaret();
    window.MoveCaret({3, 4});
    EXPECT_FALSE(window.GetCaret().visible);
    // The bitmap has 2 * 21 = 42 bytes, one for each pixel.
    ASSERT_TRUE(window.CreateCaret({2, 21, std::vector<std::uint8_t>(42, 1)}));
    window.MoveCaret({3, 4});
    window.ShowCaret();
    EXPECT_TRUE(window.GetCaret().visible);
    EXPECT_EQ(window.GetCaret().position, (gfx_Point{3, 4}));
    EXPECT_EQ(window.GetCaret().bitmap.height, 21);
    window.DestroyCaret();
    EXPECT_FALSE(window.GetCaret().created);
}

TEST(VcwCursors, ShowOnTheWindowUnderThePointer) {
    // The guards take the current hooks before vcw_RegisterView installs the view's own, so they
    // hold the values from before this test.
    const aim_SeamGuard cursors(doc_SetMouseCursorAction, doc_GetMouseCursorAction());
    const aim_SeamGuard bounds(doc_SetPlacementBoundsAction, doc_GetPlacementBoundsAction());
    const aim_SeamGuard selections(doc_SetSelectionMaker, doc_GetSelectionMaker());
    vcw_RegisterView();
    EXPECT_TRUE(doc_GetPlacementBoundsAction());
    ASSERT_TRUE(doc_GetSelectionMaker());
    // The installed maker gives an empty selection that is tied to no view.
    const auto made = doc_GetSelectionMaker()();
    EXPECT_EQ(made->GetViewContext(), nullptr);
    EXPECT_EQ(made->GetCount(), 0);
    vcw_OffscreenWindow window(10, 10);
    vcw_OffscreenWindow other(10, 10);
    // Nowhere to show while the pointer is over no view window.
    doc_cmdMouseCursorChange("cursor", nullptr, 9).Do();
    vcw_ViewWindow::SetPointerWindow(&window);
    doc_cmdMouseCursorChange("cursor", nullptr, 3).Do();
    doc_cmdMouseCursorChange("cursor", nullptr, 0).Do(); // keeps the current one
    // Three commands ran, but the one issued with no pointer window is not recorded. Kind 0 is
    // recorded with the resource of kind 3, the cursor it keeps.
    ASSERT_EQ(window.GetCursorsShown().size(), 2u);
    EXPECT_EQ(window.GetCursorsShown()[0].source, doc_MouseCursor::Source::Resource);
    EXPECT_EQ(window.GetCursorsShown()[1].resourceId, window.GetCursorsShown()[0].resourceId);
    EXPECT_TRUE(other.GetCursorsShown().empty());
    {
        // The wait cursor lasts as long as this object; the end of the block brings back the
        // cursor shown before.
        const vcw_BusyCursor busy(window);
        EXPECT_EQ(window.GetCursor().source, doc_MouseCursor::Source::Wait);
    }
    EXPECT_EQ(window.GetCursor().source, doc_MouseCursor::Source::Resource);
    // The pointer window is shared by all windows, so it is cleared here for the tests that
    // follow.
    vcw_ViewWindow::SetPointerWindow(nullptr);
}

// Destroying the window must clear the shared pointer, which would otherwise refer to a dead
// object at the next cursor change.
TEST(VcwCursors, AWindowThatGoesLeavesThePointer) {
    {
        vcw_OffscreenWindow window(10, 10);
        vcw_ViewWindow::SetPointerWindow(&window);
    }
    EXPECT_EQ(vcw_ViewWindow::GetPointerWindow(), nullptr);
}

} // namespace
