/*
 * Runs a property window with four tabbed pages in two layers. cui_ObjectPropertyDlg receives
 * view, selection and object changes and passes them to the sheet, which updates only its active
 * page and only while the window is shown. Showing the window refreshes that page, so changes
 * missed while hidden are caught up. The placement is restored when the dialog is initialised and
 * saved once per window. Tab bitmaps must be set before CreateWindow, which loads them.
 */
#include "editors/cui/objectpropertydlg.h"

#include "platform/ui/picture.h"
#include "platform/ui/system.h"

#include "core/reg/compound.h"
#include "core/reg/profiles.h"

#include <wx/notebook.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// Transparent in the tab bitmaps.
const wxColour kTabMask(192, 192, 192);
constexpr int kTabPictures = 4;

} // namespace

// cui_ObjectPropertyDlgBase

cui_ObjectPropertyDlgBase::cui_ObjectPropertyDlgBase(cui_ObjectPropertyDlg& owner,
                                                     std::uint32_t captionId, wxWindow* parent,
                                                     std::size_t firstPage)
    : ui_PropertySheet(captionId, parent, firstPage), m_owner(owner) {
    // The second argument is the page's position in the picture strip; m_tabPictures collects
    // these in page order.
    AddTabPage(m_fontPage, 0);
    AddTabPage(m_effectPage, 1);
    AddTabPage(m_colorPage, 2);
    AddTabPage(m_shapePage, 3);
    const wxImage icon = ui_LoadIcon(kSmallIcon, 16);
    if (icon.IsOk())
        m_smallIcon.CopyFromBitmap(wxBitmap(icon));
}

cui_ObjectPropertyDlgBase::~cui_ObjectPropertyDlgBase() {
    // Covers a sheet that goes while its window still exists. If OnWindowDestroy has already
    // saved, this call does nothing.
    SavePlacement();
}

void cui_ObjectPropertyDlgBase::AddTabPage(cui_ObjectPropertyPage& page, int picture) {
    page.SetOwner(&m_owner);
    AddPage(page);
    m_tabPictures.push_back(picture);
}

// An id of 0 keeps the bitmap set before, so either one can be changed alone.
void cui_ObjectPropertyDlgBase::SetTabBitmaps(std::uint32_t normal, std::uint32_t large) {
    if (normal != 0)
        m_normalBitmap = normal;
    if (large != 0)
        m_largeBitmap = large;
}

bool cui_ObjectPropertyDlgBase::CreateWindow() {
    // Four pictures side by side; each tab shows the picture of its page.
    const wxImage strip = ui_LoadImage(m_normalBitmap);
    std::vector<wxBitmap> images;
    if (strip.IsOk()) {
        // The picture width follows from the strip: one 64 pixels wide is cut into four pictures
        // of 16.
        const auto pictures = ui_CutStrip(
            strip, wxSize(strip.GetWidth() / kTabPictures, strip.GetHeight()), kTabMask);
        for (const int picture : m_tabPictures)
            if (picture < static_cast<int>(pictures.size()))
                images.emplace_back(pictures[static_cast<std::size_t>(picture)]);
    }
    // Images are matched to tabs by position, so they are used only when every tab has one. A
    // bitmap that fails to load or yields too few pictures leaves the tabs without images.
    if (images.size() == m_tabPictures.size())
        SetTabImages(std::move(images));
    if (!Create(false))
        return false;
    // A newly created window may save its placement again, even if an earlier window of this sheet
    // already did.
    m_placementSaved = false;
    GetWindow()->Bind(wxEVT_SHOW, &cui_ObjectPropertyDlgBase::OnShow, this);
    GetWindow()->Bind(wxEVT_DESTROY, &cui_ObjectPropertyDlgBase::OnWindowDestroy, this);
    return true;
}

void cui_ObjectPropertyDlgBase::OnInitDialog() {
    wxWindow* window = GetWindow();
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(window); frame && m_smallIcon.IsOk())
        frame->SetIcon(m_smallIcon);
    PlaceWindow(*window);
    window->Raise();
    SetActivePage(std::size_t{0});
}

