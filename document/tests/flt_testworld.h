// Fixtures for the native project file tests: a temporary folder, the add-in factories the filter
// needs (resources, document types, filters), story and repository doubles, a builder of small
// projects and a description of a project that compares whole object trees.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/tests/doc_testdoubles.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"

#include "repository/rep/repository.h"
#include "text/pub/pubobject.h"

#include "core/aim/addin.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/codec.h"

#include <gtest/gtest.h>

namespace flt_test {

// A story whose rich text is one string, written after the object's lists.
class TestRichText : public IPubObject {
public:
    void RestoreMemento(prs_PersistentStore& store) override {
        if (!store.WriteString(text))
            throw std::runtime_error("the story text cannot be written");
    }
    std::unique_ptr<pub_Memento> CreateMemento(prs_PersistentStore& store) override {
        if (!store.ReadString(text))
            throw std::runtime_error("the story text cannot be read");
        return nullptr;
    }
    void RebuildSites() override { ++rebuilds; }

    typ_String text;
    int rebuilds = 0;
};

class TestPubStory : public pub_PublishingObject {
public:
    using pub_PublishingObject::pub_PublishingObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestPubStory(*this));
    }
    IPubObject* GetPubObject() override { return &story; }
    void NotifyPubObject() override { story.RebuildSites(); }

    TestRichText story;

protected:
    TestPubStory(const TestPubStory& other) = default;
};

// Catalogue graphics kept in a broker server of their own.
class TestRepository : public rep_Repository {
public:
    explicit TestRepository(mre_ResourceBroker& resources) {
        auto server = std::make_unique<doc_test::DocServer>(nullptr);
        server->AddBroker(std::make_unique<doc_test::DocBroker>(guid_GraphicType, resources),
                          guid_GraphicType);
        m_server = std::move(server);
        m_previous = rep_Repository::SetInstance(this);
    }
    ~TestRepository() override { rep_Repository::SetInstance(m_previous); }

    // A catalogue graphic of that GUID named name, with one element.
    std::shared_ptr<prs_PersistentObject> Add(const typ_GUID& id, const typ_String& name) {
        auto graphic = m_server->FindBroker(guid_GraphicType)->CreateObjectWithID(id);
        prs_SetString(*graphic, pk_graphicname, name);
        auto* element = static_cast<rep_GraphicObject&>(*graphic).AddElement();
        element->SetRecord(std::make_unique<gel_ElementRecord>());
        return graphic;
    }

    prs_ObjectProxy LocateObject(std::string_view, std::string_view idText) override {
        prs_Broker* broker = m_server->FindBroker(guid_GraphicType);
        const prs_ObjectProxy handle(typ_GUID(idText), broker);
        return broker->FindCachedObject(handle) ? handle
                                                : prs_ObjectProxy(typ_GUID(idText), nullptr);
    }

private:
    std::unique_ptr<prs_BrokerServer> m_server;
    rep_Repository* m_previous;
};

// Makes and keeps the native and the memory filter.
class TestFilterFactory : public aim_filterFactory {
public:
    aim_base* Create(std::string_view guidText) override {
        return CreateKept(guidText, [guidText]() -> std::unique_ptr<aim_base> {
            if (typ_GUID(guidText) == guid_QN6Filter)
                return std::make_unique<flt_QN6Filter>();
            if (typ_GUID(guidText) == guid_MemoryFilter)
                return std::make_unique<flt_MemoryFilter>();
            return nullptr;
        });
    }
    std::vector<typ_String> List() const override {
        return {guid_QN6Filter.GetString(), guid_MemoryFilter.GetString()};
    }
};

// The add-in registry with the resource, template and filter factories, the class makers with a
// story that keeps its text, and a temporary folder, all removed again.
class NativeFileTest : public ::testing::Test {
protected:
    NativeFileTest() {
        aim_addin::Instance().Reset();
        aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        aim_addin::Instance().RegisterFactory(std::make_unique<tpl_TemplateBroker>());
        aim_addin::Instance().RegisterFactory(std::make_unique<TestFilterFactory>());
        mre_SetClassMaker(mre_ObjectClass::PublishingObject, [](const typ_GUID& type) {
            return std::unique_ptr<prs_PersistentObject>(
                std::make_unique<TestPubStory>(type, true));
        });
        std::string pattern = (std::filesystem::temp_directory_path() / "qn-flt-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
    }
    ~NativeFileTest() override {
        aim_addin::Instance().Reset();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    typ_String PathOf(const char* name) const { return (m_folder / name).string(); }
    flt_FilterProxy Filter() const {
        return flt_FilterProxy(guid_QN6Filter,
                               aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()));
    }
    flt_Filters& NativeFilter() const { return *Filter().GetObject(); }
    mre_ResourceBroker& Resources() const {
        return *static_cast<mre_ResourceBroker*>(
            aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()));
    }

    doc_test::ClassMakers m_makers; // before the story maker, which it removes again
    std::filesystem::path m_folder;
};

inline std::vector<std::uint8_t> Png() {
    return imk_Encode(imk_Bitmap(2, 1), {imk_Format::Png, 24});
}

