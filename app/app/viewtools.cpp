// The view's commands that open the dialogs of the other subsystems: the zoom level, the exports
// of the project and of the selected objects, the mail hand-overs and the spelling check; and the
// project's Mail Merge and its printed catalogues.
#include "app/app/view.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/cui/toolbars.h"

#include "browsers/cui/exportgraphicdlg.h"
#include "browsers/cui/fontcatalog.h"
#include "browsers/cui/graphiccatalog.h"
#include "browsers/cui/graphicsgrabber.h"
#include "browsers/cui/pagedialogs.h"
#include "browsers/cui/saveasdlg.h"
#include "editors/cui/spellcheck.h"

#include "text/pub/publishingobject.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "interchange/uab/selectcontacts.h"
#include "interchange/umm/wizard.h"

#include "platform/mail/mail.h"
#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <wx/defs.h>

#include <set>
#include <string>

namespace {

constexpr std::uint32_t kZoomBox = 5793;
constexpr std::uint32_t kExportProject = 318;
constexpr std::uint32_t kExportObjects = 200;
constexpr std::uint32_t kExportProjectFilter = 336;
constexpr std::uint32_t kExportProjectExtension = 3903;
constexpr std::uint32_t kExportCommandName = 334;
constexpr std::uint32_t kMsgCannotSave = 320;
constexpr std::uint32_t kMsgExportFailed = 159;
constexpr std::uint32_t kSpelling = 264;
constexpr std::uint32_t kSendGreeting = 5850;
constexpr std::uint32_t kSendProject = 5851;
constexpr std::int32_t kMailAction = 2;
constexpr std::uint32_t kMailMerge = 197;
constexpr std::int32_t kMailMergeReport = 3;
constexpr std::uint32_t kPrintGraphicsCatalog = 198;
constexpr std::uint32_t kPrintFontsCatalog = 199;
constexpr std::int32_t kFontCatalogReport = 1;
constexpr std::int32_t kGraphicsCatalogReport = 2;
constexpr std::uint32_t kMsgSpellingDone = 160;
constexpr std::int32_t kHtmlTitleKind = 3;
// Compared with the result of the zoom dialog alone; the other dialogs here report wxID_OK or
// ui_kSheetFinish.
constexpr int kDialogOk = 1;

// The string of the id (UTF-8) with its "%s" replaced by text.
std::string Formatted(std::uint32_t id, const std::string& text) {
    // The string is converted before the insertion, so text must already be UTF-8; converting
    // afterwards would garble its non-ASCII characters.
    std::string format = os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
    // Only the first "%s" is replaced, and the inserted text is not searched again, so a file name
    // containing "%s" stays intact. "Save %s" with "a.png" gives "Save a.png"; a string without
    // the placeholder comes back unchanged and text is dropped.
    if (const auto at = format.find("%s"); at != std::string::npos)
        format.replace(at, 2, text);
    return format;
}

// The texts to check, each once, in the order found.
class SpellingList {
public:
    void Add(const prs_ObjectProxy& text) {
        // A proxy without a broker is skipped before its GUID is asked for. The insert reports
        // true only the first time a GUID is seen, so a text reached twice is listed once, at its
        // first position.
        if (text.GetBroker() && m_seen.insert(text.GetGUID().GetString()).second)
            m_texts.push_back(text);
    }
    // A title text or a body text frame's story; the members of a group, recursively.
    void AddSelected(const prs_ObjectProxy& object) {
        const auto resolved = prs_Resolve(object);
        if (!resolved)
            return;
        // A group contributes only its members and is not asked for content of its own. An empty
        // group adds nothing.
        if (resolved->GetTypeID() == guid_PlacementType) {
            for (auto members = resolved->GetChildren(); !members.IsDone(); members.Next())
                AddSelected(members.GetCurrent());
            return;
        }
        prs_ObjectProxy content;
        const typ_GUID type = doc_GetSiteContent(object, content);
        if (type == guid_TextType) {
            Add(content);
        } else if (type == guid_PubFrameType) {
            // The story goes into the list, not the frame. Two selected frames showing the same
            // story therefore give one entry, because Add drops the second.
            if (const auto story = doc_GetFramePublishingObject(content))
                Add(story->GetProxy());
        }
    }
    // Every title text under the object, leaving out the reserved objects of the layers.
    void AddTitles(const prs_ObjectProxy& object) {
        const auto resolved = prs_Resolve(object);
        // Returning here skips everything below a reserved object too, not just the object itself.
        if (!resolved || doc_HasReservedSubtype(object))
            return;
        if (resolved->GetTypeID() == guid_TextType)
            Add(object);
        // The descent goes on below a title text as well, so nested titles are found whatever the
        // type of their parent.
        for (auto children = resolved->GetChildren(); !children.IsDone(); children.Next())
            AddTitles(children.GetCurrent());
    }
    // Not const because CheckSpelling builds its iterator on a pointer to this list; the
    // SpellingList has to outlive that iterator.
    prs_HandleList& GetTexts() { return m_texts; }

private:
    prs_HandleList m_texts;
    // The GUID strings of the entries in m_texts. The set answers whether a text is known, while
    // the vector keeps the order in which texts were found, which the set would lose.
    std::set<std::string> m_seen;
};

// Whether the object holds title text or body text, itself or in a group.
bool HoldsText(const prs_ObjectProxy& object) {
    // Follows the same rules as SpellingList::AddSelected, so that the spelling command is enabled
    // for the kinds of object that can put a text on the list. A change to one belongs in the
    // other. It stops at the first hit, and an unresolvable object counts as holding no text.
    const auto resolved = prs_Resolve(object);
    if (!resolved)
        return false;
    if (resolved->GetTypeID() == guid_PlacementType) {
        for (auto members = resolved->GetChildren(); !members.IsDone(); members.Next())
            if (HoldsText(members.GetCurrent()))
                return true;
        return false;
    }
    const typ_GUID type = doc_GetSiteContentType(object);
    return type == guid_TextType || type == guid_PubFrameType;
}

// A merge field: "<<" and, after it, ">>".
bool HoldsMergeField(const typ_String& text) {
    const auto open = text.find("<<");
    // The search starts two characters on, just past the opening mark: "<<>>" matches with open 0
    // and the end found at 2, while ">>name<<" does not. Trying the first "<<" is enough, since a
    // ">>" that follows a later one follows the first as well.
    return open != typ_String::npos && text.find(">>", open + 2) != typ_String::npos;
}

// The text a site shows: a title's, or the story's plain text for a text frame.
typ_String SiteText(const prs_ObjectProxy& site) {
    prs_ObjectProxy content;
    const typ_GUID type = doc_GetSiteContent(site, content);
    // Stays empty for every other kind of content, which CanMailMerge then reads as having no
    // merge field.
    typ_String text;
    if (type == guid_TextType) {
        xtp_GetStringProperty(content, "text", text);
    } else if (type == guid_PubFrameType) {
        // A missing story or a failed read ends in an empty text, so a partly filled one is never
        // searched for merge fields.
        if (IPubContent* story = doc_GetFrameContent(content);
            !story || doc_GetContentText(*story, text, false) != pub_Ok)
            text.clear();
    }
    return text;
}

} // namespace

