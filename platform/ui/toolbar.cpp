#include "platform/ui/toolbar.h"

#include "platform/ui/command.h"

#include <wx/toolbar.h>

void ui_UpdateToolBar(wxToolBarBase& bar, const ui_CommandRouter& router) {
    for (std::size_t position = 0; position < bar.GetToolsCount(); ++position) {
        const wxToolBarToolBase* tool = bar.GetToolByPos(int(position));
        if (!tool || !tool->IsButton())
            continue;
        const int id = tool->GetId();
        const ui_CommandUpdate update = router.Update(ui_FromWindowId(id));
        if (tool->IsEnabled() != update.enabled)
            bar.EnableTool(id, update.enabled);
        if (update.check && tool->CanBeToggled() && tool->IsToggled() != (*update.check == 1))
            bar.ToggleTool(id, *update.check == 1);
    }
}
