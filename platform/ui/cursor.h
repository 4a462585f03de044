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

// Shows the busy cursor while at least one guard lives; the outermost guard's end restores the
// normal cursor. The frames of animated cursor 111 are played by a timer (a plain busy cursor
// when the resource is missing).
class ui_WaitCursor {
public:
    ui_WaitCursor();
    ~ui_WaitCursor();
    ui_WaitCursor(const ui_WaitCursor&) = delete;
    ui_WaitCursor& operator=(const ui_WaitCursor&) = delete;

    static int GetDepth();
    // The frame shown now (0 when not busy).
    static int GetFrame();
};
