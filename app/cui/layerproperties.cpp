/*
 * Shows the layers of one page in a modeless window and turns clicks, keys and buttons into
 * commands on a bound controller. SetController binds the controller and its cursor manager; when
 * that manager notifies Update, RefreshList rebuilds the list control and m_rows together from the
 * page's layers. A row number is also the layer's index on the page, which is why rows go straight
 * into the controller's commands. Two positions are kept apart: m_selectedRow, on which remove,
 * rename and the moves act, and m_currentLayer, the layer that carries the current mark. Since a
 * command may bring a refresh before it returns, handlers set their state first and check row
 * ranges again afterwards.
 */
#include "app/cui/layerproperties.h"

#include "app/app/application.h"
#include "core/prs/accessors.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/treehelpers.h"
#include "editors/cui/gettext.h"
#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kTemplate = 4165;
constexpr std::uint32_t kList = 5476;
constexpr std::uint32_t kFirstLabel = 5939; // 5939 to 5943, one above each column
// One frame for each of the list columns 2 to 4; kPictures runs parallel to it.
constexpr std::uint32_t kFrames[] = {5487, 5488, 5489};
constexpr std::uint32_t kViewSelectedOnly = 5483;
constexpr std::uint32_t kEditAllLayers = 5484;
constexpr std::uint32_t kClose = 1;
constexpr std::uint32_t kAdd = 5477;
constexpr std::uint32_t kRemove = 5478;
constexpr std::uint32_t kRename = 5479;
constexpr std::uint32_t kMoveUp = 5480;
constexpr std::uint32_t kMoveDown = 5481;
constexpr std::uint32_t kMoveAll = 5482;

// The messages from here to kNoLockedCurrent are shown through ShowRefusal.
constexpr std::uint32_t kNameUsed = 4129;
constexpr std::uint32_t kLastLayer = 4130;
constexpr std::uint32_t kLockedRemove = 4131;
constexpr std::uint32_t kMustBeVisible = 4132;
constexpr std::uint32_t kNoLockCurrent = 4133;
constexpr std::uint32_t kNoLockedCurrent = 4134;
constexpr std::uint32_t kBackground = 4698; // "Background"
constexpr std::uint32_t kLayerN = 4693;     // "Layer %d"
constexpr std::uint32_t kRenameTitle = 4719;
constexpr std::uint32_t kRenamePrompt = 4772;
constexpr std::uint32_t kColumnTitles = 4720; // 4720 to 4724

// The order of these icons must match the Image enum, because the enum values serve as image
// indices: kOn is 2, so it shows icon 4178.
constexpr std::uint32_t kIcons = 4176; // 4176 to 4179: images 0 to 3
constexpr std::uint32_t kHeaderStrip = 4166;
constexpr int kHeaderPicture = 24;     // pixels
constexpr int kPictures[] = {0, 2, 4}; // eye, printer, padlock
// Shares of the list's width without its scroll bar. They add up to 98, and each product is cut to
// whole pixels: a width of 283 gives 19, 147, 36, 36 and 36, together 274, so the columns fit
// without a horizontal scroll bar.
constexpr int kColumnPercent[] = {7, 52, 13, 13, 13};

// Returns a reference to the pointer so that GetInstance can set it and the destructor can clear
// it.
cui_LayerPropertiesDialog*& Instance() {
    static cui_LayerPropertiesDialog* instance = nullptr; // a top-level window of the program
    return instance;
}

// The getters' results are not looked at: where one writes nothing, the default in Row stands.
cui_LayerPropertiesDialog::Row ReadRow(const prs_ObjectProxy& layer) {
    cui_LayerPropertiesDialog::Row row;
    xtp_GetStringProperty(layer, "name", row.name);
    prs_GetBoolByProxy(layer, "visible", row.visible);
    prs_GetBoolByProxy(layer, "printable", row.printable);
    prs_GetBoolByProxy(layer, "locked", row.locked);
    prs_GetBoolByProxy(layer, "deleteable", row.deleteable);
    return row;
}

