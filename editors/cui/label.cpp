/*
 * Keeps a label's text, colours and font and paints them through an off-screen canvas. The setters
 * store their value and end in Redraw; those for a font attribute copy the current font's spec,
 * change one field and let SetFont build a new font. OnPaint has Draw fill the canvas and keeps
 * the resulting picture for GetPainted.
 */
#include "editors/cui/label.h"

#include "editors/cui/paint.h"
#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <cmath>

cui_Label::cui_Label(wxWindow* parent, wxWindowID id, const std::string& text,
                     const wxPoint& position, const wxSize& size, long style)
    : m_text(text), m_textColour(ui_GetSystemColour(ui_SysColour::WindowText)),
      m_font(std::make_unique<ui_Font>(ui_FontSpec::DefaultGui())) {
    // Set before the window exists: the paint handler covers the whole area, so the system need
    // not erase it first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, style | wxBORDER_NONE);
    // The window's own label gets Unicode, while m_text stays Windows-1252 for drawing.
    SetLabel(wxString::FromUTF8(os_Cp1252ToUtf8(text)));
    Bind(wxEVT_PAINT, &cui_Label::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &cui_Label::OnSysColourChanged, this);
}

cui_Label::~cui_Label() = default;

void cui_Label::Redraw(bool redraw) {
    if (!redraw)
        return;
    // Refresh only marks the window as needing a paint; Update carries it out before returning.
    Refresh();
    Update();
}

void cui_Label::SetBkColor(const wxColour& colour, bool redraw) {
    m_background = colour;
    Redraw(redraw);
}

void cui_Label::SetTextColor(const wxColour& colour, bool redraw) {
    m_textColour = colour;
    Redraw(redraw);
}

void cui_Label::SetText(const std::string& text, bool redraw) {
    m_text = text;
    SetLabel(wxString::FromUTF8(os_Cp1252ToUtf8(text)));
    Redraw(redraw);
}

void cui_Label::SetFontName(const std::string& face, bool redraw) {
    ui_FontSpec font = m_font->GetSpec();
    font.face = face;
    SetFont(font, redraw);
}

void cui_Label::SetFontSize(int points, bool redraw) {
    if (points <= 0)
        return;
    ui_FontSpec font = m_font->GetSpec();
    // Converts points to pixels, 72 points to the inch: at 96 dpi, 9 points become -12. The
    // negative sign follows the Windows convention of a character height instead of a cell height.
    font.height = -static_cast<std::int32_t>(std::lround(points * double(ui_kScreenDpi) / 72.0));
    SetFont(font, redraw);
}

void cui_Label::SetTransparent(bool transparent, bool redraw) {
    m_transparent = transparent;
    Redraw(redraw);
}

void cui_Label::SetFontBold(bool bold, bool redraw) {
    ui_FontSpec font = m_font->GetSpec();
    font.weight = bold ? 700 : 400;
    SetFont(font, redraw);
}

void cui_Label::SetFontUnderline(bool underline, bool redraw) {
    ui_FontSpec font = m_font->GetSpec();
    font.underline = underline;
    SetFont(font, redraw);
}

void cui_Label::SetFontItalic(bool italic, bool redraw) {
    ui_FontSpec font = m_font->GetSpec();
    font.italic = italic;
    SetFont(font, redraw);
}

void cui_Label::SetFont(const ui_FontSpec& font, bool redraw) {
    m_font = std::make_unique<ui_Font>(font);
    Redraw(redraw);
}

void cui_Label::Draw(ui_Canvas& canvas) const {
    // Until SetBkColor is called the button face is looked up at each draw, so it follows a change
    // of the system colours.
    if (!m_transparent)
        cui_FillCanvas(canvas, m_background.value_or(ui_GetSystemColour(ui_SysColour::BtnFace)));
    const gfx_CairoDevice& image = canvas.GetImage();
    unsigned flags = ui_kTextNoPrefix;
    // Right alignment wins if both horizontal flags are set, and word breaks are asked for only
    // when the text is left-aligned.
    if (HasFlag(wxALIGN_RIGHT))
        flags |= ui_kTextRight;
    else if (HasFlag(wxALIGN_CENTRE_HORIZONTAL))
        flags |= ui_kTextCenter;
    else
        flags |= ui_kTextWordBreak;
    if (HasFlag(wxALIGN_CENTRE_VERTICAL))
        flags |= ui_kTextVCenter | ui_kTextSingleLine;
    canvas.DrawText(*m_font, m_text, wxRect(0, 0, image.GetWidth(), image.GetHeight()), flags,
                    m_textColour);
    canvas.ResetOverlay();
}

void cui_Label::OnPaint(wxPaintEvent&) {
    auto painted = cui_PaintWindow(*this, [this](ui_Canvas& canvas) {
        // Draw paints no background when transparent, so the canvas must be filled before it runs.
        if (m_transparent) // what shows through is the parent's background
            cui_FillCanvas(canvas, GetParent()->GetBackgroundColour());
        Draw(canvas);
    });
    // When nothing was painted, the previous picture stays available.
    if (painted)
        m_painted = std::move(painted);
}

void cui_Label::OnSysColourChanged(wxSysColourChangedEvent& event) {
    Redraw(true);
    event.Skip();
}
