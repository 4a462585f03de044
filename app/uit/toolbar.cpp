/*
 * Builds the frame's menu bar and dockable toolbars, and turns clicks on drop-down buttons into
 * popup menus or calls to a dialog button. CreateBar comes first: it cuts the image strips into a
 * table shared by the toolbars, makes the buttons and hands the bar to the frame's docking
 * manager, if there is one. Menu buttons are registered with AddMenuButton and appear at
 * ResetButtons, which loads the menus that OnDropDown later opens. Button replacements go through
 * ReplaceButton and end in RefreshButtons, which passes the new size on to the docking manager.
 * The bar pointer turns null when the bar is destroyed before its toolbar object.
 */
#include "app/uit/toolbar.h"

#include "app/uit/combobuttons.h"
#include "app/uit/dialogbutton.h"

#include "platform/res/module.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"
#include "platform/ui/picture.h"
#include "platform/ui/toolbar.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>
#include <map>

namespace {

const wxSize kImageSize(16, 16);
const wxColour kStripMask(192, 192, 192);

// The bar with the insertion at a position that wxAuiToolBar keeps to itself.
class Bar : public wxAuiToolBar {
public:
    using wxAuiToolBar::wxAuiToolBar;

    // An index past the end is clamped and so appends. Nothing is laid out here; the caller has to
    // call Realize afterwards.
    void InsertItem(std::size_t index, const wxAuiToolBarItem& item) {
        m_items.Insert(item, std::min(index, m_items.GetCount()));
    }
};

// Every command's images, as the toolbars that were made cut them from their strips; a command
// on several bars keeps the images it got first.
struct CommandImages {
    // A bitmap is null when its strip did not load or has too few pieces.
    wxBitmap cold, hot, disabled;
};
// Entries are only appended, so the indices in s_imageOfCommand stay valid; a reference to an
// entry does not survive the next KeepImages that adds one.
std::vector<CommandImages> s_images;
std::map<std::uint32_t, int> s_imageOfCommand;

// Shared by all toolbars; while it is empty, DropMenu shows a real menu.
uit_ToolBar::MenuPopupHook s_popupHook;

std::vector<wxImage> CutStrip(std::uint32_t id) {
    const wxImage strip = ui_LoadImage(id);
    return strip.IsOk() ? ui_CutStrip(strip, kImageSize, kStripMask) : std::vector<wxImage>();
}

wxBitmap Piece(const std::vector<wxImage>& pieces, std::size_t index) {
    return index < pieces.size() ? wxBitmap(pieces[index]) : wxBitmap();
}

// The size before the push is the new entry's index: with two entries kept, the next command gets
// index 2.
void KeepImages(std::uint32_t command, CommandImages images) {
    if (s_imageOfCommand.contains(command))
        return;
    s_imageOfCommand[command] = int(s_images.size());
    s_images.push_back(std::move(images));
}

// A button of a command with its images, its text (the tooltip text) and its tooltip.
wxAuiToolBarItem MakeButton(std::uint32_t command) {
    wxAuiToolBarItem item;
    item.SetId(ui_ToWindowId(command));
    item.SetKind(wxITEM_NORMAL);
    item.SetHasDropDown(false);
    item.SetSticky(false);
    item.SetMinSize(wxDefaultSize);
    const wxString tip = wxString::FromUTF8(ui_GetCommandTip(command));
    item.SetLabel(tip);
    item.SetShortHelp(tip);
    item.SetLongHelp(wxString::FromUTF8(ui_GetCommandPrompt(command)));
    // The images come from the shared table, so KeepImages has to run before this for a new
    // command; without an entry the button has text only.
    const int image = uit_ToolBar::GetCommandImage(command);
    if (image >= 0) {
        const CommandImages& images = s_images[std::size_t(image)];
        item.SetBitmap(images.cold);
        item.SetHoverBitmap(images.hot);
        item.SetDisabledBitmap(images.disabled);
    }
    return item;
}

// Null when the application object is not a ui_App; callers then leave the command states as they
// are.
const ui_CommandRouter* Router() {
    auto* app = dynamic_cast<ui_App*>(wxTheApp);
    return app ? &app->GetRouter() : nullptr;
}

} // namespace

// --- menu bar ---

