#include "browsers/cui/quotepickerdlg.h"

#include <string_view>

typ_String cui_QuoteLineFeeds(const typ_String& stored) {
    constexpr std::string_view kMarker = "\\010";
    typ_String text;
    text.reserve(stored.size());
    for (std::size_t at = 0; at < stored.size();) {
        if (stored.compare(at, kMarker.size(), kMarker) == 0) {
            text += '\n';
            at += kMarker.size();
        } else {
            text += stored[at++];
        }
    }
    return text;
}

typ_String cui_QuoteInsertText(const typ_String& quotation) {
    const std::size_t last = quotation.rfind('\n');
    return last == typ_String::npos ? quotation : quotation.substr(0, last);
}
