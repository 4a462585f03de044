// The pane of a project window: the view's window, its two scroll bars, a size box and, at the
// bottom left, the strip of layer tabs of the current page with a two-arrow spinner that scrolls
// the tabs; and the view base class that takes the pane's bars and the strip's notifications.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/docview.h>
#include <wx/window.h>

#include "platform/gfx/types.h"

#include "core/typ/string.h"
#include "core/typ/subject.h"

class CLayerFrame;
class doc_CommandController;
class doc_CursorManager;
class ui_Canvas;
class ui_Font;
class wxScrollBar;

// Control ids of the strip and the spinner; the other windows of the pane are told apart by
// their members (the toolkit takes no ids above 32766).
inline constexpr int kLayerTabStripId = 1;
inline constexpr int kLayerSpinnerId = 5678;

// Scroll codes of the scroll bars, low byte horizontal and high byte vertical; 0xFF in a byte
// leaves that direction alone.
enum class app_ScrollCode : unsigned {
    LineUp = 0, // also left
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4, // the thumb's final position
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// One tab: a layer's name, its rectangle in strip coordinates and its trapezoid outline.
struct CLayerTab {
    typ_String name;
    gfx_Rect rect{};
    std::array<gfx_Point, 4> region{}; // the outline, for painting and hit testing
    bool enabled = true;               // false while the layer is hidden or locked

    // The outline of a rectangle: wide at the top edge (where the view is), narrow at the bottom.
    static std::array<gfx_Point, 4> Outline(const gfx_Rect& rect);
    // Measures the name, places the tab at x and answers its width.
    std::int32_t Layout(const ui_Font& font, std::int32_t x);
    // Draws the tab in its state's colours; answers its right edge.
    std::int32_t Draw(ui_Canvas& canvas, const ui_Font& font, bool selected) const;
};

// What the strip tells its pane: code 1 a click on a tab, 2 a right-button release on one.
struct NMLAYERTAB {
    int code = 0;
    std::int32_t index = -1;
    CLayerTab* tab = nullptr;
};

// The spinner of the tab area: a left and a right arrow, each enabled on its own; a click on an
// enabled arrow scrolls the tabs by one (the pane handles it).
class CLayerSpinner : public wxWindow {
public:
    CLayerSpinner(CLayerFrame& pane, int id);

    void EnableArrows(bool left, bool right);
    bool IsLeftEnabled() const { return m_left; }
    bool IsRightEnabled() const { return m_right; }
    // The position, 0 to 255.
    void SetPosition(std::int32_t position);
    std::int32_t GetPosition() const { return m_position; }
    // What a click at that client point does: the pane is told of an enabled arrow's scroll.
    void Click(wxPoint at);

private:
    void OnPaint(wxPaintEvent& event);

    CLayerFrame& m_pane;
    bool m_left = false;
    bool m_right = false;
    std::int32_t m_position = 0;
};

// The layer tabs of the current page. While bound to a cursor manager and a command controller
// it observes the cursor manager and reloads when the page or the layer changes. Its pane (the
// parent window) owns it.
class CLayerTabCtrl : public wxWindow, public typ_Observer {
public:
    CLayerTabCtrl();
    ~CLayerTabCtrl() override;

    // Creates the window and the fonts; false when the window cannot be made.
    virtual bool Create(CLayerFrame& pane, int id);
    // The tabs of the current page's layers up to the first reserved one, the current layer
    // selected; does nothing while unbound. Always true.
    virtual bool LoadLayers();

    std::int32_t AddTab(const typ_String& name);
    bool RemoveTab(std::int32_t index);
    CLayerTab* GetTab(std::int32_t index);
    std::int32_t GetTabCount() const { return static_cast<std::int32_t>(m_tabs.size()); }
    void RecalcLayout();
    // Clamped to the tabs; lays out again.
    void SetFirstVisible(std::int32_t index);
    // -1 for no such tab; otherwise the index, repainting the old and the new tab.
    std::int32_t SelectTab(std::int32_t index);
    // The first tab from the first visible one whose outline holds the point; -1 for none or a
    // point outside the strip.
    std::int32_t HitTest(wxPoint point) const;
    void InvalidateTab(std::int32_t index, bool erase);
    // Binds the strip; with both set, loads the layers and observes the cursor manager.
    void Attach(doc_CursorManager* cursor, doc_CommandController* controller);
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    // The mouse: a left press selects an enabled tab and tells the pane; a right release tells
    // the pane of any tab.
    void LeftDown(wxPoint at);
    void RightUp(wxPoint at);

