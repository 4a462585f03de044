/*
 * Keeps the registered object formats and picks the one a paste reads. Start-up registration has
 * to fill the list and set both names first; a paste then looks those names up and asks the
 * formats themselves whether the data object offers them.
 */
#include "interchange/clp/formatlist.h"

#include "interchange/clp/format.h"

#include "core/typ/guids.h"

#include <algorithm>

clp_FormatList& clp_FormatList::Instance() {
    static clp_FormatList list;
    return list;
}

clp_FormatList::~clp_FormatList() {
    // A vector does not promise the order in which it destroys its elements, so the loop fixes it.
    for (auto& format : m_formats)
        format.reset();
}

bool clp_FormatList::AddFormat(std::unique_ptr<clp_Format> format) {
    // A refused format is destroyed with the parameter that owns it, so the caller cannot use it
    // again.
    if (!format || FindByName(format->GetName()))
        return false;
    m_formats.push_back(std::move(format));
    return true;
}

clp_Format* clp_FormatList::GetAt(std::int32_t index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_formats[static_cast<std::size_t>(index)].get();
}

clp_Format* clp_FormatList::FindByName(std::string_view name) const {
    const auto found = std::ranges::find_if(
        m_formats, [&](const auto& format) { return format->GetName() == name; });
    return found == m_formats.end() ? nullptr : found->get();
}

clp_Format* clp_FindPasteFormat(clp_DataObject* data) {
    const clp_FormatList& list = clp_FormatList::Instance();
    clp_Format* current = list.FindByName(list.GetCurrentFormatName());
    if (current && current->IsUniverseFormat()) {
        if (current->IsAvailable(data))
            return current;
        clp_Format* neutral = list.FindByName(list.GetNeutralFormatName());
        return neutral && neutral->IsAvailable(data) ? neutral : nullptr;
    }
    // Also reached when the current name is not listed; the earlier registered format wins here.
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->IsAvailable(data))
            return list.GetAt(i);
    return nullptr;
}

void clp_RegisterClipboardFormats() {
    clp_FormatList& list = clp_FormatList::Instance();
    list.AddFormat(std::make_unique<clp_Format_QN8>());
    list.AddFormat(std::make_unique<clp_Format_QN12>());
    list.AddFormat(std::make_unique<clp_Format_QN15>());
    auto neutral = std::make_unique<clp_Format_QN15Universe>(guid_Null);
    // Copied before the move below, which leaves neutral null.
    const typ_String name = neutral->GetName();
    list.AddFormat(std::move(neutral));
    list.SetCurrentFormatName(name);
    list.SetNeutralFormatName(name);
}
