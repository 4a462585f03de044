// The project view's text commands that open a dialog or another window: Font and point size,
// Tabs, Edit, and the linked body text boxes (link, unlink, next and previous box).
#include "app/app/view.h"

#include "app/cui/toolbars.h"
#include "browsers/cui/textgrabberdlg.h"
#include "editors/cui/publinkdlg.h"
#include "editors/cui/tabstops.h"

#include "view/vcw/inputcontrollers.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "text/pub/attributevalue.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Each command reads the current selection when it runs, asks the user through a dialog where one
// is needed, and then changes the project through its command controller. AddTextDialogCommands
// binds the command ids to handlers and, for some of them, to rules that enable them; next and
// previous box have no such rule, so GoToLinkedBox makes all the checks. The edit and link dialogs
// only collect input that is applied here after they close, while the Tabs dialog is handed the
// controller itself.
constexpr std::uint32_t kFont = 5815;
constexpr std::uint32_t kPointSize = 5816;
constexpr std::uint32_t kTabs = 340;
constexpr std::uint32_t kLink = 357;
constexpr std::uint32_t kUnlink = 358;
constexpr std::uint32_t kNextBox = 371;
constexpr std::uint32_t kPreviousBox = 362;
constexpr std::uint32_t kTextFormatBar = 59638;
constexpr std::uint32_t kBreakLinksTemplate = 393;
constexpr int kBreakLinksButton = 1;

// The site showing a body text frame when it is the first selected object; empty otherwise.
prs_ObjectProxy FirstBodyTextSite(vcw_ViewContext& context) {
    // Only the first entry counts, even with several objects selected; the update rule for kLink
    // adds its own test for exactly one.
    const auto& entries = context.GetSelection().GetEntries();
    if (entries.empty() || doc_GetSiteContentType(entries.front().handle) != guid_PubFrameType)
        return {};
    return entries.front().handle;
}

// Tests the id alone without resolving the object, so a proxy whose object cannot be resolved
// still counts as present.
bool IsNone(const prs_ObjectProxy& object) { return object.GetGUID().IsNull(); }

} // namespace

// The content of the object is not looked at, so true does not promise that EditSelection has an
// editor for it.
bool app_BasicView::CanEditSelection() const {
    if (!m_context || m_context->GetSelection().GetEntries().size() != 1)
        return false;
    const auto object = prs_Resolve(m_context->GetSelection().GetEntries().front().handle);
    return object && (object->GetTypeID() == guid_ItemType ||
                      object->GetTypeID() == guid_RasterPlacementType);
}

// A view context standing on a page of a project that is not double-sided (a project that does
// not say counts as double-sided).
bool app_BasicView::IsMailMergePossible() const {
    doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
    doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
    if (!document || !cursor)
        return false;
    // Must start as true: the read's result is ignored, so this value decides when the property is
    // absent.
    bool doubleSided = true;
    prs_GetBoolByProxy(document->GetSettingsObject(), pk_isdoublesided, doubleSided);
    return !doubleSided && prs_Resolve(cursor->GetCurrent(guid_PageType)) != nullptr;
}

// The content of the selected site picks the editor: a title opens the text dialog, a graphic the
// Graphics Grabber, and a body text frame is edited in place. Other content is left alone.
void app_BasicView::EditSelection() {
    auto* project = GetProject();
    if (!project || !CanEditSelection())
        return;
    auto& controller = project->GetCommandController();
    prs_ObjectProxy content;
    // The type is the return value; the content object comes back in the second argument, and the
    // branches below read its properties.
    const typ_GUID type =
        doc_GetSiteContent(m_context->GetSelection().GetEntries().front().handle, content);
    if (type == guid_TextType) {
        typ_String text, font;
        xtp_GetStringProperty(content, pk_text, text);
        xtp_GetStringProperty(content, pk_fontname, font);
        auto* app = app_GetApplication();
        CTextGrabberDlg dialog(app ? app->GetMainFrame() : nullptr, IsMailMergePossible());
        dialog.SetText(text);
        dialog.SetFontName(font);
        if (dialog.DoModal() == wxID_OK) {
            const ui_WaitCursor busy;
            controller.EditText(dialog.GetText());
        }
    } else if (type == guid_GraphicType) {
        std::int16_t graphicType = 0;
        prs_GetShortByProxy(content, "graphictype", graphicType);
        // The insert commands in viewinsert.cpp pass the view's transfer and 1 in these places;
        // here an existing graphic is edited, with no transfer and 0.
        if (auto* app = app_GetApplication())
            app->ShowGraphicsGrabber(&controller, nullptr, graphicType, 0);
    } else if (type == guid_PubFrameType) {
        // The view changes its input controller only once the command controller has accepted the
        // mode; after a refusal the current one stays.
        if (controller.SetPubMode(1))
            m_context->SetInputController(kVcwPubInputCtrlrId);
    }
}

