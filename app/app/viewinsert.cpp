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
    std::string name;
    if (bar)
        bar->GetFontText(name);
    return name;
}

wxWindow* MainFrame() {
    auto* app = app_GetApplication();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

bool app_BasicView::InsertTitleFromPicker(bool doubleArc) {
    doc_CommandController* c = GetEditController();
    if (!c)
        return false;
    CTextGrabberDlg picker(MainFrame(), IsMailMergePossible());
    if (picker.DoModal() != wxID_OK)
        return false;
    const ui_WaitCursor busy;
    const typ_String layer = guid_LayerType.GetString();
    return doubleArc ? c->InsertDoubleArcText(layer, picker.GetText(), picker.GetFontName(), true,
                                              kTitlePointSize, std::nullopt)
                     : c->InsertTitleText2(layer, picker.GetText(), picker.GetFontName(), true,
                                           kTitlePointSize, std::nullopt);
}

// The one selected object is a site showing a body text frame.
bool app_BasicView::IsOneBodyTextSelected() const {
    if (!m_context)
        return false;
    const auto& entries = m_context->GetSelection().GetEntries();
    return entries.size() == 1 && doc_GetSiteContentType(entries.front().handle) == guid_PubFrameType;
}

bool app_BasicView::InsertSpecialCharacters() {
    doc_CommandController* c = GetEditController();
    if (!c || !IsOneBodyTextSelected())
        return false;
    CSpecialCharDlg dialog(MainFrame());
    dialog.SetFontName(TextBarFontName());
    if (dialog.DoModal() != wxID_OK)
        return false;
    const ui_WaitCursor busy;
    return c->TypeText(dialog.GetInsertText());
}

bool app_BasicView::CanInsertMailMergeField() const {
    if (!IsMailMergePossible())
        return false;
    const auto& entries = m_context->GetSelection().GetEntries();
    if (entries.empty())
        return true;
    if (entries.size() != 1)
        return false;
    const typ_GUID content = doc_GetSiteContentType(entries.front().handle);
    return content == guid_TextType || content == guid_PubFrameType;
}

bool app_BasicView::InsertMailMergeField() {
    if (!m_context)
        return false;
    const auto& entries = m_context->GetSelection().GetEntries();
    typ_GUID content;
    typ_String text;
    if (entries.size() == 1) {
        prs_ObjectProxy child;
        content = doc_GetSiteContent(entries.front().handle, child);
        if (content == guid_TextType)
            xtp_GetStringProperty(child, pk_text, text);
    }
    umm_MailMergeDlg dialog(text, MainFrame());
    const typ_String font = TextBarFontName();
    if (dialog.DoModal() != kFieldDialogInsert)
        return false;
    doc_CommandController* c = GetEditController();
    if (!c)
        return false;
    const ui_WaitCursor busy;
    if (entries.empty())
        return c->InsertBodyText(text, font, kFieldPointSize, std::nullopt, false, false);
    if (content == guid_TextType)
        return c->EditText(text);
    if (content == guid_PubFrameType)
        return c->TypeText(text);
    return false;
}

bool app_BasicView::CanReplaceWithPhoto() const {
    if (!m_context || m_context->GetSelection().GetEntries().size() != 1)
        return false;
    const std::int32_t menu = GetContextMenuId();
    if (menu != GetGraphicMenuId() && menu != GetPhotoMenuId() &&
        menu != GetColorGraphicMenuId() && menu != GetShapeMaximizeMenuId())
        return false;
    std::int16_t placement = 0;
    prs_GetShortByProxy(m_context->GetSelection().GetEntries().front().handle, pk_placementtype,
                        placement);
    return (placement & 0xF) == 0;
}

bool app_BasicView::ReplaceWithPhoto(const typ_String& path) {
    doc_CommandController* c = GetEditController();
    if (!c || path.empty())
        return false;
    const ui_WaitCursor busy;
    std::int32_t status = 0;
    const bool done =
        c->ImportGraphicAt(app_BasicApplication::LoadString(kReplaceWithPhotoName), path, true,
                           &status);
    if (done && status == 0)
        return true;
    // Only the message counts: the replacement is not tried again.
    bool asRaster = false;
    bool asVector = false;
    AskPasteResult(status, asRaster, asVector, path, m_window);
    return false;
}

void app_BasicView::ShowGrabber(std::int32_t graphicType) {
    auto* app = app_GetApplication();
    auto* project = GetProject();
    if (app && project)
        app->ShowGraphicsGrabber(&project->GetCommandController(), GetTransfer(), graphicType, 1);
}

void app_BasicView::BindGrabber() {
    auto* app = app_GetApplication();
    auto* project = GetProject();
    if (app && project && m_context)
        app->BindGraphicsGrabber(&project->GetCommandController(), GetTransfer());
}

void app_BasicView::AddPickerCommands() {
    OnCommand(kTitleText, [this] { InsertTitleFromPicker(false); });
    OnCommand(kDoubleArcText, [this] { InsertTitleFromPicker(true); });

    OnCommand(kSpecialCharacter, [this] { InsertSpecialCharacters(); });
    ui_CommandTarget::OnUpdate(kSpecialCharacter, [this](ui_CommandUpdate& update) {
        update.enabled = IsOneBodyTextSelected();
    });
    OnCommand(kMailMergeField, [this] { InsertMailMergeField(); });
    ui_CommandTarget::OnUpdate(kMailMergeField, [this](ui_CommandUpdate& update) {
        update.enabled = CanInsertMailMergeField();
    });

    OnCommand(kReplaceWithPhoto, [this] {
        if (!CanReplaceWithPhoto())
            return;
        cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kInsertPhoto, {}, m_window);
        // One photo takes the object's place: only the first chosen file is used.
        if (dialog.DoModal() == wxID_OK && !dialog.GetPathNames().empty())
            ReplaceWithPhoto(typ_String(dialog.GetPathNames().front()));
    });
    ui_CommandTarget::OnUpdate(kReplaceWithPhoto, [this](ui_CommandUpdate& update) {
        update.enabled = CanReplaceWithPhoto();
    });

    for (const auto& [command, graphicType] : kGrabberInserts)
        OnCommand(command, [this, type = graphicType] { ShowGrabber(type); });
    OnCommand(kGraphicsGrabber, [this] {
        auto* app = app_GetApplication();
        if (app && app->IsGraphicsGrabberVisible())
            app->ShowHideGraphicsGrabber(true);
        else
            ShowGrabber(kGrabberAll);
    });
    ui_CommandTarget::OnUpdate(kGraphicsGrabber, [](ui_CommandUpdate& update) {
        auto* app = app_GetApplication();
        update.check = app && app->IsGraphicsGrabberVisible() ? 1 : 0;
    });
}
