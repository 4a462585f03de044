/*
 * Builds and runs the modal Select Project dialog, a tab strip drawn by this code above a stack of
 * pages with one page on show. Starting the dialog creates its window, queues the derived dialog's
 * pages, keeps those whose window could be made, takes the size from the first page and then
 * restores the stored tab and placement. A tab click travels from the strip to the sheet, which
 * asks the old page for leave before it shows the new one. A chosen layout or file is stored in
 * the dialog for its caller to fetch, and both OK and Cancel write back the placement, the tab and
 * the active page's state.
 */
#include "app/uis/selectproject.h"

#include "app/app/application.h"
#include "app/app/frames.h"
#include "app/cui/buttonst.h"
#include "app/uis/blanks.h"
#include "app/uis/customsettings.h"
#include "app/uis/designed.h"
#include "app/uis/homepage.h"
#include "app/uis/savedpage.h"
#include "editors/cui/paint.h"
#include "editors/cui/resizelayout.h"

#include "core/reg/profiles.h"
#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/log.h>

#include <algorithm>
#include <numeric>
#include <ranges>
#include <utility>

namespace {

constexpr std::uint32_t kHelp = 9;
constexpr std::uint32_t kClose = 2;
constexpr std::uint32_t kOpenProject = 26623;
// Buttons that Enter clicks when they have the focus.
constexpr std::uint32_t kEnterButtons[] = {2, 9, 26614, 26615, 26622, 26623, 26625, 26725, 26726};
// Lists in which Enter opens the selected project.
constexpr std::uint32_t kProjectLists[] = {26604, 26621};
constexpr int kTabPadding = 16; // pixels beside a tab's text
constexpr int kFirstTabLeft = 2;
constexpr int kUnselectedTabDrop = 2; // unselected tabs start this far below the strip's top

// The fallback object is made on the first call without an application and lives until the process
// ends, so the returned reference does not dangle.
const uis_CustomSettings& LookSettings() {
    if (app_BasicApplication* app = app_GetApplication())
        return app->GetCustomSettings();
    static const QN_CustomSettings s_look; // for windows made without the program's application
    return s_look;
}

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

// Packs red into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023.
std::int32_t ColorRef(gfx_Color colour) {
    return std::int32_t(colour.r | (colour.g << 8) | (colour.b << 16));
}

bool Contains(std::span<const std::uint32_t> ids, std::uint32_t id) {
    return std::ranges::find(ids, id) != ids.end();
}

// Clicks a button control as the user would.
void ClickControl(wxWindow* control) {
    // Icon buttons are clicked through their own method; the event built below is for plain
    // wxButtons, and a disabled one gets none.
    if (auto* icon = dynamic_cast<CButtonST*>(control)) {
        icon->Click();
        return;
    }
    if (!dynamic_cast<wxButton*>(control) || !control->IsEnabled())
        return;
    // The event carries the control's id and the control itself, and goes up through the parents,
    // so handlers bound by id on the page receive it as they would a real click.
    wxCommandEvent click(wxEVT_BUTTON, control->GetId());
    click.SetEventObject(control);
    control->ProcessWindowEvent(click);
}

} // namespace

// A rectangle counts only on the screen size it was saved for. On an unchanged 1920 x 1080 screen,
// 1000 x 700 is restored, while 1920 x 1040 is maximised because its width is not below 1912. No
// separate maximised flag is consulted, so a window saved at nearly full width or height comes
// back maximised.
uis_Placement uis_DecidePlacement(const wxRect& saved, wxSize savedScreen, wxSize screen) {
    if (savedScreen != screen)
        return uis_Placement::Centre;
    if (saved.height < savedScreen.y - 8 && saved.width < savedScreen.x - 8)
        return uis_Placement::Restore;
    return uis_Placement::Maximise;
}

// uis_PropertyPage

