/*
 * Shows one character enlarged in a small child window with its code below it. The constructor
 * prepares the two fonts, Create stores the code and makes the window, and each paint draws the
 * whole tip afresh through cui_PaintWindow. The code format and the face of the code line come
 * from string resources, with built-in texts as fallback.
 */
#include "editors/cui/popupchar.h"

#include "editors/cui/paint.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kCodeFormat = 5223; // "Alt-%3d"
constexpr std::uint32_t kCodeFace = 5224;   // "Courier New"

std::string String(std::uint32_t id, const char* fallback) {
    std::string text;
    return res_FindString(id, text) ? text : std::string(fallback);
}

} // namespace

CPopupChar::CPopupChar(const std::string& face)
    : m_large(std::make_unique<ui_Font>(ui_FontSpec::FromPoints(face, 200))),
      m_small(std::make_unique<ui_Font>(
          ui_FontSpec::FromPoints(String(kCodeFace, "Courier New"), 90))) {
    // The paint handler covers the whole window, so erasing the background first would only cause
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CPopupChar::~CPopupChar() = default;

bool CPopupChar::Create(unsigned char code, const wxRect& rect, wxWindow* parent) {
    // Stored before the window exists, so the first paint already finds the right character.
    m_code = code;
    if (!parent || !wxWindow::Create(parent, 1, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE))
        return false;
    Bind(wxEVT_PAINT, &CPopupChar::OnPaint, this);
    Show();
    return true;
}

// The format's one number is put in here rather than handing a resource text to printf.
std::string CPopupChar::GetCodeText() const {
    std::string format = String(kCodeFormat, "Alt-%3d");
    // An unsigned char has at most three digits, so the text and its terminator fit. Code 65
    // becomes " 65", padded to three places.
    char number[8];
    std::snprintf(number, sizeof number, "%3d", int(m_code));
    const std::size_t at = format.find("%3d");
    // A resource text without the placeholder still shows the code, at its end.
    if (at == std::string::npos)
        return format + number;
    return format.replace(at, 3, number);
}

void CPopupChar::Draw(ui_Canvas& canvas) const {
    gfx_CairoDevice& image = canvas.GetImage();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const wxColour window = ui_GetSystemColour(ui_SysColour::Window);
    image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, {0, 0, 0}});
    image.SelectBrush(
        gfx_Brush{gfx_BrushStyle::Solid, {window.Red(), window.Green(), window.Blue()}, {}});
    image.Rectangle(gfx_Rect{0, 0, width, height});
    // One pixel is left free on each side for the frame: a canvas 40 wide leaves 38 for text.
    const wxRect inside(1, 1, width - 2, height - 2);
    const wxColour text = ui_GetSystemColour(ui_SysColour::WindowText);
    const unsigned single = ui_kTextCenter | ui_kTextSingleLine | ui_kTextNoPrefix;
    // Code 0 has no character to show; the code line is drawn all the same.
    if (m_code != 0)
        canvas.DrawText(*m_large, std::string(1, char(m_code)), inside, single, text);
    canvas.DrawText(*m_small, GetCodeText(), inside, single | ui_kTextBottom, text);
    canvas.ResetOverlay();
}

void CPopupChar::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}
