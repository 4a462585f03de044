/*
 * Shows the project files of one remembered folder, previews the selected one and hands a chosen
 * path to the dialog. ApplyLook creates the preview pane and fills the list, whose entries carry
 * raw file names that EntryPath turns back into paths. A selection runs ClosePreview,
 * OpenForPreview and then the pane; opening a project uses the same OpenForPreview as a test
 * before the path goes on. Documents are opened and closed through m_filter, and the pane must let
 * go of a document before it is closed. Whether m_preview is set also decides what is painted: the
 * pane's window, or the page's own empty area with m_errorText.
 */
#include "app/uis/savedpage.h"

#include "app/app/application.h"
#include "app/cui/buttonst.h"
#include "app/uis/customsettings.h"
#include "browsers/cui/opendocumentdlg.h"
#include "editors/cui/controls.h"
#include "editors/cui/label.h"
#include "editors/cui/paint.h"
#include "editors/cui/previewpane.h"

#include "core/aim/addin.h"
#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "document/doc/document.h"
#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/font.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/textlayout.h"
#include "repository/rep/paths.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <fnmatch.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr std::uint32_t kClose = 2;
constexpr std::uint32_t kCounterText = 26771;
constexpr std::uint32_t kInvalidProject = 4744;
constexpr std::uint32_t kOpenProjectCaption = 4743;

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

// Resource strings are Windows-1252. The labels here take them as they are, while the message box
// gets UTF-8.
std::string Utf8Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// A list entry's file name in the file system's own bytes, which the shown text may not hold.
class FileName : public wxClientData {
public:
    explicit FileName(std::string name) : m_name(std::move(name)) {}
    const std::string& Get() const { return m_name; }

private:
    std::string m_name;
};

// Accepts null, so callers can pass the result of a dynamic_cast straight in. The single Refresh
// at the end covers the three changes.
void StyleLabel(cui_Label* label, gfx_Color background, gfx_Color text, const ui_FontSpec& font) {
    if (!label)
        return;
    label->SetBkColor(Wx(background), false);
    label->SetTextColor(Wx(text), false);
    label->SetFont(font, false);
    label->Refresh();
}

// Whether a directory entry is a project the page lists: a regular file, not hidden, whose name
// matches the mask without regard to case.
bool IsListedFile(const std::filesystem::directory_entry& entry, const typ_String& mask) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.')
        return false;
    // With the error_code overload, an entry that vanished or cannot be examined counts as not
    // listed instead of throwing. Links are followed, so a link to a regular file passes and a
    // dangling one does not.
    std::error_code error;
    if (!entry.is_regular_file(error))
        return false;
    // fnmatch returns 0 for a match: with the mask "*.qn", "House.QN" passes and "house.qn.bak"
    // does not.
    return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

} // namespace

// Sets up the filter proxy and the control classes and no more; event handlers follow in
// OnInitDialog, the pane and the list in ApplyLook.
uis_Saved::uis_Saved(uis_Main& dialog, std::uint32_t templateId)
    : uis_PropertyPage(dialog, templateId),
      m_filter(guid_QN6Filter, aim_addin::Instance().FindFactory(guid_FilterBroker.GetString())) {
    cui_RegisterControlClasses(); // the template's labels
}

// Does the closing by hand because of the member order: left to themselves, members go in reverse
// order of declaration, so m_preview would be destroyed while m_pane still showed it and without
// the native filter closing it. Unlike ClosePreview, this neither hides the pane nor repaints.
uis_Saved::~uis_Saved() {
    if (m_preview) {
        if (m_pane)
            m_pane->SetDocument(nullptr, -1);
        if (flt_Filters* native = m_filter.GetObject())
            native->Close(m_preview.get());
        m_preview.reset();
    }
    if (m_pane)
        m_pane->Release();
}

