// The quotation picker: quotations of the content catalogues found by occasion, theme or
// author, one of them answered as title or body text.
#pragma once

#include "core/typ/string.h"

// A quotation's text as the catalogue stores it, with each four-character sequence "\010" made
// a line feed.
typ_String cui_QuoteLineFeeds(const typ_String& stored);
// What a chosen quotation inserts: everything before its last line feed (its last line names
// the author), or the whole text when it has one line.
typ_String cui_QuoteInsertText(const typ_String& quotation);
