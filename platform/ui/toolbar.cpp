/*
 * Both functions walk a bar's buttons, ask the router for each command's state and write back what
 * differs from the state shown. Comparing first spares the bar needless repaints when the update
 * runs often.
 */
#include "platform/ui/toolbar.h"

#include "platform/ui/command.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/toolbar.h>

#include <cstdint>

void ui_UpdateToolBar(wxToolBarBase& bar, const ui_CommandRouter& router) {
    for (std::size_t position = 0; position < bar.GetToolsCount(); ++position) {
        const wxToolBarToolBase* tool = bar.GetToolByPos(int(position));
        if (!tool || !tool->IsButton())
            continue;
        const int id = tool->GetId();
        const ui_CommandUpdate update = router.Update(ui_FromWindowId(id));
        if (tool->IsEnabled() != update.enabled)
            bar.EnableTool(id, update.enabled);
        // An update without a check value leaves the toggle as it is.
        if (update.check && tool->CanBeToggled() && tool->IsToggled() != (*update.check == 1))
            bar.ToggleTool(id, *update.check == 1);
    }
}

void ui_UpdateToolBar(wxAuiToolBar& bar, const ui_CommandRouter& router) {
    bool changed = false;
    for (std::size_t position = 0; position < bar.GetToolCount(); ++position) {
        wxAuiToolBarItem* tool = bar.FindToolByIndex(int(position));
        if (!tool || tool->GetKind() == wxITEM_SEPARATOR || tool->GetWindow())
            continue;
        const std::uint32_t command = ui_FromWindowId(tool->GetId());
        if (command == 0)
            continue;
        const ui_CommandUpdate update = router.Update(command);
        // Starting from the present state keeps its other bits, such as hover, while the disabled
        // and checked bits are replaced.
        int state = tool->GetState();
        state = update.enabled ? state & ~wxAUI_BUTTON_STATE_DISABLED
                               : state | wxAUI_BUTTON_STATE_DISABLED;
        if (update.check)
            state = *update.check == 1 ? state | wxAUI_BUTTON_STATE_CHECKED
                                       : state & ~wxAUI_BUTTON_STATE_CHECKED;
        if (state != tool->GetState()) {
            tool->SetState(state);
            changed = true;
        }
    }
    // SetState changes the item without drawing it, so one refresh after the loop shows all
    // changes together.
    if (changed)
        bar.Refresh(false);
}