uis_PropertyPage::uis_PropertyPage(uis_Main& dialog, std::uint32_t templateId)
    : cui_ResizePropertyPage(templateId, LookSettings().GetSizeGripIcon(),
                             ColorRef(LookSettings().GetPageBackground())),
      m_dialog(dialog) {}

uis_PropertyPage::~uis_PropertyPage() = default;

const uis_CustomSettings& uis_PropertyPage::Look() const {
    return LookSettings();
}

// The order matters: StyleButtons may move and resize Help and Close, so the anchors are
// registered after it. All three steps can be overridden by a derived page and already run here,
// while the page is being created.
bool uis_PropertyPage::OnInitDialog() {
    cui_ResizePropertyPage::OnInitDialog();
    Bind(wxEVT_PAINT, &uis_PropertyPage::OnPaint, this);
    // Close goes through the dialog's cancel path, so the placement and the page state are saved
    // as with Escape.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_dialog.OnCancel(); }, ui_ToWindowId(kClose));
    StyleButtons();
    ApplyLook();
    SetupAnchors();
    return true;
}

void uis_PropertyPage::SetWallpaper(std::uint32_t bitmapId) {
    m_wallpaper = std::make_unique<app_Wallpaper>(bitmapId);
    Refresh();
}

// Also false when a wallpaper was set but its bitmap is not usable; the page then paints as if it
// had none.
bool uis_PropertyPage::HasWallpaper() const {
    return m_wallpaper && m_wallpaper->GetBitmap().IsOk();
}

// Paints the part of the page's wallpaper that lies under a child. The area is in page coordinates
// and the canvas starts at its top left corner, so a tile at x 128 is drawn at 28 when the area
// starts at 100. Tiles are laid out for the whole client area, which keeps the child's pattern in
// line with the page's.
void uis_PropertyPage::PaintWallpaper(ui_Canvas& canvas, const wxRect& area) const {
    if (!HasWallpaper())
        return;
    const wxImage tile = m_wallpaper->GetBitmap().ConvertToImage();
    for (const wxPoint& at : ui_WallpaperTiles(tile.GetSize(), wxRect(GetClientSize()))) {
        if (!wxRect(at, tile.GetSize()).Intersects(area))
            continue;
        canvas.DrawImage(tile, gfx_Point{at.x - area.x, at.y - area.y});
    }
    canvas.ResetOverlay();
}

