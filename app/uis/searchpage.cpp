/*
 * Lets the user go from a universe on the bar to a category in the tree and a layout in the list.
 * Queries live in m_cache under the numbers AddEntry returns, and those numbers link the steps: a
 * bar command leads to a universe's entry, a tree item's record to its subcategories and layouts.
 * Selecting a tree item drives the rest, as its event fills the branch, the list and the caption.
 * Reload saves the selection, empties everything, fills the bar again and restores the selection
 * when the content packs have changed. While the page is active it also stands in as the
 * repository's path handler and later gives the former one back.
 */
#include "app/uis/searchpage.h"

#include "app/app/application.h"
#include "app/cui/buttonst.h"
#include "app/cui/pathresolution.h"
#include "app/uis/customsettings.h"
#include "browsers/cui/indexentrycache.h"
#include "editors/cui/label.h"
#include "editors/cui/paint.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"

#include "core/reg/profiles.h"
#include "platform/os/storedpath.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "platform/ui/textlayout.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::uint32_t kBar = 26619;
constexpr std::uint32_t kTree = 26620;
constexpr std::uint32_t kList = 26621;
constexpr std::uint32_t kOpenProject = 26623;
constexpr std::uint32_t kProjectLabel = 26626;
constexpr std::uint32_t kCounter = 26627;
constexpr std::uint32_t kCaption = 26651;
constexpr std::uint32_t kDownload = 26804;
constexpr std::uint32_t kDefaultBarPicture = 26647;
constexpr std::uint32_t kCounterFormat = 26771;
constexpr std::uint32_t kPathSeparator = 26801;
constexpr std::uint32_t kNoBrowser = 388;
constexpr std::int32_t kWebAction = 1;
constexpr std::int32_t kDownloadAddress = 2;
// RestoreState falls back on this universe when none is saved or the saved one is not on the bar.
constexpr const char* kBuiltInUniverse = "87ba6fe9-38bc-11d3-ba54-00104bc9b67e";
// The two query names given to the cache, each together with the GUID of the universe or category
// it is asked for.
constexpr const char* kSubCategories = "GetSubCategories";
constexpr const char* kLayoutsByCategory = "GetLayoutsByCategory";
constexpr int kBarMargin = 6; // pixels around each bar button
constexpr int kLabelGap = 2;  // between a bar picture and its label
// Shown in place of a name that could not be read or found.
constexpr const char* kUnreadable = "error";

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

// Turns "R&D" into "R&&D", the form in which AddButton expects its labels.
std::string Doubled(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// The reverse of Doubled: "R&&D" becomes "R&D". A single "&" is kept, so text that was never
// doubled comes through unless it holds a pair.
std::string Undoubled(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            ++i;
    }
    return out;
}

// The record position a category item carries.
class RecordData : public wxTreeItemData {
public:
    explicit RecordData(std::size_t position) : position(position) {}
    // An index and not a pointer, because m_records grows while the tree is filled and may move
    // its elements.
    std::size_t position;
};

ui_FontSpec FontOf(std::string_view face, std::int32_t pointSize, bool bold) {
    return uis_CreateFont(face, pointSize, bold);
}

} // namespace

