#include "platform/ui/dialog.h"

#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/compactbutton.h"
#include "platform/ui/text.h"

#include <set>
#include <string>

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
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>

namespace {

std::map<std::string, ui_ControlFactory>& Registered() {
    static std::map<std::string, ui_ControlFactory> classes;
    return classes;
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

// A radio button drawn as a button that stays pressed: pressing one releases the others of its
// group, and pressing the pressed one keeps it pressed, as radio buttons do.
class PushLikeRadio : public wxToggleButton {
public:
    PushLikeRadio(wxWindow* parent, int id, const wxString& text, const wxPoint& at,
                  const wxSize& size, int group)
        : wxToggleButton(parent, id, text, at, size), m_group(group) {
        Bind(wxEVT_TOGGLEBUTTON, &PushLikeRadio::OnToggle, this);
    }

private:
    void OnToggle(wxCommandEvent& event) {
        SetValue(true);
        for (wxWindow* sibling : GetParent()->GetChildren())
            if (auto* other = dynamic_cast<PushLikeRadio*>(sibling);
                other && other != this && other->m_group == m_group)
                other->SetValue(false);
        event.Skip(); // the dialog hears the press
    }

    int m_group; // radio group of the template, numbered in template order
};

int Round(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

// The Help buttons of templates: the class library's help command and the message box's.
constexpr std::uint32_t kHelpButtons[] = {9, 57670};

wxWindow* MakeControl(wxWindow* parent, const res_DialogControl& control, const wxRect& pixels,
                      bool& newRadioGroup, int& radioGroup) {
    // A button showing a picture keeps its text out of sight (ui_Panel::GetControlText has it).
    const wxString text = control.style & res_kControlIcon ? wxString() : ui_Shown(control.text);
    // 0 and 0xFFFF mark controls that are never looked up; ids wx cannot take are mapped.
    const int id = control.id == 0 || control.id == 0xFFFF ? wxID_ANY : ui_ToWindowId(control.id);
    const std::string& kind = control.className;
    const wxPoint at = pixels.GetPosition();
    const wxSize size = pixels.GetSize();
    if (kind != "radio button" && kind != "radio group")
        newRadioGroup = true;
    const long sorted = control.style & res_kControlSorted ? wxLB_SORT : 0;
    if (kind == "button" || kind == "default button") {
        // Exact fit: the toolkit's default button size would make it taller than its row.
        auto* button = new wxButton(parent, id, text, at, size, wxBU_EXACTFIT);
        ui_SetSlimButton(*button);
        if (kind == "default button")
            button->SetDefault();
        return button;
    }
    if (kind == "check box" && (control.style & res_kControlPushLike))
        return new wxToggleButton(parent, id, text, at, size);
    if (kind == "check box")
        return new wxCheckBox(parent, id, text, at, size,
                              control.style & res_kControlThreeState ? wxCHK_3STATE : 0);
    if (kind == "radio button" || kind == "radio group") {
        const bool first = newRadioGroup || kind == "radio group";
        newRadioGroup = false;
        if (first)
            ++radioGroup;
        if (control.style & res_kControlPushLike)
            return new PushLikeRadio(parent, id, text, at, size, radioGroup);
        return new wxRadioButton(parent, id, text, at, size, first ? wxRB_GROUP : 0);
    }
    if (kind == "group box")
        return new wxStaticBox(parent, id, text, at, size);
    if (kind == "static")
        return new wxStaticText(parent, id, text, at, size);
    const long readOnly = control.style & res_kControlReadOnly ? wxTE_READONLY : 0;
    if (kind == "edit")
        return new wxTextCtrl(parent, id, text, at, size, readOnly);
    if (kind == "multiline edit")
        return new wxTextCtrl(parent, id, text, at, size, wxTE_MULTILINE | readOnly);
    if (kind == "list box")
        return new wxListBox(parent, id, at, size, 0, nullptr,
                             sorted | (control.style & res_kControlMultiSel ? wxLB_EXTENDED : 0));
    if (kind == "combo box")
        return new wxComboBox(parent, id, text, at, size, 0, nullptr, sorted ? wxCB_SORT : 0);
    if (kind == "drop-down list")
        return new wxChoice(parent, id, at, size, 0, nullptr, sorted ? wxCB_SORT : 0);
    if (kind == "list view")
        return new wxListCtrl(parent, id, at, size, wxLC_REPORT);
    if (kind == "tree view")
        return new wxTreeCtrl(parent, id, at, size);
    if (kind == "progress bar")
        return new wxGauge(parent, id, 100, at, size);
    if (kind == "up-down")
        return new wxSpinButton(parent, id, at, size);
    if (kind == "scroll bar")
        return new wxScrollBar(parent, id, at, size);
    // Dragging the thumb sends wxEVT_SCROLL_THUMBTRACK; its release, a click on the track and
    // the keys send the other scroll events.
    if (kind == "trackbar")
        return new wxSlider(parent, id, 0, 0, 100, at, size, wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    if (kind == "icon") // a picture the dialog sets
        return new wxStaticBitmap(parent, id, wxBitmap(), at, size);
    if (const auto it = Registered().find(kind); it != Registered().end())
        return it->second(parent, control, pixels);
    return nullptr;
}

wxSize BaseUnits(wxWindow& window) {
    // The average width of the letters and the height of a line of the font.
    wxClientDC dc(&window);
    dc.SetFont(window.GetFont());
    wxCoord width = 0, height = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
    return wxSize((width / 26 + 1) / 2, height);
}

wxRect ToPixels(const wxRect& units, wxSize base) {
    return wxRect(Round(units.x, base.x, 4), Round(units.y, base.y, 8),
                  Round(units.width, base.x, 4), Round(units.height, base.y, 8));
}

// Whether the template sets the up-down right against the edit before it, on its row: the edit
// it serves, which it must not cover when it grows.
bool BesideItsEdit(const res_DialogControl& upDown, const res_DialogControl* previous) {
    return previous && previous->className == "edit" && previous->x + previous->width == upDown.x &&
           previous->y < upDown.y + upDown.height && upDown.y < previous->y + previous->height;
}

// The toolkit draws some controls no smaller than their minimum: such a control gets at least
// that height (an up-down also that width), centred on its template rectangle, so that none is
// cut and the toolkit has nothing to complain of. An up-down beside its edit grows to the right
// only, so the edit's text stays in view.
void FitToMinimum(wxWindow& control, const std::string& kind, const wxRect& pixels,
                  bool besideEdit) {
    static const std::set<std::string> kinds = {
        "button",    "default button", "check box",      "radio button", "radio group",
        "static",    "edit",           "combo box",      "drop-down list", "up-down",
        "trackbar"};
    if (!kinds.contains(kind))
        return;
    const wxSize least = control.GetBestSize();
    wxRect rect = pixels;
    if (least.y > rect.height) {
        rect.y -= (least.y - rect.height) / 2;
        rect.height = least.y;
    }
    if (kind == "up-down" && least.x > rect.width) {
        if (!besideEdit)
            rect.x -= (least.x - rect.width) / 2;
        rect.width = least.x;
    }
    if (rect != pixels)
        control.SetSize(rect);
}

void ApplyStyle(wxWindow& control, std::uint32_t style) {
    if (style & res_kControlHidden)
        control.Hide();
    if (style & res_kControlDisabled)
        control.Disable();
    if (style & res_kControlNoTab)
        control.DisableFocusFromKeyboard();
}

// Help buttons are enabled only while help is available. A click the dialog does not handle
// itself (on the button) reaches the window and asks for the template's help context.
void ApplyHelpRule(wxWindow& window, std::uint32_t templateId,
                   const std::map<std::uint32_t, wxWindow*>& controls) {
    for (const std::uint32_t id : kHelpButtons) {
        const auto it = controls.find(id);
        if (it == controls.end())
            continue;
        it->second->Enable(shell_IsHelpAvailable());
        window.Bind(
            wxEVT_BUTTON,
            [templateId](wxCommandEvent&) {
                shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext,
                               shell_kHelpDialogBase + templateId);
            },
            it->second->GetId());
    }
}

// Makes the template's controls on window in dialog units of base, and fills combo boxes.
bool MakeControls(wxWindow& window, std::uint32_t templateId, const res_DialogTemplate& dialog,
                  wxSize base, std::map<std::uint32_t, wxWindow*>& controls) {
    bool newRadioGroup = true;
    int radioGroup = 0;
    const res_DialogControl* previous = nullptr;
    for (const auto& control : dialog.controls) {
        const wxRect pixels =
            ToPixels(wxRect(control.x, control.y, control.width, control.height), base);
        wxWindow* made = MakeControl(&window, control, pixels, newRadioGroup, radioGroup);
        if (!made) {
            wxLogError("dialog %u: control %u of class \"%s\" cannot be made", templateId,
                       control.id, control.className);
            window.DestroyChildren();
            controls.clear();
            return false;
        }
        FitToMinimum(*made, control.className, pixels, BesideItsEdit(control, previous));
        ApplyStyle(*made, control.style);
        controls[control.id] = made;
        previous = &control;
    }
    for (const auto& init : dialog.init) {
        const auto it = controls.find(init.control);
        auto* items = it == controls.end() ? nullptr : dynamic_cast<wxItemContainer*>(it->second);
        if (!items) {
            wxLogError("dialog %u: control %u takes no items", templateId, init.control);
            continue;
        }
        for (const auto& item : init.items)
            items->Append(ui_Shown(item));
    }
    ApplyHelpRule(window, templateId, controls);
    return true;
}

wxFont TemplateFont(const res_DialogTemplate& dialog) {
    return wxFont(wxFontInfo(dialog.fontPoints).FaceName(wxString::FromUTF8(dialog.fontFace)));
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
    return Create(parent, templateId, *dialog);
}

bool ui_Dialog::Create(wxWindow* parent, std::uint32_t templateId,
                       const res_DialogTemplate& dialog) {
    m_templateId = templateId;
    if (dialog.style & res_kDialogContextHelp)
        SetExtraStyle(GetExtraStyle() | wxDIALOG_EX_CONTEXTHELP);
    if (!wxDialog::Create(parent, wxID_ANY, ui_Shown(dialog.caption), wxDefaultPosition,
                          wxDefaultSize, StyleOf(dialog)))
        return false;
    SetFont(TemplateFont(dialog));
    m_baseUnits = BaseUnits(*this);
    SetClientSize(DialogToPixels(wxRect(0, 0, dialog.width, dialog.height)).GetSize());
    if (!MakeControls(*this, templateId, dialog, m_baseUnits, m_controls))
        return false;
    Bind(wxEVT_CLOSE_WINDOW, &ui_Dialog::OnClose, this);
    return true;
}

wxWindow* ui_Dialog::GetControl(std::uint32_t id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

wxRect ui_Dialog::DialogToPixels(const wxRect& units) const {
    return ToPixels(units, m_baseUnits);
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

// ui_Panel

bool ui_Panel::Create(wxWindow* parent, std::uint32_t templateId) {
    const res_DialogTemplate* dialog = res_FindDialog(templateId);
    if (!dialog) {
        wxLogError("dialog template %u is not in the resources", templateId);
        return false;
    }
    m_templateId = templateId;
    if (!wxPanel::Create(parent, wxID_ANY))
        return false;
    SetFont(TemplateFont(*dialog));
    m_baseUnits = BaseUnits(*this);
    SetClientSize(DialogToPixels(wxRect(0, 0, dialog->width, dialog->height)).GetSize());
    SetMinSize(GetSize());
    return MakeControls(*this, templateId, *dialog, m_baseUnits, m_controls);
}

wxWindow* ui_Panel::GetControl(std::uint32_t id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

std::string ui_Panel::GetControlText(std::uint32_t id) const {
    if (const res_DialogTemplate* dialog = res_FindDialog(m_templateId))
        for (const auto& control : dialog->controls)
            if (control.id == id)
                return control.text;
    return {};
}

wxRect ui_Panel::DialogToPixels(const wxRect& units) const {
    return ToPixels(units, m_baseUnits);
}
