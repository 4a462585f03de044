// A scoped redraw lock on a view: the view stops repainting while the lock lives and repaints
// once when it ends, on every path out of the scope, also when an exception leaves it.
#pragma once

#include "view/vcw/viewcontextinterface.h"

class doc_RedrawLock {
public:
    // view may be null (no view to lock); it must outlive the lock.
    explicit doc_RedrawLock(vcw_ViewContext* view, bool repaint = true)
        : m_view(view), m_repaint(repaint) {
        if (m_view)
            m_view->LockRedraw(false, false);
    }
    ~doc_RedrawLock() {
        if (m_view)
            m_view->LockRedraw(true, m_repaint);
    }
    doc_RedrawLock(const doc_RedrawLock&) = delete;
    doc_RedrawLock& operator=(const doc_RedrawLock&) = delete;

private:
    vcw_ViewContext* m_view;
    bool m_repaint;
};
