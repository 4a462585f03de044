// Painting a view: the back buffer re-rendered only while dirty, the page's sites clipped inside
// a canvas's margins, the buffer shown in the window, and a view without a window left alone.
#include "view/vcw/rendertargetbinding.h"

#include "view/vcw/backbuffer.h"
#include "view/vcw/framebroker.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"

#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A view over its back buffer and, optionally, an offscreen window; counts the window contexts
// it gives back.
class PaintView : public vcw_ViewContextImpl {
public:
    explicit PaintView(vcw_OffscreenWindow* window = nullptr)
        : vcw_ViewContextImpl(nullptr, window, window ? 1 : 0), buffer(GetBackBuffer()) {}

    void ReleaseWindowDC(gfx_DeviceContext* dc) override {
        ++released;
        vcw_ViewContextImpl::ReleaseWindowDC(dc);
    }

    vcw_BackBuffer& buffer;
    int released = 0;
};

bool SameColor(gfx_Pixel pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return pixel.r == r && pixel.g == g && pixel.b == b;
}

TEST(VcwRenderTargetBinding, RendersOnlyWhileTheBufferIsDirty) {
    vcw_OffscreenWindow window(40, 30);
    PaintView view(&window);
    view.buffer.Resize(40, 30);
    view.buffer.SetBackgroundColor({10, 20, 30});
    vcw_DrawView(view);
    EXPECT_FALSE(view.buffer.IsDirty());
    EXPECT_EQ(view.released, 1);
    // The window shows the buffer.
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 10, 20, 30));
    ASSERT_FALSE(window.GetPresented().empty());
    EXPECT_EQ(window.GetPresented().back(), (gfx_Rect{0, 0, 40, 30}));

    // A clean buffer is only shown again.
    view.buffer.SetBackgroundColor({200, 0, 0});
    vcw_DrawView(view);
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 10, 20, 30));
    EXPECT_EQ(window.GetPresented().size(), 2u);

    // Marking it dirty forces a render on the next paint.
    view.buffer.AddDirtyRect(nullptr, false);
    vcw_DrawView(view);
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 200, 0, 0));
}

TEST(VcwRenderTargetBinding, PaintsNothingWithoutAWindow) {
    PaintView view;
    vcw_DrawView(view);
    EXPECT_TRUE(view.buffer.IsDirty());
}

// A project of the simple document type through the native filter, for the paints that need a
// real cursor manager.
struct Project {
    Project() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        document = doc_test::MakeProject(filter, 1, 0);
        cursors.AttachDocument(*document);
    }
    ~Project() {
        cursors.Reset(doc_CursorReason::Destroying, false);
        document.reset();
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    // A visible site at the layer's corner filled with the colour (0xAABBGGRR).
    prs_ObjectProxy AddFilledSite(const prs_ObjectProxy& layer, std::int32_t width,
                                  std::int32_t height, std::uint32_t color) {
        const auto graphic = document->CreateObject(guid_GraphicType);
        const auto site = tpl_CreateSite(*document, layer, graphic, -1);
        for (const auto& [key, value] :
             {std::pair{&pk_xpos, 0}, {&pk_ypos, 0}, {&pk_width, width}, {&pk_height, height}})
            prs_SetLongByProxy(site, *key, value);
        prs_SetBoolByProxy(site, pk_fillbackground, true);
        prs_SetBoolByProxy(site, pk_visible, true);
        site.GetObject()->SetProperty(
            pk_backgroundcolor, xtp_Property(pk_backgroundcolor, xtp_Quantity::MakeRGBA(color)));
        return site;
    }

    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    flt_QN6Filter filter;
    std::unique_ptr<doc_DocDocument> document;
    doc_CursorManager cursors;
};

