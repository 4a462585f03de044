// The base of the Effects window's pages: how a page learns of selection and object changes,
// reaches the selection and the command controller through the window's owner, and gives its
// controls their captions as tooltips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/propertysheet.h"

#include "core/prs/persistentobject.h"

class cui_ObjectPropertyDlg;
class doc_CommandController;
class prs_PersistentObject;
class prs_PrsObjSetQuery;
class vcw_ViewContext;
class wxPoint;
class wxWindow;
class xtp_Quantity;

// Held by the Effects window's sheet, which sets the owner when it adds the page. Without an
// owner every shared operation answers false or null, so the page shows disabled controls and
// sends nothing. A user action becomes one command on the controller only when some selected
// object holds another value (SelectionDiffers); the page never writes a property itself.
class cui_ObjectPropertyPage : public ui_PropertyPage {
public:
    // Captions longer than this are cut for the tooltip.
    static constexpr std::size_t kMaxTipLength = 80;

    explicit cui_ObjectPropertyPage(std::uint32_t templateId);

    void SetOwner(cui_ObjectPropertyDlg* owner) { m_owner = owner; }
    cui_ObjectPropertyDlg* GetOwner() const { return m_owner; }
    // Set from the page window's first activation until the window goes.
    bool IsInitialised() const { return m_initialised; }

    // One object of the document changed (null: not known which).
    virtual void OnObjectChanged(prs_PersistentObject* object) = 0;
    // Reloads every control from the selection, enabling or disabling them.
    virtual void UpdateFromSelection() = 0;
    // The base accepts any non-empty set.
    virtual bool CanEdit(prs_PersistentObjectIterator objects);
    // The selection, when it is not empty and CanEdit accepts it; query is left alone otherwise.
    virtual bool GetEditableSelection(prs_PrsObjSetQuery& query);
    // The value the page's control for the key shows; false for a key without a control.
    virtual bool GetControlValue(std::string_view key, xtp_Quantity& value, bool invert) = 0;
    // Shows the value in the control for the key; false for a key without a control.
    virtual bool SetControlValue(std::string_view key, const xtp_Quantity& value) = 0;
    // Shows the inverted value of the control and answers it.
    virtual bool ToggleControlValue(std::string_view key, xtp_Quantity& value);
    // Shows value unless the control shows it already.
    virtual bool RefreshControl(std::string_view key, const xtp_Quantity& value);
    // The first visible child of parent under the point (client coordinates) that is neither a
    // static control nor a label; null when there is none.
    virtual wxWindow* ChildWindowFromPoint(wxWindow& parent, const wxPoint& point) const;

    // The owner's answers; false or null without an owner.
    bool GetSelection(prs_PersistentObjectIterator& out) const;
    bool GetController(doc_CommandController*& controller) const;
    bool SelectionDiffers(std::string_view key, const xtp_Quantity& value) const;
    vcw_ViewContext* GetViewContext() const;
    doc_CommandController* GetCommandController() const;

    // The control's caption as its tooltip, at most kMaxTipLength characters; empty for no
    // control.
    std::string ToolTipFromControlText(std::uint32_t id) const;

protected:
    // Turns tooltips on, then the page's own set-up; the initialised flag is set afterwards, so
    // the edits' change notifications during set-up are ignored.
    void OnFirstActivate() final;
    // Reloads the controls from the selection.
    void OnActivate() override;
    virtual void OnInitDialog() {}

private:
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    cui_ObjectPropertyDlg* m_owner = nullptr; // the sheet's owner, which outlives the page
    bool m_initialised = false;
};

// Whether a control answers tool hits: not the static id 0xFFFF, not a label, group box or
// picture.
bool cui_IsToolControl(const wxWindow& control);