// The first "%d" takes position and the second total: "%d of %d" with 3 and 12 gives "3 of 12". A
// third "%d" is copied as text, and so is a "%" at the very end.
std::string uis_FormatCounter(std::string_view format, std::int32_t position, std::int32_t total) {
    // Only the two numbers are put in: any other conversion in the text is shown as it stands.
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next < 2) {
            out += std::to_string(next++ == 0 ? position : total);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// uis_CategoryBar

uis_CategoryBar::uis_CategoryBar(wxWindow* parent, wxWindowID id, const wxRect& rect)
    : m_font(std::make_unique<ui_Font>(ui_FontSpec::DefaultGui())) {
    // The window is created in two steps so that this style is set before it exists.
    // wxBG_STYLE_PAINT leaves the whole background to OnPaint, which avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE);
    Bind(wxEVT_PAINT, &uis_CategoryBar::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &uis_CategoryBar::OnLeftUp, this);
}

void uis_CategoryBar::SetBackColor(const wxColour& colour) {
    m_back = colour;
    Refresh();
}

void uis_CategoryBar::SetTextColor(const wxColour& colour) {
    m_text = colour;
    Refresh();
}

// Button heights come from this font's line height, so a new font moves the click areas as well as
// the labels.
void uis_CategoryBar::SetLabelFont(const ui_FontSpec& font) {
    m_font = std::make_unique<ui_Font>(font);
    Refresh();
}

void uis_CategoryBar::AddButton(const wxImage& picture, const std::string& label,
                                std::int32_t command) {
    // wxImage shares its pixels until one copy is changed, so the caller's picture keeps its look.
    wxImage shown = picture;
    // Pixels that match the mask colour exactly become fully transparent. This happens once, on
    // adding, so the mask colour must be set before the buttons are added.
    if (shown.IsOk() && m_mask.IsOk()) {
        // SetAlpha needs an alpha channel, and InitAlpha adds one to pictures that have none.
        if (!shown.HasAlpha())
            shown.InitAlpha();
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (shown.GetRed(x, y) == m_mask.Red() && shown.GetGreen(x, y) == m_mask.Green() &&
                    shown.GetBlue(x, y) == m_mask.Blue())
                    shown.SetAlpha(x, y, 0);
    }
    m_buttons.push_back({shown, Undoubled(label), command});
    Refresh();
}

void uis_CategoryBar::RemoveAllButtons() {
    m_buttons.clear();
    // The index would otherwise point at a button that is gone, or at an unrelated one added
    // later.
    m_pressed = -1;
    Refresh();
}

std::string uis_CategoryBar::GetButtonText(int index) const {
    return index >= 0 && index < GetButtonCount() ? m_buttons[index].label : std::string();
}

std::int32_t uis_CategoryBar::GetButtonCommand(int index) const {
    return index >= 0 && index < GetButtonCount() ? m_buttons[index].command : 0;
}

const wxImage& uis_CategoryBar::GetButtonPicture(int index) const {
    // The function returns a reference, so an index out of range needs an empty image that
    // outlives the call.
    static const wxImage s_none;
    return index >= 0 && index < GetButtonCount() ? m_buttons[index].picture : s_none;
}

// Walks down from the top, because each height depends on its own picture. With a line height of
// 16 and pictures 32 high, a button is 32 + 2 + 2 * 16 = 66 high, so the first starts at 6 and the
// second at 6 + 66 + 6 = 78. Every button spans the full width and leaves room for two label
// lines. An index that does not exist gives an empty rectangle.
wxRect uis_CategoryBar::ButtonRect(int index) const {
    const int line = m_font->GetMetrics().height;
    int top = kBarMargin;
    const int width = GetClientSize().x;
    for (int i = 0; i < GetButtonCount(); ++i) {
        const int pictureHeight =
            m_buttons[i].picture.IsOk() ? m_buttons[i].picture.GetHeight() : 0;
        const int height = pictureHeight + kLabelGap + 2 * line;
        if (i == index)
            return wxRect(0, top, width, height);
        top += height + kBarMargin;
    }
    return wxRect();
}

// A point in the margin between two buttons belongs to neither and gives -1, which ClickButton
// ignores.
int uis_CategoryBar::HitTest(wxPoint point) const {
    for (int i = 0; i < GetButtonCount(); ++i)
        if (ButtonRect(i).Contains(point))
            return i;
    return -1;
}

void uis_CategoryBar::ClickButton(int index) {
    if (index < 0 || index >= GetButtonCount())
        return;
    // The frame marks the button last clicked. Selecting a universe from code, as RestoreState
    // does, bypasses this and leaves the mark alone.
    m_pressed = index;
    Refresh();
    if (m_onCommand)
        m_onCommand(m_buttons[index].command);
}

void uis_CategoryBar::Draw(ui_Canvas& canvas) const {
    cui_FillCanvas(canvas, m_back);
    for (int i = 0; i < GetButtonCount(); ++i) {
        const Button& button = m_buttons[i];
        const wxRect rect = ButtonRect(i);
        int y = rect.y;
        if (button.picture.IsOk()) {
            // Centres the picture: 64 pixels in a bar 100 wide start at x 18. A picture that
            // failed to load is left out and the label moves up to the top.
            canvas.DrawImage(button.picture,
                             gfx_Point{rect.x + (rect.width - button.picture.GetWidth()) / 2, y});
            y += button.picture.GetHeight() + kLabelGap;
        }
        // Takes what is left below the picture, two pixels in from either side. In a button 66
        // high with a 32 pixel picture that is 66 - 34 = 32, two lines of 16.
        const wxRect label(rect.x + 2, y, rect.width - 4, rect.GetBottom() + 1 - y);
        canvas.DrawText(*m_font, button.label, label,
                        ui_kTextCenter | ui_kTextWordBreak | ui_kTextNoPrefix, m_text);
        // The frame reaches two pixels beyond the button above and below, which the margin of 6
        // leaves room for.
        if (i == m_pressed)
            canvas.InvertFrame(
                gfx_Rect{rect.x + 1, rect.y - 2, rect.GetRight(), rect.GetBottom() + 2});
    }
    if (m_pressed < 0)
        canvas.ResetOverlay();
}

void uis_CategoryBar::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}

void uis_CategoryBar::OnLeftUp(wxMouseEvent& event) {
    ClickButton(HitTest(event.GetPosition()));
}

// uis_RedrawFreeze

int uis_RedrawFreeze::s_bar = 0;
int uis_RedrawFreeze::s_tree = 0;
int uis_RedrawFreeze::s_list = 0;