TEST(VcwRenderTargetBinding, ClipsTheSitesOfACanvasInsideItsMargins) {
    Project project;
    const prs_ObjectProxy page = project.cursors.GetPageIterator().GetCurrent();
    ASSERT_NE(page.GetBroker(), nullptr);
    vcw_OffscreenWindow window(80, 60);
    PaintView view(&window);
    ASSERT_TRUE(view.SetDocument(project.document.get()));
    // A page of 64 x 40 pixels at the buffer's resolution with margins of 8 pixels, shown at
    // 100 % in a viewport that puts its corner at (8, 10).
    const std::int32_t units = view.GetDocumentUnits();
    const std::int32_t dpi = view.buffer.GetDC().GetDpiX();
    const auto pixels = [&](std::int32_t n) { return n * units / dpi; };
    prs_SetLongByProxy(page, pk_xpos, 0);
    prs_SetLongByProxy(page, pk_ypos, 0);
    prs_SetLongByProxy(page, pk_width, pixels(64));
    prs_SetLongByProxy(page, pk_height, pixels(40));
    for (const auto* key : {&pk_leftmargin, &pk_topmargin, &pk_rightmargin, &pk_bottommargin})
        prs_SetLongByProxy(page, *key, pixels(8));

    // One site filling the whole page red, on the page's first layer.
    std::int16_t index = 0;
    const prs_ObjectProxy layer = project.cursors.GetCurrentWithIndex(guid_LayerType, index);
    ASSERT_NE(layer.GetBroker(), nullptr);
    project.AddFilledSite(layer, pixels(64), pixels(40), 0xFF0000FFu);

    view.SetResolution(static_cast<float>(dpi), static_cast<float>(dpi));
    const doc_RectF bounds{-8.0f, -10.0f, 72.0f, 50.0f};
    view.SetScrollBounds(bounds);
    view.SetViewport(bounds);
    view.SetZoom(100);
    vcw_RenderTargetBinding(view).RenderToBackBuffer();
    const auto& dc = view.buffer.GetDC();
    ASSERT_EQ(page.GetObject()->GetTypeID(), guid_DocumentType);
    // The margin band keeps the white of the page; the site shows inside the margins only.
    EXPECT_TRUE(SameColor(dc.GetPixel(12, 30), 255, 255, 255));
    EXPECT_TRUE(SameColor(dc.GetPixel(40, 13), 255, 255, 255));
    EXPECT_TRUE(SameColor(dc.GetPixel(40, 30), 255, 0, 0)); // inside the margins
    EXPECT_FALSE(view.buffer.IsDirty());
}

TEST(VcwRenderTargetBinding, DrawsTheTextFrameBeingEditedAboveWhatCoversIt) {
    Project project;
    aim_addin::Instance().RegisterFactory(std::make_unique<trkr_FrameBroker>());
    const prs_ObjectProxy page = project.cursors.GetPageIterator().GetCurrent();
    vcw_OffscreenWindow window(80, 60);
    PaintView view(&window);
    ASSERT_TRUE(view.SetDocument(project.document.get()));
    const std::int32_t units = view.GetDocumentUnits();
    const std::int32_t dpi = view.buffer.GetDC().GetDpiX();
    const auto pixels = [&](std::int32_t n) { return n * units / dpi; };
    prs_SetLongByProxy(page, pk_width, pixels(64));
    prs_SetLongByProxy(page, pk_height, pixels(40));
    for (const auto* key : {&pk_leftmargin, &pk_topmargin, &pk_rightmargin, &pk_bottommargin})
        prs_SetLongByProxy(page, *key, 0);
    std::int16_t index = 0;
    const prs_ObjectProxy layer = project.cursors.GetCurrentWithIndex(guid_LayerType, index);
    // A blue frame in edit mode (placement kind 3) under a red site that covers it.
    const auto edited = project.AddFilledSite(layer, pixels(20), pixels(20), 0xFFFF0000u);
    prs_SetLongByProxy(edited, "placementtype", 3);
    project.AddFilledSite(layer, pixels(40), pixels(40), 0xFF0000FFu);

    view.SetResolution(static_cast<float>(dpi), static_cast<float>(dpi));
    const doc_RectF bounds{0.0f, 0.0f, 80.0f, 60.0f};
    view.SetScrollBounds(bounds);
    view.SetViewport(bounds);
    view.SetZoom(100);
    // The colour where the frame lies under the red site, mapped as the paint drew.
    const auto painted = [&] {
        view.buffer.AddDirtyRect(nullptr, true);
        vcw_RenderTargetBinding(view).RenderToBackBuffer();
        Point2<float> at[] = {{static_cast<float>(pixels(10)), static_cast<float>(pixels(10))}};
        view.GetWorldToViewMatrix()->Apply(at);
        return view.buffer.GetDC().GetPixel(static_cast<int>(at[0].x), static_cast<int>(at[0].y));
    };
    EXPECT_TRUE(SameColor(painted(), 255, 0, 0));

    vcw_Selection editing(&view);
    editing.AddEntry({edited, mat_Matrix2d{}});
    view.SetSelection(editing);
    EXPECT_TRUE(SameColor(painted(), 0, 0, 255));
    // The frame keeps its place under the red site.
    EXPECT_EQ(prs_GetChildHandles(layer).front(), edited);
}

} // namespace
