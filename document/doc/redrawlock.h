// Suspends a view's redrawing for one scope.
#pragma once

#include "view/vcw/viewcontext.h"

// Locks redrawing on construction and unlocks it with a repaint on every way out of the scope,
// an exception included, so that a failed command never leaves the view frozen.
class doc_RedrawLock {
public:
    // view may be null: nothing is locked.
    explicit doc_RedrawLock(vcw_ViewContext* view) : m_view(view) {
        if (m_view)
            m_view->LockRedraw(false, false);
    }
    ~doc_RedrawLock() {
        if (m_view)
            m_view->LockRedraw(true, true);
    }
    doc_RedrawLock(const doc_RedrawLock&) = delete;
    doc_RedrawLock& operator=(const doc_RedrawLock&) = delete;

private:
    vcw_ViewContext* m_view; // the view's; outlives the lock
};
