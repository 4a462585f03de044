// Answering a dialog that a command runs modally: the test's act runs once a modal dialog of the
// wanted class is up and must end it.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dialog.h"

namespace app_test {

// Watches for the first modal dialog of class Dialog while it lives; act gets it once.
template <typename Dialog = wxDialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Dialog&)> act) : m_act(std::move(act)) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.StartOnce(50);
    }
    bool Answered() const { return m_answered; }

private:
    void Poll() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<Dialog*>(window);
            auto* modal = dynamic_cast<wxDialog*>(window);
            if (dialog && modal && modal->IsModal() && modal->IsShownOnScreen()) {
                m_answered = true;
                // Painted before the test looks at it or takes its picture.
                modal->Raise();
                for (int i = 0; i < 10; ++i) {
                    modal->Update();
                    wxYield();
                }
                m_act(*dialog);
                return;
            }
        }
        m_timer.StartOnce(20);
    }

    std::function<void(Dialog&)> m_act;
    wxTimer m_timer;
    bool m_answered = false;
};

// A click on the template button id, as the button reports it.
inline void PressControl(ui_Dialog& dialog, std::uint32_t id) {
    wxWindow* button = dialog.GetControl(id);
    if (!button)
        return;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The labels of the window's buttons, in creation order.
inline std::string ButtonLabels(const wxWindow& window) {
    std::string labels;
    for (wxWindow* child : window.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child))
            labels += (labels.empty() ? "" : "|") + button->GetLabel().utf8_string();
        const std::string inner = ButtonLabels(*child);
        if (!inner.empty())
            labels += (labels.empty() ? "" : "|") + inner;
    }
    return labels;
}

// A click on the button with the label, searched through the window's children.
inline bool PressLabel(wxWindow& window, const std::string& label) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child);
            button && button->GetLabel().utf8_string() == label) {
            wxCommandEvent event(wxEVT_BUTTON, button->GetId());
            event.SetEventObject(button);
            button->ProcessWindowEvent(event);
            return true;
        }
        if (PressLabel(*child, label))
            return true;
    }
    return false;
}

} // namespace app_test