namespace {

// Windows may be missing from the template or not yet found, so null entries are skipped.
void FreezeAll(const std::vector<wxWindow*>& windows) {
    for (wxWindow* window : windows)
        if (window)
            window->Freeze();
}

void ThawAll(const std::vector<wxWindow*>& windows) {
    for (wxWindow* window : windows) {
        // The window list is built anew for thawing and may hold a window that was not there when
        // freezing began; wxWidgets does not allow a Thaw without a Freeze before it.
        if (!window || !window->IsFrozen())
            continue;
        window->Thaw();
        window->Refresh();
        // Paints at once instead of waiting for the next paint event.
        window->Update();
    }
}

// Tells whether this is the outermost freeze: the step from 0 to 1 answers true, deeper ones
// false.
bool Enter(int& counter) {
    return ++counter == 1;
}

// True for the step from 1 back to 0, when the windows may be drawn again. A counter already at 0
// stays there.
bool Leave(int& counter) {
    if (counter == 0)
        return false;
    return --counter == 0;
}

} // namespace

// The list area is frozen for any kind, the tree for all but List, the bar for All alone. The kind
// is tested before Enter, so a counter the kind does not cover stays untouched, and the destructor
// repeats the same tests to keep the counts even. For example, SelectUniverse raises s_list to 1,
// the selection event inside it to 2, and the inner freeze ends at 1 without drawing anything.
uis_RedrawFreeze::uis_RedrawFreeze(uis_SearchPage& page, Kind kind) : m_page(page), m_kind(kind) {
    if (Enter(s_list)) {
        FreezeAll(m_page.GetListAreaWindows());
        m_page.SetListRedraw(false);
    }
    if (kind != Kind::List && Enter(s_tree))
        FreezeAll({m_page.GetTree()});
    if (kind == Kind::All && Enter(s_bar))
        FreezeAll({m_page.GetCategoryBar()});
}

uis_RedrawFreeze::~uis_RedrawFreeze() {
    if (Leave(s_list)) {
        // Redrawing is switched on before the windows thaw, the reverse of the order in the
        // constructor.
        m_page.SetListRedraw(true);
        ThawAll(m_page.GetListAreaWindows());
    }
    if (m_kind != Kind::List && Leave(s_tree))
        ThawAll({m_page.GetTree()});
    if (m_kind == Kind::All && Leave(s_bar))
        ThawAll({m_page.GetCategoryBar()});
}

// uis_PathResolvProxy

bool uis_PathResolvProxy::ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                                       const typ_String& relative, typ_String& location) {
    // Without a page the media counts as not found.
    return m_page && m_page->ResolveMedia(volume, volumeName, relative, location);
}

bool uis_PathResolvProxy::ResolveMediaOrDisable(const typ_GUID& volume,
                                                const typ_String& volumeName,
                                                const typ_String& relative, typ_String& location) {
    return m_page && m_page->ResolveMediaOrDisable(volume, volumeName, relative, location);
}

// uis_SearchPage

uis_SearchPage::uis_SearchPage(uis_Main& dialog, std::uint32_t templateId)
    : uis_PropertyPage(dialog, templateId), m_cache(std::make_unique<cui_IndexEntryCache>()),
      m_mediaHandler(std::make_unique<cui_RepPathResolutionHandler>()) {}

uis_SearchPage::~uis_SearchPage() {
    // The installed proxy holds a pointer to this page, so the repository must get its former
    // handler back before the page is gone.
    InstallProxy(false);
}

bool uis_SearchPage::OnInitDialog() {
    uis_PropertyPage::OnInitDialog();
    m_tree = dynamic_cast<wxTreeCtrl*>(GetControl(kTree));
    if (m_tree) {
        // Buttons, lines at the root, one selection, the root hidden.
        m_tree->SetWindowStyleFlag(wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                                   wxTR_HIDE_ROOT | wxBORDER_SUNKEN);
        // The root is hidden but must exist: FillLevel hangs a universe's top categories on it,
        // and ClearTree empties it without removing it.
        m_tree->AddRoot(wxString());
        m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &uis_SearchPage::OnTreeSelChanged, this);
        m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &uis_SearchPage::OnTreeExpanding, this);
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OpenProject(); }, ui_ToWindowId(kOpenProject));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { DownloadStuff(); }, ui_ToWindowId(kDownload));
    // The order matters: CreateCategoryBar fills the universes that RestoreState looks up, and
    // restoring a selection already puts layouts into the list.
    PrepareList();
    ApplyTreeLook();
    CreateCategoryBar();
    RestoreState();
    return true;
}

void uis_SearchPage::SetupAnchors() {
    uis_PropertyPage::SetupAnchors();
    AddAnchor(kBar, 3);
    AddAnchor(kTree, 3);
    AddAnchor(kList, 2);
    AddAnchor(kDownload, 4);
    AddAnchor(kOpenProject, 1);
    AddAnchor(kProjectLabel, 0);
    AddAnchor(kCaption, 6);
    AddAnchor(kCounter, 5);
}