bool uit_MenuBar::Create(wxFrame* frame, std::uint32_t menuId) {
    m_frame = frame;
    auto bar = ui_LoadMenuBar(menuId);
    if (!bar)
        return false;
    // The frame takes ownership of the bar here.
    frame->SetMenuBar(bar.release());
    return true;
}

wxMenuBar* uit_MenuBar::GetBar() const {
    return m_frame ? m_frame->GetMenuBar() : nullptr;
}

// --- toolbar ---

uit_ToolBar::uit_ToolBar() = default;

// The bar may outlive this object, so the handlers bound in CreateBar are taken off; otherwise its
// next idle event would call into a destroyed toolbar.
uit_ToolBar::~uit_ToolBar() {
    ClearMenuButtons();
    if (m_bar) {
        m_bar->Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &uit_ToolBar::OnDropDown, this);
        m_bar->Unbind(wxEVT_IDLE, &uit_ToolBar::OnIdle, this);
        m_bar->Unbind(wxEVT_DESTROY, &uit_ToolBar::OnBarDestroyed, this);
    }
}

bool uit_ToolBar::CreateBar(wxFrame* frame, const wxString& title, std::uint32_t controlId,
                            std::uint32_t toolbarId, std::uint32_t coldBitmap,
                            std::uint32_t hotBitmap, std::uint32_t disabledBitmap) {
    m_frame = frame;
    auto* bar = new Bar;
    if (!bar->Create(frame, ui_ToWindowId(controlId), wxDefaultPosition, wxDefaultSize,
                     wxAUI_TB_GRIPPER)) {
        // A bar whose Create failed has no parent to destroy it.
        delete bar;
        return false;
    }
    // ReplaceButton casts m_bar back to Bar, so nothing but a Bar may be stored here.
    m_bar = bar;
    m_bar->SetToolBitmapSize(kImageSize);
    m_bar->SetLabel(title);
    m_bar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &uit_ToolBar::OnDropDown, this);
    m_bar->Bind(wxEVT_IDLE, &uit_ToolBar::OnIdle, this);
    m_bar->Bind(wxEVT_DESTROY, &uit_ToolBar::OnBarDestroyed, this);

    const res_Toolbar* resource = res_FindToolbar(toolbarId);
    if (resource) {
        const auto cold = CutStrip(coldBitmap);
        const auto hot = CutStrip(hotBitmap);
        const auto disabled = CutStrip(disabledBitmap);
        std::size_t image = 0;
        // A zero stands for a separator and uses up no strip image: for the commands 10, 0, 20 the
        // buttons take pieces 0 and 1.
        for (const std::uint32_t command : resource->buttons) {
            if (command == 0) {
                m_bar->AddSeparator();
                continue;
            }
            // A command that already has images from an earlier bar keeps those, yet its piece is
            // still counted, so the buttons after it stay in step with the strip.
            KeepImages(command, {Piece(cold, image), Piece(hot, image), Piece(disabled, image)});
            ++image;
            bar->InsertItem(m_bar->GetToolCount(), MakeButton(command));
        }
    } else {
        wxLogError("toolbar %u: no such toolbar resource", toolbarId);
    }
    m_bar->Realize();
    // Without a manager the bar stays a plain child of the frame. With a missing resource an empty
    // bar is still added, although the result is false.
    if (auto* manager = Manager()) {
        manager->AddPane(m_bar, wxAuiPaneInfo()
                                    .Name(wxString::Format("%u", controlId))
                                    .Caption(title)
                                    .ToolbarPane()
                                    .Top());
    }
    return resource != nullptr;
}

// --- label modes ---

void uit_ToolBar::SetLabelMode(bool labels, bool right) {
    m_labelsShown = labels;
    // Right counts only together with labels here: (false, true) turns both off, whereas
    // SetLabelsRight(true) shows text even when labels are off.
    m_labelsRight = labels && right;
    ApplyLabelMode();
}

void uit_ToolBar::ShowLabels(bool labels) {
    m_labelsShown = labels;
    if (!labels)
        m_labelsRight = false;
    ApplyLabelMode();
}

void uit_ToolBar::SetLabelsRight(bool right) {
    m_labelsRight = right;
    ApplyLabelMode();
}

