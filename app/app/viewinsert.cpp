// The project view's inserts that go through a picker or another window: title and double-arc
// text, special characters, mail-merge fields, Replace with Photo and the Graphics Grabber in its
// four modes.
#include "app/app/view.h"

#include "app/cui/toolbars.h"
#include "browsers/cui/importgraphicdlg.h"
#include "browsers/cui/textgrabberdlg.h"
#include "editors/cui/specialchar.h"
#include "interchange/umm/mailmergedlg.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/treehelpers.h"

#include "platform/ui/cursor.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Most commands here follow one path: check the view and its selection, open a picker, and on its
// confirming button hand the result to the project's command controller. The work sits in free
// functions that return whether the insert was made, a result the bindings in AddPickerCommands
// ignore. Selection predicates enable the commands, and some handlers ask them again before they
// act. The Graphics Grabber differs: it is an application window that is given this view's
// controller and transfer and does its inserting from there.
constexpr std::uint32_t kTitleText = 5801;
constexpr std::uint32_t kDoubleArcText = 270;
constexpr std::uint32_t kSpecialCharacter = 355;
constexpr std::uint32_t kMailMergeField = 5828;
constexpr std::uint32_t kReplaceWithPhoto = 394;
constexpr std::uint32_t kReplaceWithPhotoName = 401;
constexpr std::uint32_t kGraphicsGrabber = 5798;
constexpr std::uint32_t kTextFormatBar = 59638;
constexpr std::int16_t kTitlePointSize = 26;
constexpr std::int16_t kFieldPointSize = 12;
constexpr int kFieldDialogInsert = 1; // the field dialog's Insert button

// The Grabber's inserts and the graphic type each opens it with.
constexpr std::pair<std::uint32_t, std::int32_t> kGrabberInserts[] = {
    {225, 3},  // Background
    {223, 2},  // Border
    {5799, 4}, // Shape or Symbol
};
constexpr std::int32_t kGrabberAll = 1;

// The text-formatting bar's font name; empty without the bar.
typ_String TextBarFontName() {
    auto* app = app_GetApplication();
    auto* frame = app ? app->GetMainFrame() : nullptr;
    auto* bar = frame ? dynamic_cast<cui_ToolBarTextFormat*>(frame->GetBar(kTextFormatBar)) : nullptr;
    // The bar fills a std::string, which is converted to typ_String on return.
    std::string name;
    if (bar)
        bar->GetFontText(name);
    return name;
}

wxWindow* MainFrame() {
    auto* app = app_GetApplication();
    return app ? app->GetMainFrame() : nullptr;
}

// The controller of the view's project while the view shows it; null otherwise.
doc_CommandController* Controller(const app_BasicView& view) {
    // The pointer refers to an object reached through the project, so fetch it per command and do
    // not store it.
    auto* project = view.GetProject();
    return project && view.GetViewContext() ? &project->GetCommandController() : nullptr;
}

// Gives the selection's own entries, not a copy, so the pointer is good only as long as the
// context. Null means no context, which callers must tell apart from an empty selection.
const vcw_Selection::Entries* Selected(const app_BasicView& view) {
    vcw_ViewContextImpl* context = view.GetViewContext();
    return context ? &context->GetSelection().GetEntries() : nullptr;
}

// The one selected object is a site showing a body text frame.
bool IsOneBodyTextSelected(const app_BasicView& view) {
    const auto* entries = Selected(view);
    // The count is tested before front(), which is undefined on an empty list.
    return entries && entries->size() == 1 &&
           doc_GetSiteContentType(entries->front().handle) == guid_PubFrameType;
}

// Both title commands share the picker, the layer and the point size, and differ only in the
// controller call. Unlike EditSelection, this opens the picker without a preset text or font.
bool InsertTitleFromPicker(app_BasicView& view, bool doubleArc) {
    doc_CommandController* c = Controller(view);
    if (!c)
        return false;
    CTextGrabberDlg picker(MainFrame(), view.IsMailMergePossible());
    if (picker.DoModal() != wxID_OK)
        return false;
    const ui_WaitCursor busy;
    const typ_String layer = guid_LayerType.GetString();
    return doubleArc ? c->InsertDoubleArcText(layer, picker.GetText(), picker.GetFontName(), true,
                                              kTitlePointSize, std::nullopt)
                     : c->InsertTitleText2(layer, picker.GetText(), picker.GetFontName(), true,
                                           kTitlePointSize, std::nullopt);
}