void uis_SearchPage::ApplyLook() {
    const uis_CustomSettings& look = Look();
    // The three labels are looked up once and kept. They are null before this and when the
    // template lacks them, so UpdateCounter and UpdateCaption test for that.
    m_projectLabel = dynamic_cast<cui_Label*>(GetControl(kProjectLabel));
    m_caption = dynamic_cast<cui_Label*>(GetControl(kCaption));
    m_counter = dynamic_cast<cui_Label*>(GetControl(kCounter));
    if (m_projectLabel) {
        m_projectLabel->SetBkColor(Wx(look.GetPageBackground()), false);
        m_projectLabel->SetTextColor(Wx(look.GetPageText()), false);
        m_projectLabel->SetFont(
            FontOf(look.GetPageFontName(), look.GetPagePointSize(), look.GetPageBold()), false);
    }
    if (m_counter) {
        m_counter->SetBkColor(Wx(look.GetStatusBackground()), false);
        m_counter->SetTextColor(Wx(look.GetStatusNumberText()), false);
        m_counter->SetFont(
            FontOf(look.GetStatusFontName(), look.GetStatusPointSize(), look.GetStatusNumberBold()),
            false);
    }
    if (m_caption) {
        m_caption->SetBkColor(Wx(look.GetStatusBackground()), false);
        m_caption->SetTextColor(Wx(look.GetStatusCategoryText()), false);
        m_caption->SetFont(FontOf(look.GetStatusFontName(), look.GetStatusPointSize(),
                                  look.GetStatusCategoryBold()),
                           false);
    }
    UpdateCaption();
    (void)ContentPacksChanged(); // notes the packs this run starts with
}

void uis_SearchPage::StyleButtons() {
    uis_PropertyPage::StyleButtons();
    auto* open = dynamic_cast<CButtonST*>(GetControl(kOpenProject));
    auto* download = dynamic_cast<CButtonST*>(GetControl(kDownload));
    const uis_CustomSettings& look = Look();
    if (open)
        open->SetStateIcons(look.GetOpenProjectIconNormal(), look.GetOpenProjectIconHover(),
                            look.GetOpenProjectIconPressed(), look.GetOpenProjectIconDisabled());
    if (download)
        download->SetStateIcons(look.GetDownloadIconNormal(), look.GetDownloadIconHover(),
                                look.GetDownloadIconPressed(), look.GetDownloadIconDisabled());
    const std::int32_t style = look.GetButtonStyle();
    if (style == 0) {
        for (CButtonST* button : {open, download}) {
            // A button whose icon did not load keeps its caption and edge, so it can still be
            // recognised.
            if (!button || button->GetIconWidth() <= 0)
                continue;
            button->SetCaptionShown(false);
            button->SetEdgeDrawn(false);
            button->SetParentBackground(false);
            // The button draws the page's wallpaper behind its icon, so the icon's see-through
            // parts show the page.
            button->SetBackgroundSource(this, [this](ui_Canvas& canvas, const wxRect& area) {
                PaintWallpaper(canvas, area);
            });
        }
        if (open && open->GetIconWidth() > 0) {
            // Left of Close, 2 pixels apart, on its own template bottom.
            const wxRect slot = open->GetRect();
            const CButtonST* close = GetCloseButton();
            // GetRight is the last pixel inside the button, so without a Close button + 1 keeps
            // the right edge where the template put it.
            const int right = close ? close->GetRect().GetLeft() - 2 : slot.GetRight() + 1;
            open->SetSize(right - open->GetIconWidth(),
                          slot.GetBottom() + 1 - open->GetIconHeight(), open->GetIconWidth(),
                          open->GetIconHeight());
        }
        if (download && download->GetIconWidth() > 0) {
            const wxRect slot = download->GetRect();
            download->SetSize(slot.x, slot.GetBottom() + 1 - download->GetIconHeight(),
                              download->GetIconWidth(), download->GetIconHeight());
        }
    } else if (style == 1) {
        for (CButtonST* button : {open, download}) {
            if (!button)
                continue;
            const wxColour back = Wx(look.GetPageButtonBackground());
            const wxColour text = Wx(look.GetPageButtonText());
            // Hover and rest get the same colours, so pointing at the button does not change them.
            button->SetHoverBackColor(back, false);
            button->SetRestBackColor(back, false);
            button->SetHoverTextColor(text, false);
            button->SetRestTextColor(text, false);
            button->SetFlatLook(look.GetFlatButtons());
            button->SetCaptionFont(GetButtonFont());
        }
    }
    // UpdateCounter enables it again once a layout is selected.
    if (wxWindow* openWindow = GetControl(kOpenProject))
        openWindow->Disable();
}

void uis_SearchPage::ApplyTreeLook() {
    if (!m_tree)
        return;
    const uis_CustomSettings& look = Look();
    m_tree->SetBackgroundColour(Wx(look.GetCategoryWindowBackground()));
    m_tree->SetForegroundColour(Wx(look.GetCategoryWindowText()));
    m_tree->SetFont(ui_Font(FontOf(look.GetCategoryWindowFontName(),
                                   look.GetCategoryWindowPointSize(), look.GetCategoryWindowBold()))
                        .GetWxFont());
    m_tree->Refresh();
}

