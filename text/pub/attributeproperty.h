// The bridge between the document model's object properties and text attributes, the colours
// that stand for colour-effect presets, and the 8-bit text conversions of the text engine.
#pragma once

#include <string>
#include <string_view>

#include "core/typ/rgba.h"
#include "core/typ/string.h"

class pub_AttributeValue;
class xtp_Property;

// Converts a text property ("fontname", "bold", "horizontalalignment", ...) into attribute; the
// attribute first loses its value. True when it then has one.
bool pub_PropertyToAttribute(const xtp_Property& property, pub_AttributeValue& attribute);

// Whether the property is one the text engine formats text with; "coloreffectid" is, unless it
// names the custom colour effect.
bool pub_IsTextAttributeProperty(const xtp_Property& property);
// Whether the name is one of the text frame's own properties (margins, line space, ...).
bool pub_IsFrameProperty(std::string_view name);

// The representative solid colour of a colour-effect preset named by its GUID text (any case,
// braces or not); first chooses the first or the second colour. White for any other text.
typ_RGBA pub_ColorOfColorEffect(std::string_view guidText, bool first);

// Windows-1252 to and from UTF-16; a character that Windows-1252 lacks becomes "?".
void pub_NarrowToWide(std::string_view narrow, std::u16string& wide);
void pub_WideToNarrow(std::u16string_view wide, typ_String& narrow);
