// The process-wide list of the registered object formats and the two names that decide which
// format copy and paste use, and the start-up registration of the formats.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/typ/string.h"

class clp_DataObject;
class clp_Format;

// Made on first use, destroyed at exit; formats are never removed before then. User-interface
// thread only.
class clp_FormatList {
public:
    static clp_FormatList& Instance();
    // Deletes the formats first to last.
    ~clp_FormatList();
    clp_FormatList(const clp_FormatList&) = delete;
    clp_FormatList& operator=(const clp_FormatList&) = delete;

    // Takes the format unless it is null or a format of its name is listed already; answers
    // whether it was added.
    bool AddFormat(std::unique_ptr<clp_Format> format);
    // In registration order; null out of range.
    clp_Format* GetAt(std::int32_t index) const;
    // The first format whose name equals name exactly; null when none does.
    clp_Format* FindByName(std::string_view name) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_formats.size()); }

    // The format of the active document's universe; empty until set.
    const typ_String& GetCurrentFormatName() const { return m_currentName; }
    void SetCurrentFormatName(typ_String name) { m_currentName = std::move(name); }
    // The format of the null universe, which every program reads; empty until set.
    const typ_String& GetNeutralFormatName() const { return m_neutralName; }
    void SetNeutralFormatName(typ_String name) { m_neutralName = std::move(name); }

private:
    clp_FormatList() = default;

    std::vector<std::unique_ptr<clp_Format>> m_formats;
    typ_String m_currentName;
    typ_String m_neutralName;
};

// The format to read from data (the system clipboard when null): with a universe format current,
// that format or else the neutral one, whichever is offered first, and nothing else; otherwise
// the first format of the list that is offered. Null when none is.
clp_Format* clp_FindPasteFormat(clp_DataObject* data);

// The start-up registration: the oldest, version 12, version 15 and the null universe's version
// 15 format, in that order, the last one's name becoming both the current and the neutral name.
void clp_RegisterClipboardFormats();
