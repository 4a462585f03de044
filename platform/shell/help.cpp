/*
 * Holds one hook for the whole process in a function-local static, made on first use; while it is
 * empty, requests are answered with false.
 */
#include "platform/shell/help.h"

#include <utility>

namespace {

shell_HelpHook& Hook() {
    static shell_HelpHook hook;
    return hook;
}

} // namespace

shell_HelpHook shell_SetHelpHook(shell_HelpHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool shell_IsHelpAvailable() {
    return static_cast<bool>(Hook());
}

bool shell_ShowHelp(shell_HelpFile file, std::uint32_t command, std::uint32_t context) {
    if (!Hook())
        return false;
    return Hook()(shell_HelpRequest{file, command, context});
}
