// Test doubles for the glyph engine: a graphic object, a repository that serves the balloon
// artwork, and simple outlines.
#pragma once

#include <memory>
#include <vector>

#include "core/gel/element.h"
#include "core/gel/vectorpath.h"
#include "core/prs/broker.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/repository.h"

namespace gly_test {

// A graphic object that keeps its elements in memory.
class TestGraphic : public rep_GraphicObject {
public:
    TestGraphic();
    std::int32_t GetElementCount() const override;
    gel_GraphicElement* AddElement() override;
    void Accept(rep_GraphicObjectVisitor& visitor) override;
    void SetRasterData(std::optional<std::vector<std::uint32_t>> table) override;
    const std::vector<std::uint32_t>* GetRasterData() const override;
    typ_GUID GetContentPackId() const override { return {}; }
    std::unique_ptr<prs_PersistentObject> Clone() const override;

private:
    std::vector<std::unique_ptr<gel_GraphicElement>> m_elements;
    std::optional<std::vector<std::uint32_t>> m_table;
};

// The balloon in the 4096-unit box: an ellipse of fill colour 4, its knot (colour 5) and a
// highlight (colour 6), built with the primitive-list builder.
std::shared_ptr<TestGraphic> MakeBalloon();

// Installs itself while it lives. Serves graphic through LocateObject, or no object when null;
// counts the lookups.
class TestRepository : public rep_Repository {
public:
    explicit TestRepository(std::shared_ptr<prs_PersistentObject> graphic);
    ~TestRepository() override;
    prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) override;
    int GetLookups() const { return m_lookups; }

private:
    class Broker;
    std::unique_ptr<Broker> m_broker;
    rep_Repository* m_previous;
    int m_lookups = 0;
};

// A closed square outline from (left, top) of that side, as four lines after the move.
gel_Win32VectorPath Square(float left, float top, float side);

} // namespace gly_test
