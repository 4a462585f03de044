/*
 * Keeps each running timer as a wxTimer in a map under a rising id, and hands callers this service
 * unless another is installed.
 */
#include "platform/ui/timer.h"

#include <wx/timer.h>

#include <map>

namespace {

class WxTimers final : public ui_TimerService {
public:
    int Start(int intervalMs, std::function<void()> callback) override {
        const int id = ++m_last;
        auto timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [callback = std::move(callback)](wxTimerEvent&) { callback(); });
        timer->Start(intervalMs);
        m_timers[id] = std::move(timer);
        return id;
    }
    // Destroying a wxTimer stops it, and its handler goes with it.
    void Stop(int id) override { m_timers.erase(id); }

private:
    int m_last = 0;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
};

// The local static is built on first use, whatever order other statics start in.
std::unique_ptr<ui_TimerService>& Installed() {
    static std::unique_ptr<ui_TimerService> service;
    return service;
}

} // namespace

ui_TimerService& ui_GetTimerService() {
    static WxTimers defaults;
    return Installed() ? *Installed() : defaults;
}

std::unique_ptr<ui_TimerService> ui_SetTimerService(std::unique_ptr<ui_TimerService> service) {
    return std::exchange(Installed(), std::move(service));
}