// The icon drawn in the middle of an image of the list's size, so that it keeps its shape.
wxImage ListImage(std::uint32_t icon, wxSize size) {
    wxImage image = ui_LoadIcon(icon, size.y);
    // An icon that fails to load becomes a blank square, so that an image is still added for it
    // and the later icons keep their indices.
    if (!image.IsOk())
        image = wxImage(size.y, size.y);
    if (!image.HasAlpha())
        image.InitAlpha();
    // The offset centres the image: one 12 by 16 in a 16 by 16 cell goes to (2, 0). The three -1
    // values let wxImage choose a mask colour for the border it adds.
    image.Resize(size, wxPoint((size.x - image.GetWidth()) / 2, (size.y - image.GetHeight()) / 2),
                 -1, -1, -1);
    return image;
}

} // namespace

// Detaching comes first, so that the cursor manager does not keep an observer that is gone.
// Clearing the pointer makes HasInstance answer false from then on.
cui_LayerPropertiesDialog::~cui_LayerPropertiesDialog() {
    DetachCursorManager();
    if (Instance() == this)
        Instance() = nullptr;
}

cui_LayerPropertiesDialog& cui_LayerPropertiesDialog::GetInstance() {
    if (!Instance()) {
        auto* dialog = new cui_LayerPropertiesDialog();
        // The pointer is set before Create, so that a call to GetInstance while the window is
        // being made finds this dialog instead of making a second one.
        Instance() = dialog;
        // If the window cannot be created, the controls are never set up and m_list stays null,
        // which is why the list methods test it.
        if (dialog->Create(nullptr, kTemplate))
            dialog->OnInitDialog();
    }
    return *Instance();
}

bool cui_LayerPropertiesDialog::HasInstance() {
    return Instance() != nullptr;
}

// Runs once, from GetInstance, after the template's controls exist. Without the list it stops
// before anything is bound.
bool cui_LayerPropertiesDialog::OnInitDialog() {
    m_list = dynamic_cast<wxListCtrl*>(GetControl(kList));
    if (!m_list)
        return false;
    // The list's own header is hidden because the dialog places labels and draws pictures above
    // the columns itself.
    m_list->SetSingleStyle(wxLC_NO_HEADER);
    m_list->SetSingleStyle(wxLC_SINGLE_SEL);

    // Images half an icon high and as wide, so that the current-layer mark fits its narrow
    // column.
    const int side = ui_GetSystemMetric(ui_Metric::CyIcon) / 2;
    const wxSize imageSize(side, side);
    m_smallImages = std::make_unique<wxImageList>(imageSize.x, imageSize.y, true, 10);
    for (std::uint32_t i = 0; i < 4; ++i)
        m_smallImages->Add(wxBitmap(ListImage(kIcons + i, imageSize)));
    // SetImageList leaves ownership with the caller, so the images have to live in a member and
    // not in a local variable.
    m_list->SetImageList(m_smallImages.get(), wxIMAGE_LIST_SMALL);

    const int width = m_list->GetSize().x - ui_GetSystemMetric(ui_Metric::CxVScroll);
    for (int column = 0; column < 5; ++column)
        m_list->InsertColumn(column,
                             ui_Shown(app_BasicApplication::LoadString(kColumnTitles + column)),
                             column == 1 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_CENTRE,
                             width * kColumnPercent[column] / 100);
    m_headerPictures =
        ui_LoadImageList(kHeaderStrip, wxSize(kHeaderPicture, kHeaderPicture), wxColour(0, 0, 255));
    // Has to follow the inserting of the columns, whose widths it reads.
    PlaceColumnLabels();

    // Starting values only; SetController sets both boxes again from the view it binds.
    SetChecked(kViewSelectedOnly, false);
    SetChecked(kEditAllLayers, true);

    const std::pair<std::uint32_t, void (cui_LayerPropertiesDialog::*)()> buttons[] = {
        {kAdd, &cui_LayerPropertiesDialog::OnAdd},
        {kRemove, &cui_LayerPropertiesDialog::OnRemove},
        {kRename, &cui_LayerPropertiesDialog::OnRename},
        {kMoveUp, &cui_LayerPropertiesDialog::OnMoveUp},
        {kMoveDown, &cui_LayerPropertiesDialog::OnMoveDown},
        {kMoveAll, &cui_LayerPropertiesDialog::OnMoveAllObjects},
        {kViewSelectedOnly, &cui_LayerPropertiesDialog::OnViewSelectedLayerOnly},
        {kEditAllLayers, &cui_LayerPropertiesDialog::OnEditAllLayers},
    };
    // A check box reports its clicks with another event type than a push button, so the type is
    // chosen per control. The lambda copies the member pointer because the table ends with this
    // function. An id without a control is passed over.
    for (const auto& [id, action] : buttons)
        if (wxWindow* control = GetControl(id))
            control->Bind(control->IsKindOf(wxCLASSINFO(wxCheckBox)) ? wxEVT_CHECKBOX
                                                                     : wxEVT_BUTTON,
                          [this, action = action](wxCommandEvent&) { (this->*action)(); });
    if (wxWindow* close = GetControl(kClose))
        close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Show(false); });
    // Escape then acts as a click on the Close button and so runs the handler bound above.
    SetEscapeId(ui_ToWindowId(kClose));

    // The list reports releases of the mouse on its rows window; keys come as list events.
    for (wxWindow* child : m_list->GetChildren())
        child->Bind(wxEVT_LEFT_UP, [this, child](wxMouseEvent& event) {
            // Lets the control go on with its own handling of the mouse release.
            event.Skip();
            std::int32_t row = -1;
            std::int32_t column = -1;
            // The event's position is relative to the child window; adding the child's own
            // position turns it into a point of the list, which HitTestCell expects. A row of 0 or
            // more also means that a valid column was found.
            HitTestCell(event.GetPosition() + child->GetPosition(), row, column);
            if (row >= 0)
                OnListClick(row, column);
        });
    m_list->Bind(wxEVT_LIST_KEY_DOWN,
                 [this](wxListEvent& event) { OnListKey(event.GetKeyCode()); });
    // Names are not edited in place; they change through OnRename, which trims them and looks for
    // duplicates.
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [](wxListEvent& event) { event.Veto(); });
    Bind(wxEVT_PAINT, &cui_LayerPropertiesDialog::OnPaint, this);
    UpdateButtons();
    return true;
}

