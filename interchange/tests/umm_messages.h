// Message boxes answered with OK in the mail-merge window tests, their texts kept.
#pragma once

#include "platform/ui/messagebox.h"

#include <string>
#include <vector>

namespace umm_test {

class Messages {
public:
    Messages() {
        m_previous = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            texts.push_back(request.text);
            return ui_kIdOk;
        });
    }
    ~Messages() { ui_SetMessageBoxHook(m_previous); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    std::vector<std::string> texts;

private:
    ui_MessageBoxHook m_previous;
};

} // namespace umm_test
