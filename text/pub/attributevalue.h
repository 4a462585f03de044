// The tagged formatting values of the text engine: an attribute id, the kind of value the id
// carries, and the value itself, plus lists of them and the fixed sets that consumers ask for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/typ/rgba.h"

class pub_LayoutAttributes;
class pub_RenderAttributes;

// Character attributes are 1 to 23, paragraph attributes 100 to 116, frame attributes 200 to 207;
// 300 marks selected text for drawing.
enum class pub_AttributeId : std::int32_t {
    None = 0,
    AllCaps = 1,
    BackColor = 2,
    Bold = 3,
    Emboss = 4,
    Engrave = 5,
    ForeColor = 6,
    FontName = 7,
    FontSize = 8,
    Hidden = 9,
    Italic = 10,
    Kerning = 11,
    LanguageID = 12,
    Outline = 13,
    Position = 14,
    Protected = 15,
    Shadow = 16,
    SmallCaps = 17,
    Spacing = 18,
    StrikeThrough = 19,
    Subscript = 20,
    Superscript = 21,
    Underline = 22,
    Weight = 23,
    Alignment = 100,
    Hyphenation = 101,
    KeepTogether = 102,
    KeepWithNext = 103,
    Indents = 104,
    LineNumbering = 105,
    LineSpacing = 106,
    ListAlignment = 107,
    ListLevelIndex = 108,
    ListStart = 109,
    ListTab = 110,
    ListType = 111,
    PageBreakBefore = 112,
    SpaceAfter = 113,
    SpaceBefore = 114,
    Tabs = 115,
    TabRepeat = 116,
    LeftMargin = 200,
    RightMargin = 201,
    TopMargin = 202,
    BottomMargin = 203,
    FrameLineSpacing = 204,
    FrameBackground = 205,
    VerticalAlignment = 206,
    FrameAlignment = 207,
    Selected = 300,
};

enum class pub_AttributeKind : std::int32_t {
    None = 0,
    TriState = 1, // 1 on, 2 off, 0 undetermined, in a short
    Color = 2,    // red, green, blue, alpha from the lowest byte up
    Double = 3,
    Float = 4,
    Indents = 5,
    Language = 7,
    LineSpacing = 8,
    ListType = 9,
    Integer = 10, // enumerations and integers
    Short = 11,
    String = 12, // UTF-16
    Tabs = 13,
    TabStop = 14,
};

// Status of the last typed access.
constexpr std::int32_t pub_StatusOk = 0;
constexpr std::int32_t pub_StatusWrongId = 3; // the id or kind does not match the accessor
constexpr std::int32_t pub_StatusOutOfMemory = 4;

// Tri-state values.
constexpr std::int16_t pub_TriUndetermined = 0;
constexpr std::int16_t pub_TriOn = 1;
constexpr std::int16_t pub_TriOff = 2;

struct pub_Indents {
    float firstLine = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    friend bool operator==(const pub_Indents&, const pub_Indents&) = default;
};

struct pub_Language {
    std::int32_t language = 0; // low 16 bits of a locale identifier
    std::int32_t sort = 0;     // high 16 bits
    friend bool operator==(const pub_Language&, const pub_Language&) = default;
};

// rule: 1 one and a half lines, 2 at least, 3 double, 4 exactly, 5 multiple, 6 single.
struct pub_LineSpacing {
    std::int32_t rule = 0;
    float spacing = 0.0f;
    friend bool operator==(const pub_LineSpacing&, const pub_LineSpacing&) = default;
};

// style: 1 none, 2 bullet, 3 arabic, 4 and 5 lower and upper letters, 6 and 7 lower and upper
// roman, 8 sequence; punctuation: 1 none, 2 parentheses, 3 period, 4 plain.
struct pub_ListType {
    std::int32_t style = 0;
    std::int32_t punctuation = 0;
    friend bool operator==(const pub_ListType&, const pub_ListType&) = default;
};

