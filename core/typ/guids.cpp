/*
 * Defines the program's fixed identifiers and a table that pairs their names with them. Each
 * definition passes a text literal to Literal, which runs in the compiler, and the resulting GUID
 * goes through the constexpr constructor of typ_GUID, so the values are in place before any
 * start-up code runs. The table kConstants follows the definitions because it names them one by
 * one, and typ_GetGUIDConstants gives out a view of it. A new constant that should be found
 * through the table needs its definition, an entry and a larger table size.
 */
#include "core/typ/guids.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Being consteval, this is evaluated while compiling and leaves no call in the program. It has no
// failure value, unlike HexValue in guid.cpp, which answers -1 for a character that is not a
// digit. Letters start at 10 in either case: 'c' gives 99 - 97 + 10 = 12, and 'C' gives 67 - 65 +
// 10 = 12.
consteval std::uint32_t HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    // A throw reached during constant evaluation makes the expression invalid, so nothing is ever
    // thrown at run time: the build stops at the definition that holds the bad digit. A hyphen in
    // the middle of a group ends here too, because Literal checks only the four places where
    // hyphens belong and leaves the rest to this function.
    throw "not a hexadecimal digit";
}

// Takes exactly the given number of digits, unlike the function of the same name in guid.cpp,
// which accepts a shorter run and moves a position along. Both sit in unnamed namespaces, so the
// names do not clash. Each step moves the earlier digits up by four bits: for "4772" the value
// goes 0x4, 0x47, 0x477, 0x4772. Eight digits just fill the 32 bits; asking for more would push
// the first ones out.
consteval std::uint32_t ReadHex(std::string_view text, std::size_t pos, std::size_t digits) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = (value << 4) | HexDigit(text[pos + i]);
    return value;
}

// The plain form in either letter case; a malformed literal does not compile.
consteval GUID Literal(std::string_view text) {
    // The length is tested first and the chain stops there when it is wrong, so the hyphen places
    // are indexed only in a text long enough to have them. The braced form has 38 characters and
    // is refused here, although the run-time parser accepts it. The fixed offsets below depend on
    // exactly this layout.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        throw "not a GUID in the plain form";
    GUID guid{};
    // The first three groups stand at places 0 to 7, 9 to 12 and 14 to 17. They are read as
    // numbers, most significant digit first, so the order of digits in the text is not the order
    // of bytes in memory: 8cdb4951 becomes 0x8CDB4951, which a little-endian host stores as 51 49
    // DB 8C.
    guid.Data1 = ReadHex(text, 0, 8);
    guid.Data2 = static_cast<std::uint16_t>(ReadHex(text, 9, 4));
    guid.Data3 = static_cast<std::uint16_t>(ReadHex(text, 14, 4));
    for (std::size_t i = 0; i < 8; ++i) {
        // The eight bytes of Data4 are split in the text, two before the last hyphen and six after
        // it. Bytes 0 and 1 are read at 19 and 21, then byte 2 at 24, stepping over the hyphen at
        // 23, and byte 7 at 34, the last pair of the 36 characters. Two digits reach at most 0xFF,
        // so the cast below loses nothing.
        const std::size_t pos = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
        guid.Data4[i] = static_cast<std::uint8_t>(ReadHex(text, pos, 2));
    }
    return guid;
}

} // namespace

// Constant-initialised; the priority only orders their destruction at exit after that of every
// other static object, which may still read them.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId1 =
    Literal("11111111-1111-1111-1111-000000000001");
// The root identifiers differ only in their last digit, which lands in Data4[7]. For two of them
// operator< finds equal first halves and is decided by the very last byte: 01 before 02, and so on
// up to 06 for guid_RootObjectId, the one without a number in its name. In typ_GUIDHash that byte
// is the top one of the low word, so with a 64-bit std::size_t their hashes differ only in the
// highest eight bits.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId2 =
    Literal("11111111-1111-1111-1111-000000000002");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId3 =
    Literal("11111111-1111-1111-1111-000000000003");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId4 =
    Literal("11111111-1111-1111-1111-000000000004");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId5 =
    Literal("11111111-1111-1111-1111-000000000005");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RootObjectId =
    Literal("11111111-1111-1111-1111-000000000006");
