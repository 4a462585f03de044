/*
 * Calls the installed handler, or else rings the terminal bell.
 */
#include "platform/os/beep.h"

#include <cstdio>
#include <unistd.h>

namespace {

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void os_MessageBeep() {
    if (Handler()) {
        Handler()();
        return;
    }
    // Without this check a redirected error stream would collect bell characters in its file.
    if (isatty(STDERR_FILENO))
        std::fputc('\a', stderr);
}

std::function<void()> os_SetBeepHandler(std::function<void()> handler) {
    std::function<void()> previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
