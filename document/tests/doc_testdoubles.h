// Test doubles for the document tests: the classes of the text engine and the content repository
// with their makers installed, and a document whose broker server keeps every object in memory
// with one broker per document-object type.
#pragma once

#include <memory>
#include <vector>

#include "document/doc/document.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"

#include "core/gel/element.h"
#include "core/typ/guids.h"

namespace doc_test {

// The element list of a graphic double; copies clone the elements.
class TestElementList {
public:
    TestElementList() = default;
    TestElementList(const TestElementList& other) {
        for (const auto& element : other.m_elements)
            m_elements.push_back(element->Clone());
    }
    TestElementList& operator=(const TestElementList&) = delete;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_elements.size()); }
    gel_GraphicElement* Add() {
        m_elements.push_back(std::make_unique<gel_GraphicElement>());
        return m_elements.back().get();
    }
    void Accept(rep_GraphicObject& object, rep_GraphicObjectVisitor& visitor) {
        visitor.VisitGraphicObject(object);
        for (const auto& element : m_elements)
            visitor.VisitGraphicElement(*element);
    }

private:
    std::vector<std::unique_ptr<gel_GraphicElement>> m_elements;
};

// Counts the requests to rebuild its list of frames.
class TestStory : public pub_PublishingObject {
public:
    using pub_PublishingObject::pub_PublishingObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestStory(*this));
    }
    IPubObject* GetPubObject() override { return nullptr; }
    void NotifyPubObject() override { ++notifications; }

    int notifications = 0;
};

// Records the moved-only flag of every change its site passes on.
class TestFrame : public pub_PublishingObjectProxy {
public:
    using pub_PublishingObjectProxy::pub_PublishingObjectProxy;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestFrame(*this));
    }
    bool TestObject(prs_PersistentObject&, bool movedOnly) override {
        siteChanges.push_back(movedOnly);
        return true;
    }

    std::vector<bool> siteChanges;
};

class TestGraphic : public rep_GraphicObject {
public:
    using rep_GraphicObject::rep_GraphicObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestGraphic(*this));
    }
    std::int32_t GetElementCount() const override { return m_elements.GetCount(); }
    gel_GraphicElement* AddElement() override { return m_elements.Add(); }
    void Accept(rep_GraphicObjectVisitor& visitor) override { m_elements.Accept(*this, visitor); }
    void SetRasterData(std::optional<std::vector<std::uint32_t>> table) override {
        m_table = std::move(table);
    }
    const std::vector<std::uint32_t>* GetRasterData() const override {
        return m_table ? &*m_table : nullptr;
    }
    typ_GUID GetContentPackId() const override { return {}; }

private:
    TestElementList m_elements;
    std::optional<std::vector<std::uint32_t>> m_table;
};

class TestTextObject : public rep_TextObject {
public:
    using rep_TextObject::rep_TextObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestTextObject(*this));
    }
    std::int32_t GetElementCount() const override { return m_elements.GetCount(); }
    gel_GraphicElement* AddElement() override { return m_elements.Add(); }
    void Accept(rep_GraphicObjectVisitor& visitor) override { m_elements.Accept(*this, visitor); }
    void SetRasterData(std::optional<std::vector<std::uint32_t>>) override {}
    const std::vector<std::uint32_t>* GetRasterData() const override { return nullptr; }
    typ_GUID GetContentPackId() const override { return {}; }
    void MarkForCompose() override { marked = true; }
    void Compose() override { marked = false; }

    bool marked = false;

private:
    TestElementList m_elements;
};

template <class Base>
class TestCatalogueObject : public Base {
public:
    using Base::Base;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestCatalogueObject(*this));
    }
};

