/*
 * Turns a named document property into one attribute value, tells text properties from frame
 * properties by name, and finds the solid colours behind preset GUIDs. A conversion first empties
 * the attribute, then the property's name picks a branch, a helper reads the quantity as a short,
 * tri-state, string or colour, and a setter stores the result. Whether the attribute ends up with
 * a value is the answer, so an unknown name comes back as false.
 */
#include "text/pub/attributeproperty.h"

#include <algorithm>

#include "text/pub/attributevalue.h"

#include "core/typ/guid.h"
#include "core/xtp/property.h"
#include "platform/os/codepage.h"

namespace {

struct PresetColors {
    std::uint8_t preset; // the low byte of the preset's first field, 6571ffNN
    typ_RGBA first;
    typ_RGBA second;
};

constexpr typ_RGBA Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return typ_RGBA(r, g, b, 255);
}

// Searched by the preset byte; the numbers have gaps, and a byte without a row, such as 0x28, ends
// as white.
constexpr PresetColors kPresets[] = {
    {0x21, Rgb(0, 0, 0), Rgb(255, 255, 255)},
    {0x22, Rgb(255, 255, 255), Rgb(0, 0, 0)},
    {0x23, Rgb(225, 225, 225), Rgb(192, 192, 192)},
    {0x24, Rgb(192, 192, 192), Rgb(128, 128, 128)},
    {0x25, Rgb(128, 128, 128), Rgb(64, 64, 64)},
    {0x26, Rgb(0, 0, 0), Rgb(0, 0, 0)},
    {0x27, Rgb(0, 0, 0), Rgb(0, 0, 0)},
    {0x2a, Rgb(64, 0, 96), Rgb(160, 128, 176)},
    {0x2b, Rgb(0, 130, 255), Rgb(128, 193, 255)},
    {0x2c, Rgb(0, 128, 0), Rgb(128, 192, 128)},
    {0x2d, Rgb(255, 255, 0), Rgb(255, 255, 159)},
    {0x2e, Rgb(255, 32, 0), Rgb(255, 144, 128)},
    {0x2f, Rgb(255, 0, 128), Rgb(255, 128, 192)},
    {0x30, Rgb(160, 0, 112), Rgb(231, 0, 124)},
    {0x31, Rgb(32, 65, 176), Rgb(24, 81, 195)},
    {0x32, Rgb(0, 129, 128), Rgb(0, 129, 159)},
    {0x33, Rgb(128, 192, 0), Rgb(159, 207, 0)},
    {0x34, Rgb(255, 144, 0), Rgb(255, 171, 0)},
    {0x35, Rgb(255, 16, 64), Rgb(255, 16, 48)},
    {0x36, Rgb(0, 125, 0), Rgb(41, 115, 204)},
    {0x37, Rgb(217, 56, 41), Rgb(158, 207, 168)},
    {0x3a, Rgb(32, 64, 48), Rgb(24, 80, 36)},
    {0x3b, Rgb(128, 80, 0), Rgb(128, 80, 0)},
    {0x3c, Rgb(160, 16, 48), Rgb(231, 28, 12)},
    {0x3d, Rgb(96, 177, 159), Rgb(128, 193, 128)},
    {0x3e, Rgb(255, 96, 80), Rgb(255, 128, 64)},
    {0x3f, Rgb(128, 65, 192), Rgb(128, 65, 192)},
    {0x40, Rgb(0, 129, 128), Rgb(0, 129, 128)},
    {0x41, Rgb(255, 16, 64), Rgb(255, 28, 16)},
    {0x42, Rgb(128, 192, 0), Rgb(96, 176, 0)},
    {0x43, Rgb(160, 0, 112), Rgb(160, 0, 112)},
    {0x46, Rgb(255, 144, 0), Rgb(255, 116, 0)},
    {0x47, Rgb(32, 65, 176), Rgb(16, 98, 215)},
    {0x48, Rgb(32, 64, 48), Rgb(32, 116, 0)},
    {0x4a, Rgb(96, 177, 159), Rgb(32, 146, 223)},
    {0x4b, Rgb(0, 130, 255), Rgb(255, 255, 0)},
    {0x4c, Rgb(32, 65, 176), Rgb(255, 88, 0)},
    {0x4d, Rgb(0, 130, 255), Rgb(0, 130, 255)},
};

constexpr std::string_view kCustomColorEffect = "b21086e2-c1b3-11d2-b40d-00105a272d2a";
// The low byte must stay zero, because a preset's byte is ORed into it before the comparison.
constexpr std::string_view kPresetFamily = "6571ff00-c1a5-11d2-b40d-00105a272d2a";

// Each name here needs a branch in pub_PropertyToAttribute; coloreffectid is absent because its
// answer depends on the value, not the name alone.
constexpr std::string_view kTextProperties[] = {
    "fontname",
    "pointsize",
    "bold",
    "italic",
    "underline",
    "horizontalalignment",
    "horizontaljustified",
    "ForegroundColor",
};
constexpr std::string_view kFrameProperties[] = {
    "leftmargin",        "rightmargin", "topmargin",       "bottommargin",
    "verticalalignment", "line_space",  "backgroundcolor",
};

// Only a complete GUID text counts: a prefix of one names nothing.
bool ParseWholeGUID(std::string_view text, GUID& out) {
    return typ_ParseGUIDFields(text, out) == kGUIDFieldCount;
}

bool IsCustomColorEffect(std::string_view text) {
    GUID guid{};
    // Both sides are compared as parsed GUIDs, so differences in spelling don't count; text that
    // fails to parse is not the custom effect.
    return ParseWholeGUID(text, guid) && typ_GUID(guid) == typ_GUID(kCustomColorEffect);
}

