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
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "document/tests/doc_testdoubles.h"

#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"
#include "testdata/doc/projects.h"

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
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

namespace flt_test {

using doc_test::TestPubStory;
using doc_test::TestRichText;

// Catalogue graphics kept in a broker server of their own.
class TestRepository : public rep_Repository {
public:
    // The graphic broker is added while the server is still held as a DocServer, and only then
    // does m_server take ownership. Install comes last and hands back the repository that was
    // current before, which the destructor puts back, so nested instances must end in reverse
    // order.
    explicit TestRepository(mre_ResourceBroker& resources) {
        auto server = std::make_unique<doc_test::DocServer>(nullptr);
        server->AddBroker(std::make_unique<doc_test::DocBroker>(guid_GraphicType, resources),
                          guid_GraphicType);
        m_server = std::move(server);
        m_previous = rep_Repository::Install(this);
    }
    ~TestRepository() override { rep_Repository::Install(m_previous); }

    // A catalogue graphic of that GUID named name, with one element.
    std::shared_ptr<prs_PersistentObject> Add(const typ_GUID& id, const typ_String& name) {
        // The GUID is the caller's, so a later LocateObject with the same text can find this
        // graphic. The result is dereferenced on the next line, so creation has to succeed.
        auto graphic = m_server->FindBroker(guid_GraphicType)->CreateObjectWithID(id);
        prs_SetString(*graphic, pk_graphicname, name);
        // The element gets a default-constructed record, which gives Describe something to count
        // and write. The cast relies on the broker making rep_GraphicObject instances for
        // guid_GraphicType.
        auto* element = static_cast<rep_GraphicObject&>(*graphic).AddElement();
        element->SetRecord(std::make_unique<gel_ElementRecord>());
        return graphic;
    }

    // The first argument is ignored. A graphic already in the broker's cache comes back as a proxy
    // bound to that broker; for another id the proxy still carries the GUID but has a null broker,
    // so the caller keeps the identity.
    prs_ObjectProxy LocateObject(std::string_view, std::string_view idText) override {
        prs_Broker* broker = m_server->FindBroker(guid_GraphicType);
        const prs_ObjectProxy handle(typ_GUID(idText), broker);
        return broker->FindCachedObject(handle) ? handle
                                                : prs_ObjectProxy(typ_GUID(idText), nullptr);
    }

private:
    std::unique_ptr<prs_BrokerServer> m_server;
    // Not owned; held only to be reinstalled by the destructor.
    rep_Repository* m_previous;
};

// Makes and keeps the native and the memory filter.
class TestFilterFactory : public aim_filterFactory {
public:
    aim_base* Create(std::string_view guidText) override {
        // The text is parsed into a GUID for each comparison, so the choice rests on the value and
        // not on the spelling. Other GUIDs yield null.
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
        // Emptying the registry first drops whatever an earlier test registered. The data members
        // are already built at this point, so the class makers are in place before the document
        // model is registered.
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        aim_addin::Instance().RegisterFactory(std::make_unique<TestFilterFactory>());
    }
    // This body runs before the members are destroyed, so the registry is emptied while the class
    // makers and the temporary folder still exist.
    ~NativeFileTest() override { aim_addin::Instance().Reset(); }

    typ_String PathOf(const char* name) const { return (m_folder / name).string(); }
    flt_FilterProxy Filter() const {
        return flt_FilterProxy(guid_QN6Filter,
                               aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()));
    }
    // The proxy is a temporary that ends with this call, so the reference relies on the filter
    // being held elsewhere, as TestFilterFactory does through CreateKept.
    flt_Filters& NativeFilter() const { return *Filter().GetObject(); }
    mre_ResourceBroker& Resources() const {
        return *static_cast<mre_ResourceBroker*>(
            aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()));
    }

    doc_test::ClassMakers m_makers;
    // Declared after m_makers so that it replaces the story maker installed there, and is
    // destroyed first, which puts that maker back before m_makers goes.
    const aim_SeamGuard m_storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                     doc_test::MakerOf<TestPubStory>()};
    testdata::TempFolder m_temp;
    // Initialised from m_temp, so it must stay declared after it.
    const std::filesystem::path m_folder = m_temp.Path();
};

using doc_test::FillElement;
using doc_test::MakeProject;
using doc_test::Png;

// Everything stored of an object: its properties, its lists, its drawing, its story text.
inline std::string Describe(prs_PersistentObject& object) {
    // The result is meant for comparing as text. Each property is written as name=type:value; with
    // the type as a number, so a Short 0 and a Long 0 differ, and so does a changed order of
    // properties.
    std::string text = object.GetID().GetString() + " " + object.GetTypeID().GetString() + " {";
    for (auto it = object.GetPropertyGroup().GetIterator(); !it.IsDone(); it.Next()) {
        typ_String value;
        it.GetCurrent()->GetQuantity().ToString(value);
        text += it.GetCurrent()->GetName() + "=" +
                std::to_string(static_cast<int>(it.GetCurrent()->GetQuantity().GetType())) + ":" +
                value + ";";
    }
    text += "}";
    // Related objects are named by GUID only. Describing them here would recurse without end,
    // since a child lists its parent and the parent its children.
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
        // Each visited element is written to the one store, so the bytes pile up in visiting
        // order. Bytes 1 and 255 become "1,255,"; the comma keeps 1,23 apart from 12,3.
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
        // A null table adds nothing, while an empty one still adds " table", so the two cases stay
        // distinct.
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
    // An explicit stack replaces recursion. The map is ordered by GUID text, so two trees compare
    // equal whatever order the walk met their objects in.
    std::vector<prs_ObjectProxy> pending{handle};
    while (!pending.empty()) {
        const auto current = pending.back();
        pending.pop_back();
        const auto object = prs_Resolve(current);
        if (!object) {
            // A proxy that cannot be resolved still gets an entry, so a lost object shows up as a
            // difference instead of vanishing.
            described[current.GetGUID().GetString()] = "unresolved";
            continue;
        }
        // An object reached twice, say as a child and through a link, is described once. This
        // check also ends the walk when links form a cycle.
        if (described.contains(object->GetID().GetString()))
            continue;
        described[object->GetID().GetString()] = Describe(*object);
        // Children and links are followed, parents are not: an object reachable only upwards
        // appears as a GUID in a parents list but has no entry of its own.
        for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
        for (auto it = object->GetLinks(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
    }
    return described;
}

} // namespace flt_test
