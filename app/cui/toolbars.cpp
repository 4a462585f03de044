/*
 * Builds the five application toolbars and keeps their combo boxes in step with the active view.
 * cui_MakeAppToolBar picks the class for a bar id, Create then finds the same id in kRows, and
 * ResetButtons inserts the combos. BindView hands the view context to an observer, whose callbacks
 * lead back to the toolbar. Values are read from the view or document in OnComboCloseUp and
 * written back in OnComboCommit, so a refresh is simply a close-up of each box. The text bar also
 * shares m_suppressCommit among its handlers to drop a commit after a text selection change.
 */
#include "app/cui/toolbars.h"

#include <algorithm>
#include <optional>

#include <wx/aui/auibar.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "app/app/application.h"
#include "app/app/recentfiles.h"
#include "app/app/view.h"
#include "app/cui/fontdialog.h"
#include "app/cui/shapespopup.h"
#include "app/uit/combobuttons.h"

#include "editors/cui/navlistctrl.h"

#include "view/vcw/viewcontext.h"

#include "text/pub/textformatquery.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"

#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/system.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/xtp/keys.h"

namespace {

constexpr std::uint32_t kSendMenu = 28101;

// The first number of a row is the bar id that cui_MakeAppToolBar switches on, so a new row needs
// a case there too. Create skips menu entries whose command is 0, which is why rows may leave the
// list empty.
constexpr cui_ToolBarRow kRows[] = {
    {59635, 5764, 2, 5765, 5766, 5768, 5767, uit_DockSide::Left, 280, false, false, false, {}},
    {59636,
     5759,
     1,
     5760,
     5761,
     5762,
     5763,
     uit_DockSide::Top,
     281,
     true,
     false,
     false,
     {{{57601, 5779, false}, {5829, kSendMenu, true}}}},
    {59637,
     5769,
     3,
     5770,
     5771,
     5772,
     5773,
     uit_DockSide::Bottom,
     282,
     false,
     true,
     true,
     {{{5791, 5781, true}, {5792, 5780, true}, {5793, 5782, false}}}},
    {59638, 5774, 4, 5775, 5776, 5777, 5778, uit_DockSide::Top, 275, false, false, false, {}},
    {59639, 5899, 5, 5895, 5898, 5896, 5897, uit_DockSide::Right, 353, false, true, false, {}},
};

} // namespace

std::span<const cui_ToolBarRow> cui_GetToolBarRows() {
    return kRows;
}

// Null for an unknown id; otherwise a pointer into the constant table, valid for the whole run.
const cui_ToolBarRow* cui_FindToolBarRow(std::uint32_t barId) {
    const auto it = std::ranges::find(kRows, barId, &cui_ToolBarRow::barId);
    return it == std::end(kRows) ? nullptr : &*it;
}

// An id without a row fails before anything is built. Label text and side are asked from the
// profile under the row's bar number, with the row's own settings passed along.
bool cui_AppToolBar::Create(wxFrame* frame, std::uint32_t id) {
    m_row = cui_FindToolBarRow(id);
    if (!m_row)
        return false;
    const wxString title =
        wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(m_row->title)));
    const bool made =
        CreateBar(frame, title, id, m_row->resource, m_row->cold, m_row->hot, m_row->disabled);
    for (const auto& menu : m_row->menus)
        if (menu.command)
            AddMenuButton(menu.command, menu.menuId, menu.menuOnly);
    const bool labels = prf_GetToolbarText(m_row->barNumber, m_row->labels);
    const bool right = prf_GetToolbarTextOnRight(m_row->barNumber, m_row->right);
    if (m_row->rightFirst) {
        SetLabelsRight(right);
        ShowLabels(labels);
    } else {
        SetLabelMode(labels, right);
    }
    return made;
}

// --- the five bars ---

