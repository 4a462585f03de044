/*
 * Runs the modal dialogs for page numbering, zoom, and adding, deleting and finding pages, each
 * built from a numbered template. DoModal calls Build while the control it tests is still null,
 * then shows the window. Build looks up the controls, fills them from the settings or the page
 * list and binds the buttons. Accept reads the controls back into members and closes with 1, or
 * returns false and leaves the dialog open. The caller then takes the result from the getters,
 * while the add dialog also moves the shared page cursor before it closes.
 */
#include "browsers/cui/pagedialogs.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "editors/cui/navlistctrl.h"
#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>

namespace {

// These serve both as the ids of the OK and Cancel buttons and as the values ShowModal returns.
constexpr int kOk = 1;
constexpr int kCancel = 2;

constexpr std::uint32_t kPageNumberTemplate = 4194;
constexpr std::uint32_t kDisplayBox = 5727;
constexpr std::uint32_t kVertical = 5728;
constexpr std::uint32_t kHorizontal = 5729;

constexpr std::uint32_t kZoomTemplate = 4207;
constexpr std::uint32_t kZoomEdit = 5287;
constexpr std::uint32_t kZoomSpin = 5288;

constexpr std::uint32_t kAddTemplate = 4189;
constexpr std::uint32_t kDeleteTemplate = 4190;
constexpr std::uint32_t kGotoTemplate = 4191;
constexpr std::uint32_t kBlankRadio = 5650;
constexpr std::uint32_t kDuplicateRadio = 5651;
constexpr std::uint32_t kPageList = 5652;
constexpr std::uint32_t kCountEdit = 5653;
constexpr std::uint32_t kCountSpin = 5654;
constexpr std::uint32_t kPagePictures = 5838;
constexpr std::uint32_t kTooManyPages = 5968;

// Without a broker the setting reads as 0, so callers must give 0 a workable meaning.
std::int16_t ShortSetting(const prs_ObjectProxy& settings, std::string_view name) {
    std::int16_t value = 0;
    if (settings.GetBroker())
        prs_GetShortByProxy(settings, name, value);
    return value;
}

// OK runs accept (which closes the dialog when it takes the choice), Cancel closes.
void BindButtons(ui_Dialog& dialog, std::function<void()> accept) {
    // The escape id makes Esc and the window's close box act like the Cancel button.
    dialog.SetAffirmativeId(kOk);
    dialog.SetEscapeId(kCancel);
    // The handler outlives this call, so it takes over accept by move instead of referring to the
    // parameter.
    dialog.Bind(
        wxEVT_BUTTON, [accept = std::move(accept)](wxCommandEvent&) { accept(); }, kOk);
    dialog.Bind(
        wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(kCancel); }, kCancel);
}

// A window that could not be built looks to the caller just like a cancelled one, so no result is
// taken from it.
int RunBuilt(ui_Dialog& dialog, bool built) {
    if (!built)
        return kCancel;
    return dialog.ShowModal();
}

// The page list of the three page dialogs, filled with the project's pages.
cui_NavListCtrl* FillPageList(ui_Dialog& dialog, doc_CursorManager& cursors) {
    // The cast gives null when the control is missing or of another class, and the Build methods
    // treat that as failure.
    auto* list = dynamic_cast<cui_NavListCtrl*>(dialog.GetControl(kPageList));
    if (list)
        list->FillPages(cursors, kPagePictures, 8, 23, 16, wxColour(192, 192, 192), false);
    return list;
}

// A negative index means no page and leaves the cursor where it is. Otherwise the iterator moves
// first, so that the reset already works with the new page.
void MoveToPage(doc_CursorManager& cursors, std::intptr_t page) {
    if (page < 0)
        return;
    cursors.GetPageIterator().MoveTo(static_cast<std::int16_t>(page));
    cursors.Reset(doc_CursorReason::Moved, true);
}

