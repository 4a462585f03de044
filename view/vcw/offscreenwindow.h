// A view window without a screen, for tests, tools and windowless views: it records what the
// view asks of a window and takes its input state from the caller.
#pragma once

#include <string>

#include "view/vcw/viewwindow.h"

// Owned by whoever made it. Repainting runs the paint handler (when one is set) for everything
// invalidated since the last paint.
class vcw_OffscreenWindow : public vcw_ViewWindow {
public:
    vcw_OffscreenWindow(std::int32_t width, std::int32_t height, std::int32_t dpi = 96);
    ~vcw_OffscreenWindow() override;

    vcw_Size GetClientSize() const override { return m_size; }
    vcw_Size GetDpi() const override { return {m_dpi, m_dpi}; }
    gfx_Color GetWorkspaceColor() const override { return m_workspace; }
    void Invalidate(const gfx_Rect& rect) override;
    void InvalidateAll() override;
    void RepaintNow() override;
    void Present(const gfx_Rect& rect) override { m_presented.push_back(rect); }
    gfx_DeviceContext& GetMeasuringDC() override;
    vcw_InputState GetInputState() const override { return m_input; }
    void SetIdleCallback(std::function<void()> callback) override { m_idle = std::move(callback); }
    bool CreateCaret(const vcw_CaretBitmap& bitmap) override;
    void MoveCaret(gfx_Point position) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;

    void SetClientSize(vcw_Size size) { m_size = size; }
    void SetWorkspaceColor(gfx_Color color) { m_workspace = color; }
    void SetInputState(vcw_InputState state) { m_input = std::move(state); }
    // Runs with the client rectangle that needs painting.
    void SetPaintHandler(std::function<void(const gfx_Rect&)> handler) {
        m_paint = std::move(handler);
    }
    // Calls the idle callback once; false when there is none.
    bool RunIdle();
    // Writes the front image.
    bool WritePng(const std::string& path);

    struct Caret {
        bool created = false;
        bool visible = false;
        gfx_Point position;
        vcw_CaretBitmap bitmap;
    };
    const std::vector<gfx_Rect>& GetInvalidations() const { return m_invalid; }
    int GetInvalidateAllCount() const { return m_invalidAll; }
    int GetRepaintCount() const { return m_repaints; }
    const std::vector<gfx_Rect>& GetPresented() const { return m_presented; }
    const std::vector<doc_MouseCursor>& GetCursorsShown() const { return m_cursors; }
    const Caret& GetCaret() const { return m_caret; }

protected:
    void ShowCursor(const doc_MouseCursor& cursor) override { m_cursors.push_back(cursor); }

private:
    vcw_Size m_size;
    std::int32_t m_dpi;
    gfx_Color m_workspace{171, 171, 171};
    vcw_InputState m_input;
    std::function<void()> m_idle;
    std::function<void(const gfx_Rect&)> m_paint;
    std::unique_ptr<gfx_CairoDevice> m_measuring;
    std::vector<gfx_Rect> m_invalid; // since the last paint
    gfx_Rect m_pending;              // union of what is invalid; empty after a paint
    int m_invalidAll = 0;
    int m_repaints = 0;
    std::vector<gfx_Rect> m_presented;
    std::vector<doc_MouseCursor> m_cursors;
    Caret m_caret;
};