void app_BasicDocument::AddToolCommands() {
    OnCommand(kMailMerge, [this] { OnMailMerge(); });
    ui_CommandTarget::OnUpdate(kMailMerge,
             [this](ui_CommandUpdate& update) { update.enabled = CanMailMerge(); });
    OnCommand(kPrintGraphicsCatalog, [this] { OnPrintGraphicsCatalog(); });
    OnCommand(kPrintFontsCatalog, [this] { OnPrintFontsCatalog(); });
}

bool app_BasicDocument::CanMailMerge() const {
    vcw_ViewContext* view = m_controller->GetViewContext();
    bool doubleSided = true;
    // The comma operator discards the getter's result and tests doubleSided itself. It starts as
    // true, so if the read leaves it untouched the command stays disabled. The order matters too:
    // m_current is tested before it is used.
    if (!m_current || !view ||
        (prs_GetBoolByProxy(m_current->GetSettingsObject(), pk_isdoublesided, doubleSided),
         doubleSided))
        return false;
    doc_CursorManager* cursors = view->GetCursorManager();
    // Only the page the cursor manager holds as current is searched; a merge field on another page
    // does not enable the command.
    const auto page = cursors ? prs_Resolve(cursors->GetCurrent(guid_PageType)) : nullptr;
    if (!page)
        return false;
    // Two levels are walked, the page's children and then theirs, ending at the first merge field.
    // This runs on each update of the command, so the early exit saves reading the remaining
    // stories.
    for (auto layers = page->GetChildren(); !layers.IsDone(); layers.Next())
        if (const auto layer = prs_Resolve(layers.GetCurrent()))
            for (auto sites = layer->GetChildren(); !sites.IsDone(); sites.Next())
                if (HoldsMergeField(SiteText(sites.GetCurrent())))
                    return true;
    return false;
}