bool uis_Saved::OnInitDialog() {
    const bool made = uis_PropertyPage::OnInitDialog();
    // Command events of child controls travel up to their parent, so the handlers are bound on the
    // page and told apart by control id.
    Bind(wxEVT_PAINT, &uis_Saved::OnPaint, this);
    Bind(wxEVT_SIZE, &uis_Saved::OnSize, this);
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChange(); }, ui_ToWindowId(kList));
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOpenProject(); }, ui_ToWindowId(kList));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenProject(); }, ui_ToWindowId(kOpenProject));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, ui_ToWindowId(kBrowse));
    // m_openCopy follows the box through this event. wxCheckBox::SetValue sends no event, which is
    // why OnBrowse sets both the box and m_openCopy.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_openCopy = event.IsChecked() ? 1 : 0; },
        ui_ToWindowId(kOpenCopy));
    return made;
}

// Null when the template has no such control or it is of another type; callers check for that.
wxListBox* uis_Saved::GetList() const {
    return dynamic_cast<wxListBox*>(GetControl(kList));
}

void uis_Saved::SetupAnchors() {
    uis_PropertyPage::SetupAnchors();
    AddAnchor(kLocationLabel, 0);
    AddAnchor(kPathLabel, 6);
    AddAnchor(kCounter, 5);
    AddAnchor(kList, 3);
    AddAnchor(kPreview, 2);
    // The open-a-copy box moves down with the page and widens with it.
    for (const std::uint32_t id : {kOpenCopyGroup, kOpenCopyBack, kOpenCopyText})
        AddAnchorPercent(id, 100, 100, 0, 100);
    AddAnchor(kOpenCopyLabel, 4);
    AddAnchor(kOpenCopy, 4);
    AddAnchor(kBrowse, 4);
    AddAnchor(kOpenProject, 1);
}

// Besides colours and fonts, the preview pane comes into being here and the list is filled. Until
// this has run, m_pane is null and OnSelectionChange does nothing.
void uis_Saved::ApplyLook() {
    const uis_CustomSettings& look = Look();
    const gfx_Color status = look.GetStatusBackground();
    // The three status labels share one face and size and differ in weight alone.
    const auto statusFont = [&](bool bold) {
        return uis_CreateFont(look.GetStatusFontName(), look.GetStatusPointSize(), bold);
    };
    StyleLabel(dynamic_cast<cui_Label*>(GetControl(kLocationLabel)), status,
               look.GetStatusLocationText(), statusFont(look.GetStatusLocationBold()));
    StyleLabel(dynamic_cast<cui_Label*>(GetControl(kCounter)), status, look.GetStatusNumberText(),
               statusFont(look.GetStatusNumberBold()));
    StyleLabel(dynamic_cast<cui_Label*>(GetControl(kPathLabel)), status, look.GetStatusPathText(),
               statusFont(look.GetStatusPathBold()));

    const uis_FontSetting message = look.GetOpenMessageFont();
    const ui_FontSpec messageFont = uis_CreateFont(message.face, message.pointSize, message.bold);
    const gfx_Color messageBack = look.GetOpenMessageBackground();
    if (auto* back = dynamic_cast<cui_ColorStatic*>(GetControl(kOpenCopyBack)))
        back->SetColor(Wx(messageBack));
    for (const std::uint32_t id : {kOpenCopyLabel, kOpenCopyText})
        StyleLabel(dynamic_cast<cui_Label*>(GetControl(id)), messageBack, look.GetOpenMessageText(),
                   messageFont);

    if (wxListBox* list = GetList()) {
        const uis_FontSetting font = look.GetFileListFont();
        m_listFont =
            std::make_unique<ui_Font>(uis_CreateFont(font.face, font.pointSize, font.bold));
        list->SetFont(m_listFont->GetWxFont());
        list->SetBackgroundColour(Wx(look.GetFileListBackground()));
        list->SetForegroundColour(Wx(look.GetFileListText()));
        list->Refresh();
    }

    // The placeholder is hidden but not destroyed, because OnPaint still takes its rectangle to
    // know where to draw the empty preview area. The pane's window stays hidden until
    // OnSelectionChange has a document for it.
    if (wxWindow* placeholder = GetControl(kPreview)) {
        m_pane = std::make_unique<cui_PreviewPane>(this, placeholder);
        placeholder->Hide(); // the page draws the area while nothing previews
        if (m_pane->GetWindow())
            m_pane->GetWindow()->Hide();
    }
    FillList();
}

