// Running a dialog modally in a test: act runs once the dialog is up and must end it.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "testdata/editorsworld.h"

#include <wx/timer.h>

#include <cstdint>
#include <functional>

namespace browserstest {

inline int RunModal(ui_Dialog& dialog, const std::function<int()>& doModal,
                    const std::function<void()>& act) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsModal()) {
            timer.StartOnce(20);
            return;
        }
        act();
    });
    timer.StartOnce(50);
    return doModal();
}

// A click on the button of the template id, as the button reports it.
inline void Press(ui_Dialog& dialog, std::uint32_t id) {
    wxWindow* button = dialog.GetControl(id);
    if (!button)
        return;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Runs a file dialog's DoModal; act is called once its panel dialog is on the screen and must
// end it.
template <typename Dialog>
int RunFileDialog(Dialog& dialog, const std::function<void(ui_FilePanelDialog&)>& act) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ui_FilePanelDialog* shown = dialog.GetDialog();
        if (!shown || !shown->GetWindow()->IsShownOnScreen()) {
            timer.StartOnce(20);
            return;
        }
        testdata::Pump();
        act(*shown);
    });
    timer.StartOnce(50);
    return dialog.DoModal();
}

} // namespace browserstest
