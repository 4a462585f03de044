/*
 * Puts the questions about missing content on the screen. Each Ask formats its message from the
 * string table and hands it to ShowMessage, which builds the dialog from its template, runs it and
 * returns the id that ended it; anything but OK makes Ask answer false. The browsing dialogs store
 * the picked folder in a member before they end with OK, and Ask copies it to the caller only
 * then.
 */
#include "app/cui/repdialogs.h"

#include "app/app/application.h"
#include "core/typ/format.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/text.h"

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

constexpr std::uint32_t kMessageText = 5697;
constexpr std::uint32_t kBrowseButton = 5414;
constexpr int kOk = 1;
constexpr int kCancel = 2;

constexpr std::uint32_t kMediaOrDisableMessage = 4892;
constexpr std::uint32_t kInsertDiskMessage = 4893;
constexpr std::uint32_t kLocateFolderMessage = 4894;
constexpr std::uint32_t kBrowseTitle = 4895;
constexpr std::uint32_t kMediaMessage = 5932;

constexpr std::uint32_t kNoBrowseTemplate = 4163;
constexpr std::uint32_t kBrowseTemplate = 4164;
constexpr std::uint32_t kBrowseOnlyTemplate = 4174;

// The string tables break lines with carriage returns.
wxString ShownMessage(const typ_String& cp1252) {
    wxString text = ui_Shown(cp1252);
    text.Replace("\r", "\n");
    return text;
}

// Builds the dialog over the main window, puts the message into its text control and runs it.
// A template without the text control answers Cancel at once.
int ShowMessage(ui_Dialog& dialog, std::uint32_t templateId, const typ_String& message) {
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!dialog.Create(main, templateId))
        return kCancel;
    auto* text = dynamic_cast<wxControl*>(dialog.GetControl(kMessageText));
    if (!text)
        return kCancel;
    // Read before the text is set, since a static text may resize itself to its label, and Wrap
    // needs the template's width.
    const wxRect place = text->GetRect();
    // SetLabelText shows an ampersand in a media name as it is; SetLabel would take it for a
    // shortcut mark.
    text->SetLabelText(ShownMessage(message));
    if (auto* label = dynamic_cast<wxStaticText*>(text))
        label->Wrap(place.GetWidth());
    text->SetSize(place); // the template's place, whatever the text's own size
    dialog.SetAffirmativeId(kOk);
    dialog.SetEscapeId(kCancel);
    dialog.Centre();
    return dialog.ShowModal();
}

// The folder the user picks, with a trailing separator; empty when they cancel.
typ_String BrowseForFolder(wxWindow* parent) {
    ui_FileDialogRequest request;
    request.chooseFolder = true;
    request.title = os_Cp1252ToUtf8(app_BasicApplication::LoadString(kBrowseTitle));
    request.folder = wxGetHomeDir().utf8_string();
    const ui_FileDialogResult result = ui_FileDialog(request, parent);
    if (!result.accepted || result.path.empty())
        return {};
    // The path is not empty here, so back() is valid. "/mnt/disc" becomes "/mnt/disc/", while "/"
    // stays as it is.
    typ_String folder = result.path;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

bool cui_RepNoBrowse::Ask(const typ_String& title) {
    m_message = typ_Format(app_BasicApplication::LoadString(kInsertDiskMessage), {title});
    return ShowMessage(*this, kNoBrowseTemplate, m_message) == kOk;
}

cui_RepBrowse::cui_RepBrowse() {
    // Bound to the dialog before its window exists; the button's event travels up to it once
    // Create has built the controls.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, ui_ToWindowId(kBrowseButton));
}

bool cui_RepBrowse::Ask(const typ_String& mediaName, typ_String& folder, bool& picked) {
    m_message = FormatMessage(mediaName);
    // Cleared before each run, so OK without browsing cannot hand back a folder from an earlier
    // question.
    m_picked = false;
    m_folder.clear();
    if (ShowMessage(*this, kBrowseTemplate, m_message) != kOk)
        return false;
    folder = m_folder;
    picked = m_picked;
    return true;
}

void cui_RepBrowse::OnBrowse() {
    const typ_String folder = BrowseForFolder(this);
    if (folder.empty())
        return;
    m_folder = folder;
    m_picked = true;
    EndModal(kOk);
}

typ_String cui_RepBrowse::FormatMessage(const typ_String& mediaName) const {
    return typ_Format(app_BasicApplication::LoadString(kMediaOrDisableMessage),
                      {mediaName, mediaName});
}

// Ask is inherited and reaches this text through the virtual call, so only the wording differs.
typ_String cui_RepBrowseData::FormatMessage(const typ_String& mediaName) const {
    return typ_Format(app_BasicApplication::LoadString(kMediaMessage), {mediaName, mediaName});
}

// This handler runs before wxDialog's own and does not skip the event, so OK does not close the
// dialog by itself.
cui_RepBrowseOnly::cui_RepBrowseOnly() {
    // The OK button browses; only a picked folder ends the dialog with OK.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            const typ_String folder = BrowseForFolder(this);
            if (folder.empty())
                return;
            m_folder = folder;
            EndModal(kOk);
        },
        kOk);
}

bool cui_RepBrowseOnly::Ask(const typ_String& title, typ_String& folder) {
    // folder still holds the location searched and goes into the message; it is overwritten only
    // after a pick.
    m_message =
        typ_Format(app_BasicApplication::LoadString(kLocateFolderMessage), {title, folder, title});
    m_folder.clear();
    if (ShowMessage(*this, kBrowseOnlyTemplate, m_message) != kOk)
        return false;
    folder = m_folder;
    return true;
}
