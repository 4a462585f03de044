// The whole text of a story as the system's 8-bit strings, read and written through the text
// engine's content interface.
#pragma once

#include "core/typ/string.h"
#include "text/pub/content.h"
#include "text/pub/qncontext.h"

class IPubPresentation;

// The story's text without its final paragraph mark, or its RTF when rich is set; text that
// Windows-1252 cannot hold becomes "?" (RTF keeps every character as escapes).
pub_Result doc_GetContentText(IPubContent& content, typ_String& out, bool rich);
// Replaces the whole story's text with text, read as RTF when rich is set.
pub_Result doc_SetContentText(IPubContent& content, const typ_String& text, bool rich);
// The text the frame of site shows, plain or as RTF. A final paragraph mark at the end of the
// story is left out; nothing else is. Empty, with the presentation's result, when the frame shows
// nothing.
pub_Result doc_GetRangeText(IPubContent& content, IPubPresentation& presentation,
                            const pub_SiteHandle& site, typ_String& out, bool rich);
