/*
 * Turns font requests into realised faces and measures text with them.
 * pub_CreateFontForDescription makes the face; the match cache calls it to compare what it got
 * with the request, and again to read underline metrics. The measuring functions work on whatever
 * font SelectFont put into the pub_MeasuringDC and fail while there is none. IsRealized changes
 * its process-wide map without a lock, so calls to it must not overlap.
 */
#include "text/pub/textmetrics.h"

#include <algorithm>
#include <numbers>
#include <tuple>

#include "platform/fonts/logicalfont.h"
#include "platform/os/codepage.h"

namespace {

// The largest signed 16-bit value, passed as the widest extent when pub_MeasureText asks how many
// characters fit.
constexpr std::int32_t kMaxChunkExtent = 32767;

// IsRealized compares the result with the request's own weight, so a request can match only if it
// carries one of these two values.
std::int32_t WeightClass(std::int32_t weight) {
    return weight <= fnt_kWeightNormal ? fnt_kWeightNormal : fnt_kWeightBold;
}

// White space as the C library classifies it in the "C" locale.
bool IsWhiteSpace(char16_t c) {
    // The second test covers codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
    // return. A no-break space does not count, so no chunk is cut after one.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string Widened(const std::string& text) {
    return os_Cp1252ToUtf16(text);
}

} // namespace

bool pub_FontMatchCache::KeyLess::operator()(const pub_FontDescription& a,
                                             const pub_FontDescription& b) const {
    // The map treats two requests as the same entry when neither sorts before the other, so a
    // field left out here does not separate entries. The tuples refer to temporaries that die with
    // this expression and must not be kept.
    return std::forward_as_tuple(a.GetWeight(), a.IsItalic(), a.GetFaceName()) <
           std::forward_as_tuple(b.GetWeight(), b.IsItalic(), b.GetFaceName());
}

pub_FontMatchCache& pub_FontMatchCache::Instance() {
    static pub_FontMatchCache cache;
    return cache;
}

bool pub_FontMatchCache::IsRealized(const pub_FontDescription& description,
                                    std::uint32_t& mismatch) {
    if (auto found = m_entries.find(description); found != m_entries.end()) {
        mismatch = found->second.mismatch;
        return found->second.realized;
    }
    pub_FontHolder font;
    mismatch = 0;
    if (pub_CreateFontForDescription(description, font) != pub_kFontOk) {
        mismatch = pub_kMismatchFace; // nothing realises the request; no metrics to read
    } else {
        if (Widened(font->GetFamilyName()) != description.GetFaceName())
            mismatch |= pub_kMismatchFace;
        if (WeightClass(font->GetWeight()) != description.GetWeight())
            mismatch |= pub_kMismatchWeight;
        if (font->IsItalic() != description.IsItalic())
            mismatch |= pub_kMismatchItalic;
        if (font->GetTextMetrics().underlined != description.IsUnderline())
            mismatch |= pub_kMismatchUnderline;
    }
    if (m_entries.size() >= kCapacity)
        m_entries.clear();
    m_entries[description] = {mismatch == 0, mismatch};
    return mismatch == 0;
}

int pub_FontMatchCache::GetUnderlineMetrics(const pub_FontDescription& description,
                                            std::int32_t scale, float& position,
                                            float& thickness) const {
    position = 0;
    thickness = 0;
    pub_FontHolder font;
    if (pub_CreateFontForDescription(description, font, scale) != pub_kFontOk)
        return pub_kFontFailed;
    const fnt_OutlineMetrics metrics = font->GetOutlineMetrics();
    // The face gives the underline position as a height above the baseline, so a line under the
    // text is negative there: -150 is answered as 150.
    position = static_cast<float>(-metrics.underscorePosition);
    thickness = static_cast<float>(metrics.underscoreSize);
    return pub_kFontOk;
}

int pub_CreateFontForDescription(const pub_FontDescription& description, pub_FontHolder& holder,
                                 std::int32_t unitsPerInch) {
    fnt_LogicalFont font;
    // Negative asks for the em height rather than the cell height. The division drops the
    // fraction: 10 points at 600 units per inch give 6000 / 72 = 83, so -83.
    font.height = -(description.GetSize() * unitsPerInch / 72);
    font.weight = description.GetWeight();
    font.italic = description.IsItalic();
    font.charSet = fnt_kDefaultCharset;
    font.outPrecision = fnt_kOutTtOnlyPrecis;
    font.quality = fnt_kProofQuality;
    font.pitchAndFamily = fnt_kDefaultPitch;
    // The cut comes after the conversion, so the limit counts code page bytes and not UTF-16
    // units.
    font.faceName = os_Utf16ToCp1252(description.GetFaceName()).substr(0, fnt_kMaxFaceName);
    holder = fnt_Face::Create(font);
    return holder ? pub_kFontOk : pub_kFontFailed;
}