void uis_PropertyPage::OnPaint(wxPaintEvent& event) {
    if (!HasWallpaper()) {
        // Without a wallpaper the event is passed on before any paint DC is made, which leaves the
        // painting to the default handling.
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    ui_PaintWallpaper(dc, m_wallpaper->GetBitmap(), wxRect(GetClientSize()));
}

void uis_PropertyPage::SaveState() {}

void uis_PropertyPage::RestoreState() {}

void uis_PropertyPage::OnActivate(bool, wxWindow*, bool) {}

void uis_PropertyPage::SetupAnchors() {
    AddAnchor(kHelp, 1);
    AddAnchor(kClose, 1);
}

CButtonST* uis_PropertyPage::GetHelpButton() const {
    return dynamic_cast<CButtonST*>(GetControl(kHelp));
}

CButtonST* uis_PropertyPage::GetCloseButton() const {
    return dynamic_cast<CButtonST*>(GetControl(kClose));
}

// Style 0 turns Help and Close into bare pictures over the wallpaper and fits them to their icons;
// style 1 colours them as text buttons. With another value they get their state icons and nothing
// more.
void uis_PropertyPage::StyleButtons() {
    CButtonST* help = GetHelpButton();
    CButtonST* close = GetCloseButton();
    // The icons are set first because the placing below reads their width and height.
    if (close)
        close->SetStateIcons(GetCloseIconNormal(), GetCloseIconHover(), GetCloseIconPressed(),
                             GetCloseIconDisabled());
    if (help)
        help->SetStateIcons(GetHelpIconNormal(), GetHelpIconHover(), GetHelpIconPressed(),
                            GetHelpIconDisabled());
    const std::int32_t style = Look().GetButtonStyle();
    if (style == 0) {
        for (CButtonST* button : {help, close})
            if (button)
                StyleIconButton(*button);
        // Help keeps the right and bottom of its template rectangle; Close goes 2 pixels left
        // of it, on the same bottom line.
        if (help && help->GetIconWidth() > 0) {
            // GetRight and GetBottom name the last pixel inside the rectangle, hence the + 1. A
            // slot at x 300, 50 wide, ends at 349; a 20 pixel icon then starts at 330 and still
            // ends at 349.
            const wxRect slot = help->GetRect();
            help->SetSize(slot.GetRight() + 1 - help->GetIconWidth(),
                          slot.GetBottom() + 1 - help->GetIconHeight(), help->GetIconWidth(),
                          help->GetIconHeight());
        }
        if (close && close->GetIconWidth() > 0) {
            // Help's rectangle is read again after its move. With Help now starting at 330, right
            // is 328 and a 20 pixel Close covers 308 to 327. If there is no Help button, Close
            // keeps its own right and bottom edge instead.
            const wxRect beside = help ? help->GetRect() : close->GetRect();
            const int right = help ? beside.GetLeft() - 2 : beside.GetRight() + 1;
            close->SetSize(right - close->GetIconWidth(),
                           beside.GetBottom() + 1 - close->GetIconHeight(), close->GetIconWidth(),
                           close->GetIconHeight());
        }
        return;
    }
    if (style != 1)
        return;
    for (CButtonST* button : {help, close})
        if (button)
            StyleColouredButton(*button);
}

void uis_PropertyPage::StyleIconButton(CButtonST& button) {
    button.SetCaptionShown(false);
    button.SetEdgeDrawn(false);
    button.SetParentBackground(false);
    // The button has the page draw what lies behind it, so the wallpaper runs on beneath the icon.
    // The callback holds the page's address and must not be called once the page is gone.
    button.SetBackgroundSource(
        this, [this](ui_Canvas& canvas, const wxRect& area) { PaintWallpaper(canvas, area); });
}

// Hover and rest get the same two colours, so the button does not change colour under the mouse.
void uis_PropertyPage::StyleColouredButton(CButtonST& button) {
    const wxColour back = Wx(Look().GetPageButtonBackground());
    const wxColour text = Wx(Look().GetPageButtonText());
    button.SetHoverBackColor(back, false);
    button.SetRestBackColor(back, false);
    button.SetHoverTextColor(text, false);
    button.SetRestTextColor(text, false);
    button.SetFlatLook(Look().GetFlatButtons());
    button.SetCaptionFont(GetButtonFont());
}

std::uint32_t uis_PropertyPage::GetCloseIconNormal() const {
    return Look().GetCloseIconNormal();
}

std::uint32_t uis_PropertyPage::GetCloseIconHover() const {
    return Look().GetCloseIconHover();
}

std::uint32_t uis_PropertyPage::GetCloseIconPressed() const {
    return Look().GetCloseIconPressed();
}

std::uint32_t uis_PropertyPage::GetCloseIconDisabled() const {
    return Look().GetCloseIconDisabled();
}

std::uint32_t uis_PropertyPage::GetHelpIconNormal() const {
    return Look().GetHelpIconNormal();
}

std::uint32_t uis_PropertyPage::GetHelpIconHover() const {
    return Look().GetHelpIconHover();
}

std::uint32_t uis_PropertyPage::GetHelpIconPressed() const {
    return Look().GetHelpIconPressed();
}

std::uint32_t uis_PropertyPage::GetHelpIconDisabled() const {
    return Look().GetHelpIconDisabled();
}

// The font is made on first use and kept with the page, so later calls return the same object even
// if the settings have changed since.
const ui_FontSpec& uis_PropertyPage::GetButtonFont() {
    if (!m_buttonFont)
        m_buttonFont = uis_CreateFont(Look().GetPageButtonFontName(),
                                      Look().GetPageButtonPointSize(), Look().GetPageButtonBold());
    return *m_buttonFont;
}

// The text comes from the caption in the page's dialog template, converted from Windows-1252, not
// from the page's window. A missing template gives a tab without text.
wxString uis_PropertyPage::GetTabText() const {
    const res_DialogTemplate* page = res_FindDialog(GetPageTemplateId());
    return page ? wxString::FromUTF8(os_Cp1252ToUtf8(page->caption)) : wxString();
}

// uis_TabCtrl

uis_TabCtrl::uis_TabCtrl(wxWindow* parent, const Look& look)
    : m_tabHeight(ui_GetSystemMetric(ui_Metric::CyFrame) +
                  2 * ui_GetSystemMetric(ui_Metric::CyDlgFrame) +
                  ui_Font(ui_FontSpec::DefaultGui()).GetMetrics().height),
      m_frameHeight(ui_GetSystemMetric(ui_Metric::CyFrame)), m_look(look),
      m_font(std::make_unique<ui_Font>(uis_CreateFont(look.face, look.pointSize, look.bold))) {
    // Keeps the system from erasing the strip before it is painted. Draw fills the whole area
    // itself, so nothing stale shows and the erase would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxPoint(0, 0), wxSize(parent->GetClientSize().x, m_tabHeight),
           wxBORDER_NONE);
    Bind(wxEVT_PAINT, &uis_TabCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &uis_TabCtrl::OnLeftDown, this);
}