// Without a bar the flags are merely remembered. CreateBar does not apply them, so they take
// effect at the next ResetButtons or label mode call.
void uit_ToolBar::ApplyLabelMode() {
    if (!m_bar)
        return;
    // Text is drawn whenever either flag is set, beside the images with right; while there is
    // text there are no tooltips.
    const bool text = m_labelsShown || m_labelsRight;
    // Only the three label bits are cleared, which keeps the others, such as the gripper.
    long style = m_bar->GetWindowStyleFlag() &
                 ~(wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_NO_TOOLTIPS);
    if (text)
        style |= wxAUI_TB_TEXT | wxAUI_TB_NO_TOOLTIPS;
    if (m_labelsRight)
        style |= wxAUI_TB_HORZ_LAYOUT;
    m_bar->SetWindowStyleFlag(style);
    m_bar->SetToolTextOrientation(m_labelsRight ? wxAUI_TBTOOL_TEXT_RIGHT
                                                : wxAUI_TBTOOL_TEXT_BOTTOM);
    if (text)
        m_bar->UnsetToolTip();
    RefreshButtons();
}

// --- menu and dialog buttons ---

bool uit_ToolBar::AddMenuButton(std::uint32_t command, std::uint32_t menuId, bool menuOnly) {
    // The position is taken now and used later by ResetButtons, so buttons inserted or removed
    // before it in between would make it point at the wrong place. With -1 the button is appended.
    const std::int32_t index = m_bar ? m_bar->GetToolIndex(ui_ToWindowId(command)) : -1;
    auto found =
        std::ranges::find(m_menuButtons, command, [](const auto& entry) { return entry->command; });
    if (found == m_menuButtons.end()) {
        m_menuButtons.push_back(std::make_unique<uit_MenuButtonEntry>());
        // The push may have moved the vector's storage, so the iterator is taken anew.
        found = std::prev(m_menuButtons.end());
    }
    uit_MenuButtonEntry& entry = **found;
    // The entry is overwritten in place, so pointers handed out by FindMenuButton stay valid until
    // ClearMenuButtons.
    entry = {command, menuId, index, menuOnly};
    return true;
}

const uit_MenuButtonEntry* uit_ToolBar::FindMenuButton(std::uint32_t command) const {
    for (const auto& entry : m_menuButtons)
        if (entry->command == command)
            return entry.get();
    return nullptr;
}

void uit_ToolBar::ClearMenuButtons() {
    m_menuButtons.clear();
}

void uit_ToolBar::AddDialogButton(std::uint32_t command) {
    if (!m_bar || m_bar->GetToolIndex(ui_ToWindowId(command)) < 0)
        return;
    // The drop-down flag gives the button its arrow.
    m_bar->SetToolDropDown(ui_ToWindowId(command), true);
    m_dialogButtons.push_back(std::make_unique<uit_DialogButton>(command, this));
    RefreshButtons();
}

void uit_ToolBar::ResetButtons() {
    for (const auto& entry : m_menuButtons) {
        auto menu = ui_LoadPopupMenu(entry->menuId);
        // Dropping the earlier menu first keeps one menu per command. A menu that fails to load is
        // stored as null, and DropMenu then does nothing.
        std::erase_if(m_menus, [&](const auto& kept) { return kept.first == entry->command; });
        m_menus.emplace_back(entry->command, std::move(menu));
        wxAuiToolBarItem button = MakeButton(entry->command);
        button.SetHasDropDown(true);
        ReplaceButton(entry->index, button);
    }
    ApplyLabelMode();
}

void uit_ToolBar::ReplaceButton(int index, const wxAuiToolBarItem& button) {
    if (!m_bar)
        return;
    auto* bar = static_cast<Bar*>(m_bar);
    if (index >= 0 && std::size_t(index) < m_bar->GetToolCount()) {
        // A combo box in the place goes with its window.
        if (wxWindow* control = m_bar->FindToolByIndex(index)->GetWindow()) {
            // The owner is found by its window's address, so this comes before the window is
            // destroyed.
            std::erase_if(m_combos, [&](const auto& c) { return c->GetCombo() == control; });
            std::erase_if(m_imageCombos, [&](const auto& c) { return c->GetCombo() == control; });
            m_bar->DestroyToolByIndex(index);
        } else {
            // DeleteByIndex leaves any window alone, which PlaceControl relies on;
            // DestroyToolByIndex above destroys it too.
            m_bar->DeleteByIndex(index);
        }
    }
    wxAuiToolBarItem copy;
    copy.Assign(button);
    // The copied sizer item belongs to the old layout; Realize gives the button a new one.
    copy.SetSizerItem(nullptr);
    bar->InsertItem(index < 0 ? m_bar->GetToolCount() : std::size_t(index), copy);
    RefreshButtons();
}

