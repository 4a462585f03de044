/*
 * Loads the merge table from clipboard text, ending the transfer before the text is normalised,
 * cut into lines and parsed.
 */
#include "interchange/umm/clipboarddatasource.h"

#include "interchange/clp/datatransfer.h"

std::int32_t umm_ClipboardDataSource::Load() {
    typ_String text;
    {
        clp_DataTransferImpl transfer(nullptr);
        if (!transfer.GetClipboardText(false, text, m_data))
            return umm_NoClipboardText;
    }
    return ParseLines(umm_CutLines(umm_DropCarriageReturns(std::move(text))));
}
