// The colour-table resource: named colour tables, among them the built-in palette that sites name
// in "paletteid".
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "core/aim/base.h"
#include "core/typ/rgba.h"
#include "core/typ/string.h"

using mre_ColorVector = std::vector<typ_RGBA>;

// The resource daf33345-b6ab-11d2-b40d-00105a272d2a; its resource factory owns it. Tables handed
// out stay valid as long as the resource lives.
class mre_ColorTable : public aim_resource {
public:
    mre_ColorTable();

    // The table stored under name. The built-in palette (255 colours, entry 0 a white with alpha
    // 0) is stored under the text form of daf33345-b6ab-11d2-b40d-00105a272d2a on first request.
    // Null for any other unknown name; names compare byte for byte.
    const mre_ColorVector* GetTable(std::string_view name);
    // Stores a copy of colors under name unless a table is stored there already; answers the
    // stored table, or null when it cannot be stored.
    const mre_ColorVector* AddTable(std::string_view name, const mre_ColorVector& colors);

private:
    std::map<typ_String, mre_ColorVector, std::less<>> m_tables;
};

// The built-in palette of the colour-table resource registered with the add-in registry; null
// when no resource factory or colour table is registered.
const mre_ColorVector* mre_GetBuiltInPalette();
