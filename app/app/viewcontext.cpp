#include "app/app/viewcontext.h"

#include "document/doc/document.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

app_ViewContext::app_ViewContext(std::function<void()> repaint) : m_repaint(std::move(repaint)) {}

app_ViewContext::~app_ViewContext() {
    m_selection.Clear();
    m_cursor.reset();
}

bool app_ViewContext::SetDocument(doc_DocDocument* document) {
    m_selection.Clear();
    m_cursor.reset();
    m_document = document;
    m_units = 300;
    if (!document)
        return true;
    std::int16_t units = 0;
    if (prs_GetShortByProxy(document->GetRootObject(), pk_documentunits, units) && units > 0)
        m_units = units;
    m_cursor = std::make_unique<doc_CursorManager>();
    m_cursor->AttachDocument(*document);
    if (m_repaint)
        m_repaint();
    return true;
}

void app_ViewContext::ClearSelection(bool notify) {
    if (notify) {
        const vcw_Selection empty(this);
        SelectionAboutToBeSet before(*this, empty);
        Notify(&before);
    }
    m_selection.Clear();
    if (notify) {
        SelectionSet after(*this);
        Notify(&after);
    }
    if (m_repaint)
        m_repaint();
}

void app_ViewContext::LockRedraw(bool unlock, bool repaint) {
    if (!unlock) {
        ++m_locks;
        return;
    }
    if (m_locks > 0 && --m_locks == 0 && repaint && m_repaint)
        m_repaint();
}

void app_ViewContext::InvalidateWorldRect(const doc_RectF*, bool) {
    if (m_locks == 0 && m_repaint)
        m_repaint();
}

prs_PersistentObjectIterator app_ViewContext::GetCursorPath() {
    return m_cursor ? m_cursor->GetPageIterator() : prs_PersistentObjectIterator();
}

void app_ViewContext::FitNewObjectToView(const prs_ObjectProxy&, const prs_ObjectProxy&,
                                         const prs_ObjectProxy&) {}
