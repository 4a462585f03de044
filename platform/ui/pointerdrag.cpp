/*
 * Builds one xdotool command line for a whole drag and runs it on a new thread, so the caller's
 * event loop stays free to handle the drag.
 */
#include "platform/ui/pointerdrag.h"

#include "platform/shell/open.h"

#include <string>
#include <vector>

std::thread ui_StartPointerDrag(wxPoint from, wxPoint to, bool control,
                                std::function<void(bool succeeded)> ended) {
    std::vector<std::string> steps{
        "xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "sleep", "0.3"};
    if (control)
        steps.insert(steps.end(), {"keydown", "ctrl", "sleep", "0.2"});
    steps.insert(steps.end(), {"mousedown", "1", "sleep", "0.3"});
    // A drag starts a few pixels after the press; steps of 50 ms let the toolkit follow.
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing makes step 20 land exactly on the target: for a distance of
        // 50, step 1 moves 2 pixels and step 20 all 50.
        const wxPoint at =
            from + wxPoint((to.x - from.x) * i / kSteps, (to.y - from.y) * i / kSteps);
        steps.insert(steps.end(),
                     {"mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.05"});
    }
    steps.insert(steps.end(), {"sleep", "0.3", "mouseup", "1"});
    if (control)
        steps.insert(steps.end(), {"sleep", "0.2", "keyup", "ctrl"});
    // The thread holds its own copy of the steps, which outlives this call. The caller must join
    // or detach it.
    return std::thread([steps, ended = std::move(ended)] { ended(shell_Run(steps) == shell_kOpened); });
}
