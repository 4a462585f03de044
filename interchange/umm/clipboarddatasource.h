// The mail-merge data source over the plain text of the clipboard or of given data.
#pragma once

#include "interchange/umm/delimitedtext.h"

class clp_DataObject;

class umm_ClipboardDataSource : public umm_DelimitedTextDataSource {
public:
    // data, when given, is read instead of the clipboard; not owned, it must outlive the loads.
    explicit umm_ClipboardDataSource(clp_DataObject* data = nullptr) : m_data(data) {}

    // The line-wise parse of the plain text, cut at each line feed (a carriage return before it
    // dropped). umm_NoClipboardText when no plain text is offered.
    std::int32_t Load() override;
    // The data read instead of the clipboard from the next load on; null reads the clipboard.
    void SetData(clp_DataObject* data) { m_data = data; }

private:
    clp_DataObject* m_data;
};