void uis_SearchPage::CreateCategoryBar() {
    wxWindow* placeholder = GetControl(kBar);
    if (!placeholder)
        return;
    // The rectangle has to be read before the placeholder is destroyed; the bar then takes over
    // its place and id.
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    // The page, as parent window, owns the bar and deletes it, so the bar never outlives the page
    // its callback points to.
    m_bar = new uis_CategoryBar(this, ui_ToWindowId(kBar), rect);
    const uis_CustomSettings& look = Look();
    // Set before FillUniverses runs, because AddButton applies the colour to each picture as it is
    // added.
    m_bar->SetTransparentColor(Wx(look.GetThumbnailMask()));
    m_bar->SetBackColor(Wx(look.GetProjectWindowBackground()));
    m_bar->SetTextColor(Wx(look.GetProjectWindowText()));
    m_bar->SetLabelFont(FontOf(look.GetProjectWindowFontName(), look.GetProjectWindowPointSize(),
                               look.GetProjectWindowBold()));
    m_bar->SetOnCommand([this](std::int32_t command) { SelectUniverse(command); });
    FillUniverses();
}

// The buttons and the three maps are tied together by the command numbers and must be emptied
// together. The cache keeps its entries; Reload clears those separately.
void uis_SearchPage::ClearUniverses() {
    if (m_bar)
        m_bar->RemoveAllButtons();
    m_universeCommands.clear();
    m_universeEntries.clear();
    m_universeNames.clear();
}

void uis_SearchPage::FillUniverses() {
    const ui_WaitCursor wait;
    ClearUniverses();
    const BusyScope busy(*this);
    cui_IndexChildList* root = GetRootEntry();
    if (!root)
        return;
    // Commands are handed out without gaps: if the second of three universes is skipped, the first
    // and third get the first number and the one after it.
    std::int32_t command = uis_kFirstUniverseCommand;
    for (std::int32_t i = 0; i < root->GetCount(); ++i) {
        typ_String name = kUnreadable;
        typ_GUID universe;
        // A universe that cannot be read gets no button, unlike a category in FillLevel, which
        // always gets its item.
        if (!root->GetItem(name, universe, i) || SkipUniverse(universe))
            continue;
        // SelectUniverse later passes this number to FillLevel, which reads the universe's
        // categories through it.
        const std::int32_t entry = m_cache->AddEntry(kSubCategories, universe);
        m_universeCommands[universe] = command;
        AddUniverse(universe, name, command, entry);
        ++command;
    }
}

// Leaves nothing out, so FillUniverses shows each universe it can read.
bool uis_SearchPage::SkipUniverse(const typ_GUID&) {
    return false;
}

wxImage uis_SearchPage::FindBarPicture(const typ_GUID& universe) const {
    // The file is named by the GUID's own text, never by stored text, so it names no other path.
    const std::string file = universe.GetString() + ".bmp";
    if (rep_Repository* repository = rep_Repository::Get()) {
        // Folders are tried in the repository's order and the first picture that loads wins; a
        // damaged file just moves the search on to the next folder.
        for (const typ_String& folder : repository->GetShortcutBarIcons()) {
            if (folder.empty())
                continue;
            const std::filesystem::path path = std::filesystem::path(os_NativePath(folder)) / file;
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error))
                continue;
            if (wxImage picture = ui_LoadPictureFile(path); picture.IsOk())
                return picture;
        }
    }
    // If the default picture is missing too, the result is an invalid image, which the bar accepts
    // and shows as a label alone.
    const wxBitmap fallback = ui_LoadBitmap(kDefaultBarPicture);
    return fallback.IsOk() ? fallback.ConvertToImage() : wxImage();
}

// A command that is already known is ignored, so the first universe to use it stays. The map keeps
// the plain name for the caption; the bar gets the doubled form, which AddButton turns back.
void uis_SearchPage::AddUniverse(const typ_GUID& universe, const typ_String& name,
                                 std::int32_t command, std::int32_t entry) {
    if (m_universeEntries.contains(command))
        return;
    m_universeEntries[command] = entry;
    m_universeNames[command] = name;
    if (m_bar)
        m_bar->AddButton(FindBarPicture(universe), Doubled(name), command);
}

// An unknown command is accepted: the name becomes "error" and FillLevel is asked for entry -1.
// RestoreState can cause this when the bar has no universes.
void uis_SearchPage::SelectUniverse(std::int32_t command) {
    const ui_WaitCursor wait;
    const uis_RedrawFreeze freeze(*this, uis_RedrawFreeze::Kind::TreeAndList);
    const auto name = m_universeNames.find(command);
    m_universeName = name == m_universeNames.end() ? kUnreadable : name->second;
    m_universeCommand = command;
    // The tree is emptied before it is filled, because the new items start again at record 0.
    ClearTree();
    const auto entry = m_universeEntries.find(command);
    if (m_tree)
        FillLevel(m_tree->GetRootItem(), entry == m_universeEntries.end() ? -1 : entry->second);
    if (!m_tree)
        return;
    wxTreeItemIdValue cookie;
    // Selecting the first category sends the tree's selection event, and that event fills the list
    // and the caption.
    if (const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
        first.IsOk())
        m_tree->SelectItem(first);
}