// The dialog names the two boxes, the tests below find which existing links stand in the way, and
// the user confirms before LinkObjects gets the pair together with those findings.
void app_BasicView::LinkSelectedBox() {
    auto* controller = GetEditController();
    if (!controller || IsNone(FirstBodyTextSite(*m_context)))
        return;
    cui_PubLinkDlg dialog(*m_context, GetFrame());
    if (dialog.DoModal() != wxID_OK)
        return;
    const prs_ObjectProxy source = dialog.GetSourceSite();
    const prs_ObjectProxy target = dialog.GetTargetSite();
    if (IsNone(source) || IsNone(target))
        return;
    // The new link leaves the source and enters the target, so an existing link out of the source
    // or into the target conflicts with it.
    const bool sourceHasNext = doc_HasNextFrame(source);
    const bool targetHasPrevious = doc_HasPreviousFrame(target);
    // Catches a link that would close a story into a ring. With boxes A, B, C linked in that
    // order, source C and target A, C has no next box and A no previous one, so both tests above
    // are false; but the two share a story and C follows B, so this one is true.
    const bool sameStoryAfterStart = doc_SameStory(source, target) && doc_HasPreviousFrame(source);
    if (sourceHasNext || targetHasPrevious || sameStoryAfterStart) {
        // Two boxes without a conflict are linked without a question. If the question cannot be
        // created, the method returns before LinkObjects, so no link is broken unasked.
        ui_Dialog ask;
        if (!ask.Create(GetFrame(), kBreakLinksTemplate))
            return;
        ask.SetAffirmativeId(kBreakLinksButton);
        // Escape must yield an id other than kBreakLinksButton, or it would count as consent.
        ask.SetEscapeId(2);
        if (ask.ShowModal() != kBreakLinksButton)
            return;
    }
    const ui_WaitCursor busy;
    controller->LinkObjects(source, target, sourceHasNext, targetHasPrevious,
                            sameStoryAfterStart);
}

// Does nothing at either end of a chain, where the neighbour lookup gives an empty proxy.
void app_BasicView::GoToLinkedBox(bool next) {
    auto* controller = GetEditController();
    if (!controller)
        return;
    const prs_ObjectProxy site = FirstBodyTextSite(*m_context);
    if (IsNone(site))
        return;
    const prs_ObjectProxy other = next ? doc_GetNextFrameSite(site) : doc_GetPreviousFrameSite(site);
    if (IsNone(other))
        return;
    // The order matters: the box is selected only after the view has reached it, and not at all if
    // the move fails.
    if (controller->NavigateToItem(other))
        controller->SelectObject(other.GetGUID().GetString());
}

void app_BasicView::AddTextDialogCommands() {
    // The text-formatting bar's Font dialog applies what OK changed.
    const auto fontDialog = [] {
        // Looked up on each use. A missing application, frame or bar, or a bar of another class
        // under this id, makes the command do nothing.
        auto* app = app_GetApplication();
        auto* frame = app ? app->GetMainFrame() : nullptr;
        if (auto* bar = frame ? dynamic_cast<cui_ToolBarTextFormat*>(frame->GetBar(kTextFormatBar))
                              : nullptr)
            bar->ShowFontDialog();
    };
    // Both commands open the same dialog; they differ only in the property that decides whether
    // they are enabled.
    const struct {
        std::uint32_t command;
        const char* property;
        pub_AttributeId attribute;
    } fontCommands[] = {{kFont, "fontname", pub_AttributeId::FontName},
                        {kPointSize, "pointsize", pub_AttributeId::FontSize}};
    for (const auto& font : fontCommands) {
        OnCommand(font.command, fontDialog);
        // The entry is captured by value because the table is a local that is gone when the update
        // runs.
        ui_CommandTarget::OnUpdate(font.command, [this, font](ui_CommandUpdate& update) {
            update.enabled = IsTextPropertyApplicable(font.property, font.attribute);
        });
    }

    OnCommand(kTabs, [this] {
        auto* controller = GetEditController();
        doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
        if (!controller || !document)
            return;
        cui_TabStopsDialog dialog(controller, document->GetPublishingContainer(),
                                  m_context->GetDocumentUnits(), GetFrame());
        // The result is not needed: nothing is applied here after the dialog closes.
        dialog.DoModal();
    });
    ui_CommandTarget::OnUpdate(
        kTabs, [this](ui_CommandUpdate& update) { update.enabled = m_context != nullptr; });

    OnCommand(kLink, [this] { LinkSelectedBox(); });
    ui_CommandTarget::OnUpdate(kLink, [this](ui_CommandUpdate& update) {
        // The context test has to come first, since FirstBodyTextSite takes a reference.
        update.enabled = m_context && m_context->GetSelection().GetCount() == 1 &&
                         !IsNone(FirstBodyTextSite(*m_context));
    });
    OnCommand(kUnlink, [this] {
        auto* controller = GetEditController();
        if (!controller || m_context->GetSelection().GetEntries().empty())
            return;
        const ui_WaitCursor busy;
        // Cuts the link that leaves the selected box, not the one that enters it, which is why the
        // update rule below asks for a next frame.
        controller->BreakNextLink(m_context->GetSelection().GetEntries().front().handle);
    });
    ui_CommandTarget::OnUpdate(kUnlink, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() == 1 &&
                         doc_HasNextFrame(m_context->GetSelection().GetEntries().front().handle);
    });
    OnCommand(kNextBox, [this] { GoToLinkedBox(true); });
    OnCommand(kPreviousBox, [this] { GoToLinkedBox(false); });
}