void uis_Saved::StyleButtons() {
    uis_PropertyPage::StyleButtons();
    const uis_CustomSettings& look = Look();
    auto* open = dynamic_cast<CButtonST*>(GetControl(kOpenProject));
    auto* browse = dynamic_cast<CButtonST*>(GetControl(kBrowse));
    if (open)
        open->SetStateIcons(look.GetOpenProjectIconNormal(), look.GetOpenProjectIconHover(),
                            look.GetOpenProjectIconPressed(), look.GetOpenProjectIconDisabled());
    if (browse)
        browse->SetStateIcons(look.GetBrowseIconNormal(), look.GetBrowseIconHover(),
                              look.GetBrowseIconPressed(), look.GetBrowseIconDisabled());
    // Style 0 gives icon buttons, style 1 coloured ones; with another value the buttons stay as
    // the base class left them. Either pointer may be null.
    const std::int32_t style = look.GetButtonStyle();
    for (CButtonST* button : {open, browse}) {
        if (!button)
            continue;
        if (style == 0)
            StyleIconButton(*button);
        else if (style == 1)
            StyleColouredButton(*button);
    }
    if (style == 0) {
        // "Open Project" goes 2 pixels left of Close on its own bottom line; "Browse" keeps its
        // left and bottom edges.
        CButtonST* close = GetCloseButton();
        if (open && open->GetIconWidth() > 0) {
            const wxRect slot = open->GetRect();
            // wxRect's right and bottom edges are inclusive, hence the + 1. With Close at x 400
            // and an icon 90 wide, right is 398 and the button covers 308 to 397, leaving two free
            // pixels. A slot from y 300 to 329 and an icon 24 high give y 306, so the bottom line
            // stays at 329.
            const int right = close ? close->GetRect().GetLeft() - 2 : slot.GetRight() + 1;
            open->SetSize(right - open->GetIconWidth(),
                          slot.GetBottom() + 1 - open->GetIconHeight(), open->GetIconWidth(),
                          open->GetIconHeight());
        }
        if (browse && browse->GetIconWidth() > 0) {
            const wxRect slot = browse->GetRect();
            browse->SetSize(slot.GetLeft(), slot.GetBottom() + 1 - browse->GetIconHeight(),
                            browse->GetIconWidth(), browse->GetIconHeight());
        }
    }
    // From here the button is disabled until a later UpdateCounter finds at least one entry in the
    // list.
    if (open)
        open->Disable();
}