// Texts and widths are parallel lists and must grow together, since GetTabRect adds up the widths.
// The padding is the total for both sides: a 40 pixel text makes a 56 pixel tab.
void uis_TabCtrl::AddTab(const wxString& text) {
    m_tabs.push_back(text);
    m_widths.push_back(m_font->GetTextExtent(os_Utf8ToCp1252(text.utf8_string())).x + kTabPadding);
    Refresh();
}

// Does not call the selection callback, so the sheet can set or put back the marked tab without
// starting another page change.
void uis_TabCtrl::SetSelection(int index) {
    m_selection = index;
    Refresh();
}

// Tabs lie side by side from x 2. With widths 56 and 70, a tab height of 30 and a frame height of
// 4, the second tab is at x 58 and 26 high when selected; unselected it starts at y 2 and is 24
// high. An index out of range gives an empty rectangle, which HitTest cannot match.
wxRect uis_TabCtrl::GetTabRect(int index) const {
    if (index < 0 || index >= GetTabCount())
        return wxRect();
    const int left = std::accumulate(m_widths.begin(), m_widths.begin() + index, kFirstTabLeft);
    const int strip = m_tabHeight - m_frameHeight;
    if (index == m_selection)
        return wxRect(left, 0, m_widths[index], strip);
    return wxRect(left, kUnselectedTabDrop, m_widths[index], strip - kUnselectedTabDrop);
}

// Uses the same rectangles as the drawing, so the two rows above an unselected tab and the band
// below the tabs count as no tab.
int uis_TabCtrl::HitTest(wxPoint point) const {
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTabRect(i).Contains(point))
            return i;
    return -1;
}

void uis_TabCtrl::Draw(ui_Canvas& canvas) const {
    // The size is taken from the canvas and not from the window, so the strip fills whatever image
    // it is drawn on.
    const gfx_CairoDevice& image = canvas.GetImage();
    const int width = image.GetWidth(), height = image.GetHeight();
    const int strip = m_tabHeight - m_frameHeight;
    // The strip's background above, the band in the selected fill below it, so that the
    // selected tab joins the page area.
    cui_FillRect(canvas, gfx_Rect{0, 0, width, strip}, Wx(m_look.background));
    cui_FillRect(canvas, gfx_Rect{0, strip, width, height}, Wx(m_look.selectedFill));
    for (int i = 0; i < GetTabCount(); ++i)
        DrawItem(canvas, i);
    canvas.ResetOverlay();
}

