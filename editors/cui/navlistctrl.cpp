/*
 * Builds one row per page by walking the cursor manager's own page iterator. That iterator is
 * shared state: labels read its current index, so a row can be made only while it stands on that
 * row's page. FillPages moves it along, AddPageItem turns the current entry into a row, and
 * GetPageLabel chooses the face name and, where needed, a sheet number.
 */
#include "editors/cui/navlistctrl.h"

#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "platform/res/module.h"

namespace {

constexpr std::uint32_t kSheetLabel = 4000;   // "%s: %d"
constexpr std::uint32_t kFaceNames = 4042;    // 4042 "Page", 4043 "Front", ...
constexpr std::int32_t kLastFaceName = 52;

std::string LoadString(std::uint32_t id, const char* fallback) {
    std::string text = fallback;
    res_FindString(id, text);
    return text;
}

// The resource's "%s" and "%d" filled in by replacement: a resource text is never a format.
std::string SheetLabel(const std::string& base, int sheet) {
    std::string text = LoadString(kSheetLabel, "%s: %d");
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, base);
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(sheet));
    return text;
}

} // namespace

void cui_NavListCtrl::FillPages(doc_CursorManager& cursors, std::uint32_t bitmapId,
                                int colorDepth, int width, int height, const wxColour& mask,
                                bool trackSelect) {
    SetupList(bitmapId, colorDepth, width, height, mask, trackSelect, true);
    prs_PersistentObjectIterator& pages = cursors.GetPageIterator();
    // Saved before the walk, which leaves the iterator past the last page. The same number then
    // selects the row, because rows are added in page order.
    const std::int16_t current = pages.GetIndex();
    for (pages.First(); !pages.IsDone(); pages.Next())
        AddPageItem(cursors);
    pages.MoveTo(current);
    SelectItem(current);
}

int cui_NavListCtrl::AddPageItem(doc_CursorManager& cursors) {
    prs_PersistentObjectIterator& pages = cursors.GetPageIterator();
    std::string label;
    const std::int32_t image = GetPageLabel(cursors, pages.GetCurrent(), label);
    return AppendItemWithData(label, image, pages.GetIndex());
}

std::int32_t cui_NavListCtrl::GetPageLabel(doc_CursorManager& cursors,
                                           const prs_ObjectProxy& page, std::string& label) {
    prs_ObjectProxy face = page;
    // A document entry takes its number from its first child; an entry of another type is read
    // directly.
    if (const auto object = prs_Resolve(page); object && object->GetTypeID() == guid_DocumentType) {
        auto children = object->GetChildren();
        children.First();
        face = children.GetCurrent();
    }
    std::int32_t k = 0;
    if (!prs_GetLongByProxy(face, pk_resourceid, k))
        k = 0;
    // A number outside the face names labels the page "Page", never another string.
    const std::string base = k >= 0 && k <= kLastFaceName
                                 ? LoadString(kFaceNames + static_cast<std::uint32_t>(k), "Page")
                                 : LoadString(kFaceNames, "Page");
    std::int16_t sides = 1;
    // The floor of 1 keeps the division below valid. The call comes before the test because it
    // also receives sides, which the test compares with the canvas count.
    const std::int32_t perSheet = std::max<std::int32_t>(cursors.GetPrintLayout(sides), 1);
    if (cursors.GetFacesPerCanvas() <= 1 && cursors.GetCanvasCount() <= sides)
        label = base;
    else
        label = SheetLabel(base, cursors.GetPageIterator().GetIndex() / perSheet + 1);
    // The number goes back unchanged as the picture, even when the label fell back to "Page".
    return k;
}
