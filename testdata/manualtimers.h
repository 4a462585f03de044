// A timer service for window tests: timers run only when the test fires them.
#pragma once

#include "platform/ui/timer.h"

#include <functional>
#include <map>
#include <memory>

namespace testdata {

// Install it with ui_SetTimerService; the service in use owns it.
class ManualTimers final : public ui_TimerService {
public:
    int Start(int intervalMs, std::function<void()> callback) override {
        intervals[++last] = intervalMs;
        callbacks[last] = std::move(callback);
        return last;
    }
    void Stop(int id) override {
        callbacks.erase(id);
        intervals.erase(id);
    }
    void FireAll() {
        for (auto& [id, callback] : callbacks)
            callback();
    }
    // Runs one timer's callback; false when it is not running.
    bool Fire(int id) {
        const auto it = callbacks.find(id);
        if (it == callbacks.end())
            return false;
        const std::function<void()> callback = it->second; // the callback may stop its timer
        callback();
        return true;
    }

    int last = 0;
    std::map<int, std::function<void()>> callbacks;
    std::map<int, int> intervals;
};

} // namespace testdata
