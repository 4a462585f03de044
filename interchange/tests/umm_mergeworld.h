// The world of the mail-merge tests: the whole program registered and a project of one empty
// page in a view with its command controller.
#pragma once

#include "interchange/flt/filterbroker.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tests/doc_testdoubles.h"
#include "document/tpl/templates.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "testdata/doc/projects.h"
#include "testdata/registration.h"
#include "text/pub/textengine.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <memory>

namespace umm_test {

// The shell's document, which the merge only hands on.
class Container : public doc_test::ReportlessContainer {
public:
    void SetDocument(doc_DocDocument*, bool) override {}
    void SetPathName(const typ_String&, bool) override {}
    void ClearPathName() override {}
    void SetSecondName(const typ_String&) override {}
    void SetModifiedFlag(bool) override {}
};


// letter is the page's one layer.
struct MergeWorld {
    MergeWorld() : document(doc_test::MakeEmptyProject(filter, letter)) {
        view = std::make_unique<vcw_ViewContextImpl>(document.get(), &window, 0);
        controller.Attach(*view);
        view->SetCommandController(&controller);
    }
    ~MergeWorld() {
        view.reset();
        document.reset();
    }

    prs_ObjectProxy AddTitle(const prs_ObjectProxy& layer, const typ_String& text) {
        const auto title = document->CreateObject(guid_TextType);
        prs_SetStringByProxy(title, pk_text, text);
        return tpl_CreateSite(*document, layer, title, -1);
    }

    testdata::ProgramRegistration registration;
    flt_QN6Filter filter;
    prs_ObjectProxy letter;
    std::unique_ptr<doc_DocDocument> document;
    vcw_OffscreenWindow window{800, 600};
    std::unique_ptr<vcw_ViewContextImpl> view;
    doc_CommandController controller;
    Container container;
};

} // namespace umm_test
