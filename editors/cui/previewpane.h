// A document preview in a placeholder control of a dialog: a small window of its own over the
// placeholder, showing the current page of the pane's own view context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/window.h>

#include "view/vcw/viewwindow.h"

class doc_DocDocument;
class gfx_CairoDevice;
class vcw_ViewContextImpl;

// The preview's window: it shows the view's front image, takes no input and has no caret.
class cui_PreviewWindow : public wxWindow, public vcw_ViewWindow {
public:
    cui_PreviewWindow(wxWindow* parent, const wxRect& rect);
    ~cui_PreviewWindow() override;

    void SetView(vcw_ViewContextImpl* view) { m_view = view; }
    // Runs when the window is destroyed with its parent, while it is still whole.
    void SetOnDestroy(std::function<void()> handler) { m_onDestroy = std::move(handler); }

    vcw_Size GetClientSize() const override;
    vcw_Size GetDpi() const override { return {96, 96}; }
    gfx_Color GetWorkspaceColor() const override { return {171, 171, 171}; }
    void Invalidate(const gfx_Rect& rect) override;
    void InvalidateAll() override;
    void RepaintNow() override { Update(); }
    void Present(const gfx_Rect& rect) override;
    gfx_DeviceContext& GetMeasuringDC() override;
    vcw_InputState GetInputState() const override { return {}; }
    void SetIdleCallback(std::function<void()>) override {}
    bool CreateCaret(const vcw_CaretBitmap&) override { return false; }
    void MoveCaret(gfx_Point) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void DestroyCaret() override {}

    // Draws the view now when it has a document and something was invalidated.
    void DrawIfNeeded();

protected:
    void ShowCursor(const doc_MouseCursor&) override {}

private:
    void OnPaint(wxPaintEvent& event);

    vcw_ViewContextImpl* m_view = nullptr; // the pane's; cleared when the pane releases it
    std::unique_ptr<gfx_CairoDevice> m_measuring;
    std::function<void()> m_onDestroy;
    bool m_redraw = true;
    bool m_painting = false;
};

// Owned by its dialog, which calls Release when its window goes (the destructor does too).
// Every operation answers 0 and does nothing while there is no view context (the placeholder had
// no window) or, where a document is needed, no document.
class cui_PreviewPane {
public:
    cui_PreviewPane(wxWindow* owner, wxWindow* placeholder);
    ~cui_PreviewPane();
    cui_PreviewPane(const cui_PreviewPane&) = delete;
    cui_PreviewPane& operator=(const cui_PreviewPane&) = delete;

    // Follows the placeholder after it moved or was resized; with a document, sets the zoom
    // (-1 fits the page).
    void Layout(std::int32_t zoom);
    // Attaches the document (null detaches); with one, sets the zoom. 1 when attached.
    int SetDocument(doc_DocDocument* document, std::int32_t zoom);
    int ZoomToFit();
    // Draws the whole view again.
    int Refresh();
    // Draws the current page onto the pane's window now.
    int Paint();
    // Deletes the view context and the window.
    void Release();

    vcw_ViewContextImpl* GetViewContext() const { return m_view.get(); }
    cui_PreviewWindow* GetWindow() const { return m_window; }
    const wxRect& GetPaneRect() const { return m_paneRect; }

private:
    bool HasDocument() const;

    wxWindow* m_owner;       // borrowed
    wxWindow* m_placeholder; // borrowed
    cui_PreviewWindow* m_window = nullptr; // the owner's child; destroyed by Release
    std::unique_ptr<vcw_ViewContextImpl> m_view;
    wxRect m_paneRect; // the placeholder's rectangle in the owner's client coordinates
};
