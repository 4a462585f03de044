// A realised font: the installed face that answers a font request, sized in logical units, with
// its metrics, kerning, character placement and glyph outlines for drawing text as paths.
#pragma once

#include "platform/fonts/logicalfont.h"
#include "platform/gfx/path.h"
#include "platform/gfx/types.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Bits of fnt_TextMetrics::pitchAndFamily below the family bits. The first bit is set for a
// variable-pitch face (its documented name says the opposite).
inline constexpr std::uint8_t fnt_kTmpfVariablePitch = 0x01;
inline constexpr std::uint8_t fnt_kTmpfVector = 0x02;
inline constexpr std::uint8_t fnt_kTmpfTrueType = 0x04;

// Logical units. weight and italic are those of the installed face, also when bold or italic
// is simulated; underlined and struckOut are those of the request.
struct fnt_TextMetrics {
    std::int32_t height = 0; // ascent + descent, the cell height
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0; // cell height minus em height
    std::int32_t externalLeading = 0;
    std::int32_t aveCharWidth = 0;
    std::int32_t maxCharWidth = 0;
    std::int32_t weight = 0;
    std::int32_t overhang = 0;
    bool italic = false;
    bool underlined = false;
    bool struckOut = false;
    std::uint8_t pitchAndFamily = 0; // fnt_kTmpf... bits | fnt_kFamily... code
    std::uint8_t charSet = 0;
    friend bool operator==(const fnt_TextMetrics&, const fnt_TextMetrics&) = default;
};

// Logical units unless noted; y grows upwards from the baseline, as in the font's tables.
struct fnt_OutlineMetrics {
    fnt_TextMetrics textMetrics;
    std::string familyName; // the realised family, Windows-1252
    std::string styleName;
    std::uint32_t emSquare = 0; // font units per em
    std::int32_t ascent = 0;    // typographic (OS/2)
    std::int32_t descent = 0;   // negative below the baseline
    std::int32_t lineGap = 0;
    std::int32_t macAscent = 0;  // horizontal header
    std::int32_t macDescent = 0; // negative below the baseline
    std::int32_t macLineGap = 0;
    std::int32_t charSlopeRise = 1; // caret direction, unscaled; run 0 is upright
    std::int32_t charSlopeRun = 0;
    std::int32_t italicAngle = 0;        // tenths of a degree, negative when leaning right
    std::uint32_t minimumPpem = 0;       // smallest readable size, pixels per em
    std::int32_t underscorePosition = 0; // centre of the underline, negative below the baseline
    std::int32_t underscoreSize = 0;
    std::int32_t strikeoutPosition = 0; // top of the strike-out stroke
    std::int32_t strikeoutSize = 0;
};

// A kerning pair of two Windows-1252 characters; amount in logical units, added to the advance
// of the first.
struct fnt_KerningPair {
    unsigned char first = 0;
    unsigned char second = 0;
    std::int32_t amount = 0;
    friend bool operator==(const fnt_KerningPair&, const fnt_KerningPair&) = default;
};

enum class fnt_Kerning { Off, On };
enum class fnt_Curves { Bezier, Flattened };

// Placement of the characters that fit: one entry per UTF-16 unit (the second unit of a
// surrogate pair advances 0). carets are the left edges, from 0.
struct fnt_Placement {
    std::vector<std::int32_t> advances;
    std::vector<std::int32_t> carets;
    std::int32_t width = 0;  // sum of the advances
    std::int32_t height = 0; // the cell height
    std::size_t Fit() const { return advances.size(); }
};

struct fnt_Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const fnt_Extent&, const fnt_Extent&) = default;
};

// Figures in logical units (y down), closed, with the path's point-type bytes; penEnd is where
// the pen stands after the text.
struct fnt_Outline {
    gfx_Path path;
    gfx_Point penEnd;
};