// Walks the columns with a running left edge, so it relies on the final column widths. OnPaint
// later takes the picture positions from the frames moved here.
void cui_LayerPropertiesDialog::PlaceColumnLabels() {
    // Each label and picture frame is centred over its column, just above the list.
    const wxRect list = m_list->GetRect();
    int left = list.x;
    for (int column = 0; column < 5; ++column) {
        const int width = m_list->GetColumnWidth(column);
        const int centre = left + width / 2;
        if (auto* label = dynamic_cast<wxStaticText*>(GetControl(kFirstLabel + column))) {
            // The first column is narrow, so its label is wrapped to the width it has in the
            // template; GetBestSize below then gives the height of the wrapped text.
            if (column == 0)
                label->Wrap(label->GetSize().x);
            const wxSize size = label->GetBestSize();
            // The name label starts 2 pixels into its column; the others are centred but kept at
            // least 2 pixels from the dialog's edge. A label 50 wide over a column from 10 to 30
            // would start at 20 - 25 = -5 and is put at 2.
            const int x = column == 1 ? left + 2 : std::max(2, centre - size.x / 2);
            label->SetSize(x, list.y - size.y - 2, size.x, size.y);
        }
        if (column >= 2) {
            if (wxWindow* frame = GetControl(kFrames[column - 2])) {
                const wxRect place = frame->GetRect();
                // Only the horizontal place changes; the height comes from the template.
                frame->Move(centre - place.width / 2, place.y);
            }
        }
        left += width;
    }
}

void cui_LayerPropertiesDialog::OnPaint(wxPaintEvent&) {
    // The paint DC is made even when there is nothing to draw, because on Windows the area stays
    // invalid without it and paint events keep coming.
    wxPaintDC dc(this);
    if (!m_headerPictures)
        return;
    for (int i = 0; i < 3; ++i) {
        const wxWindow* frame = GetControl(kFrames[i]);
        // A picture strip with fewer images than expected leaves out a picture and does not draw
        // past its end.
        if (!frame || kPictures[i] >= m_headerPictures->GetImageCount())
            continue;
        const wxRect place = frame->GetRect();
        const wxPoint centre(place.x + place.width / 2, place.y + place.height / 2);
        // Centres the 24-pixel picture on its frame: a frame at x 100 and 30 wide has its centre
        // at 115, so the picture starts at 103.
        m_headerPictures->Draw(kPictures[i], dc, centre.x - kHeaderPicture / 2,
                               centre.y - kHeaderPicture / 2, wxIMAGELIST_DRAW_TRANSPARENT);
    }
}

bool cui_LayerPropertiesDialog::Show(bool show) {
    const bool changed = ui_Dialog::Show(show);
    if (show) {
        Raise();
        // Refreshes even if the window was already visible, so a repeated Show(true) brings the
        // list up to date.
        RefreshList();
    }
    return changed;
}

