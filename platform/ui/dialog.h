// Dialogs of the window layer built from the dialog templates of the resource chain.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

struct res_DialogControl;
struct res_DialogTemplate;

// The control classes a template names, each made as its wx control: "button", "default button",
// "check box", "radio button" (a new group starts at "radio group"), "group box", "static",
// "edit", "multiline edit", "list box", "combo box", "drop-down list", "list view", "tree view",
// "progress bar", "up-down", "scroll bar" and "icon" (a picture the dialog sets). Other classes
// are looked up among the registered ones (owner-drawn and custom windows). A push-like radio
// button is a wxToggleButton that keeps one button of its group pressed, a push-like check box a
// wxToggleButton on its own; a three-state check box
// reaches its third state only through the program.
using ui_ControlFactory = std::function<wxWindow*(
    wxWindow* parent, const res_DialogControl& control, const wxRect& pixels)>;

// A dialog made from a template: caption, size and controls in dialog units converted with the
// base units of the template's font, the controls' style words applied (hidden, disabled, read
// only, sorted, several selected, left out of the Tab order; wx list boxes report clicks without
// being asked), combo boxes filled from its
// initialisation items. Help buttons (ids 9 and 57670) are enabled only while help is available;
// a click that the dialog does not handle on the button itself asks for help with the context
// 0x20000 + the template id. Modal, or modeless: closing a modeless dialog hides it and keeps
// its state.
class ui_Dialog : public wxDialog {
public:
    ui_Dialog() = default;
    // False (logged with the id) when the chain has no such template or a control cannot be
    // made; nothing is shown then.
    bool Create(wxWindow* parent, std::uint32_t templateId);
    // The same from a template the caller holds (a module's own, not the chain's first).
    bool Create(wxWindow* parent, std::uint32_t templateId, const res_DialogTemplate& dialog);

    static void RegisterControlClass(const std::string& className, ui_ControlFactory factory);

    // The control of a template id; null when the dialog has none.
    wxWindow* GetControl(std::uint32_t id) const;
    std::uint32_t GetTemplateId() const { return m_templateId; }
    // Average character width and height of the template's font, in pixels.
    wxSize GetBaseUnits() const { return m_baseUnits; }
    // A rectangle in dialog units as pixels: x and widths * base width / 4, y and heights * base
    // height / 8, rounded.
    wxRect DialogToPixels(const wxRect& units) const;

    // Shows the dialog modelessly; closing it hides it.
    void ShowModeless();

private:
    void OnClose(wxCloseEvent& event);

    std::uint32_t m_templateId = 0;
    wxSize m_baseUnits;
    bool m_modeless = false;
    std::map<std::uint32_t, wxWindow*> m_controls;
};

// A child template's controls on a panel inside another window (a side bar, a tab's page),
// laid out as ui_Dialog lays them out, with the same rule for Help buttons.
class ui_Panel : public wxPanel {
public:
    ui_Panel() = default;
    // False (logged with the id) when the chain has no such template or a control cannot be
    // made.
    bool Create(wxWindow* parent, std::uint32_t templateId);

    wxWindow* GetControl(std::uint32_t id) const;
    // The control's text in the template (Windows-1252), also for a button showing a picture;
    // empty for an id the template lacks.
    std::string GetControlText(std::uint32_t id) const;
    std::uint32_t GetTemplateId() const { return m_templateId; }
    wxRect DialogToPixels(const wxRect& units) const;

private:
    std::uint32_t m_templateId = 0;
    wxSize m_baseUnits;
    std::map<std::uint32_t, wxWindow*> m_controls;
};