void uis_SearchPage::ClearTree() {
    // Deleting items can send selection events for items on their way out; with the flag set the
    // tree handlers ignore them.
    m_suppress = true;
    if (m_tree)
        m_tree->DeleteChildren(m_tree->GetRootItem());
    // Cleared after the items, whose RecordData holds positions in this vector.
    m_records.clear();
    m_categories.clear();
    m_suppress = false;
}

// Adds one level of categories below parent. The loop goes on using children while new entries are
// added and other lists are fetched, so the cache must keep a list where it is when it grows.
void uis_SearchPage::FillLevel(const wxTreeItemId& parent, std::int32_t entry) {
    const BusyScope busy(*this);
    cui_IndexChildList* children = m_cache->GetEntryChildren(entry);
    if (!children || !m_tree)
        return;
    if (children->GetCount() == 0) {
        // Takes the expand button away from a category that proved empty. The hidden root has none
        // to lose.
        if (parent != m_tree->GetRootItem())
            m_tree->SetItemHasChildren(parent, false);
        return;
    }
    for (std::int32_t i = 0; i < children->GetCount(); ++i) {
        typ_String name = kUnreadable;
        typ_GUID category;
        // The result is not tested: every child gets an item, with "error" as the name it starts
        // from.
        children->GetItem(name, category, i);
        const std::int32_t subcategories = m_cache->AddEntry(kSubCategories, category);
        const std::int32_t layouts = m_cache->AddEntry(kLayoutsByCategory, category);
        // The children come in name order already, so appending keeps the level sorted.
        const wxTreeItemId item = m_tree->AppendItem(parent, ui_Shown(name));
        // Lets SelectCategory find an item by GUID and SaveState go the other way. A category met
        // twice leads to its latest item.
        m_categories[category] = item;
        m_records.push_back({subcategories, layouts});
        // The record was just added, so its position is the size less one: the third record has
        // position 2. The tree owns the RecordData and deletes it with the item.
        m_tree->SetItemData(item, new RecordData(m_records.size() - 1));
        // The count decides the expand button now, so the query runs for every new category.
        cui_IndexChildList* grandchildren = m_cache->GetEntryChildren(subcategories);
        // Marks the item as expandable without adding children; OnTreeExpanding or
        // OnCategorySelected fills them in when they are needed.
        m_tree->SetItemHasChildren(item, grandchildren && grandchildren->GetCount() > 0);
    }
}

// Null for the hidden root, which carries no data, and for an item without a valid position. The
// pointer points into m_records and holds only until FillLevel adds records.
const uis_SearchPage::CategoryRecord* uis_SearchPage::RecordOf(const wxTreeItemId& item) const {
    if (!m_tree || !item.IsOk())
        return nullptr;
    const auto* data = dynamic_cast<const RecordData*>(m_tree->GetItemData(item));
    if (!data || data->position >= m_records.size())
        return nullptr;
    return &m_records[data->position];
}

void uis_SearchPage::OnTreeSelChanged(wxTreeEvent& event) {
    if (m_suppress)
        return;
    OnCategorySelected(event.GetItem());
}

void uis_SearchPage::OnTreeExpanding(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // A branch that already has direct children was filled before; filling it again would double
    // its items.
    if (m_suppress || !m_tree || m_tree->GetChildrenCount(item, false) > 0)
        return;
    if (const CategoryRecord* record = RecordOf(item))
        FillLevel(item, record->subcategories);
}

void uis_SearchPage::OnCategorySelected(const wxTreeItemId& item) {
    {
        const uis_RedrawFreeze freeze(*this, uis_RedrawFreeze::Kind::List);
        if (const CategoryRecord* record = RecordOf(item)) {
            // Copied now because FillLevel appends to m_records, which may move the vector's
            // elements and leave record dangling.
            const std::int32_t layouts = record->layouts;
            // The branch is filled once, without opening it; an expansion later finds it full.
            if (m_tree->ItemHasChildren(item) && m_tree->GetChildrenCount(item, false) == 0)
                FillLevel(item, record->subcategories);
            ShowLayouts(layouts);
        }
    }
    UpdateCaption();
}

void uis_SearchPage::ShowLayouts(std::int32_t entry) {
    const ui_WaitCursor wait;
    // The old rows go first, so a category without layouts, or a query that fails, leaves an empty
    // list.
    ClearList();
    m_layoutsEntry = entry;
    const BusyScope busy(*this);
    if (cui_IndexChildList* children = m_cache->GetEntryChildren(entry);
        children && children->GetCount() > 0)
        SetItemCount(children->GetCount());
}

void uis_SearchPage::UpdateCounter(std::int32_t position, std::int32_t total) {
    if (m_counter)
        m_counter->SetText(
            uis_FormatCounter(app_BasicApplication::LoadString(kCounterFormat), position, total));
    // Needs a real selection, counted from 1: 0 of 12 disables the button, 12 of 12 enables it.
    if (wxWindow* open = GetControl(kOpenProject))
        open->Enable(position > 0 && total >= position);
}

