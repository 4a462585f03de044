/*
 * Turns resource cursors into wx cursors and runs the busy cursor from one state shared by the
 * whole process. The first begin loads the frames, shows the first and, when there are several,
 * starts a timer that steps through them; the last end stops it. Nested begins and ends only move
 * the depth, so each begin needs its own end.
 */
#include "platform/ui/cursor.h"

#include "platform/ui/picture.h"
#include "platform/ui/timer.h"

#include "platform/res/module.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <vector>

namespace {

wxCursor MakeCursor(const res_CursorImage& cursor) {
    const wxImage image = ui_CursorImage(cursor);
    return image.IsOk() ? wxCursor(image) : wxCursor();
}

struct Busy {
    int depth = 0;
    int frame = 0;
    int timer = 0;
    std::vector<wxCursor> frames;
    std::vector<int> delays;
};

Busy& State() {
    static Busy busy;
    return busy;
}

constexpr std::uint32_t kBusyCursor = 111;

void ShowFrame() {
    Busy& busy = State();
    wxSetCursor(busy.frames.empty() ? wxCursor(wxCURSOR_WAIT) : busy.frames[busy.frame]);
}

} // namespace

wxImage ui_CursorImage(const res_CursorImage& cursor) {
    wxImage image = ui_ImageFromPng(cursor.image);
    if (image.IsOk()) {
        // The hot spot travels as image options because wxCursor reads it from there when built
        // from an image.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor.hotX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor.hotY);
    }
    return image;
}

wxCursor ui_LoadCursor(std::uint32_t id) {
    const res_Cursor* cursor = res_FindCursor(id);
    if (!cursor || cursor->images.empty()) {
        wxLogError("cursor %u is not in the resources", id);
        return wxCursor();
    }
    return MakeCursor(cursor->images.front());
}

void ui_BeginWaitCursor() {
    Busy& busy = State();
    if (busy.depth++ > 0)
        return;
    busy.frame = 0;
    busy.frames.clear();
    if (const res_AnimatedCursor* animated = res_FindAnimatedCursor(kBusyCursor))
        for (const auto& frame : animated->frames)
            busy.frames.push_back(MakeCursor(frame.cursor));
    ShowFrame();
    if (busy.frames.size() > 1) {
        // More than one frame proves that the lookup succeeded, so the pointer is not null here.
        // The first frame's delay paces the whole animation, with 100 in place of zero or less.
        const int delay = res_FindAnimatedCursor(kBusyCursor)->frames.front().delayMs;
        busy.timer = ui_GetTimerService().Start(delay > 0 ? delay : 100, [] {
            Busy& state = State();
            // Three frames run 0, 1, 2, 0; the divisor is not zero because the timer is stopped
            // before the frames are cleared.
            state.frame = (state.frame + 1) % static_cast<int>(state.frames.size());
            ShowFrame();
        });
    }
}

void ui_EndWaitCursor() {
    Busy& busy = State();
    if (busy.depth == 0)
        return;
    // After two begins, the first end leaves depth 1 and the animation running.
    if (--busy.depth > 0)
        return;
    if (busy.timer)
        ui_GetTimerService().Stop(busy.timer);
    busy.timer = 0;
    busy.frame = 0;
    busy.frames.clear();
    wxSetCursor(wxNullCursor);
}

void ui_RestoreWaitCursor() {
    if (State().depth > 0)
        ShowFrame();
}

int ui_WaitCursor::GetDepth() {
    return State().depth;
}
int ui_WaitCursor::GetFrame() {
    return State().frame;
}
