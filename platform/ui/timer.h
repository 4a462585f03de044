// Timers of the window layer, behind a seam that tests replace to fire timers when they choose.
#pragma once

#include <functional>
#include <memory>

// Starts and stops repeating timers; the window layer's default runs them on wxTimer.
class ui_TimerService {
public:
    virtual ~ui_TimerService() = default;
    // Calls the callback every interval until stopped; answers the timer's id (above 0).
    virtual int Start(int intervalMs, std::function<void()> callback) = 0;
    // Stopping an id that is not running does nothing.
    virtual void Stop(int id) = 0;
};

// The service in use; the default one unless a test installed its own.
ui_TimerService& ui_GetTimerService();
// Installs a service (null restores the default) and returns the previous one installed.
std::unique_ptr<ui_TimerService> ui_SetTimerService(std::unique_ptr<ui_TimerService> service);
