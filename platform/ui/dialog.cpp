#include "platform/ui/dialog.h"

#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/ui/command.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

std::map<std::string, ui_ControlFactory>& Registered() {
    static std::map<std::string, ui_ControlFactory> classes;
    return classes;
}

wxString Text(const std::string& cp1252) {
    return wxString::FromUTF8(os_Cp1252ToUtf8(cp1252));
}

long StyleOf(const res_DialogTemplate& dialog) {
    long style = 0;
    switch (dialog.kind) {
    case res_DialogKind::Modal:
        style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
        break;
    case res_DialogKind::Resizable:
        style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
        break;
    case res_DialogKind::Page:
    case res_DialogKind::Child:
    case res_DialogKind::FramelessPopup:
        style = wxBORDER_NONE;
        break;
    }
    if (dialog.exStyle & res_kDialogExClientEdge)
        style = (style & ~wxBORDER_MASK) | wxBORDER_SUNKEN;
    return style;
}

int Round(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

} // namespace

void ui_Dialog::RegisterControlClass(const std::string& className, ui_ControlFactory factory) {
    Registered()[className] = std::move(factory);
}

bool ui_Dialog::Create(wxWindow* parent, std::uint32_t templateId) {
    const res_DialogTemplate* dialog = res_FindDialog(templateId);
    if (!dialog) {
        wxLogError("dialog template %u is not in the resources", templateId);
        return false;
    }
    m_templateId = templateId;
    if (dialog->style & res_kDialogContextHelp)
        SetExtraStyle(GetExtraStyle() | wxDIALOG_EX_CONTEXTHELP);
    if (!wxDialog::Create(parent, wxID_ANY, Text(dialog->caption), wxDefaultPosition, wxDefaultSize,
                          StyleOf(*dialog)))
        return false;
    SetFont(wxFont(wxFontInfo(dialog->fontPoints).FaceName(wxString::FromUTF8(dialog->fontFace))));

    // The base units: the average width of the letters and the height of a line of the font.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    wxCoord width = 0, height = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
    m_baseUnits = wxSize((width / 26 + 1) / 2, height);
    SetClientSize(DialogToPixels(wxRect(0, 0, dialog->width, dialog->height)).GetSize());

    bool newRadioGroup = true;
    for (const auto& control : dialog->controls) {
        wxWindow* window = MakeControl(control, newRadioGroup);
        if (!window) {
            wxLogError("dialog %u: control %u of class \"%s\" cannot be made", templateId,
                       control.id, control.className);
            DestroyChildren();
            m_controls.clear();
            return false;
        }
        m_controls[control.id] = window;
    }
    for (const auto& init : dialog->init) {
        wxWindow* window = GetControl(init.control);
        auto* items = dynamic_cast<wxItemContainer*>(window);
        if (!items) {
            wxLogError("dialog %u: control %u takes no items", templateId, init.control);
            continue;
        }
        for (const auto& item : init.items)
            items->Append(Text(item));
    }
    Bind(wxEVT_CLOSE_WINDOW, &ui_Dialog::OnClose, this);
    return true;
}

wxWindow* ui_Dialog::MakeControl(const res_DialogControl& control, bool& newRadioGroup) {
    const wxRect pixels =
        DialogToPixels(wxRect(control.x, control.y, control.width, control.height));
    const wxString text = Text(control.text);
    // 0 and 0xFFFF mark controls that are never looked up; ids wx cannot take are mapped.
    const int id = control.id == 0 || control.id == 0xFFFF ? wxID_ANY : ui_ToWindowId(control.id);
    const std::string& kind = control.className;
    const wxPoint at = pixels.GetPosition();
    const wxSize size = pixels.GetSize();
    if (kind != "radio button" && kind != "radio group")
        newRadioGroup = true;
    if (kind == "button" || kind == "default button") {
        auto* button = new wxButton(this, id, text, at, size);
        if (kind == "default button")
            button->SetDefault();
        return button;
    }
    if (kind == "check box")
        return new wxCheckBox(this, id, text, at, size);
    if (kind == "radio button" || kind == "radio group") {
        const bool first = newRadioGroup || kind == "radio group";
        newRadioGroup = false;
        return new wxRadioButton(this, id, text, at, size, first ? wxRB_GROUP : 0);
    }
    if (kind == "group box")
        return new wxStaticBox(this, id, text, at, size);
    if (kind == "static")
        return new wxStaticText(this, id, text, at, size);
    if (kind == "edit")
        return new wxTextCtrl(this, id, text, at, size);
    if (kind == "multiline edit")
        return new wxTextCtrl(this, id, text, at, size, wxTE_MULTILINE);
    if (kind == "list box")
        return new wxListBox(this, id, at, size);
    if (kind == "combo box")
        return new wxComboBox(this, id, text, at, size);
    if (kind == "drop-down list")
        return new wxChoice(this, id, at, size);
    if (kind == "list view")
        return new wxListCtrl(this, id, at, size, wxLC_REPORT);
    if (kind == "tree view")
        return new wxTreeCtrl(this, id, at, size);
    if (kind == "progress bar")
        return new wxGauge(this, id, 100, at, size);
    if (kind == "up-down")
        return new wxSpinButton(this, id, at, size);
    if (kind == "scroll bar")
        return new wxScrollBar(this, id, at, size);
    if (const auto it = Registered().find(kind); it != Registered().end())
        return it->second(this, control, pixels);
    return nullptr;
}

wxWindow* ui_Dialog::GetControl(std::uint32_t id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

wxRect ui_Dialog::DialogToPixels(const wxRect& units) const {
    return wxRect(Round(units.x, m_baseUnits.x, 4), Round(units.y, m_baseUnits.y, 8),
                  Round(units.width, m_baseUnits.x, 4), Round(units.height, m_baseUnits.y, 8));
}

void ui_Dialog::ShowModeless() {
    m_modeless = true;
    Show();
    Raise();
}

void ui_Dialog::OnClose(wxCloseEvent& event) {
    if (m_modeless && event.CanVeto()) {
        event.Veto();
        Hide();
        return;
    }
    event.Skip();
}