void uis_TabCtrl::DrawItem(ui_Canvas& canvas, int index) const {
    const bool selected = index == m_selection;
    const wxRect rect = GetTabRect(index);
    cui_FillRect(canvas, gfx_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height},
                 Wx(selected ? m_look.selectedFill : m_look.unselectedFill));
    const unsigned flags =
        ui_kTextCenter | ui_kTextSingleLine | (selected ? ui_kTextVCenter : ui_kTextBottom);
    canvas.DrawText(*m_font, os_Utf8ToCp1252(m_tabs[index].utf8_string()), rect, flags,
                    Wx(selected ? m_look.selectedText : m_look.unselectedText));
}

void uis_TabCtrl::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}

// The tab is marked before the owner is told. If the old page refuses to go, the sheet marks the
// old tab again from within the callback. A click on the marked tab does nothing.
void uis_TabCtrl::OnLeftDown(wxMouseEvent& event) {
    const int index = HitTest(event.GetPosition());
    if (index < 0 || index == m_selection)
        return;
    SetSelection(index);
    if (m_onSelect)
        m_onSelect(index);
}

// uis_PropSheet

uis_PropSheet::uis_PropSheet() = default;

// Stores a bare pointer. Until the page has its window, the dialog's pending list still owns it.
void uis_PropSheet::AddPage(uis_PropertyPage* page) {
    if (page)
        m_pages.push_back(page);
}

// Fails when the sheet's own window cannot be made or when no page is left; one failing page does
// not stop the others.
bool uis_PropSheet::CreateInDialog(uis_Main& dialog) {
    const uis_CustomSettings& look = LookSettings();
    if (!Create(&dialog, wxID_ANY, wxPoint(0, 0), dialog.GetClientSize(), wxBORDER_NONE))
        return false;
    SetBackgroundColour(Wx(look.GetSheetBackground()));
    m_tabs =
        new uis_TabCtrl(this, uis_TabCtrl::Look{look.GetTabSelected(), look.GetTabUnselected(),
                                                look.GetTabBackground(), look.GetTabSelectedText(),
                                                look.GetTabUnselectedText(), look.GetTabFontName(),
                                                look.GetTabPointSize(), look.GetTabBold()});
    m_tabs->SetOnSelect([this](int index) { SetActivePage(index); });
    // Failed pages leave the list but are not deleted here; the dialog does that. Tabs are added
    // only after this, so tab index and page index stay the same.
    std::erase_if(m_pages, [this](uis_PropertyPage* page) {
        if (page->Create(this))
            return false;
        wxLogError("the page of template %u cannot be made", page->GetPageTemplateId());
        return true;
    });
    for (uis_PropertyPage* page : m_pages) {
        // Pages start hidden; SetActivePage shows the one that is wanted.
        page->Hide();
        m_tabs->AddTab(page->GetTabText());
    }
    return !m_pages.empty();
}

// Makes the sheet tall enough for a page of w by h below the strip: with h 400 and a 30 pixel
// strip it becomes 430 high, and 30 is returned for the dialog's own size.
int uis_PropSheet::MeasureTabs(int w, int h) {
    const int tabHeight = m_tabs->GetTabHeight();
    ResizeToDialog(w, tabHeight + h);
    return tabHeight;
}

// Resizes the active page alone. A hidden page keeps its old size until SetActivePage fits it to
// the space there is then.
void uis_PropSheet::ResizeToDialog(int cx, int cy) {
    SetSize(0, 0, cx, cy);
    const int tabHeight = m_tabs->GetTabHeight();
    m_tabs->SetSize(0, 0, cx, tabHeight);
    if (uis_PropertyPage* page = GetActivePage())
        page->SetSize(0, tabHeight, cx, std::max(0, cy - tabHeight));
}

// Only raises the size passed in, and leaves it unchanged if the first page has no layout. The
// first page stands for all of them here.
void uis_PropSheet::GetMinTrackSize(wxSize& minimumClientSize) const {
    if (m_pages.empty() || !m_pages.front()->GetLayout())
        return;
    minimumClientSize.IncTo(m_pages.front()->GetLayout()->GetInitialClientSize() +
                            wxSize(0, m_tabs->GetTabHeight()));
}