namespace {

constexpr std::uint32_t kOpenCommand = 57601;
constexpr std::uint32_t kShapeCommand = 5799;
constexpr std::uint32_t kPageList = 5787;
constexpr std::uint32_t kZoomBox = 5793;
constexpr std::uint32_t kFontBox = 5815;
constexpr std::uint32_t kPointSizeBox = 5816;
constexpr std::uint32_t kPagePictures = 5838;
constexpr int kPagePictureCount = 53; // each also in its selected look after these
constexpr std::int16_t kNoValue = -1;

// The screen font's average and widest character, for the combo widths.
struct ScreenMetrics {
    int averageWidth = 0;
    int maxWidth = 0;
    int scrollWidth = 0;
};

ScreenMetrics ReadScreenMetrics() {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ScreenMetrics metrics;
    metrics.averageWidth = dc.GetTextExtent(letters).GetWidth() / int(letters.length());
    metrics.maxWidth = dc.GetTextExtent("W").GetWidth();
    metrics.scrollWidth = ui_GetSystemMetric(ui_Metric::CxVScroll);
    return metrics;
}

int IndexOf(const uit_ToolBar& toolbar, std::uint32_t command) {
    return toolbar.GetBar() ? toolbar.GetBar()->GetToolIndex(ui_ToWindowId(command)) : -1;
}

// The selection of the observer's view, or none.
std::optional<prs_PersistentObjectIterator> SelectionOf(const cui_Observer& observer) {
    prs_PersistentObjectIterator selection;
    // An empty selection counts as none, which spares callers a second test.
    if (!observer.GetSelection(selection) || selection.GetCount() == 0)
        return std::nullopt;
    return selection;
}

} // namespace

// Null for an id outside the table. The bar is not created yet: Create has to follow with the same
// id, since it looks up its row from it.
std::unique_ptr<cui_AppToolBar> cui_MakeAppToolBar(std::uint32_t barId) {
    switch (barId) {
    case 59635:
        return std::make_unique<cui_ToolBarObject>();
    case 59636:
        return std::make_unique<cui_ToolBarMain>(kSendMenu);
    case 59637:
        return std::make_unique<cui_ToolBarNav>();
    case 59638:
        return std::make_unique<cui_ToolBarTextFormat>();
    case 59639:
        return std::make_unique<cui_ToolBarEffects>();
    default:
        return nullptr;
    }
}

// The observer only relays events to its toolbar. Text selections arrive through a handler of
// their own because cui_ToolBarTextFormat treats them differently from object selections.
void cui_ToolbarObserver::OnSelectionSet() {
    m_toolbar->OnSelectionSet();
}

void cui_ToolbarObserver::OnPubSelectionSet() {
    m_toolbar->OnTextSelectionSet();
}

void cui_ToolbarObserver::OnDirtyObject(prs_PersistentObject& object) {
    m_toolbar->OnObjectChanged(&object);
}

void cui_ToolbarObserver::OnCursorChanged() {
    m_toolbar->OnCursorChanged();
}

// --- standard ---

bool cui_ToolBarMain::Create(wxFrame* frame, std::uint32_t id) {
    const bool made = cui_AppToolBar::Create(frame, id);
    AddMenuButton(5829, m_sendMenuId, true);
    return made;
}

void cui_ToolBarMain::PrepareMenu(std::uint32_t command, wxMenu& menu) {
    // The send menu is left as it is; just the menu of the open command is brought up to date,
    // with the recent files.
    if (command != kOpenCommand)
        return;
    if (auto* app = app_GetApplication())
        app->GetRecentFiles().UpdateMenu(menu);
}

// --- insert object ---

void cui_ToolBarObject::ResetButtons() {
    cui_AppToolBar::ResetButtons();
    AddDialogButton(kShapeCommand);
}

void cui_ToolBarObject::OnDialogButton(std::uint32_t command, wxPoint screenPoint) {
    if (command != kShapeCommand || !m_view)
        return;
    cui_ShapesPopup popup(screenPoint, this);
    // After a cancelled run the chosen name id is still -1, which the cast below would turn into
    // 4294967295; such a result must not reach InsertBuiltInResource.
    if (!popup.IsOk() || popup.ShowModal() != wxID_OK)
        return;
    m_view->InsertBuiltInResource(popup.GetChosenShape(),
                                  static_cast<std::uint32_t>(popup.GetChosenNameId()));
}

// --- navigation ---

cui_ToolBarNav::cui_ToolBarNav() : m_observer(std::make_unique<cui_ToolbarObserver>(this)) {}

// The observer calls back into this toolbar, so it is parted from the view context before the
// members are destroyed.
cui_ToolBarNav::~cui_ToolBarNav() {
    m_observer->SetViewContext(nullptr);
}

