// Fonts of the shell's own controls: a request in pixels or points, realised by the font layer
// for metrics and extents and as a wx font for the toolkit's drawing; and the list of outline
// faces that font pickers offer.
#pragma once

#include "platform/fonts/logicalfont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/font.h>

class fnt_Face;

// Screen resolution the window layer's points are converted at.
inline constexpr int ui_kScreenDpi = 96;

struct ui_FontSpec {
    std::string face;        // Windows-1252; only the first 31 characters count
    std::int32_t height = 0; // pixels: < 0 the em height, > 0 the cell height, 0 the default
    std::int32_t weight = fnt_kWeightNormal;
    bool italic = false;
    bool underline = false;
    std::int32_t escapement = 0; // tenths of a degree anticlockwise; 900 runs upwards

    // A size in tenths of a point as the em height in pixels at 96 dpi, rounded.
    static ui_FontSpec FromPoints(std::string face, std::int32_t tenthsOfPoint,
                                  std::int32_t weight = fnt_kWeightNormal, bool italic = false);
    // The stock fonts of dialogs and controls, of menus, and of message texts.
    static ui_FontSpec DefaultGui();
    static ui_FontSpec Menu();
    static ui_FontSpec Message();

    fnt_LogicalFont ToLogicalFont() const;

    friend bool operator==(const ui_FontSpec&, const ui_FontSpec&) = default;
};

// Pixels.
struct ui_FontMetrics {
    std::int32_t height = 0; // the cell height
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t aveCharWidth = 0; // the face's own average width
    std::int32_t maxCharWidth = 0;
};

// A realised font. Invalid (zero metrics, the toolkit's normal font) when no installed face
// answers the request.
class ui_Font {
public:
    explicit ui_Font(const ui_FontSpec& request);
    ~ui_Font();
    ui_Font(const ui_Font&) = delete;
    ui_Font& operator=(const ui_Font&) = delete;

    bool IsValid() const { return m_face != nullptr; }
    const ui_FontSpec& GetSpec() const { return m_spec; }
    // The installed family that answers the request, Windows-1252.
    std::string GetFamilyName() const;
    ui_FontMetrics GetMetrics() const;
    // Width and cell height of a Windows-1252 text on one line.
    wxSize GetTextExtent(std::string_view text) const;
    // The same face at the same em size, weight and style, for drawing through wx.
    const wxFont& GetWxFont() const { return m_wxFont; }

private:
    ui_FontSpec m_spec;
    std::unique_ptr<fnt_Face> m_face;
    wxFont m_wxFont;
};

// The installed outline faces for font pickers, Windows-1252: every family once (names that
// differ only in ASCII case count as one), in the collation of the user's locale. Made on first
// use and kept for the rest of the run, whatever pickers come and go. Window thread only.
const std::vector<std::string>& ui_GetFaceList();
// Reads the installed faces again.
void ui_RefreshFaceList();
