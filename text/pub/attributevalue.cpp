/*
 * Keeps one text attribute as an id, the kind that id implies, a variant holding the value, an
 * empty flag and the status of the last operation. The typed setters run through Store and the
 * typed getters through Load, which check the requested type against the kind and record a
 * mismatch or a memory shortage in the status. The two Apply methods pass a held value on to
 * render or layout attributes. The set functions at the end say which ids belong together and
 * build lists of empty attributes in that order.
 */
#include "text/pub/attributevalue.h"

#include <algorithm>
#include <new>

#include "text/pub/layoutattributes.h"
#include "text/pub/renderattributes.h"

namespace {

struct IdKind {
    pub_AttributeId id;
    pub_AttributeKind kind;
};

// The one place that ties an id to its kind. An id without a row gets kind None, and Store then
// refuses values for it.
constexpr IdKind kIdKinds[] = {
    {pub_AttributeId::AllCaps, pub_AttributeKind::TriState},
    {pub_AttributeId::BackColor, pub_AttributeKind::Color},
    {pub_AttributeId::Bold, pub_AttributeKind::TriState},
    {pub_AttributeId::Emboss, pub_AttributeKind::TriState},
    {pub_AttributeId::Engrave, pub_AttributeKind::TriState},
    {pub_AttributeId::ForeColor, pub_AttributeKind::Color},
    {pub_AttributeId::FontName, pub_AttributeKind::String},
    {pub_AttributeId::FontSize, pub_AttributeKind::Float},
    {pub_AttributeId::Hidden, pub_AttributeKind::TriState},
    {pub_AttributeId::Italic, pub_AttributeKind::TriState},
    {pub_AttributeId::Kerning, pub_AttributeKind::Float},
    {pub_AttributeId::LanguageID, pub_AttributeKind::Language},
    {pub_AttributeId::Outline, pub_AttributeKind::TriState},
    {pub_AttributeId::Position, pub_AttributeKind::Float},
    {pub_AttributeId::Protected, pub_AttributeKind::TriState},
    {pub_AttributeId::Shadow, pub_AttributeKind::TriState},
    {pub_AttributeId::SmallCaps, pub_AttributeKind::TriState},
    {pub_AttributeId::Spacing, pub_AttributeKind::Float},
    {pub_AttributeId::StrikeThrough, pub_AttributeKind::TriState},
    {pub_AttributeId::Subscript, pub_AttributeKind::TriState},
    {pub_AttributeId::Superscript, pub_AttributeKind::TriState},
    {pub_AttributeId::Underline, pub_AttributeKind::Integer},
    {pub_AttributeId::Weight, pub_AttributeKind::Integer},
    {pub_AttributeId::Alignment, pub_AttributeKind::Integer},
    {pub_AttributeId::Hyphenation, pub_AttributeKind::TriState},
    {pub_AttributeId::KeepTogether, pub_AttributeKind::TriState},
    {pub_AttributeId::KeepWithNext, pub_AttributeKind::TriState},
    {pub_AttributeId::Indents, pub_AttributeKind::Indents},
    {pub_AttributeId::LineNumbering, pub_AttributeKind::TriState},
    {pub_AttributeId::LineSpacing, pub_AttributeKind::LineSpacing},
    {pub_AttributeId::ListAlignment, pub_AttributeKind::Integer},
    {pub_AttributeId::ListLevelIndex, pub_AttributeKind::Integer},
    {pub_AttributeId::ListStart, pub_AttributeKind::Integer},
    {pub_AttributeId::ListTab, pub_AttributeKind::Float},
    {pub_AttributeId::ListType, pub_AttributeKind::ListType},
    {pub_AttributeId::PageBreakBefore, pub_AttributeKind::TriState},
    {pub_AttributeId::SpaceAfter, pub_AttributeKind::Float},
    {pub_AttributeId::SpaceBefore, pub_AttributeKind::Float},
    {pub_AttributeId::Tabs, pub_AttributeKind::Tabs},
    {pub_AttributeId::TabRepeat, pub_AttributeKind::TabStop},
    {pub_AttributeId::LeftMargin, pub_AttributeKind::Float},
    {pub_AttributeId::RightMargin, pub_AttributeKind::Float},
    {pub_AttributeId::TopMargin, pub_AttributeKind::Float},
    {pub_AttributeId::BottomMargin, pub_AttributeKind::Float},
    {pub_AttributeId::FrameLineSpacing, pub_AttributeKind::LineSpacing},
    {pub_AttributeId::FrameBackground, pub_AttributeKind::Color},
    {pub_AttributeId::VerticalAlignment, pub_AttributeKind::Integer},
    {pub_AttributeId::FrameAlignment, pub_AttributeKind::Integer},
    {pub_AttributeId::Selected, pub_AttributeKind::TriState},
};

using Id = pub_AttributeId;

// Order matters in these sets: IndexInSet returns a position here, and pub_MakeAttributeSet builds
// its list in the same order, so Italic is entry 2 of both.
constexpr Id kRenderSet[] = {Id::Bold,     Id::Weight,    Id::Italic,          Id::FontSize,
                             Id::FontName, Id::Underline, Id::BackColor,       Id::ForeColor,
                             Id::Spacing,  Id::Kerning,   Id::FrameBackground, Id::Selected};
constexpr Id kLayoutSet[] = {Id::Indents,       Id::Alignment,        Id::LineSpacing,
                             Id::LeftMargin,    Id::RightMargin,      Id::TopMargin,
                             Id::BottomMargin,  Id::FrameLineSpacing, Id::VerticalAlignment,
                             Id::FrameAlignment};
// The same ids in the same order as the first ten of kRenderSet, so a character index is valid
// there too; kParagraphSet likewise matches the first three of kLayoutSet.
constexpr Id kCharacterSet[] = {Id::Bold,     Id::Weight,    Id::Italic,    Id::FontSize,
                                Id::FontName, Id::Underline, Id::BackColor, Id::ForeColor,
                                Id::Spacing,  Id::Kerning};
constexpr Id kParagraphSet[] = {Id::Indents, Id::Alignment, Id::LineSpacing};

// Kinds that the short, long and colour accessors share one stored type for.
bool IsShortKind(pub_AttributeKind kind) {
    // Both are held as std::int16_t, which lets SetShort and GetShort work on a tri-state such as
    // Bold.
    return kind == pub_AttributeKind::TriState || kind == pub_AttributeKind::Short;
}

} // namespace

