// The shell's own view context: the document, cursor manager and selection of one project
// window, for the commands the window offers today. Its mapping to the window is the view's
// fit-in-window placement; the editing view's frames and story editors are not kept here.
#pragma once

#include <functional>
#include <memory>

#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"

class app_ViewContext : public vcw_ViewContext {
public:
    // repaint runs whenever the view is to be drawn again.
    explicit app_ViewContext(std::function<void()> repaint);
    ~app_ViewContext() override;

    bool SetDocument(doc_DocDocument* document) override;
    doc_DocDocument* GetDocument() const override { return m_document; }
    doc_CursorManager* GetCursorManager() override { return m_document ? m_cursor.get() : nullptr; }
    vcw_Selection& GetSelection() override { return m_selection; }
    vcw_FrameManager& GetFrameManager() override { return m_frames; }
    std::int16_t GetDocumentUnits() const override { return m_units; }
    void ClearSelection(bool notify) override;
    void LockRedraw(bool unlock, bool repaint) override;
    void InvalidateWorldRect(const doc_RectF* rect, bool transform) override;
    prs_PersistentObjectIterator GetCursorPath() override;
    void FitNewObjectToView(const prs_ObjectProxy& canvas, const prs_ObjectProxy& site,
                            const prs_ObjectProxy& content) override;
    const mat_Matrix2d* GetWorldToViewMatrix() const override { return nullptr; }
    gfx_DeviceContext* GetWindowDC() override { return nullptr; }
    void ReleaseWindowDC(gfx_DeviceContext*) override {}
    void AddStoryEditor(const prs_ObjectProxy&) override {}
    void RemoveStoryEditor(const prs_ObjectProxy&) override {}

private:
    std::function<void()> m_repaint;
    doc_DocDocument* m_document = nullptr;
    std::unique_ptr<doc_CursorManager> m_cursor;
    vcw_Selection m_selection{this};
    vcw_FrameManager m_frames;
    std::int16_t m_units = 300;
    int m_locks = 0;
};
