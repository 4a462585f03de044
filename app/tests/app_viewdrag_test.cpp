// A drag of the selection from one project's view to another's, driven by xdotool on the display:
// a real press, moves with the button held and a release, with and without Control, through
// the desktop's drag and drop between two windows of their own.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"
#include "app/tests/app_projectsfixture.h"

#include "interchange/clp/systemclipboard.h"

#include "view/vcw/frame.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/grabhandle.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"

#include "testdata/windowtests.h"

#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using testdata::Pump;
using testdata::PumpUntil;

constexpr std::int32_t kBody = 10; // the handle index of a frame's body

// One project's view, with the layer frame around it, moved into a window of its own at a given
// place on the screen; it goes back to its child frame before the project closes.
class ViewWindow {
public:
    ViewWindow(QN_View& view, wxPoint at)
        : m_view(view), m_pane(view.GetWindow()->GetParent()), m_home(m_pane->GetParent()) {
        m_frame = new wxFrame(nullptr, wxID_ANY, "View", at, wxSize(560, 600));
        m_pane->Reparent(m_frame);
        m_frame->Show();
        m_frame->Raise();
    }
    ~ViewWindow() {
        m_pane->Reparent(m_home);
        m_frame->Destroy();
    }
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // Once the window is on the screen: the layer frame fills it and the view shows its page.
    void Fit() {
        m_pane->SetSize(m_frame->GetClientSize());
        m_view.SetZoom(-1);
    }
    wxPoint ScreenCentre() const {
        const wxSize size = m_view.GetWindow()->wxWindow::GetClientSize();
        return m_view.GetWindow()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }

private:
    QN_View& m_view;
    wxWindow* m_pane;
    wxWindow* m_home;
    wxFrame* m_frame;
};

class AppViewDragTest : public ::testing::Test {
protected:
    AppViewDragTest() {
        clp_SystemClipboard::InstallForProcess();
        App().GetDocManager()->CloseDocuments(true);
        m_source = NewView();
        m_target = NewView();
    }
    ~AppViewDragTest() override {
        m_windows.clear();
        app_test::CloseAllProjects();
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    static QN_View* NewView() {
        if (!App().NewProject())
            return nullptr;
        return dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
    }
    static prs_ObjectProxy Layer(QN_View& view) {
        return view.GetViewContext()->GetCursorManager()->GetCurrent(guid_LayerType);
    }
    static std::int16_t LayerCount(QN_View& view) {
        return prs_Resolve(Layer(view))->GetChildren().GetCount();
    }
    // A selected title in the source view; its centre on the screen.
    wxPoint AddSelectedTitle(const typ_String& text) {
        auto& controller = m_source->GetProject()->GetCommandController();
        EXPECT_TRUE(controller.InsertTitleText2(guid_LayerType.GetString(), text, "DejaVu Serif",
                                                false, 24, std::nullopt));
        auto children = prs_Resolve(Layer(*m_source))->GetChildren();
        children.Last();
        vcw_ViewContextImpl& context = *m_source->GetViewContext();
        vcw_Selection next(&context);
        next.AddEntry({children.GetCurrent(), mat_Matrix2d{}});
        context.SetSelection(next);
        m_source->DrawView();
        // The middle of the points where the frame's body lies, away from its handles.
        trkr_Frame* frame = context.GetFrameManager().GetPrimaryFrame();
        EXPECT_NE(frame, nullptr);
        const wxSize size = m_source->GetWindow()->wxWindow::GetClientSize();
        long sumX = 0, sumY = 0, count = 0;
        for (int y = 0; frame && y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                trkr_GrabHandle handle;
                const Point2<float> point{float(x), float(y)};
                if (frame->HitTest(point, handle, true) && handle.index == kBody &&
                    !frame->HitTest(point, handle, false)) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        EXPECT_GT(count, 0) << "the title's frame is not in the view";
        return m_source->GetWindow()->ClientToScreen(
            count ? wxPoint(int(sumX / count), int(sumY / count)) : wxPoint());
    }
    void ShowSideBySide() {
        m_windows.push_back(std::make_unique<ViewWindow>(*m_source, wxPoint(10, 40)));
        m_windows.push_back(std::make_unique<ViewWindow>(*m_target, wxPoint(640, 40)));
        Pump(std::chrono::milliseconds(300));
        for (auto& window : m_windows)
            window->Fit();
        Pump(std::chrono::milliseconds(300));
    }
    QN_View* m_source = nullptr;
    QN_View* m_target = nullptr;
    std::vector<std::unique_ptr<ViewWindow>> m_windows;
};

TEST_F(AppViewDragTest, ADragWithControlCopiesAndWithoutMovesToTheOtherView) {
    ASSERT_NE(m_source, nullptr);
    ASSERT_NE(m_target, nullptr);
    ShowSideBySide();
    for (const bool control : {true, false}) {
        SCOPED_TRACE(control ? "with Control" : "without a modifier");
        const wxPoint from = AddSelectedTitle(control ? "Copied" : "Moved");
        const auto sourceCount = LayerCount(*m_source);
        const auto targetCount = LayerCount(*m_target);
        std::atomic<bool> pointerDone = false;
        std::thread pointer = testdata::PointerDrag(from, m_windows[1]->ScreenCentre(), control, pointerDone);
        EXPECT_TRUE(
            PumpUntil([&] { return pointerDone && LayerCount(*m_target) == targetCount + 1; },
                      std::chrono::seconds(15)));
        // The source's part ends after the drop: a move deletes its objects there.
        Pump(std::chrono::milliseconds(500));
        pointer.join();
        EXPECT_EQ(LayerCount(*m_target), targetCount + 1);
        EXPECT_EQ(LayerCount(*m_source), control ? sourceCount : sourceCount - 1);
        auto children = prs_Resolve(Layer(*m_target))->GetChildren();
        children.Last();
        typ_String text;
        EXPECT_TRUE(xtp_GetStringProperty(
            prs_Resolve(children.GetCurrent())->GetChildren().GetCurrent(), "text", text));
        EXPECT_EQ(text, control ? "Copied" : "Moved");
    }
}

} // namespace