// m_status is left out, since it describes calls made on the other object. Copying a string or
// vector can run out of memory, and unlike the assignment this lets the exception out.
pub_AttributeValue::pub_AttributeValue(const pub_AttributeValue& other)
    : m_id(other.m_id), m_kind(other.m_kind), m_empty(other.m_empty), m_value(other.m_value) {}

pub_AttributeValue& pub_AttributeValue::operator=(const pub_AttributeValue& other) {
    // Without this, Clear would wipe the source before it is copied.
    if (this == &other)
        return *this;
    Clear();
    try {
        m_value = other.m_value;
    } catch (const std::bad_alloc&) {
        m_status = pub_StatusOutOfMemory;
        return *this; // stays cleared rather than half copied
    }
    // Set only once the value is in place, so id and kind never describe a value that failed to
    // copy.
    m_id = other.m_id;
    m_kind = other.m_kind;
    m_empty = other.m_empty;
    return *this;
}

pub_AttributeKind pub_AttributeValue::KindOfId(pub_AttributeId id) {
    const auto found = std::ranges::find(kIdKinds, id, &IdKind::id);
    return found == std::end(kIdKinds) ? pub_AttributeKind::None : found->kind;
}

bool pub_AttributeValue::HasValue() const {
    return !m_empty && m_id != pub_AttributeId::None && m_kind != pub_AttributeKind::None;
}

void pub_AttributeValue::Clear() {
    m_value = std::monostate();
    m_id = pub_AttributeId::None;
    m_kind = pub_AttributeKind::None;
    m_empty = true;
    m_status = pub_StatusOk;
}

// Unlike Clear, keeps id and kind, so an entry of an attribute set still knows which attribute it
// stands for.
void pub_AttributeValue::ClearValue() {
    m_value = std::monostate();
    m_empty = true;
    m_status = pub_StatusOk;
}

// Leaves the attribute typed but without a value; for Bold, the kind becomes TriState and HasValue
// is false.
void pub_AttributeValue::MakeEmpty(pub_AttributeId id) {
    Clear();
    m_id = id;
    m_kind = KindOfId(id);
}

// The status takes no part. Two attributes without a value are equal when id and kind agree,
// whatever was once stored.
bool pub_AttributeValue::Equals(const pub_AttributeValue& other) const {
    if (this == &other)
        return true;
    if (m_id != other.m_id || m_kind != other.m_kind || HasValue() != other.HasValue())
        return false;
    if (!HasValue())
        return true;
    // Relies on the numeric order of pub_AttributeKind: a kind placed after TabStop makes two
    // separate attributes with values unequal, whatever they hold.
    if (static_cast<std::int32_t>(m_kind) > static_cast<std::int32_t>(pub_AttributeKind::TabStop))
        return false;
    return m_value == other.m_value;
}