bool InsertSpecialCharacters(app_BasicView& view) {
    doc_CommandController* c = Controller(view);
    // The text is typed into the selected body text, so the selection is checked before the dialog
    // is shown.
    if (!c || !IsOneBodyTextSelected(view))
        return false;
    CSpecialCharDlg dialog(MainFrame());
    // Starts from the font shown in the text bar, or an empty name when there is no bar.
    dialog.SetFontName(TextBarFontName());
    if (dialog.DoModal() != wxID_OK)
        return false;
    const ui_WaitCursor busy;
    return c->TypeText(dialog.GetInsertText());
}

// Mirrors the branches of InsertMailMergeField: an empty selection is fine because a new body text
// is made, one object must be a title or a body text, and several are refused. Keep the two in
// step.
bool CanInsertMailMergeField(const app_BasicView& view) {
    const auto* entries = Selected(view);
    if (!entries || !view.IsMailMergePossible())
        return false;
    if (entries->empty())
        return true;
    if (entries->size() != 1)
        return false;
    const typ_GUID content = doc_GetSiteContentType(entries->front().handle);
    return content == guid_TextType || content == guid_PubFrameType;
}

// Into the one selected title or body text, or a new body text when nothing is selected.
bool InsertMailMergeField(app_BasicView& view) {
    const auto* entries = Selected(view);
    if (!entries)
        return false;
    // Stays unset unless exactly one object is selected, so with several selected none of the
    // inserts at the end applies and the result is false.
    typ_GUID content;
    typ_String text;
    if (entries->size() == 1) {
        prs_ObjectProxy child;
        content = doc_GetSiteContent(entries->front().handle, child);
        // Only a title's text is loaded beforehand: EditText sets the whole title, so the dialog
        // must start from the old text to keep it. For a body text only the addition is typed, and
        // the dialog starts empty.
        if (content == guid_TextType)
            xtp_GetStringProperty(child, pk_text, text);
    }
    // The dialog's result is read from this same variable below, so it has to outlive the dialog.
    umm_MailMergeDlg dialog(text, MainFrame());
    const typ_String font = TextBarFontName();
    if (dialog.DoModal() != kFieldDialogInsert)
        return false;
    // Fetched after the dialog has closed, so a view that no longer shows a project by then
    // inserts nothing.
    doc_CommandController* c = Controller(view);
    if (!c)
        return false;
    const ui_WaitCursor busy;
    if (entries->empty())
        return c->InsertBodyText(text, font, kFieldPointSize, std::nullopt, false, false);
    if (content == guid_TextType)
        return c->EditText(text);
    if (content == guid_PubFrameType)
        return c->TypeText(text);
    return false;
}

// One graphic or photo selected, by its context menu, that is not locked in place.
bool CanReplaceWithPhoto(const app_BasicView& view) {
    const auto* entries = Selected(view);
    if (!entries || entries->size() != 1)
        return false;
    // The menu choice doubles as the type test, since GetContextMenuId has already told graphics
    // and photos from text and groups. The shape menu, which it gives to fold and cut lines, is
    // not among the four accepted here.
    const std::int32_t menu = view.GetContextMenuId();
    if (menu != view.GetGraphicMenuId() && menu != view.GetPhotoMenuId() &&
        menu != view.GetColorGraphicMenuId() && menu != view.GetShapeMaximizeMenuId())
        return false;
    std::int16_t placement = 0;
    prs_GetShortByProxy(entries->front().handle, pk_placementtype, placement);
    // Only the low four bits lock an object. A placement of 0x8000 leaves 0 and may be replaced;
    // 0x8001 leaves 1 and may not.
    return (placement & 0xF) == 0;
}

} // namespace