int uit_ToolBar::PlaceControl(int index, wxWindow* control) {
    // The bar makes the control's item at its end; it then moves to its place.
    auto* wxcontrol = wxDynamicCast(control, wxControl);
    if (!wxcontrol)
        return -1;
    m_bar->AddControl(wxcontrol);
    const int last = int(m_bar->GetToolCount()) - 1;
    wxAuiToolBarItem item;
    item.Assign(*m_bar->FindToolByIndex(last));
    // The temporary item goes first, so that index counts the original buttons. On a bar of 5 with
    // index 2, the control is added at 5 and removed again, then the old button 2 goes and the
    // control takes its place.
    m_bar->DeleteByIndex(last);
    ReplaceButton(index, item);
    return m_bar->GetToolIndex(control->GetId());
}

template <class Button>
Button* uit_ToolBar::PlaceCombo(int index, std::unique_ptr<Button> button,
                                std::vector<std::unique_ptr<Button>>& owned) {
    if (!m_bar || !button)
        return nullptr;
    wxWindow* combo = button->CreateCombo(m_bar);
    if (!combo)
        return nullptr;
    PlaceControl(index, combo);
    button->SetListener(this);
    owned.push_back(std::move(button));
    // The pointer stays valid until ReplaceButton removes this combo box or the toolbar is
    // destroyed.
    return owned.back().get();
}

uit_ComboButton* uit_ToolBar::InsertComboButton(int index,
                                                std::unique_ptr<uit_ComboButton> button) {
    return PlaceCombo(index, std::move(button), m_combos);
}

uit_ComboButtonEx* uit_ToolBar::InsertComboButton(int index,
                                                  std::unique_ptr<uit_ComboButtonEx> button) {
    return PlaceCombo(index, std::move(button), m_imageCombos);
}

void uit_ToolBar::RefreshButtons() {
    if (!m_bar)
        return;
    m_bar->Realize();
    // Without this GetBestSize could answer the size from before the change, and the pane below
    // would keep it.
    m_bar->InvalidateBestSize();
    m_bar->Refresh();
    if (auto* manager = Manager()) {
        wxAuiPaneInfo& pane = manager->GetPane(m_bar);
        if (pane.IsOk()) {
            pane.BestSize(m_bar->GetBestSize());
            manager->Update();
        }
    }
}

int uit_ToolBar::GetCommandImage(std::uint32_t command) {
    const auto found = s_imageOfCommand.find(command);
    return found == s_imageOfCommand.end() ? -1 : found->second;
}

void uit_ToolBar::SetMenuPopupHook(MenuPopupHook hook) {
    s_popupHook = std::move(hook);
}

void uit_ToolBar::OnDropDown(wxAuiToolBarEvent& event) {
    const std::uint32_t command = ui_FromWindowId(event.GetToolId());
    // Dialog buttons are tried first, so a command registered as both never drops its menu.
    for (const auto& dialogButton : m_dialogButtons) {
        if (dialogButton->GetCommand() != command)
            continue;
        const wxPoint click = event.GetClickPoint();
        if (!dialogButton->OnClick(click, event.GetItemRect(), IsVertical(),
                                   m_bar->ClientToScreen(click)))
            event.Skip(); // the face: the bar runs the command
        return;
    }
    const uit_MenuButtonEntry* entry = FindMenuButton(command);
    // Skipping lets the bar run the command as a plain click; a click that drops the menu is not
    // skipped.
    if (!entry || (!entry->menuOnly && !event.IsDropDownClicked())) {
        event.Skip();
        return;
    }
    DropMenu(command, event.GetItemRect());
}