void cui_ToolBarNav::ResetButtons() {
    cui_AppToolBar::ResetButtons();
    // The combos are sized from the system font. With a scroll bar of 17, an average of 6 and a
    // widest letter of 11 pixels, the page list gets 17 + 60 + 23 = 100 and the zoom box 17 + 44 =
    // 61. The toolbar takes ownership of both; the members only point to them.
    const ScreenMetrics metrics = ReadScreenMetrics();
    m_pageList = static_cast<uit_ImageButton*>(InsertComboButton(
        IndexOf(*this, kPageList),
        std::unique_ptr<uit_ComboButtonEx>(std::make_unique<uit_ImageButton>(
            kPageList, metrics.scrollWidth + 10 * metrics.averageWidth + 23, wxCB_READONLY))));
    m_zoom = static_cast<uit_ZoomPercentButton*>(
        InsertComboButton(IndexOf(*this, kZoomBox),
                          std::unique_ptr<uit_ComboButton>(std::make_unique<uit_ZoomPercentButton>(
                              kZoomBox, metrics.scrollWidth + 4 * metrics.maxWidth, 0))));
    RefreshButtons();
    // Both boxes start disabled; OnComboCloseUp and RefreshPages enable them once there is a view
    // context.
    if (m_pageList && m_pageList->GetCombo())
        m_pageList->GetCombo()->Disable();
    if (m_zoom && m_zoom->GetCombo())
        m_zoom->GetCombo()->Disable();
}

void cui_ToolBarNav::BindView(vcw_ViewContext* context, app_BasicView* view, bool detach) {
    const bool changed = m_observer->UpdateView(context, detach);
    // Forgotten on detach, so that a later zoom commit does not reach a view that is gone.
    m_view = detach ? nullptr : view;
    if (changed)
        Refresh();
}

// Closing a list puts the real value back into its box, which is the same work as a refresh.
void cui_ToolBarNav::Refresh() {
    OnComboCloseUp(kPageList);
    OnComboCloseUp(kZoomBox);
}

std::int16_t cui_ToolBarNav::GetZoomValue() const {
    return m_zoom ? m_zoom->GetValue() : kNoValue;
}

void cui_ToolBarNav::SetZoomValue(std::int16_t zoom) {
    if (m_zoom && m_zoom->GetValue() != zoom)
        m_zoom->SetValue(zoom);
}

void cui_ToolBarNav::OnComboCloseUp(std::uint32_t command) {
    vcw_ViewContext* context = m_observer->GetViewContext();
    if (command == kPageList) {
        RefreshPages();
        return;
    }
    if (command != kZoomBox || !m_zoom)
        return;
    // The cast also fails on a null context, so having no view clears the box. Enabling depends on
    // the context alone, even if it is of another kind and gives no zoom.
    if (const auto* view = dynamic_cast<const vcw_ViewContextImpl*>(context))
        SetZoomValue(static_cast<std::int16_t>(view->GetZoom()));
    else
        m_zoom->ClearSelection();
    if (m_zoom->GetCombo())
        m_zoom->GetCombo()->Enable(context != nullptr);
}

void cui_ToolBarNav::RefreshPages() {
    if (!m_pageList)
        return;
    if (m_firstRefresh) {
        m_firstRefresh = false;
        m_pageList->SetImageList(kPagePictures, 8, 23, 16, wxColour(192, 192, 192));
    }
    vcw_ViewContext* context = m_observer->GetViewContext();
    doc_CommandController* controller = m_observer->GetCommandController();
    doc_CursorManager* cursors = context && controller ? controller->GetCursorManager() : nullptr;
    m_pageList->ResetContent();
    if (cursors) {
        prs_PersistentObjectIterator& pages = cursors->GetPageIterator();
        // This is a reference to the cursor manager's own iterator, so the walk below moves its
        // position. The index is saved here and put back by MoveTo; without that the iterator
        // would be left past the last page.
        const std::int16_t current = pages.GetIndex();
        for (pages.First(); !pages.IsDone(); pages.Next()) {
            std::string label;
            const std::int32_t image =
                cui_NavListCtrl::GetPageLabel(*cursors, pages.GetCurrent(), label);
            // An item's selected picture lies 53 places after its normal one: image 2 pairs with
            // 55.
            m_pageList->InsertItem(wxString::FromUTF8(os_Cp1252ToUtf8(label)), image,
                                   image + kPagePictureCount, 0);
        }
        pages.MoveTo(current);
        m_pageList->SetCurSel(current);
    }
    // With a context the list is disabled in just one case: a controller that has no cursor
    // manager.
    if (m_pageList->GetCombo())
        m_pageList->GetCombo()->Enable(context && (!controller || cursors));
}