// An element with a record, a move, a line and, with picture, a bitmap.
inline void FillElement(gel_GraphicElement& element, bool picture, float offset) {
    gel_pcBuilder builder;
    builder.Begin('m');
    const Point2<float> start[] = {{10 + offset, 20}};
    builder.AddPoints(start);
    builder.Begin('l');
    const Point2<float> line[] = {{30, 40 + offset}, {50, 60}};
    builder.AddPoints(line);
    if (picture) {
        builder.Begin('b');
        builder.AddBitmap(img_ImageFile::FromMemory(Png()));
    }
    element.SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 3;
    record->stroke = 1;
    record->colors = {{1, 2}};
    element.SetRecord(std::move(record));
}

// A new project of the simple document type through the native filter: the root's three
// children, "templateid" set, and pages canvases of one face each with two layers and sites
// sites on the first layer (graphics, every third one a picture with a colour table, and one
// title text per page).
inline std::unique_ptr<doc_DocDocument>
MakeProject(flt_Filters& filter, int pages, int sites,
            const typ_GUID& creation = guid_EmbeddedGraphicsTemplate) {
    auto document = filter.Create(creation);
    auto& doc = *document;
    doc.SetTemplate(tpl_TemplateProxy(
        guid_SimpleDocType, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
    tpl_CreateRootChildren(doc);
    const auto settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
    prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
    prs_SetShortByProxy(settings, pk_templatedata1, 7);
    for (int page = 0; page < pages; ++page) {
        prs_ObjectProxy face;
        prs_ObjectProxy layer;
        tpl_Templates::AddCanvas(doc, settings, &face, &layer);
        prs_SetLongByProxy(face, pk_travid, page + 1);
        const auto second = tpl_Templates::AddLayer(doc, face);
        prs_SetStringByProxy(second, pk_name, "upper");
        for (int site = 0; site < sites; ++site) {
            const auto graphic = doc.CreateObject(guid_GraphicType);
            auto& object = static_cast<rep_GraphicObject&>(*graphic.GetObject());
            const bool picture = site % 3 == 0;
            FillElement(*object.AddElement(), picture, static_cast<float>(site));
            if (picture)
                object.SetRasterData(std::vector<std::uint32_t>{0xFF0000FFu, 0x80FFFFFFu});
            prs_SetStringByProxy(graphic, pk_graphicname, "graphic " + std::to_string(site));
            const auto placed = tpl_CreateSite(doc, layer, graphic, -1);
            prs_SetLongByProxy(placed, pk_xpos, 100 * site);
        }
        const auto text = doc.CreateObject(guid_TextType);
        prs_SetStringByProxy(text, pk_text, "Page " + std::to_string(page + 1));
        tpl_CreateSite(doc, second, text, -1);
    }
    const auto container = tpl_GetRootChild(doc, tpl_RootChildKind::PublishingContainer);
    const auto story = doc.CreateObject(guid_PubTextType);
    static_cast<TestPubStory&>(*story.GetObject()).story.text = "{\\rtf1 story}";
    container.GetObject()->AddChild(*story.GetObject());
    return document;
}

// Everything stored of an object: its properties, its lists, its drawing, its story text.
inline std::string Describe(prs_PersistentObject& object) {
    std::string text = object.GetID().GetString() + " " + object.GetTypeID().GetString() + " {";
    for (auto it = object.GetPropertyGroup().GetIterator(); !it.IsDone(); it.Next()) {
        typ_String value;
        it.GetCurrent()->GetQuantity().ToString(value);
        text += it.GetCurrent()->GetName() + "=" +
                std::to_string(static_cast<int>(it.GetCurrent()->GetQuantity().GetType())) + ":" +
                value + ";";
    }
    text += "}";
    const auto list = [&](const char* name, prs_PersistentObjectIterator it) {
        text += std::string(" ") + name + "[";
        for (; !it.IsDone(); it.Next())
            text += it.GetCurrent().GetGUID().GetString() + " ";
        text += "]";
    };
    list("children", object.GetChildren());
    list("parents", object.GetParents());
    list("links", object.GetLinks());
    if (auto* graphic = dynamic_cast<rep_GraphicObject*>(&object)) {
        struct Drawing : rep_GraphicObjectVisitor {
            void VisitGraphicElement(gel_GraphicElement& element) override {
                gel_visWriter writer(store);
                writer.VisitElement(element);
            }
            prs_MemoryStore store;
        } drawing;
        graphic->Accept(drawing);
        text += " elements " + std::to_string(graphic->GetElementCount()) + " bytes ";
        for (const auto byte : drawing.store.GetBuffer())
            text += std::to_string(byte) + ",";
        if (const auto* table = graphic->GetRasterData()) {
            text += " table";
            for (const auto color : *table)
                text += " " + std::to_string(color);
        }
    }
    if (auto* story = dynamic_cast<TestPubStory*>(&object))
        text += " story " + story->story.text;
    return text;
}

// Every object of the tree under handle, depth first, described and keyed by GUID text.
inline std::map<std::string, std::string> DescribeTree(const prs_ObjectProxy& handle) {
    std::map<std::string, std::string> described;
    std::vector<prs_ObjectProxy> pending{handle};
    while (!pending.empty()) {
        const auto current = pending.back();
        pending.pop_back();
        const auto object = prs_Resolve(current);
        if (!object) {
            described[current.GetGUID().GetString()] = "unresolved";
            continue;
        }
        if (described.contains(object->GetID().GetString()))
            continue;
        described[object->GetID().GetString()] = Describe(*object);
        for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
        for (auto it = object->GetLinks(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
    }
    return described;
}

} // namespace flt_test
