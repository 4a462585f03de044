/*
 * Fills in the product's own parts of the general application: its resources, document template,
 * main frame commands, catalogue and blank layouts, and the pruning of the view's context menu.
 * Most of it overrides or extends base class steps, so the order relative to the base call
 * matters. For the menu, the placement flags of the selected objects are merged into one value,
 * which decides whether the colour commands stay before the base class shows the menu.
 */
#include "app/app/product.h"

#include "app/app/frames.h"
#include "app/app/productdialogs.h"
#include "app/uis/selectproject.h"

#include "resources/programpictures.h"
#include "resources/programstrings.h"

#include "repository/rep/repository.h"
#include "view/vcw/viewcontext.h"

#include "platform/res/module.h"
#include "platform/ui/command.h"

#include "core/prs/accessors.h"

#include <wx/menu.h>

namespace {

constexpr std::uint32_t kOlderContentPackKey = 58;
constexpr std::uint32_t kGraphicsCatalogLayout = 28062;
constexpr std::uint32_t kFontsCatalogLayout = 28063;
constexpr std::uint32_t kFirstBlankLayout = 28033;
constexpr std::uint32_t kLastBlankLayout = 28059;

// The program's own resource module: its small string table and its icons.
struct ProgramModule {
    // Members are initialised before the constructor's body, so module is ready here although it
    // is declared below.
    ProgramModule() {
        module.AddStrings(QN_GetProgramStrings());
        QN_AddProgramPictures(module);
    }
    res_Module module{"quillan", res_ModuleKind::Program};
};
// Constructed during static initialization, whose order across source files is not fixed, so the
// calls in the constructor must not rely on statics defined elsewhere.
ProgramModule s_programModule;

} // namespace

std::unique_ptr<uis_Main> QN_Document::CreateSelectProjectDialog() {
    return std::make_unique<QN_SelectProjectDialog>();
}

// Both class infos are null, so wxWidgets cannot create the document or view from this template by
// itself.
QN_DocTemplate::QN_DocTemplate(wxDocManager& manager)
    : wxDocTemplate(&manager, "Quillan Project", "*.qn", "", "qn", "Quillan.Project",
                    "Quillan.View", nullptr, nullptr, wxTEMPLATE_VISIBLE) {}

// Accepts every path, so the extension plays no part in matching a file to this template.
bool QN_DocTemplate::FileMatchesTemplate(const wxString&) {
    return true;
}

wxDocTemplate* QN_Application::CreateDocTemplate(wxDocManager& manager) {
    // The wxDocTemplate constructor registers the object with the manager, which deletes it; the
    // caller must not.
    return new QN_DocTemplate(manager);
}

void QN_Application::InitializeRepository() {
    // The key is added before the base class initialises the repository, so it is already there
    // when that step runs; without a repository it is skipped.
    if (rep_Repository* repository = rep_Repository::Get())
        repository->AddContentPackKey(LoadString(kOlderContentPackKey));
    app_BasicApplication::InitializeRepository();
}

typ_String QN_Application::GetCatalogLayoutId(std::int32_t kind) const {
    return LoadString(kind == 2 ? kFontsCatalogLayout : kGraphicsCatalogLayout);
}

app_BasicMainFrame* QN_Application::CreateMainFrame(wxDocManager& manager) {
    return new QN_MainFrame(manager, "Quillan");
}

QN_MainFrame::QN_MainFrame(wxDocManager& manager, const wxString& title)
    : app_BasicMainFrame(manager, title) {
    OnCommand(28112, [this] { OpenWebPage(4); }); // the product's web site
    OnCommand(28110, [this] { OpenWebPage(2); }); // tips, tricks and new projects
    OnCommand(28154, [this] { OpenWebPage(2); }); // more stuff
    OnUpdate(28154, [](ui_CommandUpdate& update) { update.enabled = true; });
}

std::vector<typ_GUID> QN_MainFrame::GetBlankLayoutIds() const {
    std::vector<typ_GUID> layouts;
    // The range includes both ends, and ids without a string are passed over, so the list may be
    // shorter than the range.
    for (std::uint32_t id = kFirstBlankLayout; id <= kLastBlankLayout; ++id) {
        const typ_String text = app_BasicApplication::LoadString(id);
        if (!text.empty())
            layouts.emplace_back(std::string_view(text));
    }
    return layouts;
}

void QN_MainFrame::ShowSellupScreen() {
    auto* app = app_GetApplication();
    QN_SellupDialog sellup;
    if (app && sellup.Create(nullptr, app->GetProgramFolder()))
        sellup.ShowModal();
}

// Folds the flags v of one more object into the running value p. From p = 0xB800, v = 0xE000 gives
// 0xE000; a further v = 0x2000 then gives 0x6000, losing 0x8000 but keeping 0x4000. Other bits of
// v are dropped.
std::uint16_t QN_View::CombinePlacementFlags(std::uint16_t p, std::uint16_t v) {
    // 0x8000, 0x2000, 0x1000 and 0x0800 stay only when every object has them; 0x4000 comes
    // from any object.
    return static_cast<std::uint16_t>((((v | 0xC7FF) & p) | (v & 0x4000)) & (v | 0x7FFF));
}

bool QN_View::GetPlacementFlags(std::uint16_t& flags) const {
    // Starts with the four shared flags set and 0x4000 clear, so the first object's flags pass
    // through. Objects without the property leave the value as it is.
    flags = 0xB800;
    auto* context = GetViewContext();
    if (!context)
        return false;
    const auto& entries = context->GetSelection().GetEntries();
    for (const auto& entry : entries) {
        std::int16_t value = 0;
        if (prs_GetShortByProxy(entry.handle, "placementtype", value))
            flags = CombinePlacementFlags(flags, static_cast<std::uint16_t>(value));
    }
    return !entries.empty();
}

void QN_View::RemoveMenuItem(wxMenu& popup, std::size_t position) {
    // Destroy deletes a submenu with its item.
    popup.Destroy(popup.FindItemByPosition(position));
}

void QN_View::PruneContextMenu(wxMenu& popup, std::uint16_t flags) {
    constexpr int kColorEffects = 5893;
    constexpr int kCustomizeColor = 306;
    const bool colours = (flags & 0x2000) != 0;
    int seen = 0; // items since the last separator, going up
    // Going from the bottom up keeps the positions still to be visited valid after a removal.
    for (std::size_t i = popup.GetMenuItemCount(); i-- > 0;) {
        const wxMenuItem* item = popup.FindItemByPosition(i);
        if (item->IsSeparator()) {
            // Nothing below since the last separator means this one is trailing or doubled.
            if (seen == 0 || i == 0)
                RemoveMenuItem(popup, i);
            seen = 0;
            continue;
        }
        const auto command = ui_FromWindowId(item->GetId());
        if ((command == kColorEffects || command == kCustomizeColor) && !colours) {
            RemoveMenuItem(popup, i);
            continue;
        }
        ++seen;
    }
    // Needed when the items above a kept separator were removed after it was passed: colour
    // effects, separator, copy would otherwise begin with the separator.
    if (popup.GetMenuItemCount() > 0 && popup.FindItemByPosition(0)->IsSeparator())
        RemoveMenuItem(popup, 0);
}

void QN_View::TrackContextMenu(wxMenu& popup, std::uint32_t id) {
    std::uint16_t flags = 0;
    // With nothing selected the menu is shown unpruned.
    if (GetPlacementFlags(flags))
        PruneContextMenu(popup, flags);
    app_BasicView::TrackContextMenu(popup, id);
}