// The edit's text as a whole number, blanks around it allowed.
bool ReadWholeNumber(const wxTextCtrl& edit, int& out) {
    std::string text = edit.GetValue().Strip(wxString::both).ToStdString();
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // The whole text must be consumed: "12" gives 12, while "12a", "+5" and a number too large for
    // an int are refused. For "12a" out already holds 12, so callers must go by the return value.
    const auto [last, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && last == end;
}

// An up-down control that writes its position into the edit beside it.
void PairSpin(wxSpinButton& spin, wxTextCtrl& edit, int low, int high, int value) {
    // Needs low <= high, which std::clamp requires. Only the spin position is clamped; the edit
    // shows value as given, so 800 in a range of 5 to 400 shows 800 with the spin at 400.
    spin.SetRange(low, high);
    spin.SetValue(std::clamp(value, low, high));
    edit.ChangeValue(wxString::Format("%d", value));
    // ChangeValue sends no text event, so the handler below does not run in answer to the arrows.
    // Both lambdas keep references, so the two controls must live equally long, as children of one
    // dialog do.
    spin.Bind(wxEVT_SPIN, [&edit](wxSpinEvent& event) {
        edit.ChangeValue(wxString::Format("%d", event.GetPosition()));
    });
    // A typed number within the range moves the spin too, so the next arrow click goes on from it.
    // Unreadable or out-of-range text leaves the spin where it was.
    edit.Bind(wxEVT_TEXT, [&spin, &edit](wxCommandEvent& event) {
        event.Skip();
        int typed = 0;
        if (ReadWholeNumber(edit, typed) && typed >= spin.GetMin() && typed <= spin.GetMax())
            spin.SetValue(typed);
    });
}

} // namespace

// Page number settings ---------------------------------------------------------------------------

cui_PageNumberSettings::cui_PageNumberSettings(doc_DocDocument& document, wxWindow* parent)
    : m_document(document), m_owner(parent) {}

int cui_PageNumberSettings::DoModal() {
    return RunBuilt(*this, m_display || Build());
}

bool cui_PageNumberSettings::Build() {
    if (!Create(m_owner, kPageNumberTemplate))
        return false;
    m_display = dynamic_cast<wxCheckBox*>(GetControl(kDisplayBox));
    m_vertical = dynamic_cast<wxChoice*>(GetControl(kVertical));
    m_horizontal = dynamic_cast<wxChoice*>(GetControl(kHorizontal));
    if (!m_display || !m_vertical || !m_horizontal)
        return false;
    // The order carries meaning: the index plus 1 is the stored placement, so the first entry
    // stands for 1.
    for (const std::uint32_t id : {4106u, 4107u, 4111u})
        m_vertical->Append(ui_Shown(ui_LoadText(id)));
    // Here the index is stored unchanged as the alignment, which is why the ids follow the stored
    // values and not their own numeric order.
    for (const std::uint32_t id : {4108u, 4110u, 4109u, 4111u})
        m_horizontal->Append(ui_Shown(ui_LoadText(id)));
    const prs_ObjectProxy settings = m_document.GetSettingsObject();
    const int placement = ShortSetting(settings, pk_pagenumplacement);
    m_display->SetValue(placement != 0);
    // A stored value outside the lists selects nothing: OK then waits for the user's choice.
    const auto select = [](wxChoice& choice, int index) {
        const bool listed = index >= 0 && index < static_cast<int>(choice.GetCount());
        choice.SetSelection(listed ? index : wxNOT_FOUND);
    };
    // Placement 2 selects index 1. Placement 0 clears the box but still selects the first entry,
    // so that OK finds a selection.
    select(*m_vertical, placement != 0 ? placement - 1 : 0);
    select(*m_horizontal, ShortSetting(settings, pk_pagenumalignment));
    BindButtons(*this, [this] { Accept(); });
    Centre();
    return true;
}

// Both lists need a selection even with the box cleared. A cleared box gives placement 0 whatever
// the vertical list says, but the alignment is still taken. For example, a ticked box with index 2
// gives placement 3.
bool cui_PageNumberSettings::Accept() {
    const int vertical = m_vertical->GetSelection();
    const int horizontal = m_horizontal->GetSelection();
    if (vertical == wxNOT_FOUND || horizontal == wxNOT_FOUND)
        return false;
    m_placement = m_display->GetValue() ? vertical + 1 : 0;
    m_alignment = horizontal;
    EndModal(kOk);
    return true;
}

// Zoom level -------------------------------------------------------------------------------------

cui_ZoomLevel::cui_ZoomLevel(int zoom, int maximum, wxWindow* parent)
    : m_zoom(zoom), m_maximum(maximum), m_owner(parent) {}

int cui_ZoomLevel::DoModal() {
    return RunBuilt(*this, m_edit || Build());
}