// alignment: 1 left, 2 centre, 3 right, 4 decimal, 5 bar; leader: 1 spaces, 2 dashes, 3 lines,
// 4 dots; 0 undetermined in both.
struct pub_TabStop {
    float position = 0.0f;
    std::int32_t alignment = 0;
    std::int32_t leader = 0;
    friend bool operator==(const pub_TabStop&, const pub_TabStop&) = default;
};

enum class pub_AttributeSetType : std::int32_t {
    Render = 1,
    Layout = 2,
    Character = 3,
    Paragraph = 4,
};

// One attribute value. It owns its payload; copies are deep. Accessors never throw: they answer
// false and leave a status (3 wrong id or kind, 4 out of memory).
class pub_AttributeValue {
public:
    pub_AttributeValue() = default;
    pub_AttributeValue(const pub_AttributeValue& other);
    pub_AttributeValue& operator=(const pub_AttributeValue& other);
    ~pub_AttributeValue() = default;

    // 0 for an id that is no attribute.
    static pub_AttributeKind KindOfId(pub_AttributeId id);

    pub_AttributeId GetId() const { return m_id; }
    pub_AttributeKind GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_empty; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }
    // Not empty, with an id and a kind.
    bool HasValue() const;

    // Back to a fresh value: no id, no kind, empty.
    void Clear();
    // Keeps id and kind; the value becomes empty (undetermined).
    void ClearValue();
    // An empty value of id: what a consumer fills in.
    void MakeEmpty(pub_AttributeId id);

    bool Equals(const pub_AttributeValue& other) const;
    // Position of the id in the order of set.
    bool IndexInSet(pub_AttributeSetType set, std::int32_t& index) const;

    // Hands a character attribute to the renderer's attributes; true when the id is one they
    // take (Selected also without a value).
    bool ApplyToRenderAttributes(pub_RenderAttributes& attributes) const;
    // Hands a paragraph or frame attribute with a value to the layout's attributes.
    bool ApplyToLayoutAttributes(pub_LayoutAttributes& attributes) const;

    // Typed access by kind. A setter fails with status 3 when id's kind is not the setter's;
    // a getter when the value's id differs from id or its kind is not the getter's. A getter
    // of a value without a payload yields zero, an empty string or an empty list.
    bool SetShort(pub_AttributeId id, std::int16_t value); // tri-states and shorts
    bool SetLong(pub_AttributeId id, std::int32_t value);  // integers and enumerations
    bool SetColor(pub_AttributeId id, const typ_RGBA& value);
    bool SetFloat(pub_AttributeId id, float value);
    bool SetDouble(pub_AttributeId id, double value);
    bool SetString(pub_AttributeId id, const std::u16string& value);
    bool SetIndents(pub_AttributeId id, const pub_Indents& value);
    bool SetLanguage(pub_AttributeId id, const pub_Language& value);
    bool SetLineSpacing(pub_AttributeId id, const pub_LineSpacing& value);
    bool SetListType(pub_AttributeId id, const pub_ListType& value);
    bool SetTabs(pub_AttributeId id, const std::vector<pub_TabStop>& value);
    bool SetTabStop(pub_AttributeId id, const pub_TabStop& value);

    bool GetShort(pub_AttributeId id, std::int16_t& out);
    bool GetLong(pub_AttributeId id, std::int32_t& out);
    bool GetColor(pub_AttributeId id, typ_RGBA& out);
    bool GetFloat(pub_AttributeId id, float& out);
    bool GetDouble(pub_AttributeId id, double& out);
    bool GetString(pub_AttributeId id, std::u16string& out);
    bool GetIndents(pub_AttributeId id, pub_Indents& out);
    bool GetLanguage(pub_AttributeId id, pub_Language& out);
    bool GetLineSpacing(pub_AttributeId id, pub_LineSpacing& out);
    bool GetListType(pub_AttributeId id, pub_ListType& out);
    bool GetTabs(pub_AttributeId id, std::vector<pub_TabStop>& out);
    bool GetTabStop(pub_AttributeId id, pub_TabStop& out);
    // The tri-state of any attribute of kind 1.
    bool GetTriState(std::int16_t& out);

    // One setter per attribute (none for FrameAlignment).
    bool SetAllCaps(std::int16_t value) { return SetShort(pub_AttributeId::AllCaps, value); }
    bool SetBackColor(const typ_RGBA& value) { return SetColor(pub_AttributeId::BackColor, value); }
    bool SetBold(std::int16_t value) { return SetShort(pub_AttributeId::Bold, value); }
    bool SetEmboss(std::int16_t value) { return SetShort(pub_AttributeId::Emboss, value); }
    bool SetEngrave(std::int16_t value) { return SetShort(pub_AttributeId::Engrave, value); }
    bool SetForeColor(const typ_RGBA& value) { return SetColor(pub_AttributeId::ForeColor, value); }
    bool SetFontName(const std::u16string& value) {
        return SetString(pub_AttributeId::FontName, value);
    }
    bool SetFontSize(float value) { return SetFloat(pub_AttributeId::FontSize, value); }
    bool SetHidden(std::int16_t value) { return SetShort(pub_AttributeId::Hidden, value); }
    bool SetItalic(std::int16_t value) { return SetShort(pub_AttributeId::Italic, value); }
    bool SetKerning(float value) { return SetFloat(pub_AttributeId::Kerning, value); }
    bool SetLanguageID(const pub_Language& value) {
        return SetLanguage(pub_AttributeId::LanguageID, value);
    }
    bool SetOutline(std::int16_t value) { return SetShort(pub_AttributeId::Outline, value); }
    bool SetPosition(float value) { return SetFloat(pub_AttributeId::Position, value); }
    bool SetProtected(std::int16_t value) { return SetShort(pub_AttributeId::Protected, value); }
    bool SetShadow(std::int16_t value) { return SetShort(pub_AttributeId::Shadow, value); }
    bool SetSmallCaps(std::int16_t value) { return SetShort(pub_AttributeId::SmallCaps, value); }
    bool SetSpacing(float value) { return SetFloat(pub_AttributeId::Spacing, value); }
    bool SetStrikeThrough(std::int16_t value) {
        return SetShort(pub_AttributeId::StrikeThrough, value);
    }
    bool SetSubscript(std::int16_t value) { return SetShort(pub_AttributeId::Subscript, value); }
    bool SetSuperscript(std::int16_t value) {
        return SetShort(pub_AttributeId::Superscript, value);
    }
    bool SetUnderline(std::int32_t value) { return SetLong(pub_AttributeId::Underline, value); }
    bool SetWeight(std::int32_t value) { return SetLong(pub_AttributeId::Weight, value); }
    bool SetAlignment(std::int32_t value) { return SetLong(pub_AttributeId::Alignment, value); }
    bool SetHyphenation(std::int16_t value) {
        return SetShort(pub_AttributeId::Hyphenation, value);
    }
    bool SetKeepTogether(std::int16_t value) {
        return SetShort(pub_AttributeId::KeepTogether, value);
    }
    bool SetKeepWithNext(std::int16_t value) {
        return SetShort(pub_AttributeId::KeepWithNext, value);
    }
    bool SetIndents(const pub_Indents& value) {
        return SetIndents(pub_AttributeId::Indents, value);
    }
    bool SetLineNumbering(std::int16_t value) {
        return SetShort(pub_AttributeId::LineNumbering, value);
    }
    bool SetLineSpacing(const pub_LineSpacing& value) {
        return SetLineSpacing(pub_AttributeId::LineSpacing, value);
    }
    bool SetListAlignment(std::int32_t value) {
        return SetLong(pub_AttributeId::ListAlignment, value);
    }
    bool SetListLevelIndex(std::int32_t value) {
        return SetLong(pub_AttributeId::ListLevelIndex, value);
    }
    bool SetListStart(std::int32_t value) { return SetLong(pub_AttributeId::ListStart, value); }
    bool SetListTab(float value) { return SetFloat(pub_AttributeId::ListTab, value); }
    bool SetListType(const pub_ListType& value) {
        return SetListType(pub_AttributeId::ListType, value);
    }
    bool SetPageBreakBefore(std::int16_t value) {
        return SetShort(pub_AttributeId::PageBreakBefore, value);
    }
    bool SetSpaceAfter(float value) { return SetFloat(pub_AttributeId::SpaceAfter, value); }
    bool SetSpaceBefore(float value) { return SetFloat(pub_AttributeId::SpaceBefore, value); }
    bool SetTabs(const std::vector<pub_TabStop>& value) {
        return SetTabs(pub_AttributeId::Tabs, value);
    }
    bool SetTabRepeat(const pub_TabStop& value) {
        return SetTabStop(pub_AttributeId::TabRepeat, value);
    }
    bool SetLeftMargin(float value) { return SetFloat(pub_AttributeId::LeftMargin, value); }
    bool SetRightMargin(float value) { return SetFloat(pub_AttributeId::RightMargin, value); }
    bool SetTopMargin(float value) { return SetFloat(pub_AttributeId::TopMargin, value); }
    bool SetBottomMargin(float value) { return SetFloat(pub_AttributeId::BottomMargin, value); }
    bool SetFrameLineSpacing(const pub_LineSpacing& value) {
        return SetLineSpacing(pub_AttributeId::FrameLineSpacing, value);
    }
    bool SetFrameBackground(const typ_RGBA& value) {
        return SetColor(pub_AttributeId::FrameBackground, value);
    }
    bool SetVerticalAlignment(std::int32_t value) {
        return SetLong(pub_AttributeId::VerticalAlignment, value);
    }
    bool SetSelected(std::int16_t value) { return SetShort(pub_AttributeId::Selected, value); }

    // One getter per character and paragraph attribute up to Tabs.
    bool GetAllCaps(std::int16_t& out) { return GetShort(pub_AttributeId::AllCaps, out); }
    bool GetBackColor(typ_RGBA& out) { return GetColor(pub_AttributeId::BackColor, out); }
    bool GetBold(std::int16_t& out) { return GetShort(pub_AttributeId::Bold, out); }
    bool GetEmboss(std::int16_t& out) { return GetShort(pub_AttributeId::Emboss, out); }
    bool GetEngrave(std::int16_t& out) { return GetShort(pub_AttributeId::Engrave, out); }
    bool GetForeColor(typ_RGBA& out) { return GetColor(pub_AttributeId::ForeColor, out); }
    bool GetFontName(std::u16string& out) { return GetString(pub_AttributeId::FontName, out); }
    bool GetFontSize(float& out) { return GetFloat(pub_AttributeId::FontSize, out); }
    bool GetHidden(std::int16_t& out) { return GetShort(pub_AttributeId::Hidden, out); }
    bool GetItalic(std::int16_t& out) { return GetShort(pub_AttributeId::Italic, out); }
    bool GetKerning(float& out) { return GetFloat(pub_AttributeId::Kerning, out); }
    bool GetLanguageID(pub_Language& out) { return GetLanguage(pub_AttributeId::LanguageID, out); }
    bool GetOutline(std::int16_t& out) { return GetShort(pub_AttributeId::Outline, out); }
    bool GetPosition(float& out) { return GetFloat(pub_AttributeId::Position, out); }
    bool GetProtected(std::int16_t& out) { return GetShort(pub_AttributeId::Protected, out); }
    bool GetShadow(std::int16_t& out) { return GetShort(pub_AttributeId::Shadow, out); }
    bool GetSmallCaps(std::int16_t& out) { return GetShort(pub_AttributeId::SmallCaps, out); }
    bool GetSpacing(float& out) { return GetFloat(pub_AttributeId::Spacing, out); }
    bool GetStrikeThrough(std::int16_t& out) {
        return GetShort(pub_AttributeId::StrikeThrough, out);
    }
    bool GetSubscript(std::int16_t& out) { return GetShort(pub_AttributeId::Subscript, out); }
    bool GetSuperscript(std::int16_t& out) { return GetShort(pub_AttributeId::Superscript, out); }
    bool GetUnderline(std::int32_t& out) { return GetLong(pub_AttributeId::Underline, out); }
    bool GetWeight(std::int32_t& out) { return GetLong(pub_AttributeId::Weight, out); }
    bool GetAlignment(std::int32_t& out) { return GetLong(pub_AttributeId::Alignment, out); }
    bool GetHyphenation(std::int16_t& out) { return GetShort(pub_AttributeId::Hyphenation, out); }
    bool GetKeepTogether(std::int16_t& out) { return GetShort(pub_AttributeId::KeepTogether, out); }
    bool GetKeepWithNext(std::int16_t& out) { return GetShort(pub_AttributeId::KeepWithNext, out); }
    bool GetIndents(pub_Indents& out) { return GetIndents(pub_AttributeId::Indents, out); }
    bool GetLineNumbering(std::int16_t& out) {
        return GetShort(pub_AttributeId::LineNumbering, out);
    }
    bool GetLineSpacing(pub_LineSpacing& out) {
        return GetLineSpacing(pub_AttributeId::LineSpacing, out);
    }
    bool GetListAlignment(std::int32_t& out) {
        return GetLong(pub_AttributeId::ListAlignment, out);
    }
    bool GetListLevelIndex(std::int32_t& out) {
        return GetLong(pub_AttributeId::ListLevelIndex, out);
    }
    bool GetListStart(std::int32_t& out) { return GetLong(pub_AttributeId::ListStart, out); }
    bool GetListTab(float& out) { return GetFloat(pub_AttributeId::ListTab, out); }
    bool GetListType(pub_ListType& out) { return GetListType(pub_AttributeId::ListType, out); }
    bool GetPageBreakBefore(std::int16_t& out) {
        return GetShort(pub_AttributeId::PageBreakBefore, out);
    }
    bool GetSpaceAfter(float& out) { return GetFloat(pub_AttributeId::SpaceAfter, out); }
    bool GetSpaceBefore(float& out) { return GetFloat(pub_AttributeId::SpaceBefore, out); }
    bool GetTabs(std::vector<pub_TabStop>& out) { return GetTabs(pub_AttributeId::Tabs, out); }

private:
    using Payload = std::variant<std::monostate, std::int16_t, std::int32_t, float, double,
                                 pub_Indents, pub_Language, pub_LineSpacing, pub_ListType,
                                 std::u16string, std::vector<pub_TabStop>, pub_TabStop>;

    template <class T>
    bool Store(pub_AttributeId id, pub_AttributeKind kind, const T& value);
    template <class T>
    bool Load(pub_AttributeId id, pub_AttributeKind kind, T& out);

    pub_AttributeId m_id = pub_AttributeId::None;
    pub_AttributeKind m_kind = pub_AttributeKind::None;
    bool m_empty = true;
    std::int32_t m_status = pub_StatusOk;
    Payload m_value;
};

// A list owns its values.
using pub_AttributeList = std::vector<pub_AttributeValue>;

// The ids of a set in its order; empty for an unknown set.
std::span<const pub_AttributeId> pub_AttributeSetIds(pub_AttributeSetType set);

// Empties list and fills it with one empty value per id of the set, in the set's order. False
// when memory runs out (the list is then partial); an unknown set leaves the list empty.
bool pub_MakeAttributeSet(pub_AttributeSetType set, pub_AttributeList& list);
