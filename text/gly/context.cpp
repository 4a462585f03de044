/*
 * Turns text settings into an ordered list of glyph styles, and walks a string while keeping those
 * styles in step with the characters. Setters only mark the list dirty; advancing, retreating or
 * applying styles rebuilds it first. The iterator owns a character context with its own copy of
 * the settings, so its walk does not disturb the caller's cycles. Each successful SetIndex loads
 * the character and its successor and retreats the styles once.
 */
#include "text/gly/context.h"

#include <new>
#include <numbers>

#include "core/typ/loadstring.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/cutout.h"
#include "text/gly/factory.h"
#include "text/gly/style.h"

namespace {

constexpr std::uint32_t kDefaultFaceStringId = 23500;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kSlant = 17.0 * kDegree; // italic and tilted
constexpr float kBoldFactor = 0.035f;

} // namespace

gly_Context::gly_Context() {
    typ_LoadString(m_fontFace, kDefaultFaceStringId);
}

gly_Context::~gly_Context() = default;

// The source is ignored on purpose: the styles are uniquely owned and derived, so the target drops
// its own and rebuilds from the settings copied beside them.
gly_Context::StyleList& gly_Context::StyleList::operator=(const StyleList&) {
    items.clear();
    dirty = true;
    return *this;
}

gly_Context::StyleList::StyleList(const StyleList&) {}

gly_Context::StyleList::~StyleList() = default;

void gly_Context::SetMultiOutline(std::int16_t count, std::int32_t spacingMode) {
    m_multiOutlineCount = count;
    m_multiOutlineSpacing = spacingMode;
    m_styles.dirty = true;
}

void gly_Context::SetCookieCutterIds(std::vector<std::int32_t> ids) {
    m_cookieCutterIds = std::move(ids);
    m_styles.dirty = true;
}

void gly_Context::AdvanceStyles() {
    BuildStylesIfDirty();
    for (const auto& style : m_styles.items)
        style->Next();
}

void gly_Context::RetreatStyles() {
    BuildStylesIfDirty();
    for (const auto& style : m_styles.items)
        style->Previous();
}

void gly_Context::ApplyStyles(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) {
    BuildStylesIfDirty();
    // Each style works on the path, metrics and stroke width left by the one before, so list order
    // affects the result.
    for (const auto& style : m_styles.items)
        style->Apply(path, metrics, strokeWidth);
}

void gly_Context::BuildStylesIfDirty() {
    if (!m_styles.dirty)
        return;
    try {
        BuildStyles();
        m_styles.dirty = false;
    } catch (const std::bad_alloc&) {
        // Clearing keeps a half-built list from being applied; this use goes on without styles.
        // Other exceptions pass through, with the list still dirty.
        m_styles.items.clear(); // stays dirty: the next use tries again
    }
}

void gly_Context::BuildStyles() {
    m_styles.items.clear();
    // Null styles are left out, so the loops above can call every item untested.
    const auto add = [this](std::unique_ptr<gly_Style> style) {
        if (style)
            m_styles.items.push_back(std::move(style));
    };
    if (m_italic)
        add(std::make_unique<gly_StyleItalic>(-kSlant));
    if (m_cutout)
        add(gly_StyleCutoutFactory::CreateStyle(gly_kCutoutRectangle));
    if (m_horizontalScale != 1.0 && m_verticalScale != 1.0)
        add(std::make_unique<gly_StyleScale>(m_horizontalScale, m_verticalScale));
    if (m_flipHorizontally)
        add(std::make_unique<gly_StyleFlipHorz>());
    if (m_wacky)
        add(std::make_unique<gly_StyleWacky>());
    if (m_tilted)
        add(std::make_unique<gly_StyleRotation>(kSlant));
    if (m_rotationAngle != 0.0)
        add(std::make_unique<gly_StyleRotation>(m_rotationAngle));
    if (m_skewValue != 0.0)
        add(std::make_unique<gly_StyleSkew>(m_skewValue));
    if (!m_cookieCutterIds.empty())
        add(gly_StyleCookieCutterFactory::Instance().CreateStyle(m_cookieCutterIds));
    if (m_staggered)
        add(std::make_unique<gly_StyleStaggered>());
    // Percent becomes a fraction: 25 gives 0.25.
    if (m_extraLetterSpacing != 0)
        add(std::make_unique<gly_StyleExtraSpace>(m_extraLetterSpacing * 0.01f, true));
    if (m_extraLineSpacing != 0)
        add(std::make_unique<gly_StyleExtraLineSpace>(m_extraLineSpacing * 0.01f, true));
    if (m_bold)
        add(std::make_unique<gly_StyleBold>(kBoldFactor));
    // The thickness is in points, so the style also needs the factory's units per inch.
    if (m_outlineThickness != 0.0f)
        add(std::make_unique<gly_StyleOutlineThickness>(
            m_outlineThickness, gly_GlyphFactory::Instance().GetUnitsPerInch()));
    if (m_multiOutlineCount != 0)
        add(std::make_unique<gly_StyleMultiOutlineFx>(m_multiOutlineCount, m_multiOutlineSpacing));
}

gly_CharContextItorSimpleText::gly_CharContextItorSimpleText(const typ_String& text,
                                                             const gly_Context& context)
    : m_text(text), m_charContext(0, context) {
    if (!m_text.empty())
        First();
}

void gly_CharContextItorSimpleText::First() {
    if (!m_text.empty())
        SetIndex(0);
}

void gly_CharContextItorSimpleText::Next() {
    // Moving off the last character changes only the index; the context still holds that
    // character.
    if (m_index + 1 < m_text.size())
        SetIndex(m_index + 1);
    else
        m_index = m_text.size();
}

void gly_CharContextItorSimpleText::Previous() {
    // In a text of three, index 3 (done) steps back to 2, while index 0 goes to 3 and ends the
    // walk.
    if (m_index > 0 && m_index <= m_text.size())
        SetIndex(m_index - 1);
    else
        m_index = m_text.size();
}

void gly_CharContextItorSimpleText::SetIndex(std::size_t index) {
    if (index >= m_text.size())
        return;
    m_index = index;
    m_charContext.SetCharacter(static_cast<std::uint8_t>(m_text[index]));
    // The cycle follows the number of moves, not the index: setting the same index twice steps it
    // twice. A cycle of three at position 0 goes to 2, 1, then 0.
    m_charContext.GetContext().RetreatStyles();
    if (index + 1 < m_text.size())
        m_charContext.SetNextCharacter(static_cast<std::uint8_t>(m_text[index + 1]), true);
    else
        m_charContext.SetNextCharacter(0, false);
}
