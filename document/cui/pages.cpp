#include "document/cui/pages.h"

#include "document/doc/cursormanager.h"
#include "view/vcw/viewcontextinterface.h"

bool cui_GoToFirstPage(vcw_ViewContext& view) {
    doc_CursorManager* cursor = view.GetCursorManager();
    if (!cursor || cursor->GetPageIterator().GetCount() == 0)
        return false;
    cursor->GetPageIterator().First();
    cursor->Reset(doc_CursorReason::Moved, true);
    return true;
}

bool cui_GoToNextPage(vcw_ViewContext& view) {
    doc_CursorManager* cursor = view.GetCursorManager();
    if (!cursor)
        return false;
    auto& pages = cursor->GetPageIterator();
    // Past the last page the view would stand on no page at all; it stays on the last one.
    if (pages.IsDone() || pages.IsLast())
        return false;
    pages.Next();
    cursor->Reset(doc_CursorReason::Moved, true);
    return true;
}