// Climbs from the selected item to the top and puts each name in front, stopping before the
// nameless root. With "/" for the separator, universe U, category A, subcategory B and layout L
// give " U/A/B/L".
void uis_SearchPage::UpdateCaption() {
    std::string path;
    if (m_tree) {
        const std::string separator = app_BasicApplication::LoadString(kPathSeparator);
        for (wxTreeItemId item = m_tree->GetSelection();
             item.IsOk() && item != m_tree->GetRootItem(); item = m_tree->GetItemParent(item))
            path = separator + ui_Typed(m_tree->GetItemText(item)) + path;
    }
    std::string text = m_universeName + path;
    if (const std::string name = GetSelectedName(); !name.empty())
        text += app_BasicApplication::LoadString(kPathSeparator) + name;
    // An empty caption stays empty and does not become a single space.
    if (!text.empty())
        text = " " + text;
    // The label draws "&" as it stands, so names keep their single ampersands.
    if (m_caption)
        m_caption->SetText(text);
}

// Not a mere question: a changed list is stored, so asking again at once gives false. The first
// call that gets a list gives true, which is why ApplyLook makes one and drops the answer. Without
// a repository or a list the answer is false and the stored packs stay.
bool uis_SearchPage::ContentPacksChanged() {
    rep_Repository* repository = rep_Repository::Get();
    std::unique_ptr<rep_GUIDList> packs = repository ? repository->GetContentPackIds() : nullptr;
    if (!packs)
        return false;
    if (m_packs && *m_packs == *packs)
        return false;
    m_packs = std::move(packs);
    return true;
}

void uis_SearchPage::OpenProject() {
    if (!m_tree)
        return;
    const CategoryRecord* record = RecordOf(m_tree->GetSelection());
    const std::int32_t index = GetSelectedIndex();
    if (!record || index == -1)
        return;
    prs_ObjectProxy handle;
    bool found = false;
    {
        const BusyScope busy(*this);
        if (cui_IndexChildList* children = m_cache->GetEntryChildren(record->layouts))
            found = children->GetSortedHandle(handle, index);
    }
    if (found)
        ChooseLayout(handle);
}

rep_IndexObject* uis_SearchPage::ResolveLayout(const prs_ObjectProxy& handle) {
    // m_chosen keeps the object alive for the returned plain pointer, which holds until the next
    // call replaces it. An object of another type gives null.
    m_chosen = prs_Resolve(handle);
    return dynamic_cast<rep_IndexObject*>(m_chosen.get());
}

void uis_SearchPage::ChooseLayout(const prs_ObjectProxy& handle) {
    // Saved before the dialog gets the result, while the tree still holds the selection.
    SaveState();
    GetDialog().SetLayoutResult(ResolveLayout(handle), true);
}

void uis_SearchPage::DownloadStuff() {
    if (app_BasicApplication* app = app_GetApplication())
        app->ShellOpen(app_MakeWebAddress(kDownloadAddress), kNoBrowser, 1, kWebAction);
}

// Slot 1 takes the universe, slots 2 and 3 the category. With B selected below A, slot 2 gets A
// and slot 3 B; with A itself selected, slot 2 gets A and slot 3 is emptied, so an older
// subcategory does not come back. Without a selection the stored values are left alone.
void uis_SearchPage::SaveState() {
    if (!m_tree)
        return;
    const wxTreeItemId selected = m_tree->GetSelection();
    if (!selected.IsOk() || selected == m_tree->GetRootItem())
        return;
    // m_categories leads from GUID to item, so the way back is a search through it; an item not
    // found gives empty text.
    const auto guidOf = [this](const wxTreeItemId& item) {
        for (const auto& [guid, held] : m_categories)
            if (held == item)
                return guid.GetString();
        return typ_String();
    };
    typ_String universe;
    // The universe's GUID is read back from its cache entry, where FillUniverses stored it as the
    // query's parameter. This is why SaveState must run before the cache is cleared.
    if (const auto entry = m_universeEntries.find(m_universeCommand);
        entry != m_universeEntries.end())
        if (const cui_IndexEntryNode* node = m_cache->GetEntry(entry->second))
            universe = node->GetParameter().GetString();
    prf_SetSelectProjectCategory(1, universe);
    const wxTreeItemId parent = m_tree->GetItemParent(selected);
    if (parent.IsOk() && parent != m_tree->GetRootItem()) {
        prf_SetSelectProjectCategory(2, guidOf(parent));
        prf_SetSelectProjectCategory(3, guidOf(selected));
    } else {
        prf_SetSelectProjectCategory(2, guidOf(selected));
        prf_SetSelectProjectCategory(3, "");
    }
}