// --- binding ---

void cui_LayerPropertiesDialog::SetController(doc_CommandController* controller) {
    // This first call still works with the old controller. It catches a controller that has
    // changed its cursor manager, which the comparison below would miss. After a null binding it
    // finds no controller, so it detaches the kept cursor manager, empties the list and hides the
    // window before the new binding starts.
    BindCursorManager();
    if (controller == m_controller)
        return;
    m_controller = controller;
    if (!controller)
        return;
    // Now binds the cursor manager of the new controller; RefreshList needs it to find the layers.
    BindCursorManager();
    RefreshList();
    auto* context = dynamic_cast<vcw_ViewContextImpl*>(controller->GetViewContext());
    // Only a selection of layer type clears the box; without a view context, or with another type,
    // it is checked.
    const bool editAll = !context || context->GetSelection().GetTypeGuid() != guid_LayerType;
    SetChecked(kEditAllLayers, editAll);
    SyncEditAllLayers(editAll);
    // The view context's flag tells whether all layers are shown; the check box says the
    // opposite, and the controller's command takes the check box's state.
    const bool currentOnly = context && !context->GetViewAllLayers();
    SetChecked(kViewSelectedOnly, currentOnly);
    controller->ViewAllLayers(currentOnly);
}

// Makes m_cursor match the controller's cursor manager. If it already does, nothing happens and
// the selected row is kept.
void cui_LayerPropertiesDialog::BindCursorManager() {
    doc_CursorManager* cursor = m_controller ? m_controller->GetCursorManager() : nullptr;
    if (cursor == m_cursor)
        return;
    // Read before DetachCursorManager sets m_cursor to null; a window that had no binding is not
    // hidden.
    const bool wasBound = m_cursor != nullptr;
    DetachCursorManager();
    m_cursor = cursor;
    if (!m_cursor) {
        // Nothing is left to show: the window goes as it does with a destroyed cursor manager.
        ClearRows();
        if (wasBound)
            Show(false);
        return;
    }
    m_cursor->Attach(this);
    m_selectedRow = 0;
    // Update compares later notifications with this page to tell a page change from a change
    // within the page.
    m_currentPage = m_cursor->GetCurrent(guid_PageType);
}

// May be called without a binding, and more than once.
void cui_LayerPropertiesDialog::DetachCursorManager() {
    if (m_cursor)
        m_cursor->Detach(this);
    m_cursor = nullptr;
}

void cui_LayerPropertiesDialog::SyncEditAllLayers(bool checked) {
    if (!m_controller)
        return;
    auto* context = m_controller->GetViewContext();
    if (!context)
        return;
    const typ_GUID& wanted = checked ? guid_PageType : guid_LayerType;
    // The controller's command is a toggle, so it is sent only if the selection's type differs
    // from the wanted one. A call that already agrees changes nothing, which lets SetController
    // call this at each new binding.
    if (context->GetSelection().GetTypeGuid() != wanted)
        m_controller->ToggleEditAllLayers();
}

void cui_LayerPropertiesDialog::Update(typ_Subject* source, typ_AbstractEvent*) {
    // Only the cursor manager bound now counts.
    if (!m_cursor || source != m_cursor)
        return;
    switch (m_cursor->GetChangeReason()) {
    case doc_CursorReason::Destroying:
        // The view goes with its cursor manager; its controller is not to be used after it.
        DetachCursorManager();
        // Cleared before ClearRows, whose UpdateButtons then finds nothing bound and disables the
        // buttons.
        m_controller = nullptr;
        ClearRows();
        Show(false);
        break;
    case doc_CursorReason::Moved:
    case doc_CursorReason::StructureChanged:
        // On the same page the selected row stays; RefreshList only pulls it back if the list has
        // become shorter.
        if (const auto page = m_cursor->GetCurrent(guid_PageType); !(page == m_currentPage)) {
            m_selectedRow = 0;
            m_currentPage = page;
        }
        RefreshList();
        break;
    default:
        break;
    }
}

// --- the list ---

std::vector<prs_ObjectProxy> cui_LayerPropertiesDialog::PageLayers() const {
    // Stays empty without a cursor manager or when GetLayers fails. The result also holds reserved
    // layers, so it can be longer than m_rows.
    std::vector<prs_ObjectProxy> layers;
    prs_PersistentObjectSet set;
    if (m_cursor && m_cursor->GetLayers(set))
        for (auto it = set.GetIterator(); !it.IsDone(); it.Next())
            layers.push_back(it.GetCurrent());
    return layers;
}

