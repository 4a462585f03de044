/*
 * Translates single attribute values to and from the character and paragraph formats of the
 * rich-text store. Reading and writing share the same lookup tables and the same functions that
 * map an id to a format field, so an edit there changes both directions. The two public entry
 * points pick the character or the paragraph side by the numeric range of the id, and the helper
 * behind them finds the kind of value from the id. When a getter or setter of the attribute fails,
 * StatusOf turns its status into the result. Nothing is kept between calls.
 */
#include "text/pub/contentattributes.h"

#include "platform/richtext/format.h"

#include <algorithm>

namespace {

using Id = pub_AttributeId;

// ToAttribute searches the rows by engine and ToEngine by attribute, so where a value occurs twice
// the row order decides. In kUnderline, attribute 4 is written as rtx_UnderlineSingle because that
// row stands before the one for rtx_True.
struct Pair {
    std::int32_t engine;
    std::int32_t attribute;
};

// Engine value to attribute value; the first match wins in both directions.
constexpr Pair kUnderline[] = {
    {rtx_UnderlineNone, 3},  {rtx_UnderlineSingle, 4}, {rtx_True, 4},
    {rtx_UnderlineWords, 5}, {rtx_UnderlineDouble, 1}, {rtx_UnderlineDotted, 2}};
// Weights match exactly, without rounding: 700 reads as 1, but 650 has no row and reads as 0.
// Engine weight 0 is a real row and reads as 4.
constexpr Pair kWeight[] = {{700, 1}, {800, 2}, {200, 3}, {0, 4},   {900, 5},
                            {300, 6}, {500, 7}, {400, 8}, {600, 9}, {100, 10}};
// Attribute 2 has no row; WriteParagraph answers it with pub_NotSupported before it searches this
// table.
constexpr Pair kAlignment[] = {
    {rtx_AlignLeft, 4}, {rtx_AlignCenter, 1}, {rtx_AlignRight, 5}, {rtx_AlignJustify, 3}};
constexpr Pair kLineRule[] = {{rtx_LineSpaceSingle, 6},  {rtx_LineSpace1pt5, 1},
                              {rtx_LineSpaceDouble, 3},  {rtx_LineSpaceAtLeast, 2},
                              {rtx_LineSpaceExactly, 4}, {rtx_LineSpaceMultiple, 5}};
constexpr Pair kListAlignment[] = {{rtx_AlignLeft, 1}, {rtx_AlignCenter, 2}, {rtx_AlignRight, 3}};
constexpr Pair kTabAlignment[] = {{rtx_AlignLeft, 1},
                                  {rtx_AlignCenter, 2},
                                  {rtx_AlignRight, 3},
                                  {rtx_AlignDecimal, 4},
                                  {rtx_AlignBar, 5}};
constexpr Pair kLeader[] = {
    {rtx_LeaderSpaces, 1}, {rtx_LeaderDots, 4}, {rtx_LeaderDashes, 2}, {rtx_LeaderLines, 3}};
// Serves as a mask that splits a list type into punctuation and numbering. This works only while
// rtx_ListPlain contains the bits of rtx_ListParentheses and rtx_ListPeriod.
constexpr std::int32_t kPunctuationBits = rtx_ListPlain;

// Gives 0 for an engine value without a row. No table uses 0 as an attribute, so 0 cannot be
// mistaken for a match; new rows must keep it free.
template <std::size_t N>
std::int32_t ToAttribute(const Pair (&table)[N], std::int32_t engine) {
    const auto found = std::ranges::find(table, engine, &Pair::engine);
    return found == std::end(table) ? 0 : found->attribute;
}

// rtx_Undefined when the value has no engine equivalent.
template <std::size_t N>
std::int32_t ToEngine(const Pair (&table)[N], std::int32_t attribute) {
    // Callers must compare the result with rtx_Undefined and not with zero, since engine value 0
    // can be a match, as for weight attribute 4.
    const auto found = std::ranges::find(table, attribute, &Pair::attribute);
    return found == std::end(table) ? rtx_Undefined : found->engine;
}

// Whatever is neither rtx_True nor rtx_False, such as a mixed range, reads as undetermined.
std::int16_t TriStateOf(std::int32_t engine) {
    if (engine == rtx_True)
        return pub_TriOn;
    return engine == rtx_False ? pub_TriOff : pub_TriUndetermined;
}

// Accepts one value more than TriStateOf produces: 3 asks the store to toggle. Other values, 0
// included, become rtx_Undefined, which the write functions refuse.
std::int32_t EngineTriState(std::int16_t value) {
    switch (value) {
    case 1:
        return rtx_True;
    case 2:
        return rtx_False;
    case 3:
        return rtx_Toggle;
    default:
        return rtx_Undefined;
    }
}

// Maps an id to its tri-state field, or to null so that the caller tries the next kind.
// ReadCharacter and WriteCharacter both go through it, so a new case here makes the attribute
// readable and writable at once.
std::int32_t rtx_CharFormat::*CharFlag(Id id) {
    switch (id) {
    case Id::AllCaps:
        return &rtx_CharFormat::allCaps;
    case Id::Bold:
        return &rtx_CharFormat::bold;
    case Id::Emboss:
        return &rtx_CharFormat::emboss;
    case Id::Engrave:
        return &rtx_CharFormat::engrave;
    case Id::Hidden:
        return &rtx_CharFormat::hidden;
    case Id::Italic:
        return &rtx_CharFormat::italic;
    case Id::Outline:
        return &rtx_CharFormat::outline;
    case Id::Protected:
        return &rtx_CharFormat::protect;
    case Id::Shadow:
        return &rtx_CharFormat::shadow;
    case Id::SmallCaps:
        return &rtx_CharFormat::smallCaps;
    case Id::StrikeThrough:
        return &rtx_CharFormat::strikeThrough;
    case Id::Subscript:
        return &rtx_CharFormat::subscript;
    case Id::Superscript:
        return &rtx_CharFormat::superscript;
    default:
        return nullptr;
    }
}

// Works like CharFlag for the fields stored as float; an id belongs in one of the two, since
// CharFlag is asked first.
float rtx_CharFormat::*CharFloat(Id id) {
    switch (id) {
    case Id::FontSize:
        return &rtx_CharFormat::size;
    case Id::Kerning:
        return &rtx_CharFormat::kerning;
    case Id::Position:
        return &rtx_CharFormat::position;
    case Id::Spacing:
        return &rtx_CharFormat::spacing;
    default:
        return nullptr;
    }
}

// The paragraph counterpart of CharFlag, shared by ReadParagraph and WriteParagraph.
std::int32_t rtx_ParaFormat::*ParaFlag(Id id) {
    switch (id) {
    case Id::Hyphenation:
        return &rtx_ParaFormat::hyphenation;
    case Id::KeepTogether:
        return &rtx_ParaFormat::keepTogether;
    case Id::KeepWithNext:
        return &rtx_ParaFormat::keepWithNext;
    case Id::PageBreakBefore:
        return &rtx_ParaFormat::pageBreakBefore;
    default:
        return nullptr;
    }
}

float rtx_ParaFormat::*ParaFloat(Id id) {
    switch (id) {
    case Id::ListTab:
        return &rtx_ParaFormat::listTab;
    case Id::SpaceAfter:
        return &rtx_ParaFormat::spaceAfter;
    case Id::SpaceBefore:
        return &rtx_ParaFormat::spaceBefore;
    default:
        return nullptr;
    }
}

// Replaces whatever alpha the packed value yields, so the caller decides the opacity.
typ_RGBA Color(std::int32_t engine, std::uint8_t alpha) {
    typ_RGBA color = typ_RGBA::FromPacked(static_cast<std::uint32_t>(engine));
    color.alpha = alpha;
    return color;
}

// To be called only after a getter or setter has failed: it has no success result, and every
// status but out of memory becomes pub_InvalidArgument.
pub_Result StatusOf(const pub_AttributeValue& attribute) {
    return attribute.GetStatus() == pub_StatusOutOfMemory ? pub_OutOfMemory : pub_InvalidArgument;
}

// Tries the tri-state fields, then the float fields, then the ids that need their own conversion.
// The setters report failure through stored, which is turned into a result once at the end.
pub_Result ReadCharacter(const rtx_CharFormat& f, pub_AttributeValue& a) {
    const Id id = a.GetId();
    bool stored = true;
    if (const auto flag = CharFlag(id)) {
        stored = a.SetShort(id, TriStateOf(f.*flag));
    } else if (const auto number = CharFloat(id)) {
        stored = a.SetFloat(id, f.*number);
    } else if (id == Id::BackColor || id == Id::ForeColor) {
        std::int32_t back = f.backColor;
        std::int32_t fore = f.foreColor;
        // Both colours are examined although only one was asked for, so that separate reads of
        // BackColor and ForeColor give a matching pair. Two equal colours that are both black or
        // both white pass through as they are.
        if (back == fore && back != rtx_Black && back != rtx_White) {
            back = rtx_White; // the same colour on itself reads as black on white
            fore = rtx_Black;
        }
        stored =
            id == Id::BackColor ? a.SetBackColor(Color(back, 0)) : a.SetForeColor(Color(fore, 255));
    } else if (id == Id::FontName) {
        // Without a font name the attribute keeps no value, since pub_ReadAttribute has cleared
        // it, and the read still succeeds.
        if (!f.name)
            return pub_Ok;
        stored = a.SetFontName(*f.name);
    } else if (id == Id::LanguageID) {
        // The low 16 bits come first and the high 16 bits second: 66569 splits into 1033 and 1.
        stored = a.SetLanguageID({f.languageID & 0xFFFF, (f.languageID >> 16) & 0xFFFF});
    } else if (id == Id::Underline) {
        stored = a.SetUnderline(ToAttribute(kUnderline, f.underline));
    } else if (id == Id::Weight) {
        stored = a.SetWeight(ToAttribute(kWeight, f.weight));
    } else {
        return pub_InvalidArgument;
    }
    return stored ? pub_Ok : StatusOf(a);
}

// Splits the engine's list type into punctuation and style; EngineListType is the inverse and must
// be changed along with it. Punctuation bits that match no case give 1.
pub_ListType ListTypeOf(std::int32_t engine) {
    pub_ListType list;
    switch (engine & kPunctuationBits) {
    case rtx_ListPlain:
        list.punctuation = 4;
        break;
    case rtx_ListParentheses:
        list.punctuation = 2;
        break;
    case rtx_ListPeriod:
        list.punctuation = 3;
        break;
    default:
        list.punctuation = 1;
        break;
    }
    // With the punctuation bits removed, the rest is the numbering, which is one less than the
    // style: numbering 2 gives style 3. Numbering outside the known range gives style 0, which
    // EngineListType refuses.
    const std::int32_t numbering = engine & ~kPunctuationBits;
    list.style =
        numbering >= rtx_ListNone && numbering <= rtx_ListNumberAsSequence ? numbering + 1 : 0;
    return list;
}

// Follows the same order as ReadCharacter, with the paragraph's own field maps and tables.
pub_Result ReadParagraph(const rtx_ParaFormat& p, pub_AttributeValue& a) {
    const Id id = a.GetId();
    bool stored = true;
    if (const auto flag = ParaFlag(id)) {
        stored = a.SetShort(id, TriStateOf(p.*flag));
    } else if (const auto number = ParaFloat(id)) {
        stored = a.SetFloat(id, p.*number);
    } else if (id == Id::Alignment) {
        stored = a.SetAlignment(ToAttribute(kAlignment, p.alignment));
    } else if (id == Id::Indents) {
        stored = a.SetIndents({p.firstLineIndent, p.leftIndent, p.rightIndent});
    } else if (id == Id::LineNumbering) {
        // The sense is reversed: the engine's flag says that lines are not numbered. So rtx_False
        // reads as 1, rtx_True as 2, and anything else as 0.
        const std::int16_t numbered = p.noLineNumber == rtx_True    ? std::int16_t{2}
                                      : p.noLineNumber == rtx_False ? std::int16_t{1}
                                                                    : std::int16_t{0};
        stored = a.SetLineNumbering(numbered);
    } else if (id == Id::LineSpacing) {
        stored = a.SetLineSpacing({ToAttribute(kLineRule, p.lineSpacingRule), p.lineSpacing});
    } else if (id == Id::ListAlignment) {
        stored = a.SetListAlignment(ToAttribute(kListAlignment, p.listAlignment));
    } else if (id == Id::ListLevelIndex) {
        stored = a.SetListLevelIndex(p.listLevelIndex);
    } else if (id == Id::ListStart) {
        stored = a.SetListStart(p.listStart);
    } else if (id == Id::ListType) {
        stored = a.SetListType(ListTypeOf(p.listType));
    } else if (id == Id::Tabs) {
        // No tab stops is a success without a value, as for a missing font name.
        if (!p.tabs || p.tabs->empty())
            return pub_Ok;
        std::vector<pub_TabStop> tabs;
        for (const rtx_TabStop& tab : *p.tabs)
            tabs.push_back({tab.position, ToAttribute(kTabAlignment, tab.alignment),
                            ToAttribute(kLeader, tab.leader)});
        stored = a.SetTabs(tabs);
    } else {
        return pub_InvalidArgument;
    }
    return stored ? pub_Ok : StatusOf(a);
}

// Sets one field of the format. In the tri-state and table branches the field is assigned before
// it is checked, so a refused value leaves rtx_Undefined there, the mark of a property that is not
// set.
pub_Result WriteCharacter(pub_AttributeValue& a, rtx_CharFormat& f) {
    const Id id = a.GetId();
    if (const auto flag = CharFlag(id)) {
        std::int16_t value = 0;
        if (!a.GetShort(id, value))
            return StatusOf(a);
        f.*flag = EngineTriState(value);
        return f.*flag == rtx_Undefined ? pub_InvalidArgument : pub_Ok;
    }
    if (const auto number = CharFloat(id)) {
        float value = 0;
        if (!a.GetFloat(id, value))
            return StatusOf(a);
        f.*number = value;
        return pub_Ok;
    }
    if (id == Id::BackColor || id == Id::ForeColor) {
        typ_RGBA color;
        if (!a.GetColor(id, color))
            return StatusOf(a);
        color.alpha = 0; // the store keeps red, green and blue
        (id == Id::BackColor ? f.backColor : f.foreColor) =
            static_cast<std::int32_t>(color.ToPacked());
        return pub_Ok;
    }
    if (id == Id::FontName) {
        std::u16string name;
        if (!a.GetFontName(name))
            return StatusOf(a);
        f.name = name;
        return pub_Ok;
    }
    if (id == Id::LanguageID) {
        pub_Language language;
        if (!a.GetLanguageID(language))
            return StatusOf(a);
        // The inverse of the split in ReadCharacter: sort 1 with language 1033 gives 65536 + 1033
        // = 66569.
        f.languageID = language.sort * 65536 + language.language;
        return pub_Ok;
    }
    std::int32_t value = 0;
    if (!a.GetLong(id, value))
        return StatusOf(a);
    // Only Underline and Weight are expected to get this far. A new character id needs its own
    // branch above, or its value would land in the weight.
    if (id == Id::Underline)
        f.underline = ToEngine(kUnderline, value);
    else
        f.weight = ToEngine(kWeight, value);
    // Weight 1 is written as 700 and accepted; weight 11 has no row and is refused. Weight 4 is
    // written as engine value 0 and is still accepted, because the zero test looks at the
    // attribute value.
    return value == 0 || (id == Id::Underline ? f.underline : f.weight) == rtx_Undefined
               ? pub_InvalidArgument
               : pub_Ok;
}

// Both parts are checked before use, the punctuation because it indexes the array. Style 3 with
// punctuation 3 gives 2 combined with rtx_ListPeriod.
std::int32_t EngineListType(const pub_ListType& list) {
    if (list.style < 1 || list.style > 8)
        return rtx_Undefined;
    constexpr std::int32_t kPunctuation[] = {0, rtx_ListParentheses, rtx_ListPeriod, rtx_ListPlain};
    if (list.punctuation < 1 || list.punctuation > 4)
        return rtx_Undefined;
    return (list.style - 1) | kPunctuation[list.punctuation - 1];
}

// Ids with a getter of their own are handled in the first switch; those stored as a plain long
// fall through to the shared GetLong and the second switch.
pub_Result WriteParagraph(pub_AttributeValue& a, rtx_ParaFormat& p) {
    const Id id = a.GetId();
    if (const auto flag = ParaFlag(id)) {
        std::int16_t value = 0;
        if (!a.GetShort(id, value))
            return StatusOf(a);
        p.*flag = EngineTriState(value);
        return p.*flag == rtx_Undefined ? pub_InvalidArgument : pub_Ok;
    }
    if (const auto number = ParaFloat(id)) {
        float value = 0;
        if (!a.GetFloat(id, value))
            return StatusOf(a);
        p.*number = value;
        return pub_Ok;
    }
    switch (id) {
    case Id::Indents: {
        pub_Indents indents;
        if (!a.GetIndents(indents))
            return StatusOf(a);
        p.firstLineIndent = indents.firstLine;
        p.leftIndent = indents.left;
        p.rightIndent = indents.right;
        return pub_Ok;
    }
    case Id::LineNumbering: {
        std::int16_t value = 0;
        if (!a.GetLineNumbering(value))
            return StatusOf(a);
        // Indexed by the attribute value less one and reversed as in ReadParagraph: 1 turns
        // numbering on by writing rtx_False, 2 turns it off, 3 toggles it.
        constexpr std::int32_t kNoLineNumber[] = {rtx_False, rtx_True, rtx_Toggle};
        if (value < 1 || value > 3)
            return pub_InvalidArgument;
        p.noLineNumber = kNoLineNumber[value - 1];
        return pub_Ok;
    }
    case Id::LineSpacing: {
        pub_LineSpacing spacing;
        if (!a.GetLineSpacing(spacing))
            return StatusOf(a);
        // The rule is checked first, so a refused rule leaves the spacing amount untouched.
        p.lineSpacingRule = ToEngine(kLineRule, spacing.rule);
        if (p.lineSpacingRule == rtx_Undefined)
            return pub_InvalidArgument;
        p.lineSpacing = spacing.spacing;
        return pub_Ok;
    }
    case Id::ListType: {
        pub_ListType list;
        if (!a.GetListType(list))
            return StatusOf(a);
        p.listType = EngineListType(list);
        return p.listType == rtx_Undefined ? pub_InvalidArgument : pub_Ok;
    }
    case Id::Tabs: {
        std::vector<pub_TabStop> tabs;
        if (!a.GetTabs(tabs))
            return StatusOf(a);
        return tabs.empty() ? pub_Ok : pub_InvalidArgument; // tab stops are read only
    }
    default:
        break;
    }
    std::int32_t value = 0;
    if (!a.GetLong(id, value))
        return StatusOf(a);
    switch (id) {
    case Id::Alignment:
        // Must come before the table search, which would report the same value as
        // pub_InvalidArgument.
        if (value == 2)
            return pub_NotSupported;
        p.alignment = ToEngine(kAlignment, value);
        return p.alignment == rtx_Undefined ? pub_InvalidArgument : pub_Ok;
    case Id::ListAlignment:
        p.listAlignment = ToEngine(kListAlignment, value);
        return p.listAlignment == rtx_Undefined ? pub_InvalidArgument : pub_Ok;
    case Id::ListLevelIndex:
        p.listLevelIndex = value;
        return pub_Ok;
    case Id::ListStart:
        p.listStart = value;
        return pub_Ok;
    default:
        return pub_InvalidArgument;
    }
}

} // namespace

