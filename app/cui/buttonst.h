// The icon button of the Select Project dialog: a self-drawn push button that shows one icon per
// state (normal, hover, pressed, disabled), flat or raised, with or without its caption and
// edge, in its own colours or over what lies behind it.
#pragma once

#include "platform/gfx/types.h"
#include "platform/ui/font.h"

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/colour.h>
#include <wx/control.h>
#include <wx/image.h>

class ui_Canvas;

// A child window of a dialog or page (the parent owns it). Clicks, also each half of a double
// click, reach the parent as button events of the button's id.
class CButtonST : public wxControl {
public:
    // Paints the part of the source window that lies under the button: area is in the source's
    // client coordinates, the canvas has the area's size.
    using BackgroundPainter = std::function<void(ui_Canvas& canvas, const wxRect& area)>;

    CButtonST(wxWindow* parent, int id, const wxString& caption, const wxPoint& at,
              const wxSize& size);

    // Icons of the group icons of those ids at their own size; 0 (or an id that does not load)
    // leaves that state without an icon. A missing hover icon is the normal one.
    void SetStateIcons(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed,
                       std::uint32_t disabled);
    void SetStateIcons(const wxImage& normal, const wxImage& hover, const wxImage& pressed,
                       const wxImage& disabled);
    void SetFlatLook(bool flat);
    void SetCaptionShown(bool shown);
    void SetEdgeDrawn(bool drawn);
    // Draws over what lies behind the button: the background source's painter, or the parent's
    // background colour without one.
    void SetParentBackground(bool repaint);
    // Null window: the parent.
    void SetBackgroundSource(wxWindow* source, BackgroundPainter painter);
    void SetRestBackColor(const wxColour& colour, bool repaint);
    void SetHoverBackColor(const wxColour& colour, bool repaint);
    void SetRestTextColor(const wxColour& colour, bool repaint);
    void SetHoverTextColor(const wxColour& colour, bool repaint);
    // Back to the button face and button text colours.
    void ResetRestBackColor();
    void ResetHoverBackColor();
    void ResetRestTextColor();
    void ResetHoverTextColor();
    void SetCaptionFont(const ui_FontSpec& font);

    // Clicks the button as the user would: a button event to the parent.
    void Click();

    // The normal icon's size; 0 without one.
    int GetIconWidth() const { return m_normal.IsOk() ? m_normal.GetWidth() : 0; }
    int GetIconHeight() const { return m_normal.IsOk() ? m_normal.GetHeight() : 0; }
    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }

    // The button's picture at its size in its present state; focused draws the focus marks.
    void Draw(ui_Canvas& canvas, bool focused) const;

    // Registers "icon button" (this class) and "colour static" (cui_ColorStatic) as control
    // classes of dialog templates. Calling it again changes nothing.
    static void RegisterControlClasses();

private:
    void DrawBackground(ui_Canvas& canvas) const;
    void DrawEdge(ui_Canvas& canvas, gfx_Rect& rect, bool focused) const;
    wxRect DrawIcon(ui_Canvas& canvas, const gfx_Rect& rect) const;
    void DrawCaption(ui_Canvas& canvas, const wxRect& area) const;
    // Invalidates the area under the button in its background source, then the button.
    void RepaintWithBackground();
    wxWindow* BackgroundWindow() const;

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    bool m_captionShown = true;
    bool m_edgeDrawn = true;
    bool m_flat = true;
    bool m_hovered = false;
    bool m_pressed = false; // the left button went down on the button and has not come up
    wxImage m_normal, m_hover, m_pressedIcon, m_disabled;
    wxColour m_restBack, m_restText, m_hoverBack, m_hoverText;
    bool m_parentBackground = false;
    wxWindow* m_source = nullptr; // the background source; null for the parent
    BackgroundPainter m_painter;
    std::unique_ptr<ui_Font> m_font;
};

// A static control that shows only its colour.
class cui_ColorStatic : public wxControl {
public:
    cui_ColorStatic(wxWindow* parent, int id, const wxPoint& at, const wxSize& size);

    void SetColor(const wxColour& colour);
    const wxColour& GetColor() const { return m_colour; }
    void Draw(ui_Canvas& canvas) const;

private:
    void OnPaint(wxPaintEvent& event);

    wxColour m_colour;
};