// Rebuilds the rows from nothing, then restores the current mark and the highlight, which go with
// the deleted items.
void cui_LayerPropertiesDialog::RefreshList() {
    if (m_cursor && m_list) {
        const std::vector<prs_ObjectProxy> layers = PageLayers();
        // Stays 0, the first layer, if the call writes no index.
        std::int16_t current = 0;
        m_cursor->GetCurrentWithIndex(guid_LayerType, current);
        m_currentLayer = current;
        m_list->DeleteAllItems();
        m_rows.clear();
        m_truncated = false;
        for (const auto& layer : layers) {
            // The list ends at the first reserved layer and does not skip it, because a row number
            // must stay equal to the layer's index on the page. Layers A, B, a reserved one and C
            // give the rows A and B; listing C as row 2 would send commands to the reserved layer.
            if (doc_HasReservedSubtype(layer)) {
                m_truncated = true;
                break;
            }
            const Row row = ReadRow(layer);
            const long item = m_list->InsertItem(m_list->GetItemCount(), wxString(), kNotCurrent);
            // Only the displayed text is converted; m_rows keeps the name as read, and OnRename
            // offers that one for editing.
            m_list->SetItem(item, 1, ui_Shown(row.name));
            m_list->SetItemColumnImage(item, 2, row.visible ? kOn : kOff);
            m_list->SetItemColumnImage(item, 3, row.printable ? kOn : kOff);
            m_list->SetItemColumnImage(item, 4, row.locked ? kOn : kOff);
            m_rows.push_back(row);
        }
        // With row 3 selected and three rows left, the selection moves to row 2; an empty list
        // gives 0.
        if (m_selectedRow >= ListedCount())
            m_selectedRow = std::max(ListedCount() - 1, 0);
        if (!m_rows.empty()) {
            // If the current layer lies after the listed ones, no row gets the mark.
            for (std::int32_t i = 0; i < ListedCount(); ++i)
                SetCellImage(i, 0, i == m_currentLayer ? kCurrent : kNotCurrent);
            Highlight(m_selectedRow);
        }
    }
    UpdateButtons();
}

// Both callers have let the cursor manager go before, so UpdateButtons leaves only Add enabled.
// The selected row keeps its number, which the range checks against ListedCount allow.
void cui_LayerPropertiesDialog::ClearRows() {
    m_rows.clear();
    if (m_list)
        m_list->DeleteAllItems();
    UpdateButtons();
}

void cui_LayerPropertiesDialog::Highlight(std::int32_t row) {
    if (!m_list)
        return;
    const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    // Each row is set, not just the wanted one, to undo a highlight the control gave to a clicked
    // row. A row out of range clears them all.
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetItemState(i, i == row ? both : 0, both);
}

// Reads the image from the control and not from m_rows, so it gives what the user sees.
int cui_LayerPropertiesDialog::GetCellImage(std::int32_t row, std::int32_t column) const {
    if (!m_list || row < 0 || row >= m_list->GetItemCount())
        return -1;
    wxListItem item;
    item.SetId(row);
    item.SetColumn(column);
    // The mask tells GetItem which field to fill in; without it the image would not be fetched.
    item.SetMask(wxLIST_MASK_IMAGE);
    return m_list->GetItem(item) ? item.GetImage() : -1;
}

void cui_LayerPropertiesDialog::SetCellImage(std::int32_t row, std::int32_t column, int image) {
    if (m_list)
        m_list->SetItemColumnImage(row, column, image);
}

wxPoint cui_LayerPropertiesDialog::GetCellCentre(std::int32_t row, std::int32_t column) const {
    wxRect rect;
    if (!m_list || !m_list->GetItemRect(row, rect))
        return wxDefaultPosition;
    int left = 0;
    // Adds up the columns to the left: with widths 20, 150 and 36 the centre of column 2 is 170 +
    // 18 = 188.
    for (int i = 0; i < column; ++i)
        left += m_list->GetColumnWidth(i);
    return {left + m_list->GetColumnWidth(column) / 2, rect.y + rect.height / 2};
}

