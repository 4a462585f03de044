/*
 * Combines and edits character and paragraph formats property by property. Tables of member
 * pointers group the properties by how they are treated, and small templates run one step over a
 * whole table, so character and paragraph formats share the same rules. Reading a range folds its
 * formats together with rtx_Intersect; a partial write starts from Undefined, sets some properties
 * and goes to rtx_Apply. Bold, weight, font name and tab stops need rules of their own and stay
 * outside the tables.
 */
#include "platform/richtext/format.h"

namespace {

constexpr std::int32_t kBoldWeight = 700;
constexpr std::int32_t kNormalWeight = 400;

using CharFlag = std::int32_t rtx_CharFormat::*;
using CharInt = std::int32_t rtx_CharFormat::*;
using CharFloat = float rtx_CharFormat::*;
using ParaFlag = std::int32_t rtx_ParaFormat::*;
using ParaInt = std::int32_t rtx_ParaFormat::*;
using ParaFloat = float rtx_ParaFormat::*;

// Bold is kept apart: it follows the weight.
constexpr CharFlag kCharFlags[] = {
    &rtx_CharFormat::allCaps,       &rtx_CharFormat::emboss,    &rtx_CharFormat::engrave,
    &rtx_CharFormat::hidden,        &rtx_CharFormat::italic,    &rtx_CharFormat::outline,
    &rtx_CharFormat::protect,       &rtx_CharFormat::shadow,    &rtx_CharFormat::smallCaps,
    &rtx_CharFormat::strikeThrough, &rtx_CharFormat::subscript, &rtx_CharFormat::superscript,
};
// Numbers rather than on/off flags: they are copied as they are, so rtx_Toggle has no meaning
// here. A property added to the struct is merged and applied only once it is in one of these
// tables or handled by name below.
constexpr CharInt kCharInts[] = {
    &rtx_CharFormat::backColor,
    &rtx_CharFormat::foreColor,
    &rtx_CharFormat::languageID,
    &rtx_CharFormat::underline,
};
constexpr CharFloat kCharFloats[] = {
    &rtx_CharFormat::size,
    &rtx_CharFormat::kerning,
    &rtx_CharFormat::position,
    &rtx_CharFormat::spacing,
};
constexpr ParaFlag kParaFlags[] = {
    &rtx_ParaFormat::hyphenation,  &rtx_ParaFormat::keepTogether,    &rtx_ParaFormat::keepWithNext,
    &rtx_ParaFormat::noLineNumber, &rtx_ParaFormat::pageBreakBefore,
};
constexpr ParaInt kParaInts[] = {
    &rtx_ParaFormat::alignment,     &rtx_ParaFormat::lineSpacingRule,
    &rtx_ParaFormat::listAlignment, &rtx_ParaFormat::listLevelIndex,
    &rtx_ParaFormat::listStart,     &rtx_ParaFormat::listType,
};
constexpr ParaFloat kParaFloats[] = {
    &rtx_ParaFormat::firstLineIndent, &rtx_ParaFormat::leftIndent, &rtx_ParaFormat::rightIndent,
    &rtx_ParaFormat::lineSpacing,     &rtx_ParaFormat::listTab,    &rtx_ParaFormat::spaceAfter,
    &rtx_ParaFormat::spaceBefore,
};

// Undefined is sticky: sizes 10, 12, 10 give 10, then undefined, and the last 10 still differs
// from undefined. The result therefore does not depend on the order of the formats.
template <class T>
void IntersectValue(T& common, const T& other, T undefined) {
    if (common != other)
        common = undefined;
}

std::int32_t AppliedFlag(std::int32_t current, std::int32_t change) {
    if (change == rtx_Undefined)
        return current;
    // An undefined current flag toggles to false, as only rtx_False turns into true.
    if (change == rtx_Toggle)
        return current == rtx_False ? rtx_True : rtx_False;
    // Any other non-zero value becomes rtx_True, so a caller's 1 is stored as -1.
    return change == rtx_False ? rtx_False : rtx_True;
}

template <class Format, class Table, class T>
void IntersectAll(Format& common, const Format& other, const Table& table, T undefined) {
    for (const auto member : table) {
        IntersectValue(common.*member, other.*member, undefined);
    }
}

template <class Format, class Table, class T>
void ApplyAll(Format& target, const Format& change, const Table& table, T undefined) {
    for (const auto member : table) {
        if (change.*member != undefined)
            target.*member = change.*member;
    }
}

template <class Format, class Table>
void ApplyFlags(Format& target, const Format& change, const Table& table) {
    for (const auto member : table) {
        target.*member = AppliedFlag(target.*member, change.*member);
    }
}

template <class Format, class Table, class T>
void SetAll(Format& format, const Table& table, T value) {
    for (const auto member : table) {
        format.*member = value;
    }
}

} // namespace

