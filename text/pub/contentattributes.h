// The conversion between attribute values and the rich-text store's font and paragraph
// properties, with the store's constants (tri-states, colours, enumerations).
#pragma once

#include "text/pub/attributevalue.h"
#include "text/pub/content.h"

struct rtx_CharFormat;
struct rtx_ParaFormat;

// Character attributes (1 to 23) and paragraph attributes (100 to 115) reach the store.
bool pub_IsCharacterAttribute(pub_AttributeId id);
bool pub_IsParagraphAttribute(pub_AttributeId id);

// Fills attribute (whose id says what to read) from the formats; it first loses its value.
pub_Result pub_ReadAttribute(const rtx_CharFormat& character, const rtx_ParaFormat& paragraph,
                             pub_AttributeValue& attribute);
// Writes the attribute into the partial formats (whose other properties stay undefined).
// pub_InvalidArgument for a value the store cannot take, pub_NotSupported for alignment 2;
// an empty tab list writes nothing and succeeds.
pub_Result pub_WriteAttribute(const pub_AttributeValue& attribute, rtx_CharFormat& character,
                              rtx_ParaFormat& paragraph);