// Takes the path from the caller and does not look at the selection; the command's handler has
// done that. Without a controller or with an empty path it returns false and shows no message.
bool app_BasicView::ReplaceWithPhoto(const typ_String& path) {
    doc_CommandController* c = GetEditController();
    if (!c || path.empty())
        return false;
    const ui_WaitCursor busy;
    std::int32_t status = 0;
    const bool done =
        c->ImportGraphicAt(app_BasicApplication::LoadString(kReplaceWithPhotoName), path, true,
                           &status);
    // Both signals must agree: a call that returns true with a nonzero status still counts as
    // failed and goes on to the message.
    if (done && status == 0)
        return true;
    // Only the message counts: the replacement is not tried again.
    bool asRaster = false;
    bool asVector = false;
    AskPasteResult(status, asRaster, asVector, path, m_window);
    return false;
}

// Ties the application's Grabber to this view's project and transfer. Without an edit controller
// the call is skipped, so an earlier binding is left as it was.
void app_BasicView::BindGrabber() {
    auto* app = app_GetApplication();
    if (doc_CommandController* c = GetEditController(); app && c)
        app->BindGraphicsGrabber(c, GetTransfer());
}

// The title commands and the fixed Grabber inserts get a handler but no update rule here. The
// handlers capture the view and look up the application and controller when they run, not when
// they are bound.
void app_BasicView::AddPickerCommands() {
    OnCommand(kTitleText, [this] { InsertTitleFromPicker(*this, false); });
    OnCommand(kDoubleArcText, [this] { InsertTitleFromPicker(*this, true); });

    OnCommand(kSpecialCharacter, [this] { InsertSpecialCharacters(*this); });
    ui_CommandTarget::OnUpdate(kSpecialCharacter, [this](ui_CommandUpdate& update) {
        update.enabled = IsOneBodyTextSelected(*this);
    });
    OnCommand(kMailMergeField, [this] { InsertMailMergeField(*this); });
    ui_CommandTarget::OnUpdate(kMailMergeField, [this](ui_CommandUpdate& update) {
        update.enabled = CanInsertMailMergeField(*this);
    });

    OnCommand(kReplaceWithPhoto, [this] {
        // Asked again although the update rule below uses the same test, so the command is refused
        // even if it arrives without a fresh update.
        if (!CanReplaceWithPhoto(*this))
            return;
        // An OK without a file is ignored, which also keeps front() from being called on an empty
        // list.
        cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kInsertPhoto, {}, m_window);
        // One photo takes the object's place: only the first chosen file is used.
        if (dialog.DoModal() == wxID_OK && !dialog.GetPathNames().empty())
            ReplaceWithPhoto(typ_String(dialog.GetPathNames().front()));
    });
    ui_CommandTarget::OnUpdate(kReplaceWithPhoto, [this](ui_CommandUpdate& update) {
        update.enabled = CanReplaceWithPhoto(*this);
    });

    // The Grabber opens on this project and clipboard, inserting new objects.
    const auto showGrabber = [this](std::int32_t graphicType) {
        auto* app = app_GetApplication();
        if (doc_CommandController* c = GetEditController(); app && c)
            app->ShowGraphicsGrabber(c, GetTransfer(), graphicType, 1);
    };
    // The type is copied under a new name because C++17 does not let a lambda capture a structured
    // binding directly.
    for (const auto& [command, graphicType] : kGrabberInserts)
        OnCommand(command, [showGrabber, type = graphicType] { showGrabber(type); });
    // This command toggles: a visible Grabber is hidden, a hidden one opens with kGrabberAll. The
    // inserts bound above do not look at visibility and take the show path either way.
    OnCommand(kGraphicsGrabber, [showGrabber] {
        auto* app = app_GetApplication();
        if (app && app->IsGraphicsGrabberVisible())
            app->ShowHideGraphicsGrabber(true);
        else
            showGrabber(kGrabberAll);
    });
    // Sets the check mark only and leaves the enabled state as it came.
    ui_CommandTarget::OnUpdate(kGraphicsGrabber, [](ui_CommandUpdate& update) {
        auto* app = app_GetApplication();
        // The && binds tighter than the ?:, so without an application the check is 0.
        update.check = app && app->IsGraphicsGrabberVisible() ? 1 : 0;
    });
}
