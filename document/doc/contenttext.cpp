/*
 * Moves text between a content object and narrow strings, as RTF or plain text. Each function
 * first obtains a range, works on it in UTF-16 and returns the first failing result unchanged.
 * Reading covers either the whole content or just the part a site shows.
 */
#include "document/doc/contenttext.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/pubpresentation.h"
#include "text/pub/textrange.h"

pub_Result doc_GetContentText(IPubContent& content, typ_String& out, bool rich) {
    pub_TextRange all;
    if (const pub_Result result = content.GetRange(all, pub_RangeWhole); result != pub_Ok)
        return result;
    std::u16string text;
    const pub_Result result = rich ? content.GetRtf(all, text) : content.GetText(all, text);
    if (result != pub_Ok)
        return result;
    // Plain "ab\r" comes back as "ab"; RTF is left whole, and just one mark is removed.
    if (!rich && !text.empty() && text.back() == u'\r')
        text.pop_back(); // the story's own final mark, not part of what was set
    pub_WideToNarrow(text, out);
    return pub_Ok;
}

pub_Result doc_SetContentText(IPubContent& content, const typ_String& text, bool rich) {
    pub_TextRange all;
    if (const pub_Result result = content.GetRange(all, pub_RangeWhole); result != pub_Ok)
        return result;
    std::u16string wide;
    pub_NarrowToWide(text, wide);
    pub_ContentStatePtr state; // the caller records its own undo
    return rich ? content.InsertText(all, wide, state) : content.InsertPlainText(all, wide, state);
}

pub_Result doc_GetRangeText(IPubContent& content, IPubPresentation& presentation,
                            const pub_SiteHandle& site, typ_String& out, bool rich) {
    // Cleared first, so a failure or an empty site leaves no old text behind.
    out.clear();
    pub_TextRange shown;
    if (const pub_Result result = presentation.GetSiteRange(site, shown); result != pub_Ok)
        return result;
    pub_TextRange whole;
    if (const pub_Result result = content.GetRange(whole, pub_RangeWhole); result != pub_Ok)
        return result;
    // Drops the final position when the site reaches the content's end: with a whole range of 0 to
    // 10, 4 to 10 becomes 4 to 9, while 2 to 6 stays.
    if (shown.GetEnd() == whole.GetEnd() && shown.GetLength() > 0)
        shown.SetEnd(shown.GetEnd() - 1);
    // A site holding just that last position is now empty, which counts as success.
    if (shown.GetLength() <= 0)
        return pub_Ok;
    std::u16string text;
    const pub_Result result = rich ? content.GetRtf(shown, text) : content.GetText(shown, text);
    if (result != pub_Ok)
        return result;
    pub_WideToNarrow(text, out);
    return pub_Ok;
}