// Installs a maker for every class of the text engine and the repository; removes them again.
class ClassMakers {
public:
    ClassMakers() {
        Install<TestGraphic>(mre_ObjectClass::GraphicObject);
        Install<TestTextObject>(mre_ObjectClass::TextObject);
        Install<TestStory>(mre_ObjectClass::PublishingObject);
        Install<TestFrame>(mre_ObjectClass::PublishingObjectProxy);
        Install<TestCatalogueObject<rep_KeywordObject>>(mre_ObjectClass::KeywordObject);
        Install<TestCatalogueObject<rep_IndexObject>>(mre_ObjectClass::IndexObject);
        Install<TestCatalogueObject<rep_UniverseObject>>(mre_ObjectClass::UniverseObject);
    }
    ~ClassMakers() {
        for (const auto objectClass : m_installed)
            mre_SetClassMaker(objectClass, {});
    }
    ClassMakers(const ClassMakers&) = delete;
    ClassMakers& operator=(const ClassMakers&) = delete;

private:
    template <class T>
    void Install(mre_ObjectClass objectClass) {
        mre_SetClassMaker(objectClass, [](const typ_GUID& type) {
            return std::unique_ptr<prs_PersistentObject>(std::make_unique<T>(type, true));
        });
        m_installed.push_back(objectClass);
    }

    std::vector<mre_ObjectClass> m_installed;
};

// A broker of one document type: objects live in the server's cache only.
class DocBroker : public prs_Broker {
public:
    DocBroker(const typ_GUID& type, aim_factorybase& resources)
        : prs_Broker(type), m_resources(resources) {}

    bool HookDematerializeObject(prs_PersistentObject&) override { return true; }
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return nullptr;
    }
    prs_SchemaProxy GetSchema() override {
        return prs_SchemaProxy(guid_DocumentObjectResource, &m_resources);
    }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return true; }

private:
    aim_factorybase& m_resources;
};

class DocServer : public prs_BrokerServer {
public:
    explicit DocServer(bool* closed) : prs_BrokerServer(100000, 5, false), m_closed(closed) {}

    bool Create(const typ_String&) override { return true; }
    void Close() override {
        if (m_closed)
            *m_closed = true;
    }
    void AddToolServerBroker(typ_GUID) override {}

private:
    bool* m_closed; // owned by the test; may be null
};

// Every type the document-object resource makes.
inline const typ_GUID* const kDocumentTypes[] = {
    &guid_RootObjectId, &guid_ProjectType, &guid_TabSettingsType,    &guid_DocumentType,
    &guid_PageType,     &guid_LayerType,   &guid_PlacementType,      &guid_RasterPlacementType,
    &guid_ItemType,     &guid_GraphicType, &guid_TextType,           &guid_PubTextType,
    &guid_PubFrameType, &guid_IndexType,   &guid_RepositoryTextType, &guid_UniverseType,
};

// A document with a broker for each type and the root's three children: the settings object,
// the canvas-prototype holder and the publishing container.
struct TestDocument {
    explicit TestDocument(mre_ResourceBroker& resources) {
        auto server = std::make_unique<DocServer>(&closed);
        for (const auto* type : kDocumentTypes)
            server->AddBroker(std::make_unique<DocBroker>(*type, resources), *type);
        document.SetBrokerServer(std::move(server));
        document.SetRootObject(document.CreateObjectWithId(guid_RootObjectId, guid_RootObjectId));
        settings = Add(document.GetRootObject(), guid_ProjectType);
        holder = Add(document.GetRootObject(), guid_ProjectType);
        container = Add(document.GetRootObject(), guid_TabSettingsType);
    }

    // A new object of the type added as the last child of parent.
    prs_ObjectProxy Add(const prs_ObjectProxy& parent, const typ_GUID& type) {
        const auto child = document.CreateObject(type);
        parent.GetObject()->AddChild(*child.GetObject());
        return child;
    }

    bool closed = false;
    doc_DocDocument document;
    prs_ObjectProxy settings;
    prs_ObjectProxy holder;
    prs_ObjectProxy container;
};

} // namespace doc_test
