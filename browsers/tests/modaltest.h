// Running a dialog modally in a test: act runs once the dialog is up and must end it.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "testdata/editorsworld.h"

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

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

// Acts once on each modal dialog of the expected templates, in order, when it is the innermost
// modal one; a step whose dialog is not up yet waits. The steps must end their dialogs. Each
// step runs from a timer of its own, so that a dialog it opens can be acted on in turn.
class ModalSteps {
public:
    struct Step {
        std::uint32_t templateId;
        std::function<void(ui_Dialog&)> act;
    };
    explicit ModalSteps(std::vector<Step> steps) : m_steps(steps.begin(), steps.end()) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
        m_timer.Start(20);
    }
    ~ModalSteps() { m_timer.Stop(); }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    bool Done() const { return m_steps.empty(); }

private:
    void OnTimer() {
        if (m_steps.empty() || m_scheduled)
            return;
        // The innermost modal dialog is the last one shown.
        ui_Dialog* innermost = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<ui_Dialog*>(window); dialog && dialog->IsModal())
                innermost = dialog;
        if (!innermost || innermost->GetTemplateId() != m_steps.front().templateId)
            return;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // A modal loop opened inside a timer's callback blocks that timer, not another one.
        auto timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this, step = std::move(step), innermost](wxTimerEvent&) {
            m_scheduled = false;
            step.act(*innermost);
        });
        m_scheduled = true;
        timer->StartOnce(1);
        m_stepTimers.push_back(std::move(timer));
    }

    std::deque<Step> m_steps;
    bool m_scheduled = false; // a step waits for its timer
    wxTimer m_timer;
    std::vector<std::unique_ptr<wxTimer>> m_stepTimers;
};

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
