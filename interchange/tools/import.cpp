// qn-import: imports graphic files onto the first page of a new project and saves it, each file
// through the program's Import Graphic command.
//
//   qn-import FILE... --out PROJECT.qn
//
// A file that does not import is reported with its code and the others still go in. Exit 1, with
// nothing written, when none did.
#include "interchange/flt/filterbroker.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "text/pub/textengine.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

const QN_ResourceDLL g_resources;

int Fail(const std::string& message) {
    std::cerr << "qn-import: " << message << '\n';
    return 1;
}

// A project of one letter-sized page with one layer, as File/New makes it.
std::unique_ptr<doc_DocDocument> MakeBlankProject(flt_QN6Filter& filter) {
    auto document = filter.Create(guid_EmbeddedGraphicsTemplate);
    auto& doc = *document;
    doc.SetTemplate(tpl_TemplateProxy(
        guid_SimpleDocType, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
    tpl_CreateRootChildren(doc);
    const auto settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
    prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
    prs_ObjectProxy face;
    prs_ObjectProxy layer;
    const auto canvas = tpl_Templates::AddCanvas(doc, settings, &face, &layer);
    for (const auto& object : {canvas, face}) {
        prs_SetLongByProxy(object, pk_width, 85000); // 10,000 units per inch
        prs_SetLongByProxy(object, pk_height, 110000);
    }
    prs_SetLongByProxy(face, pk_travid, 1);
    prs_SetBoolByProxy(layer, pk_locked, false);
    return document;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg.starts_with("--"))
            return Fail("bad option " + std::string(arg));
        else
            files.emplace_back(arg);
    }
    if (files.empty() || out.empty())
        return Fail("usage: qn-import FILE... --out PROJECT.qn");

    doc_RegisterDocumentModel();
    flt_RegisterInterchange();
    rep_RegisterRepository();
    pub_RegisterTextEngine();
    eff_RegisterEffects();
    vcw_RegisterView();

    flt_QN6Filter filter;
    std::unique_ptr<doc_DocDocument> document;
    try {
        document = MakeBlankProject(filter);
    } catch (const std::exception& error) {
        return Fail(std::string("cannot make a project: ") + error.what());
    }
    int imported = 0;
    {
        vcw_OffscreenWindow window(800, 600);
        vcw_ViewContextImpl view(document.get(), &window, 0);
        doc_CommandController controller;
        controller.Attach(view);
        view.SetCommandController(&controller);
        // The window's viewport in the middle of the scroll area, the page fitted into it.
        const doc_RectF& bounds = view.GetScrollBounds();
        const float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
        view.SetViewport({cx - 400, cy - 300, cx + 400, cy + 300});
        view.SetZoom(-1);
        for (const std::string& file : files) {
            const std::int32_t code = controller.ImportGraphic("Import Graphic", 0, file, 1, 1);
            if (code == 0)
                ++imported;
            else
                std::cerr << "qn-import: " << file << " was not imported (code " << code << ")\n";
        }
    }
    int result = 0;
    if (imported == 0)
        result = Fail("no file was imported; nothing written");
    else if (!filter.Save(out, *document))
        result = Fail("cannot write " + out);
    filter.Close(document.get());
    return result;
}