void uis_Saved::FillList() {
    wxListBox* list = GetList();
    if (!list)
        return;
    const ui_WaitCursor wait;
    const typ_String mask = GetFileMask();
    // Nothing is listed without a remembered folder that still exists.
    m_folder = prf_GetSaveAndOpenFolder();
    // The remembered path must also be a directory, so a plain file of that name empties m_folder
    // too. A failed check ends up in error, not in an exception.
    std::error_code error;
    if (!m_folder.empty() &&
        (!rep_Paths::FileExists(m_folder) || !std::filesystem::is_directory(m_folder, error)))
        m_folder.clear();
    // The label gets a converted copy, while m_folder keeps the original bytes needed for opening.
    // An empty folder clears the label.
    if (auto* path = dynamic_cast<cui_Label*>(GetControl(kPathLabel)))
        path->SetText(os_Utf8ToCp1252(m_folder));
    list->Clear();
    if (!m_folder.empty()) {
        // A folder that cannot be read ends the loop before its first pass, and an error on the
        // way keeps what was listed so far. Nothing is sorted here; entries are appended in the
        // order the file system gives them.
        for (auto it = std::filesystem::directory_iterator(m_folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            if (!IsListedFile(*it, mask))
                continue;
            const std::string name = it->path().filename().string();
            wxString shown = wxString::FromUTF8(name);
            // IsListedFile has ruled out empty names, so an empty result here means the conversion
            // failed.
            if (shown.empty())
                shown = wxString(name.c_str(), wxConvISO8859_1); // not UTF-8: shown byte by byte
            // The list box owns the FileName and deletes it with its entry, also on Clear.
            list->Append(shown, new FileName(name));
        }
    }
    UpdateCounter(0);
}

// position counts from 1, and 0 means nothing is selected: choosing index 2 of 7 entries passes 3
// and shows it with the total 7.
void uis_Saved::UpdateCounter(int position) {
    const int count = GetList() ? int(GetList()->GetCount()) : 0;
    if (auto* counter = dynamic_cast<cui_Label*>(GetControl(kCounter)))
        counter->SetText(
            typ_Format(app_BasicApplication::LoadString(kCounterText), {position, count}));
    // The button depends on the list having entries, not on a selection, so OnOpenProject has to
    // check the selection itself.
    if (wxWindow* open = GetControl(kOpenProject))
        open->Enable(count > 0);
}

// Builds the path from the bytes kept with the entry, since the shown text may differ from the
// real name. An index out of range or an entry without a name gives an empty path.
std::string uis_Saved::EntryPath(int index) const {
    wxListBox* list = GetList();
    if (!list || index < 0 || index >= int(list->GetCount()))
        return {};
    const auto* name = dynamic_cast<const FileName*>(list->GetClientObject(index));
    if (!name)
        return {};
    return (std::filesystem::path(m_folder) / name->Get()).string();
}

// The dialog's own list, when there is one, decides alone: the application's list is not asked
// even if the extension is missing from the first. With neither, no extension counts as a project.
bool uis_Saved::IsProjectExtension(std::string_view extension) const {
    if (const app_ExtensionList* list = GetDialog().GetExtensionList())
        return list->Contains(extension);
    const app_BasicApplication* app = app_GetApplication();
    return app && app->GetProjectExtensions().Contains(extension);
}

// Whoever gets a document from here must close it through m_filter's native filter before
// destroying it, as ClosePreview, OnOpenProject and the destructor do.
std::unique_ptr<doc_DocDocument> uis_Saved::OpenForPreview(const std::string& path) {
    return cui_OpenDocumentForPreview(
        path, [this](std::string_view extension) { return IsProjectExtension(extension); },
        m_filter);
}

// Detaches the pane first, then lets the native filter close the document, then destroys it;
// another order would leave the pane or the filter with a document that is gone. The repaint at
// the end fills the area the pane's window has uncovered. Without a preview nothing happens, so it
// may be called at any time.
void uis_Saved::ClosePreview() {
    if (!m_preview)
        return;
    if (m_pane) {
        m_pane->SetDocument(nullptr, -1);
        if (m_pane->GetWindow())
            m_pane->GetWindow()->Hide();
    }
    if (flt_Filters* native = m_filter.GetObject())
        native->Close(m_preview.get());
    m_preview.reset();
    Refresh(false);
}

void uis_Saved::OnSelectionChange() {
    wxListBox* list = GetList();
    const int selection = list ? list->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || !m_pane || selection == m_lastPreviewed)
        return;
    const ui_WaitCursor wait;
    m_errorText.clear();
    UpdateCounter(selection + 1);
    // Recorded before the file is opened, so a file that fails is not tried again each time the
    // same entry is reported.
    m_lastPreviewed = selection;
    ClosePreview();
    m_preview = OpenForPreview(EntryPath(selection));
    // Both steps must succeed: the file opens, and the pane accepts it by returning 1.
    if (m_preview && m_pane->SetDocument(m_preview.get(), -1) == 1) {
        if (m_pane->GetWindow())
            m_pane->GetWindow()->Show();
        m_pane->Refresh();
    } else {
        // Needed for a document that opened but was refused by the pane; when nothing opened, it
        // returns at once.
        ClosePreview();
        m_errorText = app_BasicApplication::LoadString(kInvalidProject);
    }
    // ClosePreview may have returned without repainting, so this makes sure the new error text, or
    // its removal, is drawn.
    Refresh(false);
}