// index is written only when the id is in the set; FontSize in the Character set gives 3.
bool pub_AttributeValue::IndexInSet(pub_AttributeSetType set, std::int32_t& index) const {
    const auto ids = pub_AttributeSetIds(set);
    const auto found = std::ranges::find(ids, m_id);
    if (found == ids.end())
        return false;
    index = static_cast<std::int32_t>(found - ids.begin());
    return true;
}

// Checks the id before touching the value, so a wrong id leaves the old value, id and kind as they
// were and only sets the status. The attribute's former id is not checked: storing Italic in an
// attribute that held Bold turns it into an Italic one. Running out of memory drops the old value
// but keeps the old id and kind.
template <class T>
bool pub_AttributeValue::Store(pub_AttributeId id, pub_AttributeKind kind, const T& value) {
    const pub_AttributeKind idKind = KindOfId(id);
    // A short also fits an id of kind TriState: SetShort with Bold passes, while with FontSize, a
    // Float, it is refused.
    const bool fits = idKind == kind || (kind == pub_AttributeKind::Short && IsShortKind(idKind));
    if (!fits) {
        m_status = pub_StatusWrongId;
        return false;
    }
    try {
        if (auto* held = std::get_if<T>(&m_value))
            *held = value; // assigned in place once allocated
        else
            m_value = value;
    } catch (const std::bad_alloc&) {
        // A vector assignment that fails midway may leave mixed contents, so the value is dropped
        // rather than kept.
        m_value = std::monostate();
        m_empty = true;
        m_status = pub_StatusOutOfMemory;
        return false;
    }
    m_id = id;
    // The table's kind, not the accessor's: Bold set through SetShort stays TriState, which
    // GetTriState asks for.
    m_kind = idKind;
    m_empty = false;
    m_status = pub_StatusOk;
    return true;
}

// Reads without converting: id and kind must both match, and on a mismatch out is untouched. Not
// const because the outcome, success too, is recorded in m_status.
template <class T>
bool pub_AttributeValue::Load(pub_AttributeId id, pub_AttributeKind kind, T& out) {
    const bool fits = m_kind == kind || (kind == pub_AttributeKind::Short && IsShortKind(m_kind));
    if (m_id != id || !fits) {
        m_status = pub_StatusWrongId;
        return false;
    }
    try {
        const T* held = std::get_if<T>(&m_value);
        // An attribute with the right id but no value still succeeds and gives a default, such as
        // 0 or an empty string; HasValue tells the two apart.
        out = held ? *held : T{};
    } catch (const std::bad_alloc&) {
        m_status = pub_StatusOutOfMemory;
        return false;
    }
    m_status = pub_StatusOk;
    return true;
}

bool pub_AttributeValue::SetShort(pub_AttributeId id, std::int16_t value) {
    return Store(id, pub_AttributeKind::Short, value);
}
bool pub_AttributeValue::SetLong(pub_AttributeId id, std::int32_t value) {
    return Store(id, pub_AttributeKind::Integer, value);
}
bool pub_AttributeValue::SetColor(pub_AttributeId id, const typ_RGBA& value) {
    // Held as the same std::int32_t an Integer uses; the kind keeps them apart, so GetLong on
    // ForeColor fails with pub_StatusWrongId.
    return Store(id, pub_AttributeKind::Color, static_cast<std::int32_t>(value.ToPacked()));
}
bool pub_AttributeValue::SetFloat(pub_AttributeId id, float value) {
    return Store(id, pub_AttributeKind::Float, value);
}
bool pub_AttributeValue::SetDouble(pub_AttributeId id, double value) {
    return Store(id, pub_AttributeKind::Double, value);
}
bool pub_AttributeValue::SetString(pub_AttributeId id, const std::u16string& value) {
    return Store(id, pub_AttributeKind::String, value);
}
bool pub_AttributeValue::SetIndents(pub_AttributeId id, const pub_Indents& value) {
    return Store(id, pub_AttributeKind::Indents, value);
}
bool pub_AttributeValue::SetLanguage(pub_AttributeId id, const pub_Language& value) {
    return Store(id, pub_AttributeKind::Language, value);
}
bool pub_AttributeValue::SetLineSpacing(pub_AttributeId id, const pub_LineSpacing& value) {
    return Store(id, pub_AttributeKind::LineSpacing, value);
}
bool pub_AttributeValue::SetListType(pub_AttributeId id, const pub_ListType& value) {
    return Store(id, pub_AttributeKind::ListType, value);
}
bool pub_AttributeValue::SetTabs(pub_AttributeId id, const std::vector<pub_TabStop>& value) {
    return Store(id, pub_AttributeKind::Tabs, value);
}
bool pub_AttributeValue::SetTabStop(pub_AttributeId id, const pub_TabStop& value) {
    return Store(id, pub_AttributeKind::TabStop, value);
}

