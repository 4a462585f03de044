/*
 * Passes a page's questions about selection, view and command controller on to its owner, and
 * answers false or null when there is none. On first activation the tooltips are set and the
 * page's own set-up runs before the page counts as initialised; OnActivate then reloads the
 * controls from the selection. Toggling and refreshing rest on GetControlValue and
 * SetControlValue, which the derived page supplies for its own keys.
 */
#include "editors/cui/propertypage.h"

#include "editors/cui/objectpropertydlg.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"

#include "core/prs/objectset.h"
#include "core/xtp/quantity.h"

#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/window.h>

bool cui_IsToolControl(const wxWindow& control) {
    if (ui_FromWindowId(control.GetId()) == 0xFFFF || control.GetId() == wxID_ANY)
        return false;
    // The casts also match classes derived from these three, so a custom label is left out too.
    return !dynamic_cast<const wxStaticText*>(&control) &&
           !dynamic_cast<const wxStaticBox*>(&control) &&
           !dynamic_cast<const wxStaticBitmap*>(&control);
}

cui_ObjectPropertyPage::cui_ObjectPropertyPage(std::uint32_t templateId)
    : ui_PropertyPage(templateId) {}

bool cui_ObjectPropertyPage::CanEdit(prs_PersistentObjectIterator objects) {
    return objects.GetCount() > 0;
}

bool cui_ObjectPropertyPage::GetEditableSelection(prs_PrsObjSetQuery& query) {
    prs_PersistentObjectIterator selection;
    // The order matters: CanEdit sees the iterator only after GetSelection has filled it.
    if (!GetSelection(selection) || !CanEdit(selection))
        return false;
    query.SetIterator(selection);
    return true;
}

bool cui_ObjectPropertyPage::ToggleControlValue(std::string_view key, xtp_Quantity& value) {
    // The true asks for the inverted value. If the read fails the control is left alone; if only
    // the write fails, value may already hold the inverted one.
    return GetControlValue(key, value, true) && SetControlValue(key, value);
}

bool cui_ObjectPropertyPage::RefreshControl(std::string_view key, const xtp_Quantity& value) {
    xtp_Quantity shown;
    if (!GetControlValue(key, shown, false))
        return false;
    // A control that already shows the value counts as success without being written again.
    return shown == value || SetControlValue(key, value);
}

wxWindow* cui_ObjectPropertyPage::ChildWindowFromPoint(wxWindow& parent,
                                                       const wxPoint& point) const {
    // GetScreenRect answers in screen coordinates, so the point is converted once before the loop.
    const wxPoint screen = parent.ClientToScreen(point);
    for (wxWindow* child : parent.GetChildren())
        if (child->IsShown() && cui_IsToolControl(*child) &&
            child->GetScreenRect().Contains(screen))
            return child;
    return nullptr;
}

bool cui_ObjectPropertyPage::GetSelection(prs_PersistentObjectIterator& out) const {
    return m_owner && m_owner->GetSelection(out);
}

bool cui_ObjectPropertyPage::GetController(doc_CommandController*& controller) const {
    // Cleared first, so without an owner the caller gets null and not its old pointer.
    controller = nullptr;
    return m_owner && m_owner->GetController(controller);
}

bool cui_ObjectPropertyPage::SelectionDiffers(std::string_view key,
                                              const xtp_Quantity& value) const {
    return m_owner && m_owner->SelectionHasOtherValue(key, value);
}

vcw_ViewContext* cui_ObjectPropertyPage::GetViewContext() const {
    return m_owner ? m_owner->GetViewContext() : nullptr;
}

doc_CommandController* cui_ObjectPropertyPage::GetCommandController() const {
    return m_owner ? m_owner->GetCommandController() : nullptr;
}

std::string cui_ObjectPropertyPage::ToolTipFromControlText(std::uint32_t id) const {
    const ui_Panel* window = GetWindow();
    if (!window || !window->GetControl(id))
        return {};
    // The mnemonic marks are not shown, as in the control ("&&" is one "&").
    std::string text;
    const std::string caption = window->GetControlText(id);
    // "&Save && Close" becomes "Save & Close": a single mark is skipped, a pair yields its second
    // character, and a lone mark at the end is dropped.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 == caption.size() || caption[i + 1] != '&')
                continue;
            ++i;
        }
        text += caption[i];
    }
    // Cut after the marks are gone, so they do not count. The text is still code page 1252 with
    // one byte per character, so the cut cannot split one.
    if (text.size() > kMaxTipLength)
        text.resize(kMaxTipLength);
    return text;
}

void cui_ObjectPropertyPage::OnFirstActivate() {
    m_initialised = false;
    ui_Panel* window = GetWindow();
    wxToolTip::Enable(true);
    // Every control that tool hits can answer shows its caption; the toolkit shows no tip over a
    // hidden control, so a control that a face hides has none while it is hidden.
    for (wxWindow* child : window->GetChildren())
        if (cui_IsToolControl(*child))
            if (const std::string tip = ToolTipFromControlText(ui_FromWindowId(child->GetId()));
                !tip.empty())
                child->SetToolTip(wxString::FromUTF8(os_Cp1252ToUtf8(tip)));
    window->Bind(wxEVT_DESTROY, &cui_ObjectPropertyPage::OnWindowDestroy, this);
    OnInitDialog();
    m_initialised = true;
}

void cui_ObjectPropertyPage::OnActivate() {
    UpdateFromSelection();
}

void cui_ObjectPropertyPage::OnWindowDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events are command events and also travel up from child controls, so only the page
    // window's own event clears the flag.
    if (event.GetEventObject() == GetWindow())
        m_initialised = false;
}