pub_FontHolder pub_MeasuringDC::SelectFont(pub_FontHolder font) {
    std::swap(font, m_font);
    return font;
}

std::unique_ptr<pub_MeasuringDC> pub_MakeMeasuringDC(std::int32_t scale) {
    return std::make_unique<pub_MeasuringDC>(scale);
}

bool pub_MeasureText(const pub_MeasuringDC& dc, std::int32_t mask, std::int32_t spacing,
                     std::u16string_view text, pub_Measurement& out) {
    out = {};
    const fnt_Face* face = dc.GetFont().get();
    if (!face)
        return false;
    const fnt_Kerning kerning = face->HasKerning() && (mask & pub_kPlacementKerning) != 0
                                    ? fnt_Kerning::On
                                    : fnt_Kerning::Off;
    const std::size_t n = text.size();
    out.shaped = std::u16string(text);
    out.advances.assign(n, 0);
    out.carets.assign(n, 0);
    out.count = n;
    std::size_t i = 0;
    while (i < n) {
        const std::u16string_view rest = text.substr(i);
        fnt_Placement placement = face->GetCharacterPlacement(rest, kerning, kMaxChunkExtent);
        std::size_t fit = placement.Fit();
        if (fit == 0) {
            // Nothing fits: the first character is a chunk of its own, as it is drawn.
            placement = face->GetCharacterPlacement(rest.substr(0, 1), kerning);
            fit = 1;
        } else if (i + fit < n) {
            // Looks back from the last fitting character for white space. If 4 characters of "ab
            // cd" fit, the space at 2 cuts the chunk to 3, and "cd" is placed again as the start
            // of the next one. Without white space the chunk keeps its full fit.
            for (std::size_t k = i + fit; k-- > i;) {
                if (IsWhiteSpace(text[k])) {
                    fit = k - i + 1;
                    break;
                }
            }
        }
        for (std::size_t j = i; j < i + fit; ++j) {
            out.advances[j] = placement.advances[j - i];
            // Placement carets count from the chunk's start, so the width of the earlier chunks is
            // added, which is why the width may grow only after this loop. With width 100, spacing
            // 5 and a caret of 10 for the second character, the result is 115.
            out.carets[j] = placement.carets[j - i] + static_cast<std::int32_t>(j - i) * spacing +
                            out.extent.width;
        }
        for (std::size_t j = i; j < i + fit; ++j)
            out.extent.width += out.advances[j];
        out.extent.width += static_cast<std::int32_t>(fit) * spacing;
        out.extent.height = std::max(out.extent.height, placement.height);
        i += fit;
    }
    return true;
}

int pub_GetFontVerticalMetrics(const pub_MeasuringDC& dc, std::int32_t& ascent,
                               std::int32_t& descent, std::int32_t& lineGap, float& slope) {
    const fnt_Face* face = dc.GetFont().get();
    if (!face)
        return pub_kFontFailed;
    const fnt_OutlineMetrics m = face->GetOutlineMetrics();
    // The first pair with a nonzero member wins; 1000 and 300 stand in when both pairs are zero.
    if (m.ascent != 0 || m.descent != 0) {
        ascent = m.ascent;
        descent = -m.descent;
    } else if (m.macAscent != 0 || m.macDescent != 0) {
        ascent = m.macAscent;
        descent = -m.macDescent;
    } else {
        ascent = 1000;
        descent = 300;
    }
    lineGap = std::max(m.lineGap, 0);
    // A face that stores its descent as a positive number comes out negative after the sign change
    // above; an underline below the baseline confirms that positions run upwards, and the descent
    // is turned back.
    if (descent < 0 && m.underscorePosition < 0)
        descent = -descent;
    // The angle is in tenths of a degree, counter-clockwise: -120, a lean of 12 degrees to the
    // right, gives about 0.209 radians.
    slope = m.charSlopeRun == 0
                ? 0.0f
                : static_cast<float>(m.italicAngle * (-1.0f / 1800.0f) * std::numbers::pi_v<float>);
    return pub_kFontOk;
}
