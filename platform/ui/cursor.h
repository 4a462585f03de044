// Cursors of the window layer from the cursors of the resource chain, and the counted busy
// cursor that plays the frames of the animated cursor 111.
#pragma once

#include <cstdint>

#include <wx/cursor.h>

struct res_CursorImage;
class wxImage;

// The picture of a cursor image with its hot spot set as the image's cursor options; invalid
// when the PNG cannot be read.
wxImage ui_CursorImage(const res_CursorImage& cursor);

// A cursor with its hot spot; an invalid cursor (logged) when the chain has none of that id.
wxCursor ui_LoadCursor(std::uint32_t id);

// The counted busy cursor. The first begin shows it, the end that matches it restores the normal
// cursor; an end without a begin does nothing. The frames of animated cursor 111 are played by a
// timer while the wait is on (a plain busy cursor when the resource is missing). Restore shows
// the busy cursor again, during a wait, after something else set another.
void ui_BeginWaitCursor();
void ui_EndWaitCursor();
void ui_RestoreWaitCursor();

// Begins a wait for the guard's life, so a failure that leaves the scope ends it too.
class ui_WaitCursor {
public:
    ui_WaitCursor() { ui_BeginWaitCursor(); }
    ~ui_WaitCursor() { ui_EndWaitCursor(); }
    ui_WaitCursor(const ui_WaitCursor&) = delete;
    ui_WaitCursor& operator=(const ui_WaitCursor&) = delete;

    static int GetDepth();
    // The frame shown now (0 when not busy).
    static int GetFrame();
};