bool pub_AttributeValue::GetShort(pub_AttributeId id, std::int16_t& out) {
    return Load(id, pub_AttributeKind::Short, out);
}
bool pub_AttributeValue::GetLong(pub_AttributeId id, std::int32_t& out) {
    return Load(id, pub_AttributeKind::Integer, out);
}
bool pub_AttributeValue::GetColor(pub_AttributeId id, typ_RGBA& out) {
    std::int32_t packed = 0;
    if (!Load(id, pub_AttributeKind::Color, packed))
        return false;
    out = typ_RGBA::FromPacked(static_cast<std::uint32_t>(packed));
    return true;
}
bool pub_AttributeValue::GetFloat(pub_AttributeId id, float& out) {
    return Load(id, pub_AttributeKind::Float, out);
}
bool pub_AttributeValue::GetDouble(pub_AttributeId id, double& out) {
    return Load(id, pub_AttributeKind::Double, out);
}
bool pub_AttributeValue::GetString(pub_AttributeId id, std::u16string& out) {
    return Load(id, pub_AttributeKind::String, out);
}
bool pub_AttributeValue::GetIndents(pub_AttributeId id, pub_Indents& out) {
    return Load(id, pub_AttributeKind::Indents, out);
}
bool pub_AttributeValue::GetLanguage(pub_AttributeId id, pub_Language& out) {
    return Load(id, pub_AttributeKind::Language, out);
}
bool pub_AttributeValue::GetLineSpacing(pub_AttributeId id, pub_LineSpacing& out) {
    return Load(id, pub_AttributeKind::LineSpacing, out);
}
bool pub_AttributeValue::GetListType(pub_AttributeId id, pub_ListType& out) {
    return Load(id, pub_AttributeKind::ListType, out);
}
bool pub_AttributeValue::GetTabs(pub_AttributeId id, std::vector<pub_TabStop>& out) {
    return Load(id, pub_AttributeKind::Tabs, out);
}
bool pub_AttributeValue::GetTabStop(pub_AttributeId id, pub_TabStop& out) {
    return Load(id, pub_AttributeKind::TabStop, out);
}

// Needs no id from the caller: the kind is checked here and the attribute's own id is passed on,
// so Load can't fail on the id.
bool pub_AttributeValue::GetTriState(std::int16_t& out) {
    if (m_kind != pub_AttributeKind::TriState) {
        m_status = pub_StatusWrongId;
        return false;
    }
    return Load(m_id, pub_AttributeKind::TriState, out);
}

// True means the id is one handled here, not that something changed; false means no value or an id
// that belongs elsewhere, such as LeftMargin.
bool pub_AttributeValue::ApplyToRenderAttributes(pub_RenderAttributes& attributes) const {
    // Comes before the HasValue test because here a missing value has a meaning: it deselects. The
    // stored number is not looked at.
    if (m_id == Id::Selected) {
        attributes.SetSelected(HasValue());
        return true;
    }
    if (!HasValue())
        return false;
    const auto shortValue = [&] {
        const auto* held = std::get_if<std::int16_t>(&m_value);
        return held ? *held : std::int16_t{0};
    };
    const auto longValue = [&] {
        const auto* held = std::get_if<std::int32_t>(&m_value);
        return held ? *held : 0;
    };
    const auto floatValue = [&] {
        const auto* held = std::get_if<float>(&m_value);
        return held ? *held : 0.0f;
    };
    const auto color = [&] {
        return typ_RGBA::FromPacked(static_cast<std::uint32_t>(longValue()));
    };
    switch (m_id) {
    case Id::FontName: {
        const auto* name = std::get_if<std::u16string>(&m_value);
        attributes.SetFontName(name ? *name : std::u16string());
        return true;
    }
    case Id::FontSize:
        // The fraction is cut off: 10.5 becomes 10.
        attributes.SetSize(static_cast<std::int32_t>(floatValue()));
        return true;
    case Id::ForeColor:
        attributes.SetForeColour(color());
        return true;
    case Id::BackColor:
        attributes.SetBackColour(color());
        return true;
    case Id::FrameBackground:
        attributes.SetFrameBackground(color());
        return true;
    case Id::Bold:
    case Id::Italic: {
        const std::int16_t tri = shortValue();
        if (tri != pub_TriOn && tri != pub_TriOff)
            return true; // undetermined: nothing to hand on
        if (m_id == Id::Bold)
            attributes.SetBold(tri == pub_TriOn);
        else
            attributes.SetItalic(tri == pub_TriOn);
        return true;
    }
    case Id::Weight:
        attributes.SetBold(longValue() == 1); // weight 700
        return true;
    case Id::Underline:
        attributes.SetUnderline(longValue() == 4); // single
        return true;
    case Id::Kerning:
        // Reduced to a switch: the amount is lost, and negative values turn it on as well.
        attributes.SetKerning(floatValue() != 0.0f);
        return true;
    case Id::Spacing:
        // Truncates toward zero, so a spacing between -1 and 1 becomes 0.
        attributes.SetSpacing(static_cast<std::int32_t>(floatValue()));
        return true;
    default:
        return false;
    }
}