void uis_PropSheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return;
    // Without an active page, or when the active one is chosen again, nobody is asked.
    if (uis_PropertyPage* old = GetActivePage(); old && index != m_active) {
        if (!old->OnKillActive()) {
            // The click has already marked the new tab, so the old one must be marked again to
            // match the page still on show.
            m_tabs->SetSelection(m_active);
            return;
        }
        old->Hide();
    }
    // Taken before m_active is overwritten. Choosing the active page again fits and shows it but
    // does not call OnSetActive, which otherwise runs once the page is sized and visible.
    const bool changed = index != m_active;
    m_active = index;
    m_tabs->SetSelection(index);
    const wxSize client = GetClientSize();
    const int tabHeight = m_tabs->GetTabHeight();
    uis_PropertyPage* page = m_pages[index];
    page->SetSize(0, tabHeight, client.x, std::max(0, client.y - tabHeight));
    page->Show();
    if (changed)
        page->OnSetActive();
}

int uis_PropSheet::GetActiveIndex() const {
    return m_active;
}

uis_PropertyPage* uis_PropSheet::GetActivePage() const {
    return GetPage(m_active);
}

// An index outside the list gives null, so GetActivePage can be called before a page has been
// chosen.
uis_PropertyPage* uis_PropSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

// The result tells whether Enter is used up. In a project list it is, even if the page has no Open
// Project button, so the key does not go on to the default handling.
bool uis_PropSheet::HandleEnter(wxWindow* focus) {
    uis_PropertyPage* page = GetActivePage();
    if (!page || !focus)
        return false;
    const std::uint32_t id = ui_FromWindowId(focus->GetId());
    if (Contains(kEnterButtons, id)) {
        ClickControl(focus);
        return true;
    }
    if (Contains(kProjectLists, id)) {
        if (wxWindow* open = page->GetControl(kOpenProject))
            ClickControl(open);
        return true;
    }
    return false;
}

// uis_Main

uis_Main::uis_Main(std::uint32_t templateId, wxWindow* parent)
    : m_dialogTemplate(templateId), m_parent(parent) {
    // Runs in the constructor and so ahead of OnInitDialog, where the pages create their controls
    // from the templates.
    CButtonST::RegisterControlClasses();
}

uis_Main::~uis_Main() = default;

namespace {
// Made on first use, so a hook can be set at any point of program start.
uis_SelectProjectHook& Hook() {
    static uis_SelectProjectHook s_hook;
    return s_hook;
}
} // namespace