// Finds only categories that already have an item. A subcategory gets one when its parent is
// selected or expanded, so the parent must be selected first.
bool uis_SearchPage::SelectCategory(const typ_String& guidText) {
    if (guidText.empty() || !m_tree)
        return false;
    const auto found = m_categories.find(typ_GUID(guidText));
    if (found == m_categories.end())
        return false;
    m_tree->SelectItem(found->second);
    return true;
}

void uis_SearchPage::RestoreState() {
    const typ_String first = prf_GetSelectProjectCategory(1);
    const typ_GUID universe(first.empty() ? std::string_view(kBuiltInUniverse)
                                          : std::string_view(first));
    // Tries the saved universe, then the built-in one, and otherwise keeps the first command.
    std::int32_t command = uis_kFirstUniverseCommand;
    if (const auto found = m_universeCommands.find(universe); found != m_universeCommands.end())
        command = found->second;
    else if (const auto builtIn = m_universeCommands.find(typ_GUID(kBuiltInUniverse));
             builtIn != m_universeCommands.end())
        command = builtIn->second;
    SelectUniverse(command);
    // SelectUniverse has already chosen a first category; this replaces it with the saved one, or
    // goes back to the top one if that is gone.
    if (!SelectCategory(prf_GetSelectProjectCategory(2)) && m_tree) {
        wxTreeItemIdValue cookie;
        if (const wxTreeItemId top = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
            top.IsOk())
            m_tree->SelectItem(top);
    }
    // Must follow slot 2, whose selection fills the branch this category sits in. If the category
    // is empty or gone, the parent stays selected.
    SelectCategory(prf_GetSelectProjectCategory(3));
}

void uis_SearchPage::Reload() {
    // What is selected now is what the rebuilt page comes back to where it still exists.
    SaveState();
    const uis_RedrawFreeze freeze(*this, uis_RedrawFreeze::Kind::All);
    ClearUniverses();
    ClearTree();
    ClearList();
    m_layoutsEntry = -1;
    m_universeName.clear();
    UpdateCaption();
    // Comes after the maps, the tree and m_layoutsEntry have been reset, as they held entry
    // numbers that mean nothing once the cache is empty.
    m_cache->Clear();
    FillUniverses();
    RestoreState();
}

// Looked up on each call, so either pointer may be null; FreezeAll and ThawAll skip those.
std::vector<wxWindow*> uis_SearchPage::GetListAreaWindows() {
    return {GetControl(kOpenProject), m_counter};
}

// Does nothing when the state already fits. Without that test, a second install would store the
// page's own proxy as the previous handler and lose the real one. Removing hands the stored
// handler back to the repository.
void uis_SearchPage::InstallProxy(bool install) {
    if (install == m_proxyInstalled)
        return;
    rep_Repository* repository = rep_Repository::Get();
    // The flag stays as it was, so a later call tries again.
    if (!repository)
        return;
    if (install) {
        m_previousHandler =
            repository->SetResolvePathHandler(std::make_unique<uis_PathResolvProxy>(this));
    } else {
        (void)repository->SetResolvePathHandler(std::move(m_previousHandler));
    }
    m_proxyInstalled = install;
}

void uis_SearchPage::OnSetActive() {
    InstallProxy(true);
    // A busy page is not reloaded, because Reload clears the cache whose lists a running fill may
    // still be reading.
    if (!IsBusy() && ContentPacksChanged())
        Reload();
}

bool uis_SearchPage::OnKillActive() {
    InstallProxy(false);
    return true;
}

void uis_SearchPage::OnActivate(bool active, wxWindow*, bool minimised) {
    // A minimised window counts as inactive, so the former path handler is back in place
    // meanwhile.
    const bool shown = active && !minimised;
    InstallProxy(shown);
    if (IsBusy())
        return;
    // A refresh still waiting is dropped: the packs are compared right here, or on the next
    // activation.
    m_refreshPending = false;
    if (shown && ContentPacksChanged())
        Reload();
}

// Runs in the middle of a path lookup, so the refresh is not done here but queued with CallAfter
// until the event loop runs again. Always returns false, which the two callers pass on as their
// own answer.
bool uis_SearchPage::RefuseMedia() {
    m_refreshPending = true;
    CallAfter([this] { OnRefreshRequest(); });
    return false;
}

void uis_SearchPage::OnRefreshRequest() {
    // Several refusals may queue several calls; the first to get through clears the flag and the
    // others stop here. While the page is busy the flag stays set.
    if (IsBusy() || !m_refreshPending)
        return;
    m_refreshPending = false;
    if (ContentPacksChanged())
        Reload();
}

// When the handler cannot find the media, the failure is reported and a check for changed content
// packs is requested as well. ResolveMediaOrDisable follows the same pattern.
bool uis_SearchPage::ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                                  const typ_String& relative, typ_String& location) {
    if (m_mediaHandler->ResolveMedia(volume, volumeName, relative, location))
        return true;
    return RefuseMedia();
}

bool uis_SearchPage::ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                                           const typ_String& relative, typ_String& location) {
    if (m_mediaHandler->ResolveMediaOrDisable(volume, volumeName, relative, location))
        return true;
    return RefuseMedia();
}