void cui_ToolBarNav::OnComboCommit(std::uint32_t command) {
    if (command == kPageList) {
        doc_CommandController* controller = m_observer->GetCommandController();
        // Items were inserted in page order from the first, so the list index is the page index;
        // -1 means nothing is selected.
        const int index = m_pageList ? m_pageList->GetCurSel() : -1;
        if (controller && index != -1)
            controller->GotoPage(static_cast<std::int16_t>(index));
        return;
    }
    if (command == kZoomBox && m_view)
        m_view->SetZoom(GetZoomValue(), false);
}

// --- text formatting ---

cui_ToolBarTextFormat::cui_ToolBarTextFormat()
    : m_observer(std::make_unique<cui_ToolbarObserver>(this)) {}

cui_ToolBarTextFormat::~cui_ToolBarTextFormat() {
    m_observer->SetViewContext(nullptr);
}

void cui_ToolBarTextFormat::ResetButtons() {
    cui_AppToolBar::ResetButtons();
    const ScreenMetrics metrics = ReadScreenMetrics();
    m_font = static_cast<uit_FontButton*>(InsertComboButton(
        IndexOf(*this, kFontBox),
        std::unique_ptr<uit_ComboButton>(std::make_unique<uit_FontButton>(
            kFontBox, 24 * metrics.averageWidth + metrics.scrollWidth, wxCB_SORT))));
    m_pointSize = static_cast<uit_PointSizeButton*>(
        InsertComboButton(IndexOf(*this, kPointSizeBox),
                          std::unique_ptr<uit_ComboButton>(std::make_unique<uit_PointSizeButton>(
                              kPointSizeBox, metrics.scrollWidth + 3 * metrics.maxWidth, 0))));
    RefreshButtons();
}

void cui_ToolBarTextFormat::BindView(vcw_ViewContext* context, bool detach) {
    m_suppressCommit = false;
    m_observer->UpdateView(context, detach);
    Refresh();
}

void cui_ToolBarTextFormat::Refresh() {
    OnComboCloseUp(kFontBox);
    OnComboCloseUp(kPointSizeBox);
}

void cui_ToolBarTextFormat::GetFontText(std::string& out) const {
    if (m_font)
        m_font->GetText(out);
}

void cui_ToolBarTextFormat::SetFontText(const std::string& text) {
    if (!m_font)
        return;
    std::string shown;
    m_font->GetText(shown);
    if (shown != text)
        m_font->SetText(text);
}

void cui_ToolBarTextFormat::SetPointSizeValue(std::int16_t value) {
    if (m_pointSize && m_pointSize->GetValue() != value)
        m_pointSize->SetValue(value);
}

void cui_ToolBarTextFormat::OnComboCloseUp(std::uint32_t command) {
    if (command == kFontBox)
        RefreshFont();
    else if (command == kPointSizeBox)
        RefreshPointSize();
}

void cui_ToolBarTextFormat::OnComboCommit(std::uint32_t command) {
    // The flag swallows one commit at most, whichever box it comes from, and is cleared here
    // either way. OnSelectionSet, OnObjectChanged and BindView clear it as well.
    if (!m_suppressCommit) {
        if (command == kFontBox)
            ApplyFont();
        else if (command == kPointSizeBox)
            ApplyPointSize();
    }
    m_suppressCommit = false;
}

void cui_ToolBarTextFormat::OnTextSelectionSet() {
    // Set before the refresh, so that a commit set off by changing the boxes would already be
    // dropped.
    m_suppressCommit = true;
    Refresh();
}

void cui_ToolBarTextFormat::OnSelectionSet() {
    m_suppressCommit = false;
    Refresh();
}

void cui_ToolBarTextFormat::OnObjectChanged(prs_PersistentObject*) {
    m_suppressCommit = false;
    Refresh();
}

void cui_ToolBarTextFormat::RefreshFont() {
    typ_String text;
    // There are two sources: a valid text query answers for the formatted text, and otherwise the
    // property of the selected objects is used. If a step fails, the text stays empty and the box
    // is blanked.
    if (auto selection = SelectionOf(*m_observer)) {
        pub_TextFormatQuery query(m_observer->GetViewContext(), *selection);
        if (query.IsValid()) {
            pub_AttributeValue font;
            font.MakeEmpty(pub_AttributeId::FontName);
            std::u16string face;
            if (query.GetAttribute(font) && font.GetString(pub_AttributeId::FontName, face))
                text = os_Utf16ToCp1252(face);
        } else {
            prs_ObjectProxy handle;
            xtp_Property property(pk_fontname, xtp_Quantity(typ_String()));
            if (m_observer->GetSelectionProperty(handle, property))
                if (const auto object = prs_Resolve(handle))
                    prs_GetString(*object, pk_fontname, text);
        }
    }
    SetFontText(text);
}