// One realised face at one size. Outlines and metrics are unhinted, computed from the font's
// own tables in font units and scaled in double precision, so any size in logical units is
// exact to the rounding of the result. Opened font files are shared through a small
// process-wide cache; a face may be used from any thread.
class fnt_Face {
public:
    // Matches the request (fnt_FontCatalog::Match) and opens the face; null when no installed
    // face qualifies or its file cannot be read.
    static std::unique_ptr<fnt_Face> Create(const fnt_LogicalFont& font);
    ~fnt_Face();
    fnt_Face(const fnt_Face&) = delete;
    fnt_Face& operator=(const fnt_Face&) = delete;

    const fnt_LogicalFont& GetLogicalFont() const { return m_font; }
    // The realised family (Windows-1252), and whether it stands in for another face name.
    const std::string& GetFamilyName() const { return m_family; }
    bool IsSubstituted() const { return m_substituted; }
    // The installed face's weight and style, not the simulated ones.
    std::int32_t GetWeight() const { return m_metrics.weight; }
    bool IsItalic() const { return m_metrics.italic; }
    bool IsTrueType() const { return (m_metrics.pitchAndFamily & fnt_kTmpfTrueType) != 0; }
    // Bold is simulated (outlines thickened, advances widened) when weight 600 or more is asked
    // of a lighter face; italic by slanting the outlines of an upright face.
    bool SimulatesBold() const { return m_emboldenUnits > 0; }
    bool SimulatesItalic() const { return m_shear != 0; }

    const fnt_TextMetrics& GetTextMetrics() const { return m_metrics; }
    fnt_OutlineMetrics GetOutlineMetrics() const;

    // Whether the face has a kerning table.
    bool HasKerning() const;
    // The kerning of two characters, 0 when the face has no pair for them.
    std::int32_t GetKerning(char32_t first, char32_t second) const;
    // Every pair of the kerning table between characters of the Windows-1252 range.
    std::vector<fnt_KerningPair> GetKerningPairs() const;

    // Advances of the characters from the start of the text that fit in maxExtent (the running
    // width stays at most maxExtent); with kerning, each character's advance includes its pair
    // with the next character.
    fnt_Placement
    GetCharacterPlacement(std::u16string_view text, fnt_Kerning kerning,
                          std::int32_t maxExtent = std::numeric_limits<std::int32_t>::max()) const;
    // Width of the whole text without kerning, with extra added after every character.
    fnt_Extent GetTextExtent(std::u16string_view text, std::int32_t extra = 0) const;

    // The outline of one character with the pen at (0, 0) and the top of the cell at y = 0
    // (the baseline at y = ascent); penEnd is the pen moved by the advance.
    fnt_Outline GetCharOutline(char32_t ch, fnt_Curves curves) const;
    // The outline of a text whose baseline starts at origin. Character i advances by dx[i]
    // when dx holds it, else by its own advance (no kerning), plus extra. Underline and
    // strike-out of the request are added as rectangles.
    fnt_Outline GetStringOutline(std::u16string_view text, gfx_Point origin,
                                 std::span<const std::int32_t> dx, std::int32_t extra,
                                 fnt_Curves curves) const;

    // Defined with the FreeType code: an opened face file and its tables, and outline figures
    // being built.
    struct File;
    struct Figures;

private:
    fnt_Face(const fnt_LogicalFont& font, std::string family, bool substituted,
             std::shared_ptr<File> file);
    double AdvanceUnits(unsigned glyph) const; // font units, emboldening included
    std::int32_t ScaledAdvance(unsigned glyph) const;
    std::vector<unsigned> GlyphsOf(std::u16string_view text) const; // per UTF-16 unit
    gfx_Transform GlyphTransform(double penX, double baselineY, gfx_Point reference) const;
    void AddGlyph(Figures& figures, unsigned glyph, const gfx_Transform& t) const;
    double FlatteningTolerance() const;

    fnt_LogicalFont m_font;
    std::string m_family;
    bool m_substituted = false;
    // Shared with the process-wide cache of opened files, which may drop it while faces live.
    std::shared_ptr<File> m_file;
    double m_scaleX = 1; // logical units per font unit
    double m_scaleY = 1;
    double m_emboldenUnits = 0; // font units added to stems and advances
    double m_shear = 0;         // x offset per unit of height for simulated italic
    fnt_TextMetrics m_metrics;
};