rtx_CharFormat rtx_CharFormat::Undefined() {
    rtx_CharFormat format;
    SetAll(format, kCharFlags, rtx_Undefined);
    SetAll(format, kCharInts, rtx_Undefined);
    // The float form of -9999999 is exact, being below 2^24 in size, so a plain comparison
    // recognises it.
    SetAll(format, kCharFloats, rtx_UndefinedFloat);
    format.bold = rtx_Undefined;
    format.weight = rtx_Undefined;
    format.name.reset();
    return format;
}

rtx_ParaFormat rtx_ParaFormat::Undefined() {
    rtx_ParaFormat format;
    SetAll(format, kParaFlags, rtx_Undefined);
    SetAll(format, kParaInts, rtx_Undefined);
    SetAll(format, kParaFloats, rtx_UndefinedFloat);
    format.tabs.reset();
    return format;
}

void rtx_Intersect(rtx_CharFormat& common, const rtx_CharFormat& other) {
    IntersectAll(common, other, kCharFlags, rtx_Undefined);
    IntersectAll(common, other, kCharInts, rtx_Undefined);
    IntersectAll(common, other, kCharFloats, rtx_UndefinedFloat);
    IntersectValue(common.bold, other.bold, rtx_Undefined);
    IntersectValue(common.weight, other.weight, rtx_Undefined);
    if (common.name != other.name)
        common.name.reset();
}

void rtx_Intersect(rtx_ParaFormat& common, const rtx_ParaFormat& other) {
    IntersectAll(common, other, kParaFlags, rtx_Undefined);
    IntersectAll(common, other, kParaInts, rtx_Undefined);
    IntersectAll(common, other, kParaFloats, rtx_UndefinedFloat);
    if (common.tabs != other.tabs)
        common.tabs.reset();
}

void rtx_Apply(rtx_CharFormat& target, const rtx_CharFormat& change) {
    ApplyFlags(target, change, kCharFlags);
    ApplyAll(target, change, kCharInts, rtx_Undefined);
    ApplyAll(target, change, kCharFloats, rtx_UndefinedFloat);
    if (change.name)
        target.name = change.name;
    // A given weight wins over a given bold. Otherwise bold moves the weight only when it must:
    // turning it on takes 400 to 700 but leaves 900, turning it off takes 900 to 400 but leaves
    // 300.
    if (change.weight != rtx_Undefined) {
        target.weight = change.weight;
    } else if (change.bold != rtx_Undefined) {
        const bool bold = AppliedFlag(target.bold, change.bold) == rtx_True;
        if (bold && target.weight < kBoldWeight)
            target.weight = kBoldWeight;
        else if (!bold && target.weight >= kBoldWeight)
            target.weight = kNormalWeight;
    }
    // Recomputed even when change touches neither, so the flag cannot disagree with the weight;
    // target must therefore hold a defined weight.
    target.bold = target.weight >= kBoldWeight ? rtx_True : rtx_False;
}

void rtx_Apply(rtx_ParaFormat& target, const rtx_ParaFormat& change) {
    ApplyFlags(target, change, kParaFlags);
    ApplyAll(target, change, kParaInts, rtx_Undefined);
    ApplyAll(target, change, kParaFloats, rtx_UndefinedFloat);
    // Tab stops are replaced as a whole, not merged: an empty list clears them, no list keeps
    // them.
    if (change.tabs)
        target.tabs = change.tabs;
}