void cui_ToolBarTextFormat::RefreshPointSize() {
    std::int16_t value = kNoValue;
    if (auto selection = SelectionOf(*m_observer)) {
        pub_TextFormatQuery query(m_observer->GetViewContext(), *selection);
        if (query.IsValid()) {
            pub_AttributeValue size;
            size.MakeEmpty(pub_AttributeId::FontSize);
            float points = 0;
            // Fractions are dropped, so 10.5 shows as 10; zero or a negative size shows as no
            // value.
            if (query.GetAttribute(size) && size.GetFloat(pub_AttributeId::FontSize, points))
                value = points > 0 ? static_cast<std::int16_t>(points) : kNoValue;
        } else {
            prs_ObjectProxy handle;
            xtp_Property property(pk_pointsize, xtp_Quantity(std::int16_t(0)));
            std::int16_t common = 0;
            if (m_observer->GetSelectionProperty(handle, property) &&
                prs_GetShortByProxy(handle, pk_pointsize, common))
                value = common;
        }
    }
    SetPointSizeValue(value);
}

void cui_ToolBarTextFormat::ApplyFont() {
    auto selection = SelectionOf(*m_observer);
    doc_CommandController* controller = m_observer->GetCommandController();
    if (!selection || !controller)
        return;
    std::string text;
    GetFontText(text);
    pub_TextFormatQuery query(m_observer->GetViewContext(), *selection);
    // A command is issued only for a real change, so committing the font already in use does
    // nothing. A query that yields no face counts as no change. The face is converted from UTF-16
    // first, to be comparable with the text of the box.
    bool changed = false;
    if (query.IsValid()) {
        pub_AttributeValue font;
        font.MakeEmpty(pub_AttributeId::FontName);
        std::u16string face;
        changed = query.GetAttribute(font) && font.GetString(pub_AttributeId::FontName, face) &&
                  os_Utf16ToCp1252(face) != text;
    } else {
        changed = m_observer->SelectionHasOtherValue(pk_fontname, xtp_Quantity(typ_String(text)));
    }
    if (changed)
        controller->SetFont(text);
}

void cui_ToolBarTextFormat::ApplyPointSize() {
    auto selection = SelectionOf(*m_observer);
    doc_CommandController* controller = m_observer->GetCommandController();
    if (!selection || !controller || !m_pointSize)
        return;
    const std::int16_t size = m_pointSize->GetValue();
    pub_TextFormatQuery query(m_observer->GetViewContext(), *selection);
    if (query.IsValid()) {
        pub_AttributeValue current;
        current.MakeEmpty(pub_AttributeId::FontSize);
        float points = 0;
        // Compared without rounding: text of 10.5 points shows as 10 in the box, and committing
        // that 10 is a change and sets it.
        if (query.GetAttribute(current) && current.GetFloat(pub_AttributeId::FontSize, points) &&
            points != static_cast<float>(size))
            controller->SetPointSize(size);
        return;
    }
    if (!m_observer->SelectionHasOtherValue(pk_pointsize, xtp_Quantity(size)))
        return;
    // If fitting letters to the frame is on in the selection, the size goes through
    // SetPointSizeUnfitted. The text branch above has returned by then, so this choice concerns
    // selections without a valid text query.
    if (m_observer->SelectionHasOtherValue(pk_fitlettertoframe, xtp_Quantity(false)))
        controller->SetPointSizeUnfitted(size);
    else
        controller->SetPointSize(size);
}

void cui_ToolBarTextFormat::ShowFontDialog() {
    const std::int16_t size = m_pointSize ? m_pointSize->GetValue() : kNoValue;
    std::string text;
    GetFontText(text);
    // The dialog starts from what the boxes show, with -1 for a missing size box, and borrows the
    // observer, which outlives it because the run is modal. Nothing is applied here unless it ends
    // in wxID_OK.
    cui_FontDialog dialog(text, size, m_observer.get(), GetFrame());
    if (dialog.DoModal() == wxID_OK)
        dialog.ApplyChanges();
}