// Returns the previous hook so that a caller can put it back; an empty one brings back the normal
// modal run.
uis_SelectProjectHook uis_SetSelectProjectHook(uis_SelectProjectHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

// The hook replaces the modal loop alone: it gets a fully built dialog, and its return value
// becomes the result. A dialog that cannot be built counts as cancelled.
int uis_Main::DoModal() {
    if (!OnInitDialog())
        return uis_kIdCancel;
    if (Hook())
        return Hook()(*this);
    return ShowModal();
}

bool uis_Main::OnInitDialog() {
    if (!Create(m_parent, m_dialogTemplate))
        return false;
    if (const wxImage icon = ui_LoadIcon(GetIconId(), 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon));
        SetIcon(small);
    }
    m_sheet = new uis_PropSheet;
    CreatePages();
    // The sheet gets bare pointers while m_pending still owns the pages, so those that fail are
    // freed by the clear below.
    for (const auto& page : m_pending)
        m_sheet->AddPage(page.get());
    const bool made = m_sheet->CreateInDialog(*this);
    // Pages with a window now belong to the sheet; the others are deleted here.
    for (auto& page : m_pending) {
        const auto held = std::views::iota(0, m_sheet->GetPageCount());
        if (std::ranges::any_of(held, [&](int i) { return m_sheet->GetPage(i) == page.get(); }))
            (void)page.release();
    }
    m_pending.clear();
    // Checked only after the clear, so page ownership is settled on failure too. Beyond this point
    // page 0 exists.
    if (!made)
        return false;

    // The first page's size as created sets the dialog's client size, so it must be read before
    // the sheet resizes that page.
    const wxSize page = m_sheet->GetPage(0)->GetClientSize();
    const int tabHeight = m_sheet->MeasureTabs(page.x, page.y);
    SetClientSize(page.x, tabHeight + page.y);
    for (int i = 0; i < m_sheet->GetPageCount(); ++i)
        m_sheet->GetPage(i)->SetSizeOffset(ui_GetSystemMetric(ui_Metric::CxDlgFrame) +
                                               ui_GetSystemMetric(ui_Metric::CxBorder),
                                           tabHeight);
    wxSize minimum(0, 0);
    m_sheet->GetMinTrackSize(minimum);
    SetMinClientSize(minimum);

    // A stored index may not fit the pages that could be made: 3 with three pages falls back to 0.
    const std::int32_t last = prf_GetSelectProjectLastPage(0);
    m_sheet->SetActivePage(last >= 0 && last < m_sheet->GetPageCount() ? last : 0);
    // Set before PlaceWindow so that OnSize then lays out the sheet; the sizing further up ran
    // before the handlers were bound.
    m_initialised = true;
    Bind(wxEVT_SIZE, &uis_Main::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, &uis_Main::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &uis_Main::OnCloseWindow, this);
    Bind(wxEVT_ACTIVATE, &uis_Main::OnActivateEvent, this);
    PlaceWindow();
    // Centring may move the window without changing its size, so the layout is done once more here
    // and does not depend on a size event.
    const wxSize client = GetClientSize();
    m_sheet->ResizeToDialog(client.x, client.y);
    Refresh();
    return true;
}

// With nothing stored the screen size reads -1 by -1, which matches no real screen, so the dialog
// is centred. The rectangle is stored as edges and turned into width and height here.
void uis_Main::PlaceWindow() {
    const prf_Rect none{-1, -1, -1, -1};
    const prf_Size noScreen{-1, -1};
    prf_Rect saved;
    prf_Size savedScreen;
    prf_GetSelectProjectRect(saved, &none);
    prf_GetSelectProjectScreenSize(savedScreen, &noScreen);
    const wxRect rect(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top);
    const wxSize screen(ui_GetSystemMetric(ui_Metric::CxScreen),
                        ui_GetSystemMetric(ui_Metric::CyScreen));
    switch (uis_DecidePlacement(rect, wxSize(savedScreen.cx, savedScreen.cy), screen)) {
    case uis_Placement::Restore:
        SetSize(rect);
        break;
    case uis_Placement::Maximise:
        Maximize();
        break;
    case uis_Placement::Centre:
        Centre();
        break;
    }
}

void uis_Main::AddPage(std::unique_ptr<uis_PropertyPage> page) {
    if (page)
        m_pending.push_back(std::move(page));
}

// Keeps a bare pointer, so the layout must be kept alive elsewhere until it has been taken.
// m_hasUniverse tells a missing universe from one whose GUID is all zero. Without closeNow the
// dialog stays open with the result noted.
void uis_Main::SetLayoutResult(rep_IndexObject* layout, bool closeNow,
                               const std::optional<typ_GUID>& universe) {
    m_layout = layout;
    m_layoutResult = true;
    m_hasUniverse = universe.has_value();
    m_universe = universe.value_or(typ_GUID{});
    if (closeNow)
        OnOK();
}

void uis_Main::SetFileResult(const typ_String& path, bool openCopy, bool closeNow) {
    m_resultPath = path;
    m_openCopy = openCopy;
    // The last setter called decides which kind of result the dialog reports.
    m_layoutResult = false;
    if (closeNow)
        OnOK();
}

