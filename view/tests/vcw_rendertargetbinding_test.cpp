// Painting a view: the back buffer re-rendered only while dirty, the page's sites clipped inside
// a canvas's margins, the buffer shown in the window, and a view without a window left alone.
#include "view/vcw/rendertargetbinding.h"

#include "view/vcw/backbuffer.h"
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

// A view over a back buffer and, optionally, an offscreen window and a cursor manager.
class PaintView : public vcw_ViewContext {
public:
    explicit PaintView(vcw_OffscreenWindow* window = nullptr)
        : window(window), buffer(window), selection(this) {}

    bool SetDocument(doc_DocDocument*) override { return false; }
    doc_DocDocument* GetDocument() const override { return nullptr; }
    doc_CursorManager* GetCursorManager() override { return cursors; }
    vcw_Selection& GetSelection() override { return selection; }
    vcw_FrameManager& GetFrameManager() override { std::abort(); }
    std::int16_t GetDocumentUnits() const override { return 1000; }
    void ClearSelection(bool) override {}
    void LockRedraw(bool, bool) override {}
    void InvalidateWorldRect(const doc_RectF*, bool) override {}
    prs_PersistentObjectIterator GetCursorPath() override { return {}; }
    void FitNewObjectToView(const prs_ObjectProxy&, const prs_ObjectProxy&,
                            const prs_ObjectProxy&) override {}
    const mat_Matrix2d* GetWorldToViewMatrix() const override { return &matrix; }
    gfx_DeviceContext* GetWindowDC() override {
        return window ? &window->GetMeasuringDC() : nullptr;
    }
    void ReleaseWindowDC(gfx_DeviceContext*) override { ++released; }
    void AddStoryEditor(const prs_ObjectProxy&) override {}
    void RemoveStoryEditor(const prs_ObjectProxy&) override {}

    vcw_BackBuffer* GetBackBuffer() override { return &buffer; }
    vcw_ViewWindow* GetWindow() override { return window; }
    void SetResolution(float, float) override { ++resolutions; }
    void SetWorldToViewCache(const mat_Matrix2d& m) override { cached = m; }
    const mat_Matrix2d* GetWorldToViewCache() const override { return &cached; }

    vcw_OffscreenWindow* window; // not owned
    vcw_BackBuffer buffer;
    vcw_Selection selection;
    doc_CursorManager* cursors = nullptr; // not owned
    mat_Matrix2d matrix;
    mat_Matrix2d cached;
    int resolutions = 0;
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
    EXPECT_EQ(view.resolutions, 1);
    EXPECT_FALSE(view.buffer.IsDirty());
    EXPECT_EQ(view.released, 1);
    // The window shows the buffer.
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 10, 20, 30));
    ASSERT_FALSE(window.GetPresented().empty());
    EXPECT_EQ(window.GetPresented().back(), (gfx_Rect{0, 0, 40, 30}));

    // A clean buffer is only shown again.
    view.buffer.SetBackgroundColor({200, 0, 0});
    vcw_DrawView(view);
    EXPECT_EQ(view.resolutions, 1);
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 10, 20, 30));
    EXPECT_EQ(window.GetPresented().size(), 2u);

    // Marking it dirty forces a render on the next paint.
    view.buffer.AddDirtyRect(nullptr, false);
    vcw_DrawView(view);
    EXPECT_EQ(view.resolutions, 2);
    EXPECT_TRUE(SameColor(window.GetFrontImage().GetPixel(20, 15), 200, 0, 0));
}

TEST(VcwRenderTargetBinding, PaintsNothingWithoutAWindow) {
    PaintView view;
    vcw_DrawView(view);
    EXPECT_EQ(view.resolutions, 0);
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
    // 60 x 40 pixels at one pixel per 1000 units, margins of 5 pixels.
    prs_SetLongByProxy(page, pk_xpos, 0);
    prs_SetLongByProxy(page, pk_ypos, 0);
    prs_SetLongByProxy(page, pk_width, 60000);
    prs_SetLongByProxy(page, pk_height, 40000);
    for (const auto* key : {&pk_leftmargin, &pk_topmargin, &pk_rightmargin, &pk_bottommargin})
        prs_SetLongByProxy(page, *key, 5000);

    // One site filling the whole page red, on the page's first layer.
    std::int16_t index = 0;
    const prs_ObjectProxy layer = project.cursors.GetCurrentWithIndex(guid_LayerType, index);
    ASSERT_NE(layer.GetBroker(), nullptr);
    const auto graphic = project.document->CreateObject(guid_GraphicType);
    const auto site = tpl_CreateSite(*project.document, layer, graphic, -1);
    for (const auto& [key, value] :
         {std::pair{&pk_xpos, 0}, {&pk_ypos, 0}, {&pk_width, 60000}, {&pk_height, 40000}})
        prs_SetLongByProxy(site, *key, value);
    prs_SetBoolByProxy(site, pk_fillbackground, true);
    prs_SetBoolByProxy(site, pk_visible, true);
    site.GetObject()->SetProperty(
        pk_backgroundcolor, xtp_Property(pk_backgroundcolor, xtp_Quantity::MakeRGBA(0xFF0000FFu)));

    vcw_OffscreenWindow window(80, 60);
    PaintView view(&window);
    view.cursors = &project.cursors;
    view.buffer.Resize(80, 60);
    view.matrix.SetScale(0.001, 0.001);
    vcw_RenderTargetBinding(view).RenderToBackBuffer();
    const auto& dc = view.buffer.GetDC();
    ASSERT_EQ(page.GetObject()->GetTypeID(), guid_DocumentType);
    // The margin band keeps the white of the page; the site shows inside the margins only.
    EXPECT_TRUE(SameColor(dc.GetPixel(2, 20), 255, 255, 255));
    EXPECT_TRUE(SameColor(dc.GetPixel(30, 2), 255, 255, 255));
    EXPECT_TRUE(SameColor(dc.GetPixel(30, 20), 255, 0, 0)); // inside the margins
    EXPECT_FALSE(view.buffer.IsDirty());
}

} // namespace