bool cui_ZoomLevel::Build() {
    if (!Create(m_owner, kZoomTemplate))
        return false;
    m_edit = dynamic_cast<wxTextCtrl*>(GetControl(kZoomEdit));
    m_spin = dynamic_cast<wxSpinButton*>(GetControl(kZoomSpin));
    if (!m_edit || !m_spin)
        return false;
    // The inner maximum keeps the range from running backwards: a maximum of 3 gives a spin range
    // of 5 to 5.
    PairSpin(*m_spin, *m_edit, kMinimum, std::max(m_maximum, kMinimum), m_zoom);
    BindButtons(*this, [this] { Accept(); });
    Centre();
    return true;
}

// m_zoom changes only after the text has passed every check, so a cancelled dialog still returns
// the zoom it was given. After a refusal the text is selected, and the next key typed replaces it.
bool cui_ZoomLevel::Accept() {
    int zoom = 0;
    if (!ReadWholeNumber(*m_edit, zoom) || zoom < kMinimum || zoom > m_maximum) {
        ui_MessageBox(
            wxString::Format("Please enter an integer between %d and %d.", kMinimum, m_maximum)
                .ToStdString(),
            ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, this);
        m_edit->SetFocus();
        m_edit->SelectAll();
        return false;
    }
    m_zoom = zoom;
    EndModal(kOk);
    return true;
}

// Add pages --------------------------------------------------------------------------------------

cui_NavAddPages::cui_NavAddPages(doc_CursorManager& cursors, wxWindow* parent)
    : m_cursors(cursors), m_owner(parent) {}

int cui_NavAddPages::DoModal() {
    return RunBuilt(*this, m_list || Build());
}

bool cui_NavAddPages::Build() {
    if (!Create(m_owner, kAddTemplate))
        return false;
    m_edit = dynamic_cast<wxTextCtrl*>(GetControl(kCountEdit));
    m_spin = dynamic_cast<wxSpinButton*>(GetControl(kCountSpin));
    m_blank = dynamic_cast<wxRadioButton*>(GetControl(kBlankRadio));
    m_duplicates = dynamic_cast<wxRadioButton*>(GetControl(kDuplicateRadio));
    m_list = FillPageList(*this, m_cursors);
    if (!m_edit || !m_spin || !m_blank || !m_duplicates || !m_list)
        return false;
    const prs_ObjectProxy settings = m_cursors.GetSettingsObject();
    // With a maxcanvas of 50 and 48 pages, 2 may be added. The result is 0 or negative when the
    // project is already at or over its limit.
    m_mayAdd = ShortSetting(settings, pk_maxcanvas) - m_cursors.GetCanvasCount();
    // With fewer left to add than the minimum the range would run backwards: it then starts at
    // the smaller end, and OK's check still reports too many.
    const int high = std::min(m_mayAdd, kMostAtOnce);
    // With 3 pages left and a mincanvas of 4, high is 3 and low is lowered to 3 as well.
    const int low = std::min<int>(ShortSetting(settings, pk_mincanvas), high);
    PairSpin(*m_spin, *m_edit, low, high, m_count);
    SetChoice(0);
    m_blank->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetChoice(0); });
    m_duplicates->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetChoice(1); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK,
                 [this](wxCommandEvent& event) { OnDoubleClick(event.GetSelection()); });
    BindButtons(*this, [this] { Accept(); });
    Centre();
    return true;
}

// Used for the initial state and by both radio buttons. It dereferences the list and the radio
// buttons, so Build calls it only after its null check. SetValue sends no event, so the handlers
// do not call back into it.
void cui_NavAddPages::SetChoice(int choice) {
    m_choice = choice;
    (choice == 0 ? m_blank : m_duplicates)->SetValue(true);
    m_list->Enable(choice == 1);
}

bool cui_NavAddPages::Accept() {
    int count = 0;
    if (!ReadWholeNumber(*m_edit, count)) {
        ui_MessageBox("Please enter an integer.", ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning, this);
        return false;
    }
    // Stored before the limits are checked, so GetCount is meaningful only once DoModal has
    // returned 1.
    m_count = count;
    if (count > m_mayAdd) {
        std::string text = os_Cp1252ToUtf8(ui_LoadText(kTooManyPages));
        // The loaded text carries a "%d" placeholder that is filled in here with one more than the
        // limit: with 2 pages left it becomes 3. A text without the placeholder is shown
        // unchanged.
        if (const auto at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(m_mayAdd + 1));
        ui_MessageBox(text, ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, this);
        return false;
    }
    if (count <= 0)
        return false;
    // The move comes before the close, so the caller finds the chosen page already current when
    // DoModal returns.
    MoveToPage(m_cursors, m_list->GetItemData(m_list->GetSelectedIndex()));
    EndModal(kOk);
    return true;
}