// Hands the pointer out once; a second call returns null.
rep_IndexObject* uis_Main::TakeLayoutResult() {
    return std::exchange(m_layout, nullptr);
}

const typ_String& uis_Main::GetFileResult(bool& openCopy) const {
    openCopy = m_openCopy;
    return m_resultPath;
}

uis_PropertyPage* uis_Main::GetActivePage() const {
    return m_sheet ? m_sheet->GetActivePage() : nullptr;
}

// Placement is saved first, while the window still exists. The return code is set even outside a
// modal loop, as when the hook runs the dialog, where EndModal must not be called.
void uis_Main::OnOK() {
    SavePlacement();
    SetReturnCode(uis_kIdOk);
    if (IsModal())
        EndModal(uis_kIdOk);
}

void uis_Main::OnCancel() {
    SavePlacement();
    SetReturnCode(uis_kIdCancel);
    if (IsModal())
        EndModal(uis_kIdCancel);
}

// Stores edges, so a window at 100, 50 of 800 x 600 is saved as 100, 50, 900, 650. The screen size
// goes with it, because PlaceWindow ignores the rectangle on another screen size. Without a window
// there is nothing to save.
void uis_Main::SavePlacement() {
    if (!GetHandle())
        return;
    const wxRect rect = GetRect();
    prf_SetSelectProjectRect(prf_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
    prf_SetSelectProjectScreenSize(
        prf_Size{ui_GetSystemMetric(ui_Metric::CxScreen), ui_GetSystemMetric(ui_Metric::CyScreen)});
    if (!m_sheet)
        return;
    prf_SetSelectProjectLastPage(m_sheet->GetActiveIndex());
    // Asks only the page on show at this moment for its state.
    if (uis_PropertyPage* page = m_sheet->GetActivePage())
        page->SaveState();
}

void uis_Main::OnHelp() {
    if (app_BasicApplication* app = app_GetApplication())
        app->ShowTutorialHelp(shell_kHelpContents, 0);
}

void uis_Main::OnActivatePage(bool active, wxWindow* other, bool minimised) {
    if (uis_PropertyPage* page = GetActivePage())
        page->OnActivate(active, other, minimised);
}

void uis_Main::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_initialised || !m_sheet)
        return;
    const wxSize client = GetClientSize();
    m_sheet->ResizeToDialog(client.x, client.y);
}

// Sees keys before the focused control does. Escape and F1 stop here; Enter stops here only if the
// sheet used it, and otherwise goes on to the control like other keys.
void uis_Main::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        OnCancel();
        return;
    case WXK_F1:
        OnHelp();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_sheet && m_sheet->HandleEnter(FindFocus()))
            return;
        break;
    default:
        break;
    }
    event.Skip();
}

// The event is not skipped, so the window is not destroyed by default handling; closing ends the
// modal loop as Cancel does.
void uis_Main::OnCloseWindow(wxCloseEvent&) {
    OnCancel();
}

void uis_Main::OnActivateEvent(wxActivateEvent& event) {
    event.Skip();
    // The wxWidgets event does not carry the other window, so pages get null for it and must allow
    // for that.
    OnActivatePage(event.GetActive(), nullptr, IsIconized());
}

// QN_SelectProjectDialog

QN_SelectProjectDialog::QN_SelectProjectDialog() : uis_Main(26603, nullptr) {}

// The order fixes the tab indices, and the last index is stored between runs, so moving a page
// changes which tab reopens. The first page that can be made also sets the dialog's starting and
// minimum size and is the fallback tab.
void QN_SelectProjectDialog::CreatePages() {
    // The Home, Pre-Designed, Blank and Saved pages are added here as their classes come.
    AddPage(std::make_unique<QN_SelectHomePanel>(*this));
    AddPage(std::make_unique<QN_SelectDesignedPanel>(*this));
    AddPage(std::make_unique<QN_SelectBlanksPanel>(*this));
    AddPage(std::make_unique<QN_SelectSavedPanel>(*this));
}