void uis_Saved::OnOpenProject() {
    wxListBox* list = GetList();
    const int selection = list ? list->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND)
        return;
    // The preview goes first, so the selected file is not held open here a second time while it is
    // tested.
    ClosePreview();
    m_lastPreviewed = -1; // selecting the entry again previews it again
    const std::string path = EntryPath(selection);
    // The document serves as a test only: it is closed and destroyed again before the dialog
    // receives the path.
    if (auto document = OpenForPreview(path)) {
        if (flt_Filters* native = m_filter.GetObject())
            native->Close(document.get());
        document.reset();
        GetDialog().SetFileResult(path, m_openCopy == 1, true);
        return;
    }
    ui_MessageBox(Utf8Text(kInvalidProject), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning,
                  this, Utf8Text(kOpenProjectCaption));
}

void uis_Saved::OnBrowse() {
    const app_BasicApplication* app = app_GetApplication();
    // Stays an empty function when there is no application to ask.
    cui_ExtensionTest copyOnly;
    if (app)
        copyOnly = [app](std::string_view extension) {
            return app->GetCopyOnlyExtensions().Contains(extension);
        };
    cui_OpenDocumentDlg open(
        true, {}, {}, GetFileFilter(), &GetDialog(),
        [this](std::string_view extension) { return IsProjectExtension(extension); },
        std::move(copyOnly));
    // Cancelling leaves the preview, the selection and the copy option as they were.
    if (open.DoModal() != wxID_OK)
        return;
    m_openCopy = open.IsOpenCopy() ? 1 : 0;
    if (auto* box = dynamic_cast<wxCheckBox*>(GetControl(kOpenCopy)))
        box->SetValue(m_openCopy == 1);
    ClosePreview();
    GetDialog().SetFileResult(open.GetPathName(), m_openCopy == 1, true);
}

void uis_Saved::DrawPreviewArea(ui_Canvas& canvas, const wxRect& area) const {
    // gfx_Rect takes edges that lie just outside the area: x 10 and width 100 make GetRight 109
    // and the edge 110.
    cui_FillRect(canvas, gfx_Rect{area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1},
                 Wx(Look().GetPreviewBackground()));
    if (!m_errorText.empty()) {
        const ui_Font font(ui_FontSpec::DefaultGui());
        canvas.DrawText(font, m_errorText, area,
                        ui_kTextCenter | ui_kTextVCenter | ui_kTextSingleLine, *wxBLACK);
    }
    canvas.ResetOverlay();
}

void uis_Saved::OnPaint(wxPaintEvent&) {
    // OnSize merely sets the flag, so several size events before a paint cost one layout of the
    // pane, done once the controls have moved.
    if (m_pane && m_layoutNeeded) {
        m_layoutNeeded = false;
        m_pane->Layout(-1);
    }
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) {
        const wxRect client(GetClientSize());
        if (HasWallpaper())
            PaintWallpaper(canvas, client);
        else
            cui_FillCanvas(canvas, GetBackgroundColour());
        // With a document open the pane's window covers this area, so the page draws it only
        // without one.
        const wxWindow* placeholder = GetControl(kPreview);
        if (!m_preview && placeholder)
            DrawPreviewArea(canvas, placeholder->GetRect());
        canvas.ResetOverlay();
    });
}

void uis_Saved::OnSize(wxSizeEvent& event) {
    event.Skip(); // the layout moves the controls
    m_layoutNeeded = true;
    Refresh();
}

// QN_SelectSavedPanel

QN_SelectSavedPanel::QN_SelectSavedPanel(uis_Main& dialog) : uis_Saved(dialog, 26618) {
    SetWallpaper(28143);
}

typ_String QN_SelectSavedPanel::GetFileMask() const {
    return app_BasicApplication::LoadString(94);
}

typ_String QN_SelectSavedPanel::GetFileFilter() const {
    return app_BasicApplication::LoadString(96);
}