// The saved corner is used only on a screen of the size it was saved on, and is moved onto the
// screen when the window would stand beyond it.
void cui_ObjectPropertyDlgBase::PlaceWindow(wxWindow& window) const {
    const int screenWidth = ui_GetSystemMetric(ui_Metric::CxScreen);
    const int screenHeight = ui_GetSystemMetric(ui_Metric::CyScreen);
    const prf_Size noSize{-1, -1};
    prf_Size savedScreen;
    prf_GetEffectsWindowScreenSize(savedScreen, &noSize);
    // A width of -1 means no screen size was saved, and the position is still applied. Only a
    // saved size that differs from the present screen leaves the window where it is.
    if (savedScreen.cx != -1 && (savedScreen.cx != screenWidth || savedScreen.cy != screenHeight))
        return;
    const prf_Point defaults{kDefaultX, 0};
    prf_Point corner;
    prf_GetEffectsWindowPosition(corner, &defaults);
    const wxSize size = window.GetSize();
    // The maximum with 0 is taken last, so an oversized window keeps its top left corner visible.
    // On a screen 1000 wide, a window 300 wide saved at 900 moves to 700, and one 1200 wide moves
    // to 0.
    const int x = std::max(0, std::min(corner.x, screenWidth - size.x));
    const int y = std::max(0, std::min(corner.y, screenHeight - size.y));
    window.Move(x, y);
}

void cui_ObjectPropertyDlgBase::SavePlacement() {
    wxWindow* window = GetWindow();
    if (!window || m_placementSaved)
        return;
    m_placementSaved = true;
    const wxPoint corner = window->GetPosition();
    // Corner and screen size are written together, since PlaceWindow checks the size before using
    // the corner.
    prf_SetEffectsWindowPosition(prf_Point{corner.x, corner.y});
    prf_SetEffectsWindowScreenSize(prf_Size{ui_GetSystemMetric(ui_Metric::CxScreen),
                                            ui_GetSystemMetric(ui_Metric::CyScreen)});
}

void cui_ObjectPropertyDlgBase::UpdateActivePage(prs_PersistentObject* object) {
    wxWindow* window = GetWindow();
    if (!window || !window->IsShown())
        return;
    auto* page = dynamic_cast<cui_ObjectPropertyPage*>(GetActivePage());
    if (!page || !page->IsActivated())
        return;
    // An object means that this object changed; null makes the page read the selection afresh.
    if (object)
        page->OnObjectChanged(object);
    else
        page->UpdateFromSelection();
}

// Changes made while the window was hidden reached no page: showing it brings the active one up
// to date.
void cui_ObjectPropertyDlgBase::OnShow(wxShowEvent& event) {
    event.Skip();
    if (event.IsShown())
        UpdateActivePage(nullptr);
}

void cui_ObjectPropertyDlgBase::OnWindowDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events of child windows propagate up to this handler too, so only the window's own
    // event may save the placement.
    if (event.GetEventObject() == GetWindow())
        SavePlacement();
}

// cui_ObjectPropertyDlg

cui_ObjectPropertyDlg::cui_ObjectPropertyDlg(std::uint32_t captionId, wxWindow* parent,
                                             std::size_t firstPage)
    : m_parent(parent),
      m_sheet(std::make_unique<cui_ObjectPropertyDlgBase>(*this, captionId, parent, firstPage)) {}

cui_ObjectPropertyDlg::~cui_ObjectPropertyDlg() {
    // The sheet goes first, while the owner its pages point to is still whole; the view context is
    // released afterwards. From here on m_sheet is null, the case SetView tests for.
    m_sheet.reset();
    SetViewContext(nullptr);
}

void cui_ObjectPropertyDlg::SetTabBitmaps(std::uint32_t normal, std::uint32_t large) {
    m_sheet->SetTabBitmaps(normal, large);
}

wxWindow* cui_ObjectPropertyDlg::Create() {
    // Repeated calls answer the existing window instead of creating a second one.
    if (!m_sheet->GetWindow())
        m_sheet->CreateWindow();
    return m_sheet->GetWindow();
}

bool cui_ObjectPropertyDlg::SetView(vcw_ViewContext* view, bool detach) {
    if (!m_sheet)
        return false;
    // The view context is switched before the page updates, and an unchanged view causes no
    // refresh.
    const bool changed = UpdateView(view, detach);
    if (changed)
        m_sheet->UpdateActivePage(nullptr);
    return changed;
}

void cui_ObjectPropertyDlg::OnSelectionSet() {
    m_sheet->UpdateActivePage(nullptr);
}

void cui_ObjectPropertyDlg::OnDirtyObject(prs_PersistentObject& object) {
    m_sheet->UpdateActivePage(&object);
}