void uit_ToolBar::DropMenu(std::uint32_t command, const wxRect& buttonRect) {
    const auto kept = std::ranges::find(m_menus, command, [](const auto& m) { return m.first; });
    if (kept == m_menus.end() || !kept->second)
        return;
    wxMenu& menu = *kept->second;
    // The menu is filled before the update, so that items added by PrepareMenu get their states as
    // well.
    PrepareMenu(command, menu);
    if (const ui_CommandRouter* router = Router())
        ui_UpdateMenu(menu, *router);
    // The menu opens beside the button on a vertical bar, else below it. For a button at (10, 2)
    // of 24 x 22 pixels that is (33, 2) or (10, 23), as wxRect corners lie inside the rectangle.
    const wxPoint at = IsVertical() ? buttonRect.GetTopRight() : buttonRect.GetBottomLeft();
    const int chosen = s_popupHook ? s_popupHook(menu, m_bar->ClientToScreen(at))
                                   : m_bar->GetPopupMenuSelectionFromUser(menu, at);
    if (chosen == wxID_NONE)
        return;
    // The choice goes up to the frame like any menu command, and through its routing.
    wxCommandEvent choice(wxEVT_MENU, chosen);
    choice.SetEventObject(m_bar);
    m_bar->ProcessWindowEvent(choice);
}

// --- placement ---

wxAuiManager* uit_ToolBar::Manager() const {
    return m_frame ? wxAuiManager::GetManager(m_frame) : nullptr;
}

void uit_ToolBar::DockNextTo(const uit_ToolBar& other) {
    if (!m_bar || !other.m_bar)
        return;
    auto* manager = Manager();
    if (!manager)
        return;
    manager->Update();
    const wxAuiPaneInfo& there = manager->GetPane(other.m_bar);
    wxAuiPaneInfo& mine = manager->GetPane(m_bar);
    if (!there.IsOk() || !mine.IsOk() || there.IsFloating() || !there.IsDocked())
        return;
    // Panes after the other one in its row move one place on, to make room.
    wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes[i];
        // With panes at 0, 1 and 2 and the other bar at 1, the last moves to 3 and this bar takes
        // 2. This bar is left out because its position is set below.
        if (pane.window != m_bar && pane.dock_direction == there.dock_direction &&
            pane.dock_layer == there.dock_layer && pane.dock_row == there.dock_row &&
            pane.dock_pos > there.dock_pos)
            ++pane.dock_pos;
    }
    mine.Dock()
        .Direction(there.dock_direction)
        .Layer(there.dock_layer)
        .Row(there.dock_row)
        .Position(there.dock_pos + 1);
    manager->Update();
}

bool uit_ToolBar::GetButtonRect(std::uint32_t command, wxRect& out) const {
    // The output is overwritten even on failure, then with an empty rectangle.
    out = m_bar ? m_bar->GetToolRect(ui_ToWindowId(command)) : wxRect();
    return !out.IsEmpty();
}

uit_DockSide uit_ToolBar::GetDockSide() const {
    auto* manager = m_bar ? Manager() : nullptr;
    if (!manager)
        return uit_DockSide::None;
    // For a window it does not manage, GetPane answers a pane whose IsOk is false.
    const wxAuiPaneInfo& pane = manager->GetPane(m_bar);
    if (!pane.IsOk() || pane.IsFloating())
        return uit_DockSide::None;
    switch (pane.dock_direction) {
    case wxAUI_DOCK_TOP:
        return uit_DockSide::Top;
    case wxAUI_DOCK_BOTTOM:
        return uit_DockSide::Bottom;
    case wxAUI_DOCK_LEFT:
        return uit_DockSide::Left;
    case wxAUI_DOCK_RIGHT:
        return uit_DockSide::Right;
    default:
        return uit_DockSide::None;
    }
}

bool uit_ToolBar::IsFloating() const {
    auto* manager = m_bar ? Manager() : nullptr;
    return manager && manager->GetPane(m_bar).IsOk() && manager->GetPane(m_bar).IsFloating();
}

// A floating bar has no side and so counts as horizontal.
bool uit_ToolBar::IsVertical() const {
    const uit_DockSide side = GetDockSide();
    return side == uit_DockSide::Left || side == uit_DockSide::Right;
}

// --- window events ---

void uit_ToolBar::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (const ui_CommandRouter* router = Router())
        ui_UpdateToolBar(*m_bar, *router);
}

void uit_ToolBar::OnBarDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events of child windows, such as combo boxes, also travel up to the bar; only the
    // bar's own may clear the pointer.
    if (event.GetEventObject() == m_bar)
        m_bar = nullptr;
}