// Closes with OK without going through Accept, so the edit is not read and m_count keeps the value
// it had.
void cui_NavAddPages::OnDoubleClick(int row) {
    MoveToPage(m_cursors, m_list->GetItemData(row));
    EndModal(kOk);
}

// Delete pages -----------------------------------------------------------------------------------

cui_NavDelPages::cui_NavDelPages(doc_CursorManager& cursors, wxWindow* parent)
    : m_cursors(cursors), m_owner(parent) {}

int cui_NavDelPages::DoModal() {
    return RunBuilt(*this, m_list || Build());
}

bool cui_NavDelPages::Build() {
    if (!Create(m_owner, kDeleteTemplate))
        return false;
    m_list = FillPageList(*this, m_cursors);
    if (!m_list)
        return false;
    m_minimum = ShortSetting(m_cursors.GetSettingsObject(), pk_mincanvas);
    // The current page is selected by the fill; it is held to the rule like any other.
    m_selected.assign(static_cast<std::size_t>(m_list->GetItemCount()), false);
    // Called once by hand, with every row marked as not selected before, so that the fill's own
    // selection is tested against the minimum before the user sees the list.
    OnSelectionChanged();
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        event.Skip();
        OnSelectionChanged();
    });
    BindButtons(*this, [this] { Accept(); });
    Centre();
    return true;
}

// Rows that were already selected keep their place, and new ones are admitted from the top while
// enough pages stay. With 5 pages, a minimum of 3 and row 0 selected, extending to rows 0 to 3
// starts with a count of 1, admits row 1, then deselects rows 2 and 3. m_selected is sized in
// Build, so the number of rows must not change while the dialog is open.
void cui_NavDelPages::OnSelectionChanged() {
    const int items = m_list->GetItemCount();
    int selected = 0;
    for (int row = 0; row < items; ++row)
        selected += m_selected[static_cast<std::size_t>(row)] && m_list->IsSelected(row);
    for (int row = 0; row < items; ++row) {
        const auto at = static_cast<std::size_t>(row);
        if (!m_list->IsSelected(row)) {
            m_selected[at] = false;
            continue;
        }
        if (m_selected[at])
            continue;
        // Tested before the row is counted: at least one page more than the minimum must still be
        // left for this row to go.
        if (m_minimum >= items - selected) {
            m_list->Select(row, false); // too few pages would stay
            m_list->RefreshRow(static_cast<std::size_t>(row));
            continue;
        }
        m_selected[at] = true;
        ++selected;
    }
}

// An empty selection also closes with OK, so callers must be ready for an empty list. The page
// index comes from the row's item data, not its position, and sorting makes the result independent
// of the row order.
bool cui_NavDelPages::Accept() {
    m_pages.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->IsSelected(row))
            m_pages.push_back(static_cast<std::int16_t>(m_list->GetItemData(row)));
    std::sort(m_pages.begin(), m_pages.end());
    EndModal(kOk);
    return true;
}

// Go to page -------------------------------------------------------------------------------------

cui_NavGotoPage::cui_NavGotoPage(doc_CursorManager& cursors, wxWindow* parent)
    : m_cursors(cursors), m_owner(parent) {}

int cui_NavGotoPage::DoModal() {
    return RunBuilt(*this, m_list || Build());
}

bool cui_NavGotoPage::Build() {
    if (!Create(m_owner, kGotoTemplate))
        return false;
    m_list = FillPageList(*this, m_cursors);
    if (!m_list)
        return false;
    // Goes through Accept, so a double-click obeys the same rule as OK and uses the list's
    // selected row.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Accept(); });
    BindButtons(*this, [this] { Accept(); });
    Centre();
    return true;
}

// Only records the page; moving there is left to the caller. m_page stays -1 until a row has been
// accepted.
bool cui_NavGotoPage::Accept() {
    const int row = m_list->GetSelectedIndex();
    if (row < 0)
        return false;
    m_page = static_cast<int>(m_list->GetItemData(row));
    EndModal(kOk);
    return true;
}