// Tests the number alone, so an id can pass here and still be refused by the helpers if no branch
// handles it.
bool pub_IsCharacterAttribute(pub_AttributeId id) {
    const auto value = static_cast<std::int32_t>(id);
    return value >= 1 && value <= 23;
}

bool pub_IsParagraphAttribute(pub_AttributeId id) {
    const auto value = static_cast<std::int32_t>(id);
    return value >= 100 && value <= 115;
}

pub_Result pub_ReadAttribute(const rtx_CharFormat& character, const rtx_ParaFormat& paragraph,
                             pub_AttributeValue& attribute) {
    // Clearing first is what lets the helpers return pub_Ok without storing anything when the
    // format has no font name or no tab stops.
    attribute.ClearValue();
    if (pub_IsCharacterAttribute(attribute.GetId()))
        return ReadCharacter(character, attribute);
    if (pub_IsParagraphAttribute(attribute.GetId()))
        return ReadParagraph(paragraph, attribute);
    return pub_InvalidArgument;
}

// The id decides which format is written; the other one is left untouched.
pub_Result pub_WriteAttribute(const pub_AttributeValue& attribute, rtx_CharFormat& character,
                              rtx_ParaFormat& paragraph) {
    pub_AttributeValue value(attribute); // the typed getters keep their status on the copy
    if (pub_IsCharacterAttribute(value.GetId()))
        return WriteCharacter(value, character);
    if (pub_IsParagraphAttribute(value.GetId()))
        return WriteParagraph(value, paragraph);
    return pub_InvalidArgument;
}