// A long keeps only its low 16 bits, so 65537 reads as 1. Other types give -1, which matches no
// alignment case.
std::int16_t ShortOf(const xtp_Quantity& quantity) {
    switch (quantity.GetType()) {
    case xtp_QuantityType::Short: {
        std::int16_t value = 0;
        quantity.GetShort(value);
        return value;
    }
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t value = 0;
        quantity.GetLong(value);
        return static_cast<std::int16_t>(value);
    }
    default:
        return -1;
    }
}

std::int16_t TriStateOf(const xtp_Quantity& quantity) {
    bool value = false;
    quantity.GetBool(value);
    return value ? pub_TriOn : pub_TriOff;
}

typ_String StringOf(const xtp_Quantity& quantity) {
    typ_String value;
    quantity.GetString(value);
    return value;
}

// Zero means no counterpart, and the caller then stores nothing.
std::int32_t HorizontalAlignment(std::int16_t value) {
    switch (value) {
    case 1:
        return 4; // left
    case 2:
        return 5; // right
    case 3:
        return 1; // centre
    case 4:
        return 3; // justified
    default:
        return 0;
    }
}

void ConvertColor(const xtp_Quantity& quantity, pub_AttributeValue& attribute) {
    std::uint32_t packed = 0;
    switch (quantity.GetType()) {
    case xtp_QuantityType::RGBA:
        quantity.GetRGBA(packed);
        break;
    case xtp_QuantityType::Long:
    // The bits are taken over unchanged: -1 becomes 0xFFFFFFFF before it is unpacked.
    case xtp_QuantityType::Int: {
        std::int32_t value = 0;
        quantity.GetLong(value);
        packed = static_cast<std::uint32_t>(value);
        break;
    }
    default:
        return;
    }
    attribute.SetForeColor(typ_RGBA::FromPacked(packed));
}

} // namespace

bool pub_PropertyToAttribute(const xtp_Property& property, pub_AttributeValue& attribute) {
    // Has to come first: the HasValue call at the end would otherwise report a value left from an
    // earlier conversion.
    attribute.ClearValue();
    const typ_String& name = property.GetName();
    const xtp_Quantity& quantity = property.GetQuantity();
    if (name == "fontname") {
        std::u16string wide;
        pub_NarrowToWide(StringOf(quantity), wide);
        attribute.SetFontName(wide);
    } else if (name == "pointsize") {
        attribute.SetFontSize(static_cast<float>(ShortOf(quantity)));
    } else if (name == "bold") {
        attribute.SetBold(TriStateOf(quantity));
    } else if (name == "italic") {
        attribute.SetItalic(TriStateOf(quantity));
    } else if (name == "underline") {
        // ApplyToRenderAttributes takes 4 as underlined and other numbers, 3 included, as not
        // underlined.
        attribute.SetUnderline(TriStateOf(quantity) == pub_TriOn ? 4 : 3);
    } else if (name == "horizontalalignment") {
        if (const std::int32_t alignment = HorizontalAlignment(ShortOf(quantity)))
            attribute.SetAlignment(alignment);
    } else if (name == "horizontaljustified") {
        // Only 2 says justified, the same alignment 3 that horizontalalignment gives for its value
        // 4; other numbers leave the attribute empty.
        if (ShortOf(quantity) == 2)
            attribute.SetAlignment(3);
    } else if (name == "ForegroundColor") {
        ConvertColor(quantity, attribute);
    } else if (name == "coloreffectid") {
        const typ_String text = StringOf(quantity);
        // Text that isn't a GUID also passes this test and stores the white fallback; only the
        // custom effect leaves the attribute empty.
        if (!IsCustomColorEffect(text))
            attribute.SetForeColor(pub_ColorOfColorEffect(text, true));
    }
    return attribute.HasValue();
}

bool pub_IsTextAttributeProperty(const xtp_Property& property) {
    const typ_String& name = property.GetName();
    // Same test as the conversion uses, so both agree on which effects count as text attributes.
    if (name == "coloreffectid")
        return !IsCustomColorEffect(StringOf(property.GetQuantity()));
    return std::ranges::find(kTextProperties, name) != std::end(kTextProperties);
}

bool pub_IsFrameProperty(std::string_view name) {
    return std::ranges::find(kFrameProperties, name) != std::end(kFrameProperties);
}

// Rebuilds the preset GUID that the text's low byte would give and compares all of it. With a
// first field of 6571ff2c the rebuilt GUID matches, and row 0x2c yields (0, 128, 0) or (128, 192,
// 128); 6572ff2c also rebuilds to 6571ff2c, differs, and is white.
typ_RGBA pub_ColorOfColorEffect(std::string_view guidText, bool first) {
    constexpr typ_RGBA kWhite(255, 255, 255, 255);
    GUID guid{};
    if (!ParseWholeGUID(guidText, guid))
        return kWhite;
    GUID family = typ_GUID(kPresetFamily).GetGUID();
    family.Data1 |= guid.Data1 & 0xFFu; // the presets differ in the last byte of the first field
    if (typ_GUID(family) != typ_GUID(guid))
        return kWhite;
    const auto preset = static_cast<std::uint8_t>(guid.Data1 & 0xFF);
    const auto found = std::ranges::find(kPresets, preset, &PresetColors::preset);
    // A GUID can belong to the family and still have no row: 6571ff28 gets this far.
    if (found == std::end(kPresets))
        return kWhite;
    return first ? found->first : found->second;
}

void pub_NarrowToWide(std::string_view narrow, std::u16string& wide) {
    wide = os_Cp1252ToUtf16(narrow);
}

void pub_WideToNarrow(std::u16string_view wide, typ_String& narrow) {
    narrow = os_Utf16ToCp1252(wide);
}