// A cell includes its left and top edge but not its right and bottom one, so with widths 20 and
// 150 a point at x 20 falls in column 1. Below the last row the column is set while the row stays
// -1, so callers have to test the row.
void cui_LayerPropertiesDialog::HitTestCell(wxPoint point, std::int32_t& row,
                                            std::int32_t& column) const {
    row = -1;
    column = -1;
    if (!m_list)
        return;
    int left = 0;
    for (int i = 0; i < m_list->GetColumnCount() && column < 0; ++i) {
        const int width = m_list->GetColumnWidth(i);
        if (point.x >= left && point.x < left + width)
            column = i;
        left += width;
    }
    if (column < 0)
        return;
    for (long i = 0; i < m_list->GetItemCount(); ++i) {
        wxRect rect;
        if (m_list->GetItemRect(i, rect) && point.y >= rect.y && point.y < rect.y + rect.height) {
            row = static_cast<std::int32_t>(i);
            return;
        }
    }
}

// A row out of range counts as not locked; callers that need a real row check the range
// themselves.
bool cui_LayerPropertiesDialog::IsRowLocked(std::int32_t row) const {
    return row >= 0 && row < ListedCount() && m_rows[row].locked;
}

// Works from m_rows and the two positions, so it has to run after each change to them. Move All
// depends on the lock of the current layer, the others on the selected row. Add stays enabled even
// without a binding, where OnAdd simply returns.
void cui_LayerPropertiesDialog::UpdateButtons() {
    const std::int32_t n = ListedCount();
    const std::int32_t r = m_selectedRow;
    const bool bound = m_cursor && m_controller;
    const bool unlocked = !IsRowLocked(r);
    const std::pair<std::uint32_t, bool> states[] = {
        {kRemove, bound && CanRemoveLayer(r)},
        {kRename, bound && r < n && unlocked},
        {kMoveUp, bound && unlocked && r > 0},
        {kMoveDown, bound && unlocked && r < n - 1},
        {kMoveAll, bound && !IsRowLocked(m_currentLayer) && n > 1},
        {kAdd, true},
    };
    for (const auto& [id, enabled] : states)
        if (wxWindow* button = GetControl(id))
            button->Enable(enabled);
}

bool cui_LayerPropertiesDialog::CanRemoveLayer(std::int32_t row) const {
    const std::int32_t n = ListedCount();
    if (n <= 1 || row < 0 || row >= n || m_rows[row].locked || !m_rows[row].deleteable)
        return false;
    // The row itself is unlocked at this point, so a count above 1 means that another unlocked
    // layer remains.
    const auto unlocked = std::ranges::count_if(m_rows, [](const Row& r) { return !r.locked; });
    const auto visible = std::ranges::count_if(m_rows, [](const Row& r) { return r.visible; });
    // Removing a hidden layer cannot take away the last visible one. With A visible and B hidden,
    // both unlocked and deleteable, B may go but A may not.
    return unlocked > 1 && (!m_rows[row].visible || visible > 1);
}

// --- the user's actions ---

void cui_LayerPropertiesDialog::ShowRefusal(std::uint32_t messageId) {
    // The loaded text is converted from code page 1252 to UTF-8 for the box. The dialog is its
    // parent only while shown, as the actions can also be called with the window hidden.
    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(messageId)),
                  ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, IsShown() ? this : nullptr);
}

// Column 0 makes a layer current, column 1 selects a row, and columns 2 to 4 flip a mark.
void cui_LayerPropertiesDialog::OnListClick(std::int32_t row, std::int32_t column) {
    if (row < 0 || row >= ListedCount())
        return;
    if (column == 0) {
        bool refused = false;
        // The two tests are independent: a layer that is both hidden and locked brings both
        // messages, one after the other.
        if (!m_rows[row].visible) {
            ShowRefusal(kMustBeVisible);
            refused = true;
        }
        if (m_rows[row].locked) {
            ShowRefusal(kNoLockedCurrent);
            refused = true;
        }
        if (refused) {
            if (m_list)
                m_list->SetFocus();
        } else if (m_controller) {
            // Set before the command, so that the position is already right if the command brings
            // a refresh. The mark in column 0 is redrawn by RefreshList, not here.
            m_currentLayer = row;
            m_controller->ChangeToLayer(row);
        }
    } else if (column == 1) {
        m_selectedRow = row;
        Highlight(row);
    } else if (column >= 2 && column <= 4) {
        // The image the cell would have after the click. The tests below use it to refuse only the
        // harmful direction: the current layer may not be hidden or locked, but showing or
        // unlocking it passes.
        const int image = GetCellImage(row, column) == kOn ? kOff : kOn;
        if (column == 2 && image == kOff && row == m_currentLayer) {
            ShowRefusal(kMustBeVisible);
        } else if (column == 4 && image == kOn && row == m_currentLayer) {
            ShowRefusal(kNoLockCurrent);
        } else if (m_controller) {
            const auto index = static_cast<std::int16_t>(row);
            if (column == 2)
                m_controller->ToggleLayerVisible(index);
            else if (column == 3)
                m_controller->ToggleLayerPrintable(index);
            else
                m_controller->ToggleLayerLocked(index);
            // The cell shows the new mark at once, whatever the refresh brings.
            if (row < ListedCount()) {
                SetCellImage(row, column, image);
                // The cached marks change with the cell because UpdateButtons below counts the
                // visible and unlocked rows from them.
                Row& marks = m_rows[row];
                (column == 2   ? marks.visible
                 : column == 3 ? marks.printable
                               : marks.locked) = image == kOn;
            }
        }
    }
    // A click outside the name column leaves the rows' highlight where the buttons act.
    if (column != 1)
        Highlight(m_selectedRow);
    UpdateButtons();
}

