// A static text with its own text colour, background and font, painted through an off-screen
// picture so that it does not flicker.
#pragma once

#include "platform/ui/font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/colour.h>
#include <wx/window.h>

class ui_Canvas;

// A child window owned by its parent. The text is drawn left-aligned with word breaks, or
// right-aligned (wxALIGN_RIGHT), or centred (wxALIGN_CENTRE_HORIZONTAL); wxALIGN_CENTRE_VERTICAL
// centres a single line vertically. Every setter's redraw flag repaints the label at once;
// without it the change shows at the next paint.
class cui_Label : public wxWindow {
public:
    // The text is Windows-1252.
    cui_Label(wxWindow* parent, wxWindowID id, const std::string& text, const wxPoint& position,
              const wxSize& size, long style = 0);
    ~cui_Label() override;

    virtual void SetBkColor(const wxColour& colour, bool redraw = true);
    virtual void SetTextColor(const wxColour& colour, bool redraw = true);
    virtual void SetText(const std::string& text, bool redraw = true);
    virtual void SetFontName(const std::string& face, bool redraw = true);
    // Ignored for 0 or less.
    virtual void SetFontSize(int points, bool redraw = true);
    virtual void SetTransparent(bool transparent, bool redraw = true);
    virtual void SetFontBold(bool bold, bool redraw = true);
    virtual void SetFontUnderline(bool underline, bool redraw = true);
    virtual void SetFontItalic(bool italic, bool redraw = true);
    void SetFont(const ui_FontSpec& font, bool redraw = true);

    const std::string& GetText() const { return m_text; }
    const ui_FontSpec& GetFontSpec() const { return m_font->GetSpec(); }
    bool IsTransparent() const { return m_transparent; }
    // The picture the last paint showed; null before the first paint.
    const ui_Canvas* GetPainted() const { return m_painted.get(); }

    // Draws the label on the canvas: its background unless transparent, then the text.
    void Draw(ui_Canvas& canvas) const;

private:
    void Redraw(bool redraw);
    void OnPaint(wxPaintEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    std::string m_text;
    wxColour m_textColour;
    std::optional<wxColour> m_background; // replaces the button face once set
    bool m_transparent = false;
    std::unique_ptr<ui_Font> m_font;
    std::unique_ptr<ui_Canvas> m_painted;
};
