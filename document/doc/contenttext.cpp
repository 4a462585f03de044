#include "document/doc/contenttext.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/textrange.h"

pub_Result doc_GetContentText(IPubContent& content, typ_String& out, bool rich) {
    pub_TextRange all;
    if (const pub_Result result = content.GetRange(all, pub_RangeWhole); result != pub_Ok)
        return result;
    std::u16string text;
    const pub_Result result = rich ? content.GetRtf(all, text) : content.GetText(all, text);
    if (result != pub_Ok)
        return result;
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