// Left works as Up and Right as Down. The selection stops at both ends, and at 0 in an empty list.
void cui_LayerPropertiesDialog::OnListKey(int keyCode) {
    const std::int32_t n = ListedCount();
    if (keyCode == WXK_LEFT || keyCode == WXK_UP)
        m_selectedRow = std::max(m_selectedRow - 1, 0);
    else if (keyCode == WXK_RIGHT || keyCode == WXK_DOWN)
        m_selectedRow = std::min(m_selectedRow + 1, std::max(n - 1, 0));
    else
        return;
    Highlight(m_selectedRow);
    UpdateButtons();
}

typ_String cui_LayerPropertiesDialog::NextLayerName() {
    if (!m_cursor)
        return {};
    const std::vector<prs_ObjectProxy> layers = PageLayers();
    // Numbering starts at the layer count, less one for a reserved layer: three ordinary layers
    // give "Layer 3", and so do three followed by one reserved layer. If that name is taken, 4 is
    // tried next.
    std::int32_t i = static_cast<std::int32_t>(layers.size());
    if (i != 0 && m_truncated)
        --i;
    const typ_String background = app_BasicApplication::LoadString(kBackground);
    const typ_String numbered = app_BasicApplication::LoadString(kLayerN);
    const auto taken = [&](const typ_String& name) {
        return std::ranges::any_of(layers, [&](const prs_ObjectProxy& layer) {
            typ_String present;
            return xtp_GetStringProperty(layer, "name", present) && present == name;
        });
    };
    // Ends because each number gives a different name and the page has a limited number of layers.
    // Index 0 gives the background name, and if a layer already has it, the search goes on with 1.
    for (;; ++i) {
        typ_String name = i == 0 ? background : typ_Format(numbered, {i});
        if (!taken(name))
            return name;
    }
}

// Searches the children of the page object itself, not the layer set of the cursor manager. The
// output is written only when a match is found.
bool cui_LayerPropertiesDialog::FindLayerByName(std::string_view key, const typ_String& text,
                                                const prs_ObjectProxy& page,
                                                prs_ObjectProxy& layer) const {
    const auto object = prs_Resolve(page);
    if (!object)
        return false;
    for (auto children = object->GetChildren(); !children.IsDone(); children.Next()) {
        typ_String value;
        if (xtp_GetStringProperty(children.GetCurrent(), key, value) && value == text) {
            layer = children.GetCurrent();
            return true;
        }
    }
    return false;
}

bool cui_LayerPropertiesDialog::LayerNameExists(const typ_String& text) const {
    prs_ObjectProxy found;
    return FindLayerByName("name", text, m_currentPage, found);
}

void cui_LayerPropertiesDialog::OnAdd() {
    if (!m_cursor || !m_controller)
        return;
    const typ_String name = NextLayerName();
    prs_ObjectProxy found;
    // NextLayerName compares with the cursor manager's layers; this looks through the page's
    // children before the command is sent.
    if (FindLayerByName("name", name, m_currentPage, found)) {
        ShowRefusal(kNameUsed);
        return;
    }
    m_controller->AddLayer(name);
}

