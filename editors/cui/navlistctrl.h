// The list of a document's pages: one row per entry of the cursor manager's page list, labelled
// with the page's face name (and the sheet number where sheets hold several pages).
#pragma once

#include "core/prs/persistentobject.h"
#include "editors/cui/listctrlbase.h"

#include <cstdint>
#include <string>

class doc_CursorManager;

class cui_NavListCtrl : public cui_ListCtrlBase {
public:
    using cui_ListCtrlBase::cui_ListCtrlBase;

    // Sets up the list (masked pictures) and adds a row per page in order, its data the page's
    // index; the current page stays current and its row is selected.
    void FillPages(doc_CursorManager& cursors, std::uint32_t bitmapId, int colorDepth, int width,
                   int height, const wxColour& mask, bool trackSelect);
    // The row of the page list's current entry.
    int AddPageItem(doc_CursorManager& cursors);
    // The page's label (Windows-1252) for the page list's current index; answers the face name's
    // number ("resourceid"), which is the row's picture.
    static std::int32_t GetPageLabel(doc_CursorManager& cursors, const prs_ObjectProxy& page,
                                     std::string& label);
};