void app_BasicDocument::OnMailMerge() {
    vcw_ViewContext* view = m_controller->GetViewContext();
    if (!m_current || !view)
        return;
    auto* app = app_GetApplication();
    umm_Wizard wizard(*m_controller, *m_current, *this, *view,
                      app ? app->GetMainFrame() : nullptr);
    // The wizard is a sheet and ends with ui_kSheetFinish rather than wxID_OK. Any other result
    // leaves without merging.
    if (wizard.DoModal() != static_cast<int>(ui_kSheetFinish))
        return;
    // Merge may return nothing, in which case nothing is printed; otherwise the merged document is
    // moved into PrintReport.
    if (auto merged = wizard.Merge())
        PrintReport(std::move(merged), guid_EmbeddedGraphicsTemplate, kMailMergeReport);
}

void app_BasicDocument::OnPrintFontsCatalog() {
    // Lives until the method returns, so it spans the building of the dialog, its modal run and
    // the printing.
    const ui_WaitCursor busy;
    auto* app = app_GetApplication();
    CFontCatalogDlg dialog(app ? app->GetMainFrame() : nullptr);
    if (dialog.DoModal() == wxID_OK)
        PrintReport(dialog.TakeDocument(), guid_LinkedGraphicsTemplate, kFontCatalogReport);
}

void app_BasicDocument::OnPrintGraphicsCatalog() {
    const ui_WaitCursor busy;
    auto* app = app_GetApplication();
    CGraphicCatalogDlg dialog(app ? app->GetMainFrame() : nullptr);
    // The catalogue starts at the category the Graphics Grabber shows.
    if (CGraphicsGrabberDlg* grabber = app ? app->GetGraphicsGrabber() : nullptr)
        dialog.SetInitialCategory(grabber->GetKeywordText());
    // The starting category has to be set before this call, because the dialog runs to its end
    // inside it.
    if (dialog.DoModal() == wxID_OK)
        PrintReport(dialog.TakeDocument(), guid_EmbeddedGraphicsTemplate,
                    kGraphicsCatalogReport);
}

void app_BasicView::AddToolCommands() {
    OnCommand(kZoomBox, [this] {
        if (!m_context)
            return;
        cui_ZoomLevel dialog(m_context->GetZoom(), GetMaxZoom(), m_window);
        if (dialog.DoModal() == kDialogOk)
            SetZoom(dialog.GetZoom(), true);
    });
    OnCommand(kExportProject, [this] { ExportProject(); });
    OnCommand(kExportObjects, [this] { ExportObjects(); });
    ui_CommandTarget::OnUpdate(kExportObjects, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() > 0;
    });
    OnCommand(kSendGreeting, [this] { SendByMail(true); });
    OnCommand(kSendProject, [this] { SendByMail(false); });
    // Both mail commands share one rule. The handler captures only this, so it does not depend on
    // the loop variable after the loop has ended.
    for (const std::uint32_t command : {kSendGreeting, kSendProject})
        ui_CommandTarget::OnUpdate(command, [this](ui_CommandUpdate& update) {
            update.enabled = GetProject() && mai_IsMailAvailable();
        });
    OnCommand(kSpelling, [this] { CheckSpelling(); });
    ui_CommandTarget::OnUpdate(kSpelling, [this](ui_CommandUpdate& update) {
        // Set first, so that the early return below leaves the command disabled.
        update.enabled = false;
        if (!m_context)
            return;
        const auto& entries = m_context->GetSelection().GetEntries();
        // An empty selection enables the command because CheckSpelling then takes the whole
        // project. Otherwise one object with text is enough: for a picture followed by a title the
        // value goes false, false, true, and after that HoldsText is no longer called.
        update.enabled = entries.empty();
        for (const auto& entry : entries)
            update.enabled = update.enabled || HoldsText(entry.handle);
    });
}

