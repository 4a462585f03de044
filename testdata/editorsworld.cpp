/*
 * Builds a working editor around a generated project and drives the event loop for windows shown
 * on the display. Constructing Parts registers the libraries and installs the class makers; only
 * then can the project be made, the view be opened on it and the controller be tied to the view.
 * The accessors hand out references into Parts, valid as long as the world lives.
 */
#include "testdata/editorsworld.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "effects/eff/registration.h"
#include "interchange/flt/filterbroker.h"
#include "platform/ui/screenshot.h"
#include "repository/rep/register.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/registration.h"
#include "text/pub/textengine.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/viewcontext.h"

#include <wx/app.h>
#include <wx/window.h>

namespace testdata {

struct EditorsWorld::Parts {
    // Registered before the stand-in class makers are installed, reset after they are gone.
    ProgramRegistration registration;
    doc_test::ClassMakers makers;
    // Declared after makers so that it replaces the TestStory maker installed there; being
    // destroyed first, it puts that maker back before makers restores the earlier ones.
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    flt_QN6Filter filter;
    std::unique_ptr<doc_DocDocument> document;
    vcw_OffscreenWindow window{400, 300};
    std::unique_ptr<vcw_ViewContextImpl> view;
    doc_CommandController controller;
};

EditorsWorld::EditorsWorld(int pages, int sites) : m_parts(std::make_unique<Parts>()) {
    m_parts->document = doc_test::MakeProject(m_parts->filter, pages, sites);
    // The view gets plain pointers to the document and the window; Parts owns both and must keep
    // them alive longer than the view.
    m_parts->view =
        std::make_unique<vcw_ViewContextImpl>(m_parts->document.get(), &m_parts->window, 0);
    m_parts->controller.Attach(*m_parts->view);
    m_parts->view->SetCommandController(&m_parts->controller);
}

// Left to the members' own order, the controller would go first, being declared last, while the
// view still has its pointer.
EditorsWorld::~EditorsWorld() {
    // The view goes before its document.
    m_parts->view.reset();
    m_parts->document.reset();
}

doc_DocDocument& EditorsWorld::GetDocument() { return *m_parts->document; }
vcw_ViewContextImpl& EditorsWorld::GetView() { return *m_parts->view; }
doc_CommandController& EditorsWorld::GetController() { return m_parts->controller; }
flt_QN6Filter& EditorsWorld::GetFilter() { return m_parts->filter; }

void Pump() {
    // Handling one event can queue another, so several rounds are run; the fixed number keeps a
    // window that posts events without end from blocking the test.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

void ShowOnScreen(wxWindow& window) {
    window.SetPosition(wxPoint(0, 0));
    window.Show();
    Pump();
}

bool WriteScreenshot(wxWindow& window, const std::filesystem::path& png) {
    // Paints still pending must reach the screen before it is captured.
    Pump();
    return ui_WriteScreenPng(png.string(), &window);
}

} // namespace testdata