// Returns by the same rule as the render version, but with no exception for missing values:
// without one, attributes stays untouched.
bool pub_AttributeValue::ApplyToLayoutAttributes(pub_LayoutAttributes& attributes) const {
    if (!HasValue())
        return false;
    const auto floatValue = [&] {
        const auto* held = std::get_if<float>(&m_value);
        return held ? *held : 0.0f;
    };
    const auto longValue = [&] {
        const auto* held = std::get_if<std::int32_t>(&m_value);
        return held ? *held : 0;
    };
    switch (m_id) {
    // The frame's spacing and the paragraph's share one setter, as the two alignments do below, so
    // the call doesn't tell attributes which of them it was given.
    case Id::LineSpacing:
    case Id::FrameLineSpacing: {
        const auto* held = std::get_if<pub_LineSpacing>(&m_value);
        attributes.SetLineSpacing(held ? *held : pub_LineSpacing());
        return true;
    }
    case Id::LeftMargin:
        attributes.SetLeftMargin(floatValue());
        return true;
    case Id::RightMargin:
        attributes.SetRightMargin(floatValue());
        return true;
    case Id::TopMargin:
        attributes.SetTopMargin(floatValue());
        return true;
    case Id::BottomMargin:
        attributes.SetBottomMargin(floatValue());
        return true;
    case Id::Indents: {
        const auto* held = std::get_if<pub_Indents>(&m_value);
        attributes.SetIndents(held ? *held : pub_Indents());
        return true;
    }
    case Id::Alignment:
    case Id::FrameAlignment:
        attributes.SetAlignment(longValue());
        return true;
    case Id::VerticalAlignment:
        attributes.SetVerticalAlignment(longValue());
        return true;
    case Id::Tabs: {
        const auto* held = std::get_if<std::vector<pub_TabStop>>(&m_value);
        attributes.SetTabs(held ? *held : std::vector<pub_TabStop>());
        return true;
    }
    case Id::TabRepeat: {
        const auto* held = std::get_if<pub_TabStop>(&m_value);
        attributes.SetTabRepeat(held ? *held : pub_TabStop());
        return true;
    }
    default:
        return false;
    }
}

// The spans point into constant arrays of static lifetime, so callers may keep them.
std::span<const pub_AttributeId> pub_AttributeSetIds(pub_AttributeSetType set) {
    switch (set) {
    case pub_AttributeSetType::Render:
        return kRenderSet;
    case pub_AttributeSetType::Layout:
        return kLayoutSet;
    case pub_AttributeSetType::Character:
        return kCharacterSet;
    case pub_AttributeSetType::Paragraph:
        return kParagraphSet;
    }
    // Reached only by a number outside the enumerators above; the empty span then makes IndexInSet
    // return false and pub_MakeAttributeSet build an empty list.
    return {};
}

// Replaces the list's contents with one valueless attribute per id, in set order: Paragraph gives
// Indents, Alignment, LineSpacing. The old entries are gone even when it fails.
bool pub_MakeAttributeSet(pub_AttributeSetType set, pub_AttributeList& list) {
    list.clear();
    try {
        const auto ids = pub_AttributeSetIds(set);
        // Asking for the room up front means a shortage shows before an entry is added, and the
        // entries need not move while the list grows.
        list.reserve(ids.size());
        for (const pub_AttributeId id : ids)
            list.emplace_back().MakeEmpty(id);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
