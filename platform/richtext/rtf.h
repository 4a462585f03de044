// RTF 1.x for the rich-text store: a writer of formatted text that loses neither characters nor
// the store's formats, and a reader of the RTF other programs write, bounded against bad input.
#pragma once

#include <string_view>

#include "platform/richtext/format.h"

// Whether text opens as an RTF document ("{\rtf").
bool rtx_IsRtf(std::u16string_view text);

// The text as an RTF document in code page 1252: characters it lacks are written as \uN.
std::u16string rtx_WriteRtf(const rtx_FormattedText& text);

// Reads an RTF document up to the closing brace of its outermost group. Bytes are decoded by the
// font's charset or the document's \ansicpg (1252 when neither is given). Unknown control words
// are ignored and {\* ...} destinations skipped; numbers are clamped, table references out of
// range take the defaults, and text, runs and distinct formats are bounded, so what is kept
// stays within a small multiple of the input. Never reads past the input.
rtx_FormattedText rtx_ReadRtf(std::u16string_view rtf);
