// A project of the simple document type for the page, page-number and dimension commands: its
// sheets built from prototypes, a cursor manager, a view that counts its redraw locks, and the
// scratch documents the commands keep their objects in.
#pragma once

#include <cstdint>
#include <vector>

#include "document/doc/cursormanager.h"
#include "document/tests/doc_commandfixture.h"
#include "document/tests/doc_prototypes.h"
#include "document/tpl/templatebroker.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace doc_test {

// Counts the locks still held and the repaints asked for on the last unlock.
class LockCountingView : public TestView {
public:
    void LockRedraw(bool unlock, bool repaint) override {
        if (!unlock)
            ++locks;
        else if (locks > 0 && --locks == 0 && repaint)
            ++repaints;
    }
    int locks = 0;
    int repaints = 0;
};

class PageFixture {
public:
    PageFixture() {
        prs_SetShortByProxy(project.Settings(), pk_pagenumalignment, 2);
        prs_SetShortByProxy(project.Settings(), pk_pagenumplacement, 2);
    }

    doc_DocDocument& Document() { return project.document; }
    prs_ObjectProxy Settings() { return project.Settings(); }
    // A sheet of one 75000 x 100000 face (the numbered one) with an unlocked layer.
    BuiltCanvas AddSheet(const PrototypeCanvas& layout = {}) {
        auto built = AddPrototypeCanvas(Document(), Settings(), layout);
        for (const auto& layer : built.layers)
            prs_SetBoolByProxy(layer, pk_locked, false);
        return built;
    }
    void AttachCursor() {
        cursor.AttachDocument(Document());
        view.cursor = &cursor;
    }

    static std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
        std::vector<prs_ObjectProxy> children;
        for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
            children.push_back(list.GetCurrent());
        return children;
    }
    static std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
        std::int32_t value = -99;
        prs_GetLongByProxy(object, name, value);
        return value;
    }
    // The page-number frames of the project, in canvas order.
    std::vector<prs_ObjectProxy> Frames() {
        prs_PersistentObjectSet found;
        tpl_Templates::FindPageNumberSites(Document(), found, true);
        std::vector<prs_ObjectProxy> frames;
        for (auto list = found.GetIterator(); !list.IsDone(); list.Next())
            frames.push_back(list.GetCurrent());
        return frames;
    }

protected:
    ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    ScratchDocuments m_scratch;
    tpl_TemplateBroker m_types;

public:
    TestProject project{m_resources, m_types, guid_SimpleDocType};
    doc_CursorManager cursor;
    LockCountingView view;
};

} // namespace doc_test
