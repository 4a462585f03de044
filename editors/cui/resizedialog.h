// A dialog of a template whose controls follow percentage anchors when the user resizes it,
// and which cannot be made smaller than it was made.
#pragma once

#include "core/reg/compound.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <memory>

class cui_ResizeLayout;

class CResizeDialog : public ui_Dialog {
public:
    // gripIcon 0 (or an id that does not load) for the drawn grip; background a colour
    // reference, -1 for the button face.
    CResizeDialog(std::uint32_t templateId, wxWindow* parent, std::uint32_t gripIcon,
                  std::int32_t background);
    ~CResizeDialog() override;

    // Makes the dialog of the template; false as ui_Dialog::Create.
    bool Create();
    // Runs on the dialog's initialisation (before it is first shown modally, or when a caller
    // runs InitDialog): makes the layout at the present client size. Derived dialogs call it
    // first and then add their anchors.
    virtual bool OnInitDialog();

    // Register a control with the layout; false before OnInitDialog or for an unknown control.
    bool AddAnchor(std::uint32_t id, int top, int bottom, int left, int right,
                   std::uint32_t related = 0);
    bool AddAnchorPreset(std::uint32_t id, int preset);

    cui_ResizeLayout* GetLayout() const { return m_layout.get(); }

    // Takes a saved placement when it was saved on a screen of the present size and is not
    // empty.
    void RestoreRect(const prf_Rect& saved, const prf_Size& savedScreen);
    // The dialog's placement and the present screen size, as they are saved.
    prf_Rect GetPlacementRect() const;
    static prf_Size GetScreenSize();

private:
    void OnInit(wxInitDialogEvent& event);

    std::uint32_t m_templateIdToMake;
    wxWindow* m_parent;
    std::uint32_t m_gripIcon;
    std::int32_t m_background;
    std::unique_ptr<cui_ResizeLayout> m_layout; // null before OnInitDialog
};