    // Draws the strip as a paint does, on a canvas of the strip's size.
    void Draw(ui_Canvas& canvas) const;

    std::int32_t GetSelected() const { return m_selected; }
    std::int32_t GetFirstVisible() const { return m_firstVisible; }
    std::int32_t GetTotalWidth() const { return m_totalWidth; }
    bool IsBound() const { return m_cursor && m_controller; }
    const ui_Font* GetNormalFont() const { return m_normalFont.get(); }

private:
    void OnPaint(wxPaintEvent& event);
    void Notify(int code, std::int32_t index);
    void Detach();

    CLayerFrame* m_pane = nullptr; // the parent window
    std::vector<std::unique_ptr<CLayerTab>> m_tabs;
    std::int32_t m_selected = 0;
    std::unique_ptr<ui_Font> m_normalFont;
    std::unique_ptr<ui_Font> m_boldFont;
    std::int32_t m_totalWidth = 0; // every tab from the first visible one plus the spinner
    std::int32_t m_firstVisible = 0;
    doc_CursorManager* m_cursor = nullptr;         // borrowed; forgotten when it is destroyed
    doc_CommandController* m_controller = nullptr; // borrowed; tells a bound strip apart
};

// The scroll-view base of the project view: it drives the pane's scroll bars and hears the
// strip's clicks through two operations of its own.
class CLayerView : public wxView {
public:
    // A tab was clicked, or released with the right button.
    virtual void OnLayerTabSelected(std::int32_t) {}
    virtual void OnLayerTabMenu(std::int32_t) {}
    // The scroll bars' codes (app_ScrollCode, low byte horizontal, high byte vertical) and the
    // thumb position; answers whether the view scrolled.
    virtual bool OnScroll(unsigned, std::int32_t, bool) { return false; }
    // Makes the view's window in the pane; null when it cannot.
    virtual wxWindow* CreateViewWindow(CLayerFrame& pane) = 0;

    CLayerFrame* GetLayerFrame() const { return m_pane; }
    // The pane's bar of that orientation (wxHORIZONTAL or wxVERTICAL); null otherwise.
    wxScrollBar* GetScrollBarCtrl(int orientation) const;

private:
    friend class CLayerFrame;
    CLayerFrame* m_pane = nullptr; // the window holding the view's; owned by the child frame
};

// The pane. Its parent, the child frame, owns it; it owns the strip, spinner and bars as child
// windows, and the view's window.
class CLayerFrame : public wxWindow {
public:
    CLayerFrame() = default;

    // Creates the pane and its bars, then the view's window in it. False when either window
    // cannot be made.
    bool Create(wxWindow* parent, CLayerView& view, std::int32_t tabAreaWidth);

    // -1 is as wide as the strip needs. A positive width shows the bottom row and lays out.
    void ShowTabs(std::int32_t width);
    // A positive width is held to the client width less four scroll-bar widths.
    void SetTabAreaWidth(std::int32_t width);
    void RecalcLayout();
    void UpdateSpinner();
    wxScrollBar* GetScrollBar(int orientation) const;
    // The pane takes no focus of its own: it goes to the view's window.
    void SetFocus() override;

    // The spinner's scroll (app_ScrollCode LineUp or LineDown); other codes keep the index.
    void OnSpinnerScroll(app_ScrollCode code);
    // A notification of the strip, offered to the view.
    void OnNotify(const NMLAYERTAB& notice);

    CLayerTabCtrl& GetTabCtrl() const { return *m_tabs; }
    CLayerSpinner& GetSpinner() const { return *m_spinner; }
    wxWindow* GetSizeBox() const { return m_sizeBox; }
    wxWindow* GetViewWindow() const { return m_viewWindow; }
    std::int32_t GetTabAreaWidth() const { return m_tabAreaWidth; }

private:
    void Layout(wxSize client);
    void OnScrollEvent(wxScrollEvent& event);

    // Child windows, owned by the window system.
    CLayerTabCtrl* m_tabs = nullptr;
    CLayerSpinner* m_spinner = nullptr;
    wxScrollBar* m_horz = nullptr;
    wxScrollBar* m_vert = nullptr;
    wxWindow* m_sizeBox = nullptr;
    wxWindow* m_viewWindow = nullptr;
    CLayerView* m_view = nullptr;
    std::int32_t m_tabAreaWidth = -2; // negative: no bottom row, the view fills the pane
};
