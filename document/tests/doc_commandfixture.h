// Test doubles and a small project for the editing-command tests: a selection and a view
// context that record what the commands ask of them, the add-in factories that make scratch
// documents, and a project of one canvas with two layers and a cursor manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/tests/doc_prototypes.h"
#include "document/tests/doc_testdoubles.h"
#include "document/tests/flt_testworld.h"
#include "document/tpl/templates.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/aim/addin.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace doc_test {

// The selected objects in selection order; a memento is a copy of them.
class TestSelection : public vcw_Selection {
public:
    class Memento : public vcw_SelectionMemento {
    public:
        explicit Memento(const prs_PersistentObjectSet& objects) : saved(objects) {}
        prs_PersistentObjectSet saved;
    };

    explicit TestSelection(vcw_ViewContext* view = nullptr) : m_view(view) {}

    std::unique_ptr<vcw_Selection> Clone() const override {
        return std::make_unique<TestSelection>(*this);
    }
    void Assign(const vcw_Selection& other) override {
        m_objects = dynamic_cast<const TestSelection&>(other).m_objects;
    }
    void GetIterator(prs_PersistentObjectIterator& out) override { out = m_objects.GetIterator(); }
    std::int16_t GetCount() const override {
        return const_cast<prs_PersistentObjectSet&>(m_objects).GetIterator().GetCount();
    }
    prs_PersistentObjectSet& GetObjectSet() override { return m_objects; }
    const typ_GUID& GetTypeGuid() const override { return m_type; }
    void SetTypeGuid(const typ_GUID& type) override { m_type = type; }
    vcw_ViewContext* GetViewContext() const override { return m_view; }
    void Clear() override { m_objects.GetIterator().RemoveAll(); }
    const prs_ObjectProxy* Find(const prs_ObjectProxy&) const override { return nullptr; }
    void Add(const prs_ObjectProxy& handle) override {
        m_objects.GetIterator().InsertAt(handle, 0);
    }
    void SelectByIdSet(prs_PersistentObjectSet& ids) override { m_objects = ids; }
    std::unique_ptr<vcw_SelectionMemento> CreateMemento() const override {
        return std::make_unique<Memento>(m_objects);
    }
    void RestoreMemento(const vcw_SelectionMemento& memento) override {
        m_objects = dynamic_cast<const Memento&>(memento).saved;
    }

    // The selection as a list, in selection order.
    std::vector<prs_ObjectProxy> Objects() {
        std::vector<prs_ObjectProxy> objects;
        for (auto list = m_objects.GetIterator(); !list.IsDone(); list.Next())
            objects.push_back(list.GetCurrent());
        return objects;
    }
    // Selects the objects in the order given.
    void Select(const std::vector<prs_ObjectProxy>& objects) {
        Clear();
        for (const auto& object : objects)
            m_objects.GetIterator().Append(object);
    }

private:
    vcw_ViewContext* m_view; // may be null
    typ_GUID m_type = guid_LayerType;
    prs_PersistentObjectSet m_objects;
};

// A view context without a window: its selection, the documents it is given, the selection
// clearings and story editors it is told about, and an optional world-to-view matrix.
class TestView : public BlankView {
public:
    TestView() : selection(this) {}

    bool SetDocument(doc_DocDocument* document) override {
        documents.push_back(document);
        return true;
    }
    doc_DocDocument* GetDocument() const override {
        return documents.empty() ? nullptr : documents.back();
    }
    doc_CursorManager* GetCursorManager() override { return cursor; }
    vcw_Selection& GetSelection() override { return selection; }
    void ClearSelection(bool notify) override {
        selection.Clear();
        clearings.push_back(notify);
    }
    void FitNewObjectToView(const prs_ObjectProxy&, const prs_ObjectProxy& site,
                            const prs_ObjectProxy&) override {
        fitted.push_back(site);
    }
    const mat_Matrix2d* GetWorldToViewMatrix() const override { return matrix.get(); }
    void AddStoryEditor(const prs_ObjectProxy& story) override { added.push_back(story); }
    void RemoveStoryEditor(const prs_ObjectProxy& story) override { removed.push_back(story); }

