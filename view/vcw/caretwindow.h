// The caret of the window a view draws in, as the text engine's editing context calls it. The
// view's window (vcw_ViewWindow) fulfils it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

// The caret's bitmap: one byte per pixel, non-zero where the caret inverts the screen.
struct vcw_CaretBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> mask;
};

class vcw_CaretWindow {
public:
    // The caret, in client pixels. Without a caret made, moving, showing and hiding do nothing.
    virtual bool CreateCaret(const vcw_CaretBitmap& bitmap) = 0;
    virtual void MoveCaret(gfx_Point position) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void DestroyCaret() = 0;

protected:
    ~vcw_CaretWindow() = default; // owned as the window it is
};