void cui_LayerPropertiesDialog::OnRemove() {
    if (!m_controller)
        return;
    // The same test that enables the button is made again here, since the action can also be
    // called directly.
    if (CanRemoveLayer(m_selectedRow)) {
        m_controller->RemoveLayer(static_cast<std::int16_t>(m_selectedRow));
        return;
    }
    // Other refusals say nothing: the button is disabled then.
    if (ListedCount() == 1)
        ShowRefusal(kLastLayer);
    // Not an alternative to the message above: a single listed layer that is locked brings both.
    if (IsRowLocked(m_selectedRow))
        ShowRefusal(kLockedRemove);
}

void cui_LayerPropertiesDialog::OnRename() {
    if (!m_controller)
        return;
    // Copied because notifications during the modal dialog may move m_selectedRow.
    const std::int32_t row = m_selectedRow;
    if (row < 0 || row >= ListedCount())
        return; // only a listed layer is renamed, never one after the list's end
    cui_GetTextGeneric ask(kRenameTitle, kRenamePrompt, m_rows[row].name, nullptr, 0);
    const int answer = ask.DoModal();
    // The document may have changed while the dialog was open. Passing the same controller only
    // brings the cursor manager binding up to date. If the cursor manager was destroyed meanwhile,
    // Update has cleared m_controller, hence the test that follows.
    SetController(m_controller);
    if (answer != 1 || !m_controller)
        return;
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    typ_String name = ask.m_text;
    // Trims both ends: " Roof " loses its first character, then everything from index 4 on, and
    // "Roof" is left. For a name of blanks only, the first erase removes it all and the second
    // starts at npos + 1, which is 0.
    name.erase(0, name.find_first_not_of(kBlanks));
    name.erase(name.find_last_not_of(kBlanks) + 1);
    if (LayerNameExists(name)) {
        ShowRefusal(kNameUsed);
        return;
    }
    m_controller->RenameLayer(row, name);
}

void cui_LayerPropertiesDialog::OnMoveUp() {
    if (!m_cursor || !m_controller || m_selectedRow <= 0)
        return;
    const std::int32_t from = m_selectedRow;
    // The selection moves before the command, so that a refresh during it highlights the layer at
    // its new place. Moving row 2 up selects row 1 and sends MoveLayer(2, 1).
    m_selectedRow = from - 1;
    m_controller->MoveLayer(static_cast<std::int16_t>(from), static_cast<std::int16_t>(from - 1));
    UpdateButtons();
}

void cui_LayerPropertiesDialog::OnMoveDown() {
    if (!m_cursor || !m_controller)
        return;
    const std::int32_t from = m_selectedRow;
    // The last layer cannot go further down: with three layers, row 2 stops here.
    if (from >= static_cast<std::int32_t>(PageLayers().size()) - 1)
        return;
    // As in OnMoveUp, the selection goes ahead of the command.
    m_selectedRow = from + 1;
    m_controller->MoveLayer(static_cast<std::int16_t>(from), static_cast<std::int16_t>(from + 1));
    UpdateButtons();
}

void cui_LayerPropertiesDialog::OnMoveAllObjects() {
    if (!m_cursor || !m_controller)
        return;
    const std::vector<prs_ObjectProxy> layers = PageLayers();
    // The index is checked against the whole page and not the listed rows, because it is used on
    // the full set of layers below.
    if (m_currentLayer < 0 || m_currentLayer >= static_cast<std::int32_t>(layers.size()))
        return;
    m_controller->MoveAllToCurrentLayer(layers[m_currentLayer].GetGUID());
}

void cui_LayerPropertiesDialog::OnViewSelectedLayerOnly() {
    // The command takes the box's state unchanged, as in SetController.
    if (m_controller)
        m_controller->ViewAllLayers(IsChecked(kViewSelectedOnly));
}

void cui_LayerPropertiesDialog::OnEditAllLayers() {
    // The box has already changed when its event arrives, so its new state is the one to apply.
    SyncEditAllLayers(IsChecked(kEditAllLayers));
}

// A control that is missing or is not a check box reads as unchecked.
bool cui_LayerPropertiesDialog::IsChecked(std::uint32_t id) const {
    const auto* box = dynamic_cast<wxCheckBox*>(GetControl(id));
    return box && box->GetValue();
}

// SetValue sends no check box event, so setting a box from code does not run its action.
void cui_LayerPropertiesDialog::SetChecked(std::uint32_t id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(GetControl(id)))
        box->SetValue(checked);
}