    TestSelection selection;
    doc_CursorManager* cursor = nullptr;  // not owned
    std::unique_ptr<mat_Matrix2d> matrix; // none: the view is not laid out
    std::vector<doc_DocDocument*> documents;
    std::vector<bool> clearings;
    std::vector<prs_ObjectProxy> fitted;
    std::vector<prs_ObjectProxy> added;
    std::vector<prs_ObjectProxy> removed;
};

// Registers, while it lives, the add-in factories that scratch documents come from: the document
// model's own and the file filters.
class ScratchDocuments {
public:
    ScratchDocuments() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        aim_addin::Instance().RegisterFactory(std::make_unique<flt_test::TestFilterFactory>());
    }
    ~ScratchDocuments() { aim_addin::Instance().Reset(); }
    ScratchDocuments(const ScratchDocuments&) = delete;
    ScratchDocuments& operator=(const ScratchDocuments&) = delete;
};

// A project with one canvas of one face holding two layers, a cursor manager standing on the
// first layer and a view whose selection the commands use.
class CommandFixture {
public:
    CommandFixture() : m_world(m_resources) {
        m_page = AddPrototypeCanvas(Document(), m_world.settings, {});
        layer = m_page.layers[0];
        otherLayer = tpl_Templates::AddLayer(Document(), m_page.faces[0]);
        for (const auto& each : {layer, otherLayer})
            prs_SetBoolByProxy(each, pk_locked, false);
        cursor.AttachDocument(Document());
        view.cursor = &cursor;
    }

    doc_DocDocument& Document() { return m_world.document; }
    vcw_Selection& Selection() { return view.selection; }

    prs_ObjectProxy AddSite(const prs_ObjectProxy& parent, std::int32_t x, std::int32_t y) {
        const auto site = tpl_CreateSite(Document(), parent, prs_ObjectProxy(), -1);
        prs_SetLongByProxy(site, pk_xpos, x);
        prs_SetLongByProxy(site, pk_ypos, y);
        prs_SetLongByProxy(site, pk_width, 1000);
        prs_SetLongByProxy(site, pk_height, 2000);
        return site;
    }
    // A site on the layer holding a text frame linked into story at order.
    prs_ObjectProxy AddFrameSite(prs_ObjectProxy& story, std::int16_t order) {
        const auto frame = Document().CreateObject(guid_PubFrameType);
        const auto site = tpl_CreateSite(Document(), layer, frame, -1);
        doc_LinkTextFrame(Document(), nullptr, frame, story, false, order);
        return site;
    }

    std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
        std::vector<prs_ObjectProxy> children;
        for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
            children.push_back(list.GetCurrent());
        return children;
    }
    std::vector<prs_ObjectProxy> Links(const prs_ObjectProxy& object) {
        std::vector<prs_ObjectProxy> links;
        for (auto list = object.GetObject()->GetLinks(); !list.IsDone(); list.Next())
            links.push_back(list.GetCurrent());
        return links;
    }
    std::int16_t EditCount(const prs_ObjectProxy& object) {
        const auto* entry = Document().GetBrokerServer()->GetObjectCache().Peek(
            object.GetGUID(), object.GetObject()->GetTypeID());
        return entry ? entry->editCount : -1;
    }
    static std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
        std::int32_t value = -99;
        prs_GetLongByProxy(object, name, value);
        return value;
    }
    static std::int16_t Short(const prs_ObjectProxy& object, std::string_view name) {
        std::int16_t value = -99;
        prs_GetShortByProxy(object, name, value);
        return value;
    }
    static prs_ObjectProxy ContentOf(const prs_ObjectProxy& site) {
        prs_ObjectProxy content;
        doc_GetSiteContent(site, content);
        return content;
    }

protected:
    ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    ScratchDocuments m_scratch;
    TestDocument m_world;
    BuiltCanvas m_page;

public:
    doc_CursorManager cursor;
    TestView view;
    prs_ObjectProxy layer;
    prs_ObjectProxy otherLayer;
};

} // namespace doc_test
