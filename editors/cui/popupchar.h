// The magnified character tip of the special characters dialog: one character large at the top
// and its code ("Alt-%3d", string 5223) small at the bottom.
#pragma once

#include <memory>
#include <string>

#include <wx/window.h>

class ui_Canvas;
class ui_Font;

// Made by its dialog while the mouse is over a character; destroying it removes the tip.
class CPopupChar : public wxWindow {
public:
    // The character's face, Windows-1252; the code line uses the face of string 5224.
    explicit CPopupChar(const std::string& face);
    ~CPopupChar() override;

    // A bordered child of parent at the rectangle (the parent's client coordinates), id 1,
    // shown; false when it cannot be made.
    bool Create(unsigned char code, const wxRect& rect, wxWindow* parent);

    unsigned char GetCode() const { return m_code; }
    // The code line, e.g. "Alt- 65".
    std::string GetCodeText() const;
    void Draw(ui_Canvas& canvas) const;

private:
    void OnPaint(wxPaintEvent& event);

    unsigned char m_code = 0;
    std::unique_ptr<ui_Font> m_large;
    std::unique_ptr<ui_Font> m_small;
};
