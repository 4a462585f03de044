// Stand-ins for the classes of the text engine and the content repository, which are not built
// yet, with their makers: the tests, the benchmarks and the fuzz targets make and read projects
// with them. A story either counts its notifications or keeps its rich text as one string.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "document/mre/documentobject.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include "core/aim/seam.h"
#include "core/gel/element.h"
#include "core/prs/store.h"

namespace doc_test {

// The element list of a graphic double; copies clone the elements.
class TestElementList {
public:
    TestElementList() = default;
    // The elements are held by unique_ptr, so the list has no implicit copy; cloning each one in
    // order gives the copy elements of its own. The Clone methods of TestGraphic and
    // TestTextObject depend on this through their implicit copy constructors.
    TestElementList(const TestElementList& other) {
        for (const auto& element : other.m_elements)
            m_elements.push_back(element->Clone());
    }
    TestElementList& operator=(const TestElementList&) = delete;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_elements.size()); }
    // The list keeps ownership. The pointer stays valid while further elements are added, because
    // a growing vector moves only the unique_ptrs.
    gel_GraphicElement* Add() {
        m_elements.push_back(std::make_unique<gel_GraphicElement>());
        return m_elements.back().get();
    }
    // The owner passes itself as object, since the list does not know who holds it. It is visited
    // before its elements, which follow in the order of Add. A visitor must not add elements on
    // the way: a growing vector would invalidate the loop's iterators.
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
    // The copy takes notifications along, so a clone goes on from its source's count instead of 0.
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
    // The object is ignored and the answer is true in every case; siteChanges gains one entry per
    // call, in call order.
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
    // An empty optional takes the table away again.
    void SetRasterData(std::optional<std::vector<std::uint32_t>> table) override {
        m_table = std::move(table);
    }
    // Null means that no table is set; a table set without entries gives a pointer to an empty
    // vector. The pointer leads into this object, so it must not be used after the next
    // SetRasterData or the object's end.
    const std::vector<std::uint32_t>* GetRasterData() const override {
        return m_table ? &*m_table : nullptr;
    }
    typ_GUID GetContentPackId() const override { return {}; }

private:
    TestElementList m_elements;
    std::optional<std::vector<std::uint32_t>> m_table;
};

// Handles elements as TestGraphic does but keeps no raster data: SetRasterData drops its table,
// and GetRasterData answers null whatever was set.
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
    // Lets a test see whether a request is still open: marked is set here and cleared by Compose,
    // however many requests came before.
    void MarkForCompose() override { marked = true; }
    void Compose() override { marked = false; }
    gly_GlyphColumn* GetGlyph() override { return nullptr; }

    bool marked = false;

private:
    TestElementList m_elements;
};

// Adds just Clone to a repository class and takes over its constructors, so one template serves
// several bases. Inside it the bare name means the current instantiation: a clone of
// TestCatalogueObject<rep_KeywordObject> has that type again.
template <class Base>
class TestCatalogueObject : public Base {
public:
    using Base::Base;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestCatalogueObject(*this));
    }
};

// The maker of the stand-in class T, for mre_SetClassMaker.
template <class T>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) {
        return std::unique_ptr<prs_PersistentObject>(std::make_unique<T>(type, true));
    };
}

// Installs a maker for every class of the text engine and the repository; puts the previous
// makers back when it goes.
class ClassMakers {
public:
    ClassMakers() = default;

private:
    using Guard = aim_SeamGuard;
    // Each guard covers a different object class, so the order among these members does not
    // matter.
    const Guard m_graphic{mre_SetClassMaker, mre_ObjectClass::GraphicObject,
                          MakerOf<TestGraphic>()};
    const Guard m_text{mre_SetClassMaker, mre_ObjectClass::TextObject, MakerOf<TestTextObject>()};
    const Guard m_story{mre_SetClassMaker, mre_ObjectClass::PublishingObject, MakerOf<TestStory>()};
    const Guard m_frame{mre_SetClassMaker, mre_ObjectClass::PublishingObjectProxy,
                        MakerOf<TestFrame>()};
    const Guard m_keyword{mre_SetClassMaker, mre_ObjectClass::KeywordObject,
                          MakerOf<TestCatalogueObject<rep_KeywordObject>>()};
    const Guard m_index{mre_SetClassMaker, mre_ObjectClass::IndexObject,
                        MakerOf<TestCatalogueObject<rep_IndexObject>>()};
    const Guard m_universe{mre_SetClassMaker, mre_ObjectClass::UniverseObject,
                           MakerOf<TestCatalogueObject<rep_UniverseObject>>()};
};

// A story whose rich text is one string, written after the object's lists.
class TestRichText : public IPubObject {
public:
    TestRichText() : IPubObject(typ_GUID("F2807C32-B8B4-11D3-B674-00A0CC349055")) {}
    // Delegating to the default constructor sets the base up anew; only the text is copied, and
    // rebuilds starts at 0.
    TestRichText(const TestRichText& other) : TestRichText() { text = other.text; }

    // Writes the text to the store; CreateMemento is the reading side. A failure reported by the
    // store becomes an exception in both.
    void RestoreMemento(prs_PersistentStore& store) override {
        if (!store.WriteString(text))
            throw std::runtime_error("the story text cannot be written");
    }
    std::unique_ptr<pub_PubObjectMemento> CreateMemento(prs_PersistentStore& store) override {
        if (!store.ReadString(text))
            throw std::runtime_error("the story text cannot be read");
        // The text went straight into this object, so there is no memento to hand over and the
        // caller gets null.
        return nullptr;
    }
    void RebuildSites() override { ++rebuilds; }
    bool CreatePresentation() override { return false; }
    IPubContent* GetContent() override { return nullptr; }
    IPubPresentation* GetPresentation() override { return nullptr; }
    std::shared_ptr<pub_SessionToken> OpenSession(IQNContext&) override { return nullptr; }
    void Relayout() override {}
    std::int32_t UpdateSite(const prs_ObjectProxy&) override { return 2; }
    void RenderSite(const prs_ObjectProxy&, rta_RenderTarget&, bool) override {}
    pub_Result ApplyContentState(pub_ContentStateBase&) override { return pub_Failed; }

    typ_String text;
    int rebuilds = 0;
};

// A story that holds its text object by value. Notifications are passed on to RebuildSites, so
// story.rebuilds counts here what notifications counts in TestStory.
class TestPubStory : public pub_PublishingObject {
public:
    using pub_PublishingObject::pub_PublishingObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new TestPubStory(*this));
    }
    // The pointer leads into this object: the caller must neither delete it nor keep it longer
    // than the story.
    IPubObject* GetPubObject() override { return &story; }
    void NotifyPubObject() override { story.RebuildSites(); }

    TestRichText story;

protected:
    // Being protected, it leaves Clone as the way to copy from outside; Clone may call it as a
    // member, which std::make_unique could not.
    TestPubStory(const TestPubStory& other) = default;
};

} // namespace doc_test