// A good case for seeing that operator< does not follow the text. Against guid_FilterBroker, whose
// Data1 is f8c12391, the text forms put this one first, since 9 comes before F. In memory the
// other value starts with its lowest byte, 91, which is below 99, so guid_FilterBroker sorts
// first. Anything that needs the order of the text must compare the strings.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_NoContent =
    Literal("99999999-9999-9999-9999-999999999999");
// Letter case in a literal does not affect the value, so the lower-case, upper-case and mixed
// spellings below are equivalent. It does matter once text is compared: GetString writes this
// identifier as 8CDB4951-4772-11d2-A9E0-00104B369074, so typ_EqualsGUIDText answers false for the
// spelling used in this definition. Compare typ_GUID values, or take the text from GetString,
// rather than copying a literal from here into a text comparison.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ProjectType =
    Literal("8cdb4951-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TabSettingsType =
    Literal("F2807C30-B8B4-11D3-B674-00A0CC349055");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_DocumentType =
    Literal("8cdb4952-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_LayerType =
    Literal("8cdb4953-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_PageType =
    Literal("8cdb4954-4772-11d2-a9e0-00104b369074");
// The names ending in Type do not share one block of numbers. Eleven of them run from 8cdb4951 to
// 8cdb495b, but this one is a985e401, and others have further first groups of their own. A range
// check on Data1 would therefore miss some of them; test against the constants themselves.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_PlacementType =
    Literal("a985e401-4446-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ItemType =
    Literal("8cdb4955-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_GraphicType =
    Literal("8cdb4956-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextType =
    Literal("8cdb4957-4772-11d2-a9e0-00104b369074");
// This value and guid_PubFrameType differ only in the last digit of the first group, D0 against
// D1. That is the lowest byte of Data1 and so the first byte in memory, which means that operator<
// and operator== tell the two apart right at the start.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_PubTextType =
    Literal("953BF6D0-B80F-11D3-B673-00A0CC349055");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_PubFrameType =
    Literal("953BF6D1-B80F-11D3-B673-00A0CC349055");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_IndexType =
    Literal("8cdb4958-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RepositoryTextType =
    Literal("8cdb4959-4772-11d2-a9e0-00104b369074");
// The digits are hexadecimal, so 495A comes straight after the 4959 of guid_RepositoryTextType and
// no number is skipped. The next one, 495b, belongs to guid_UniverseType, which is defined further
// down after types from other blocks.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_QuoteType =
    Literal("8cdb495A-4772-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_QuoteKeywordType =
    Literal("f40a9222-2402-11d3-ba52-00104bc9b67e");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_QuoteAuthorType =
    Literal("f69f22b1-fe88-11d3-ba65-00104bc9b67e");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_GraphicCategoryType =
    Literal("263A3140-12E6-11d3-AD04-00104B98F2E5");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_GraphicKeywordType =
    Literal("263A3141-12E6-11d3-AD04-00104B98F2E5");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_UniverseType =
    Literal("8cdb495b-4772-11d2-a9e0-00104b369074");
// This literal is spelled just as GetString writes it, in upper case with a lower-case third
// group, so here the text and the plain form agree byte for byte. That is a property of the
// spelling and not a rule of the list: guid_TabSettingsType is written with 11D3, while its plain
// form has 11d3.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterPlacementType =
    Literal("2B001916-B5D1-49dc-B9E4-916BF4A5A2C1");
// The graphic identifiers come from several blocks, so one cannot be derived from another by
// counting. guid_RectangleGraphic is 6a18f853, but guid_FilledRectangleGraphic is 9DE5BA70 and
// shares its block with guid_CircleGraphic. The numbers 6a18f852 and 6a18f854 do not occur in this
// list; the values in use there are 851, 853 and 855 to 857.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_FoldLineGraphic =
    Literal("7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_CutLineGraphic =
    Literal("6a18f851-d0f7-11d2-a547-00105aaa114d");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_CircleGraphic =
    Literal("9DE5BA6E-490F-11D3-BA54-00104BC9B67E");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RectangleGraphic =
    Literal("6a18f853-d0f7-11d2-a547-00105aaa114d");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_FilledRectangleGraphic =
    Literal("9DE5BA70-490F-11D3-BA54-00104BC9B67E");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_PlaceholderGraphic =
    Literal("6a18f855-d0f7-11d2-a547-00105aaa114d");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_WideInsetSquareGraphic =
    Literal("6a18f856-d0f7-11d2-a547-00105aaa114d");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_NarrowInsetSquareGraphic =
    Literal("6a18f857-d0f7-11d2-a547-00105aaa114d");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_FrameGraphic =
    Literal("6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E");
// This broker stands apart from the 7bed44xx block that follows, which mixes add-ins, brokers and
// a filter and is not listed in numeric order: 62, 63, 64, 66 and then 60 for guid_QN6Filter. The
// numbers 61 and 65 do not occur in this list. Before giving a new constant a neighbouring number,
// search the list for it, because the compiler accepts two constants with the same value without a
// word.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_FilterBroker =
    Literal("f8c12391-5808-11d2-a9e4-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ReservedAddin =
    Literal("7bed4462-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TemplateBroker =
    Literal("7bed4463-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ShellAddin =
    Literal("7bed4464-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ResourceBroker =
    Literal("7bed4466-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_QN6Filter =
    Literal("7bed4460-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_MemoryFilter =
    Literal("0e193721-edce-11d2-9e41-00105aaa0672");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ExportGif =
    Literal("aa0bac64-7f4c-49d5-955f-30d8ae3bf1c6");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ExportHtml =
    Literal("2C0DE5D1-0C09-11d4-9670-00104BD0E206");
// The three template identifiers differ in the lowest byte of Data1, B1, B2 and B3, with all later
// groups the same. As this byte lies first in memory, operator< settles their order on it, and
// that order is the one in which they are defined here.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EmbeddedGraphicsTemplate =
    Literal("6B036AB1-3973-11d3-9E59-00105AAA0672");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_LinkedGraphicsTemplate =
    Literal("6B036AB2-3973-11d3-9E59-00105AAA0672");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_MemoryFileTemplate =
    Literal("6B036AB3-3973-11d3-9E59-00105AAA0672");
// The same value as guid_ResourceBroker, so the two names compare equal and hash alike. A map
// keyed by typ_GUID can hold only one entry for both, and in a chain of comparisons the branch
// tested first takes both. Changing one of the two literals splits them, so any code that relies
// on their being equal has to be looked at first.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ResourceFactory =
    Literal("7bed4466-4440-11d2-a9df-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_DocumentObjectResource =
    Literal("b08b8c41-6927-11d2-a9e6-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorTableResource =
    Literal("daf33345-b6ab-11d2-b40d-00105a272d2a");
// Another shared value: this one equals guid_ColorTableResource, both being daf33345. Code that
// receives this identifier cannot tell from the value alone which of the two names was meant; that
// has to come from the place where it was found. The two color tables after it have their own
// values, daf33348 and daf33349.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_BuiltInPalette =
    Literal("daf33345-b6ab-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_AlternateColorTable =
    Literal("daf33348-b6ab-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_UnusedColorTable =
    Literal("daf33349-b6ab-11d2-b40d-00105a272d2a");
// The three document types count up from f0 to f2 in the last byte of the first group. They share
// the second group 4786, which sets them apart from the 4772 of guid_DocumentType, a separate
// identifier with no digits of the first group in common by rule.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_SimpleDocType =
    Literal("83f911f0-4786-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_CalendarDocType =
    Literal("83f911f1-4786-11d2-a9e0-00104b369074");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_BookletDocType =
    Literal("83f911f2-4786-11d2-a9e0-00104b369074");
// The three traversal identifiers have the same first three groups and differ only in the last
// byte, 00, 01 and 02. A check of Data1 alone, or of the first eight bytes, would take them for
// one identifier; the whole 16 bytes must be compared, as operator== does.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TraversalCanvases =
    Literal("59485748-dc0d-11d2-a555-4a4553555300");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TraversalFacesByCanvas =
    Literal("59485748-dc0d-11d2-a555-4a4553555301");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TraversalFacesByTravId =
    Literal("59485748-dc0d-11d2-a555-4a4553555302");
// The effect brokers take consecutive numbers, 8f643082 for color, 83 for shape and 84 for text.
// Their block is not the one used for the effects and presets further down, so a broker cannot be
// worked out from the identifier of an effect.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorEffectBroker =
    Literal("8f643082-bd10-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ShapeEffectBroker =
    Literal("8f643083-bd10-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectBroker =
    Literal("8f643084-bd10-11d2-b40d-00105a272d2a");
// The color presets rise from 6571ff21 to 6571ff4d, but with gaps: 28, 29, 38, 39, 44, 45 and 49
// are not defined here. A loop that counts through the range would therefore produce identifiers
// that match no constant. The order is numeric, so a missing number is easy to spot between two
// neighbours, as between 27 for black and white and 2a for purple.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetPlain =
    Literal("6571ff21-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetWhite =
    Literal("6571ff22-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetGrayWhiteRange =
    Literal("6571ff23-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetGrayMid =
    Literal("6571ff24-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetGrayBlack =
    Literal("6571ff25-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetBlack =
    Literal("6571ff26-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetBlackAndWhite =
    Literal("6571ff27-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetPurple =
    Literal("6571ff2a-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetCyan =
    Literal("6571ff2b-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetGreen =
    Literal("6571ff2c-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetYellow =
    Literal("6571ff2d-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetOrange =
    Literal("6571ff2e-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetMagenta =
    Literal("6571ff2f-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetViolet =
    Literal("6571ff30-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetBlue =
    Literal("6571ff31-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetAqua =
    Literal("6571ff32-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetLime =
    Literal("6571ff33-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetAmber =
    Literal("6571ff34-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetRed =
    Literal("6571ff35-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetPrimary =
    Literal("6571ff36-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetSpectrum =
    Literal("6571ff37-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetMineral =
    Literal("6571ff3a-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetCitrus =
    Literal("6571ff3b-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetTropical =
    Literal("6571ff3c-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetMidday =
    Literal("6571ff3d-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetSunset =
    Literal("6571ff3e-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetTwilight =
    Literal("6571ff3f-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetCool =
    Literal("6571ff40-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetWarm =
    Literal("6571ff41-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetLemonLime =
    Literal("6571ff42-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetGrape =
    Literal("6571ff43-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetLand =
    Literal("6571ff46-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetSea =
    Literal("6571ff47-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetEarth =
    Literal("6571ff48-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetRainbow =
    Literal("6571ff4a-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetRainbowDiscrete =
    Literal("6571ff4b-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetRainbowBlended =
    Literal("6571ff4c-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorPresetRainbowRepeating =
    Literal("6571ff4d-c1a5-11d2-b40d-00105a272d2a");
// Numbered in a block of its own, b21086e2, although it stands between presets that begin with
// 6571ff. Its neighbour in value, b21086e1, is guid_ShellColorEffect, defined after the envelopes.
// The two differ by one digit and have similar names, so take care which of them is meant.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ColorEffect =
    Literal("b21086e2-c1b3-11d2-b40d-00105a272d2a");
// The envelopes carry on the number run of the color presets: guid_ColorPresetRainbowRepeating
// ends at 6571ff4d and this one is 6571ff4e, with the remaining groups identical. The common
// beginning thus does not say whether an identifier is a color preset or an envelope. From here
// the run has no gaps: 4e to 6e are 33 values for 33 names, the last being guid_EnvelopeVase.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRectangle =
    Literal("6571ff4e-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRightPennant =
    Literal("6571ff4f-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeLeftPennant =
    Literal("6571ff50-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRightFlag =
    Literal("6571ff51-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeLeftFlag =
    Literal("6571ff52-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeSlashUp =
    Literal("6571ff53-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeSlashDown =
    Literal("6571ff54-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeAdvancing =
    Literal("6571ff55-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeReceding =
    Literal("6571ff56-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRising =
    Literal("6571ff57-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeFalling =
    Literal("6571ff58-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeTaperUp =
    Literal("6571ff59-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeTaperDown =
    Literal("6571ff5a-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeTaperLeft =
    Literal("6571ff5b-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeTaperRight =
    Literal("6571ff5c-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeConcaveUp =
    Literal("6571ff5d-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeArchUp =
    Literal("6571ff5e-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeConvexUp =
    Literal("6571ff5f-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeConcaveDown =
    Literal("6571ff60-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeArchDown =
    Literal("6571ff61-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeConvexDown =
    Literal("6571ff62-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeDoubleConvex =
    Literal("6571ff63-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeDoubleConcave =
    Literal("6571ff64-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRecedingWave =
    Literal("6571ff65-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeAdvancingWave =
    Literal("6571ff66-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeRibbon =
    Literal("6571ff67-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeKinkyRibbon =
    Literal("6571ff68-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeEye =
    Literal("6571ff69-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeTeardrop =
    Literal("6571ff6a-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeOverPaisley =
    Literal("6571ff6b-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeUnderPaisley =
    Literal("6571ff6c-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeUrn =
    Literal("6571ff6d-c1a5-11d2-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_EnvelopeVase =
    Literal("6571ff6e-c1a5-11d2-b40d-00105a272d2a");
// With this value the envelope run is over; the number belongs to the same block as
// guid_ColorEffect, one below it. The place in the list says nothing about the kind of identifier,
// so a range of definitions or table entries should not be taken as a group by position alone.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_ShellColorEffect =
    Literal("b21086e1-c1b3-11d2-b40d-00105a272d2a");
// The plain text effect has its own first group and 18e3 as its second, while the other text
// effects run from e87a0fc1 to e87a0fc8 with 18e4. A test for the common block would leave the
// plain effect out.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectPlain =
    Literal("fb9d28e1-18e3-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectOutline =
    Literal("e87a0fc1-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectStrata =
    Literal("e87a0fc2-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectBalloon =
    Literal("e87a0fc3-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectAnchoredShadow =
    Literal("e87a0fc4-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectFloatingShadow =
    Literal("e87a0fc5-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectLayer =
    Literal("e87a0fc6-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectBlock =
    Literal("e87a0fc7-18e4-11d3-b40d-00105a272d2a");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_TextEffectPerspective =
    Literal("e87a0fc8-18e4-11d3-b40d-00105a272d2a");
// The raster effects run without a gap from 2B85A160 to 2B85A169, ten values in the order of their
// definition. As the lowest byte of Data1 lies first in memory, operator< gives them the same
// order among themselves.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectBrightness =
    Literal("2B85A160-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectContrast =
    Literal("2B85A161-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectHue =
    Literal("2B85A162-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectSaturation =
    Literal("2B85A163-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectGammaCorrection =
    Literal("2B85A164-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectIntensityDetection =
    Literal("2B85A165-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectHistoContrast =
    Literal("2B85A166-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectSolarize =
    Literal("2B85A167-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectPosterize =
    Literal("2B85A168-2B55-11d3-84B0-00105A0A7029");
[[gnu::init_priority(101)]] constinit const typ_GUID guid_RasterEffectMosaic =
    Literal("2B85A169-2B55-11d3-84B0-00105A0A7029");
// The one constant of this list that has no entry in kConstants, so a search by name through
// typ_GetGUIDConstants does not find it. This is also why there are 156 definitions but 155
// entries.
[[gnu::init_priority(101)]] constinit const typ_GUID guid_Null =
    Literal("00000000-0000-0000-0000-000000000000");

namespace {

// The entries follow the order of the definitions. Each name is written twice, once as a string
// and once as the variable; the compiler checks only the variable, so a renamed constant needs its
// string changed by hand. The size is a fixed number too: an entry beyond 155 does not compile
// until it is raised. Two values occur under two names, so a search by value from the front finds
// guid_ResourceBroker before guid_ResourceFactory, and guid_ColorTableResource before
// guid_BuiltInPalette.
constexpr std::array<typ_GUIDConstant, 155> kConstants = {{
    {"guid_RootObjectId1", guid_RootObjectId1},
    {"guid_RootObjectId2", guid_RootObjectId2},
    {"guid_RootObjectId3", guid_RootObjectId3},
    {"guid_RootObjectId4", guid_RootObjectId4},
    {"guid_RootObjectId5", guid_RootObjectId5},
    {"guid_RootObjectId", guid_RootObjectId},
    {"guid_NoContent", guid_NoContent},
    {"guid_ProjectType", guid_ProjectType},
    {"guid_TabSettingsType", guid_TabSettingsType},
    {"guid_DocumentType", guid_DocumentType},
    {"guid_LayerType", guid_LayerType},
    {"guid_PageType", guid_PageType},
    {"guid_PlacementType", guid_PlacementType},
    {"guid_ItemType", guid_ItemType},
    {"guid_GraphicType", guid_GraphicType},
    {"guid_TextType", guid_TextType},
    {"guid_PubTextType", guid_PubTextType},
    {"guid_PubFrameType", guid_PubFrameType},
    {"guid_IndexType", guid_IndexType},
    {"guid_RepositoryTextType", guid_RepositoryTextType},
    {"guid_QuoteType", guid_QuoteType},
    {"guid_QuoteKeywordType", guid_QuoteKeywordType},
    {"guid_QuoteAuthorType", guid_QuoteAuthorType},
    {"guid_GraphicCategoryType", guid_GraphicCategoryType},
    {"guid_GraphicKeywordType", guid_GraphicKeywordType},
    {"guid_UniverseType", guid_UniverseType},
    {"guid_RasterPlacementType", guid_RasterPlacementType},
    {"guid_FoldLineGraphic", guid_FoldLineGraphic},
    {"guid_CutLineGraphic", guid_CutLineGraphic},
    {"guid_CircleGraphic", guid_CircleGraphic},
    {"guid_RectangleGraphic", guid_RectangleGraphic},
    {"guid_FilledRectangleGraphic", guid_FilledRectangleGraphic},
    {"guid_PlaceholderGraphic", guid_PlaceholderGraphic},
    {"guid_WideInsetSquareGraphic", guid_WideInsetSquareGraphic},
    {"guid_NarrowInsetSquareGraphic", guid_NarrowInsetSquareGraphic},
    {"guid_FrameGraphic", guid_FrameGraphic},
    {"guid_FilterBroker", guid_FilterBroker},
    {"guid_ReservedAddin", guid_ReservedAddin},
    {"guid_TemplateBroker", guid_TemplateBroker},
    {"guid_ShellAddin", guid_ShellAddin},
    {"guid_ResourceBroker", guid_ResourceBroker},
    {"guid_QN6Filter", guid_QN6Filter},
    {"guid_MemoryFilter", guid_MemoryFilter},
    {"guid_ExportGif", guid_ExportGif},
    {"guid_ExportHtml", guid_ExportHtml},
    {"guid_EmbeddedGraphicsTemplate", guid_EmbeddedGraphicsTemplate},
    {"guid_LinkedGraphicsTemplate", guid_LinkedGraphicsTemplate},
    {"guid_MemoryFileTemplate", guid_MemoryFileTemplate},
    {"guid_ResourceFactory", guid_ResourceFactory},
    {"guid_DocumentObjectResource", guid_DocumentObjectResource},
    {"guid_ColorTableResource", guid_ColorTableResource},
    {"guid_BuiltInPalette", guid_BuiltInPalette},
    {"guid_AlternateColorTable", guid_AlternateColorTable},
    {"guid_UnusedColorTable", guid_UnusedColorTable},
    {"guid_SimpleDocType", guid_SimpleDocType},
    {"guid_CalendarDocType", guid_CalendarDocType},
    {"guid_BookletDocType", guid_BookletDocType},
    {"guid_TraversalCanvases", guid_TraversalCanvases},
    {"guid_TraversalFacesByCanvas", guid_TraversalFacesByCanvas},
    {"guid_TraversalFacesByTravId", guid_TraversalFacesByTravId},
    {"guid_ColorEffectBroker", guid_ColorEffectBroker},
    {"guid_ShapeEffectBroker", guid_ShapeEffectBroker},
    {"guid_TextEffectBroker", guid_TextEffectBroker},
    {"guid_ColorPresetPlain", guid_ColorPresetPlain},
    {"guid_ColorPresetWhite", guid_ColorPresetWhite},
    {"guid_ColorPresetGrayWhiteRange", guid_ColorPresetGrayWhiteRange},
    {"guid_ColorPresetGrayMid", guid_ColorPresetGrayMid},
    {"guid_ColorPresetGrayBlack", guid_ColorPresetGrayBlack},
    {"guid_ColorPresetBlack", guid_ColorPresetBlack},
    {"guid_ColorPresetBlackAndWhite", guid_ColorPresetBlackAndWhite},
    {"guid_ColorPresetPurple", guid_ColorPresetPurple},
    {"guid_ColorPresetCyan", guid_ColorPresetCyan},
    {"guid_ColorPresetGreen", guid_ColorPresetGreen},
    {"guid_ColorPresetYellow", guid_ColorPresetYellow},
    {"guid_ColorPresetOrange", guid_ColorPresetOrange},
    {"guid_ColorPresetMagenta", guid_ColorPresetMagenta},
    {"guid_ColorPresetViolet", guid_ColorPresetViolet},
    {"guid_ColorPresetBlue", guid_ColorPresetBlue},
    {"guid_ColorPresetAqua", guid_ColorPresetAqua},
    {"guid_ColorPresetLime", guid_ColorPresetLime},
    {"guid_ColorPresetAmber", guid_ColorPresetAmber},
    {"guid_ColorPresetRed", guid_ColorPresetRed},
    {"guid_ColorPresetPrimary", guid_ColorPresetPrimary},
    {"guid_ColorPresetSpectrum", guid_ColorPresetSpectrum},
    {"guid_ColorPresetMineral", guid_ColorPresetMineral},
    {"guid_ColorPresetCitrus", guid_ColorPresetCitrus},
    {"guid_ColorPresetTropical", guid_ColorPresetTropical},
    {"guid_ColorPresetMidday", guid_ColorPresetMidday},
    {"guid_ColorPresetSunset", guid_ColorPresetSunset},
    {"guid_ColorPresetTwilight", guid_ColorPresetTwilight},
    {"guid_ColorPresetCool", guid_ColorPresetCool},
    {"guid_ColorPresetWarm", guid_ColorPresetWarm},
    {"guid_ColorPresetLemonLime", guid_ColorPresetLemonLime},
    {"guid_ColorPresetGrape", guid_ColorPresetGrape},
    {"guid_ColorPresetLand", guid_ColorPresetLand},
    {"guid_ColorPresetSea", guid_ColorPresetSea},
    {"guid_ColorPresetEarth", guid_ColorPresetEarth},
    {"guid_ColorPresetRainbow", guid_ColorPresetRainbow},
    {"guid_ColorPresetRainbowDiscrete", guid_ColorPresetRainbowDiscrete},
    {"guid_ColorPresetRainbowBlended", guid_ColorPresetRainbowBlended},
    {"guid_ColorPresetRainbowRepeating", guid_ColorPresetRainbowRepeating},
    {"guid_ColorEffect", guid_ColorEffect},
    {"guid_EnvelopeRectangle", guid_EnvelopeRectangle},
    {"guid_EnvelopeRightPennant", guid_EnvelopeRightPennant},
    {"guid_EnvelopeLeftPennant", guid_EnvelopeLeftPennant},
    {"guid_EnvelopeRightFlag", guid_EnvelopeRightFlag},
    {"guid_EnvelopeLeftFlag", guid_EnvelopeLeftFlag},
    {"guid_EnvelopeSlashUp", guid_EnvelopeSlashUp},
    {"guid_EnvelopeSlashDown", guid_EnvelopeSlashDown},
    {"guid_EnvelopeAdvancing", guid_EnvelopeAdvancing},
    {"guid_EnvelopeReceding", guid_EnvelopeReceding},
    {"guid_EnvelopeRising", guid_EnvelopeRising},
    {"guid_EnvelopeFalling", guid_EnvelopeFalling},
    {"guid_EnvelopeTaperUp", guid_EnvelopeTaperUp},
    {"guid_EnvelopeTaperDown", guid_EnvelopeTaperDown},
    {"guid_EnvelopeTaperLeft", guid_EnvelopeTaperLeft},
    {"guid_EnvelopeTaperRight", guid_EnvelopeTaperRight},
    {"guid_EnvelopeConcaveUp", guid_EnvelopeConcaveUp},
    {"guid_EnvelopeArchUp", guid_EnvelopeArchUp},
    {"guid_EnvelopeConvexUp", guid_EnvelopeConvexUp},
    {"guid_EnvelopeConcaveDown", guid_EnvelopeConcaveDown},
    {"guid_EnvelopeArchDown", guid_EnvelopeArchDown},
    {"guid_EnvelopeConvexDown", guid_EnvelopeConvexDown},
    {"guid_EnvelopeDoubleConvex", guid_EnvelopeDoubleConvex},
    {"guid_EnvelopeDoubleConcave", guid_EnvelopeDoubleConcave},
    {"guid_EnvelopeRecedingWave", guid_EnvelopeRecedingWave},
    {"guid_EnvelopeAdvancingWave", guid_EnvelopeAdvancingWave},
    {"guid_EnvelopeRibbon", guid_EnvelopeRibbon},
    {"guid_EnvelopeKinkyRibbon", guid_EnvelopeKinkyRibbon},
    {"guid_EnvelopeEye", guid_EnvelopeEye},
    {"guid_EnvelopeTeardrop", guid_EnvelopeTeardrop},
    {"guid_EnvelopeOverPaisley", guid_EnvelopeOverPaisley},
    {"guid_EnvelopeUnderPaisley", guid_EnvelopeUnderPaisley},
    {"guid_EnvelopeUrn", guid_EnvelopeUrn},
    {"guid_EnvelopeVase", guid_EnvelopeVase},
    {"guid_ShellColorEffect", guid_ShellColorEffect},
    {"guid_TextEffectPlain", guid_TextEffectPlain},
    {"guid_TextEffectOutline", guid_TextEffectOutline},
    {"guid_TextEffectStrata", guid_TextEffectStrata},
    {"guid_TextEffectBalloon", guid_TextEffectBalloon},
    {"guid_TextEffectAnchoredShadow", guid_TextEffectAnchoredShadow},
    {"guid_TextEffectFloatingShadow", guid_TextEffectFloatingShadow},
    {"guid_TextEffectLayer", guid_TextEffectLayer},
    {"guid_TextEffectBlock", guid_TextEffectBlock},
    {"guid_TextEffectPerspective", guid_TextEffectPerspective},
    {"guid_RasterEffectBrightness", guid_RasterEffectBrightness},
    {"guid_RasterEffectContrast", guid_RasterEffectContrast},
    {"guid_RasterEffectHue", guid_RasterEffectHue},
    {"guid_RasterEffectSaturation", guid_RasterEffectSaturation},
    {"guid_RasterEffectGammaCorrection", guid_RasterEffectGammaCorrection},
    {"guid_RasterEffectIntensityDetection", guid_RasterEffectIntensityDetection},
    {"guid_RasterEffectHistoContrast", guid_RasterEffectHistoContrast},
    {"guid_RasterEffectSolarize", guid_RasterEffectSolarize},
    {"guid_RasterEffectPosterize", guid_RasterEffectPosterize},
    {"guid_RasterEffectMosaic", guid_RasterEffectMosaic},
}};

} // namespace

// The table is local to this source file, so this view is how other code reaches it. The span
// refers to the static array and copies nothing: callers may keep it for the whole run, must not
// free it and cannot change the entries through it. Being constexpr, the table is ready even for
// code that runs during static initialisation. It offers no lookup of its own; a caller walks the
// 155 entries in order.
std::span<const typ_GUIDConstant> typ_GetGUIDConstants() {
    return kConstants;
}