void app_BasicView::ExportProject() {
    app_BasicDocument* project = GetProject();
    auto* app = app_GetApplication();
    if (!project || !project->GetModel() || !app)
        return;
    cui_SaveAsDlg dialog(false, app_BasicApplication::LoadString(kExportProjectExtension), {},
                         app_BasicApplication::LoadString(kExportProjectFilter), m_window, {});
    if (dialog.DoModal() != wxID_OK)
        return;
    // Declared outside the block so that the wait cursor is gone before the message box appears.
    bool exported = false;
    {
        const ui_WaitCursor wait;
        exported = project->GetCommandController().ExportAsHtml(
            *project->GetModel(), project->GetFilterProxy(), dialog.GetPathName(),
            app->GetProductString(kHtmlTitleKind));
    }
    if (!exported)
        ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgCannotSave)),
                      ui_MessageBoxButtons::Ok);
}

void app_BasicView::ExportObjects() {
    app_BasicDocument* project = GetProject();
    if (!project || !m_context)
        return;
    const ui_WaitCursor wait;
    cui_ExportGraphicDlg dialog(m_window);
    // The selection is counted again after the dialog, although the update handler already
    // requires one, so the export never starts with nothing selected.
    if (dialog.DoModal() != wxID_OK || m_context->GetSelection().GetCount() == 0 ||
        dialog.GetPathName().empty())
        return;
    const std::string path = dialog.GetPathName();
    // Takes what follows the last slash: in "/tmp/a.png" the slash is at 4 and the name starts at
    // 5. Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The command name is converted back to code page 1252 because Formatted returns UTF-8, which
    // the message box below takes as it is. The command shows the bare file name, the message the
    // full path.
    if (!project->GetCommandController().ExportGraphic(
            os_Utf8ToCp1252(Formatted(kExportCommandName, name)), path, dialog.GetFormatCode(),
            dialog.GetBitsPerPixel(), dialog.GetQuality()))
        ui_MessageBox(Formatted(kMsgExportFailed, path), ui_MessageBoxButtons::Ok);
}

void app_BasicView::CheckSpelling() {
    app_BasicDocument* project = GetProject();
    auto* app = app_GetApplication();
    doc_DocDocument* model = project ? project->GetModel() : nullptr;
    if (!model || !m_context || !app)
        return;
    SpellingList list;
    const auto& entries = m_context->GetSelection().GetEntries();
    for (const auto& entry : entries)
        list.AddSelected(entry.handle);
    // With nothing selected the whole project is checked, body text stories first and then the
    // titles. Stories come straight from the publishing container, since AddTitles picks up title
    // texts only.
    if (entries.empty()) {
        if (const auto container = prs_Resolve(model->GetPublishingContainer()))
            for (auto stories = container->GetChildren(); !stories.IsDone(); stories.Next())
                if (const auto story = prs_Resolve(stories.GetCurrent());
                    story && story->GetTypeID() == guid_PubTextType)
                    list.Add(stories.GetCurrent());
        list.AddTitles(model->GetRootObject());
    }
    {
        // The iterator works on the list's own vector, so nothing may be added to the list from
        // here on. The block ends the dialog and then the iterator before the view is refreshed.
        prs_PersistentObjectIterator texts(&list.GetTexts());
        cui_SpellCheck dialog(project->GetCommandController(), texts, app->GetDataFolder());
        // The result is not looked at: the refresh and the closing message follow however the
        // dialog ends.
        dialog.DoModal();
    }
    RefreshAfterChange(true, false, false);
    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgSpellingDone)),
                  ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Information);
}

void app_BasicView::SendByMail(bool greeting) {
    app_BasicDocument* project = GetProject();
    auto* app = app_GetApplication();
    // Checked before the address book is loaded, so a disallowed mail action ends without showing
    // a dialog.
    if (!project || !app || !app->IsActionAllowed(kMailAction))
        return;
    // A loaded address book must be answered with Send; without one the mail has no recipients.
    std::vector<typ_String> addresses;
    uab_SelectContactsDlg picker(m_window);
    // Kept outside the block so that the wait cursor covers only the loading and is gone when the
    // picker is shown.
    bool loaded = false;
    {
        const ui_WaitCursor wait;
        loaded = picker.LoadAddressBook();
    }
    if (loaded) {
        if (picker.DoModal() != wxID_OK)
            return;
        addresses = picker.GetAddresses();
    }
    if (greeting)
        project->SendAsGreeting(addresses);
    else
        project->SendAsProject(addresses);
}
