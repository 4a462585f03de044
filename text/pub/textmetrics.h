// Font requests of the text engine, the process-wide cache that tells whether a request is
// realised exactly by an installed face, and the helpers that create fonts for requests and
// measure text with them for the renderers. Sizes are in the caller's document units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/face.h"

#include "core/xtp/keys.h"

// One font request.
class pub_FontDescription {
public:
    pub_FontDescription() = default;
    // textColor and backColor in the attribute colour layout; spacing: extra space after each
    // character in the measuring units.
    pub_FontDescription(std::u16string faceName, std::int32_t size, std::int32_t weight,
                        std::uint32_t textColor, std::uint32_t backColor, std::int32_t spacing,
                        bool italic, bool underline, bool kerning)
        : m_faceName(std::move(faceName)), m_size(size), m_weight(weight), m_textColor(textColor),
          m_backColor(backColor), m_spacing(spacing), m_italic(italic), m_underline(underline),
          m_kerning(kerning) {}

    const std::u16string& GetFaceName() const { return m_faceName; }
    std::int32_t GetSize() const { return m_size; } // points
    std::int32_t GetWeight() const { return m_weight; }
    std::uint32_t GetTextColor() const { return m_textColor; }
    std::uint32_t GetBackColor() const { return m_backColor; }
    std::int32_t GetSpacing() const { return m_spacing; }
    bool IsItalic() const { return m_italic; }
    bool IsUnderline() const { return m_underline; }
    bool IsKerning() const { return m_kerning; }

private:
    std::u16string m_faceName;
    std::int32_t m_size = 0;
    std::int32_t m_weight = 0;
    std::uint32_t m_textColor = 0;
    std::uint32_t m_backColor = 0;
    std::int32_t m_spacing = 0;
    bool m_italic = false;
    bool m_underline = false;
    bool m_kerning = false;
};

// A realised font shared by whoever measures or draws with it; null when none.
using pub_FontHolder = std::shared_ptr<const fnt_Face>;

// Mismatch bits of IsRealized.
inline constexpr std::uint32_t pub_kMismatchFace = 1;
inline constexpr std::uint32_t pub_kMismatchWeight = 4;
inline constexpr std::uint32_t pub_kMismatchItalic = 8;
inline constexpr std::uint32_t pub_kMismatchUnderline = 16;

// Answers of the font helpers.
inline constexpr int pub_kFontOk = 0;
inline constexpr int pub_kFontFailed = 2;

// The units fonts are sized in when a caller gives none: a document's own units.
inline constexpr std::int32_t pub_kDefaultUnitsPerInch = xtp_kDefaultDocumentUnits;

// Process-wide; created on first use. Requests that differ only in size, colours, spacing,
// underline or kerning share one entry; the map is emptied when a 33rd entry arrives.
class pub_FontMatchCache {
public:
    static pub_FontMatchCache& Instance();
    pub_FontMatchCache(const pub_FontMatchCache&) = delete;
    pub_FontMatchCache& operator=(const pub_FontMatchCache&) = delete;

    // True when an installed face realises the request exactly; mismatch gets the pub_kMismatch
    // bits otherwise. A request whose font cannot be created answers false with the face bit.
    bool IsRealized(const pub_FontDescription& description, std::uint32_t& mismatch);
    // The underline of the font at scale units per inch: its distance below the baseline and its
    // thickness. pub_kFontFailed, both 0, when the font cannot be created.
    int GetUnderlineMetrics(const pub_FontDescription& description, std::int32_t scale,
                            float& position, float& thickness) const;
    std::size_t GetCount() const { return m_entries.size(); }
    // Forgets every entry (tests).
    void Reset() { m_entries.clear(); }

private:
    pub_FontMatchCache() = default;

    struct KeyLess {
        bool operator()(const pub_FontDescription& a, const pub_FontDescription& b) const;
    };
    struct Entry {
        bool realized = false;
        std::uint32_t mismatch = 0;
    };
    static constexpr std::size_t kCapacity = 32;

    std::map<pub_FontDescription, Entry, KeyLess> m_entries;
};

// Creates the font of the request with its em height at unitsPerInch, replacing what the holder
// held; pub_kFontFailed (holder emptied) when no installed face answers it.
int pub_CreateFontForDescription(const pub_FontDescription& description, pub_FontHolder& holder,
                                 std::int32_t unitsPerInch = pub_kDefaultUnitsPerInch);

// What text is measured with: the selected font, in document units of scale per inch.
class pub_MeasuringDC {
public:
    explicit pub_MeasuringDC(std::int32_t scale) : m_scale(scale) {}

    // Answers the font selected before.
    pub_FontHolder SelectFont(pub_FontHolder font);
    const pub_FontHolder& GetFont() const { return m_font; }
    std::int32_t GetScale() const { return m_scale; }

private:
    std::int32_t m_scale;
    pub_FontHolder m_font;
};

// A new measuring object for scale units per inch, owned by the caller.
std::unique_ptr<pub_MeasuringDC> pub_MakeMeasuringDC(std::int32_t scale);

// Character placement flag that lets kerning through the placement mask.
inline constexpr std::int32_t pub_kPlacementKerning = 0x0008;

struct pub_Measurement {
    std::u16string shaped;              // the characters as placed
    std::vector<std::int32_t> advances; // one per UTF-16 unit
    std::vector<std::int32_t> carets;   // left edges, spacing of the characters before included
    fnt_Extent extent;                  // width with spacing; the cell height
    std::size_t count = 0;
};

// Measures the text with the selected font in chunks of at most 32767 units, each ending after
// white space where one is found; a chunk in which nothing fits takes its first character alone.
// Kerning is used when the face kerns and mask lets pub_kPlacementKerning through. False when no
// font is selected.
[[nodiscard]] bool pub_MeasureText(const pub_MeasuringDC& dc, std::int32_t mask,
                                   std::int32_t spacing, std::u16string_view text,
                                   pub_Measurement& out);

// Ascent, descent and line gap of the selected font in its units, and its slope in radians
// (0 for an upright caret). pub_kFontFailed when no font is selected.
int pub_GetFontVerticalMetrics(const pub_MeasuringDC& dc, std::int32_t& ascent,
                               std::int32_t& descent, std::int32_t& lineGap, float& slope);
