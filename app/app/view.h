// The project view: the window a project is shown in, drawn by DrawView, and the view's
// commands (Save As, Undo, Redo, pages and page moves).
#pragma once

#include <cstdint>
#include <memory>

#include <wx/docview.h>
#include <wx/window.h>

#include "view/vcw/viewwindow.h"

#include "platform/ui/command.h"

class app_BasicDocument;
class app_BasicView;
class app_PrintPreviewView;
class vcw_ViewContext;
class doc_CommandController;
class gfx_CairoDevice;

// The view's window on the screen, as the view context sees it. A paint shows the front image;
// it draws the view first when something was invalidated or the size changed, so presenting
// immediate drawing shows it without re-rendering.
class app_ViewWindow : public wxWindow, public vcw_ViewWindow {
public:
    app_ViewWindow(wxWindow* parent, app_BasicView& view);
    ~app_ViewWindow() override;

    vcw_Size GetClientSize() const override;
    vcw_Size GetDpi() const override { return {96, 96}; }
    gfx_Color GetWorkspaceColor() const override { return {171, 171, 171}; }
    void Invalidate(const gfx_Rect& rect) override;
    void InvalidateAll() override;
    void RepaintNow() override { Update(); }
    void Present(const gfx_Rect& rect) override;
    gfx_DeviceContext& GetMeasuringDC() override;
    vcw_InputState GetInputState() const override;
    void SetIdleCallback(std::function<void()> callback) override;
    bool CreateCaret(const vcw_CaretBitmap&) override { return false; }
    void MoveCaret(gfx_Point) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void DestroyCaret() override {}

protected:
    void ShowCursor(const doc_MouseCursor& cursor) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnIdle(wxIdleEvent& event);

    app_BasicView& m_view;
    std::unique_ptr<gfx_CairoDevice> m_measuring;
    std::function<void()> m_idle;
    bool m_redraw = true;    // the view is drawn again at the next paint
    bool m_painting = false; // inside OnPaint, which shows the front image itself
    bool m_corruptShown = false;
};

class app_BasicView : public wxView, public ui_CommandTarget {
public:
    app_BasicView();
    ~app_BasicView() override;

    app_BasicDocument* GetProject() const;
    vcw_ViewContext* GetViewContext() const { return m_context.get(); }
    app_ViewWindow* GetWindow() const { return m_window; }
    // The current page, counted from 0; -1 without a model.
    std::int32_t GetCurrentPage() const;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    // Paints the view context into the window's front image (the back buffer rendered where it
    // is dirty, then copied). Throws what the rendering throws.
    void DrawView();
    // The initial update: the view context gets the document, the controller its context, the
    // viewport the client area in the middle of the scroll bounds, and the zoom.
    void InitialUpdate();
    // The client area's new size: the viewport follows and, fitting, the page is fitted again.
    void OnSize(wxSize client);
    // Percent, -1 fitting the page in the window; remembered in the preferences.
    void SetZoom(std::int32_t zoom);
    bool IsFitInWindow() const { return m_fitInWindow; }
    // Print Preview: the preview window over the disabled main frame; a preview that cannot be
    // made says "Command failed." and answers null.
    app_PrintPreviewView* OpenPrintPreview();

private:
    void AddCommands();
    void RunNavigation(bool (doc_CommandController::*move)());

    app_ViewWindow* m_window = nullptr; // owned by its frame
    std::unique_ptr<vcw_ViewContext> m_context;
    bool m_fitInWindow = true;
    std::int32_t m_lastZoom = 100;
};
