/*
 * Supplies a balloon graphic, a repository that serves it and a plain square path, so that tests
 * need no real store. The repository installs itself when built and puts the previous one back
 * when destroyed. In between, a lookup returns a proxy tied to a broker that answers with the one
 * graphic it was given.
 */
#include "text/tests/gly_testdoubles.h"

#include <cmath>
#include <numbers>

#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"

namespace gly_test {

TestGraphic::TestGraphic() : rep_GraphicObject(guid_GraphicType, false) {}

std::int32_t TestGraphic::GetElementCount() const {
    return static_cast<std::int32_t>(m_elements.size());
}

gel_GraphicElement* TestGraphic::AddElement() {
    // The graphic owns the element in its own allocation, so the returned pointer stays valid when
    // later additions make the list grow.
    m_elements.push_back(std::make_unique<gel_GraphicElement>());
    return m_elements.back().get();
}

void TestGraphic::Accept(rep_GraphicObjectVisitor& visitor) {
    visitor.VisitGraphicObject(*this);
    for (const auto& element : m_elements)
        visitor.VisitGraphicElement(*element);
}

void TestGraphic::SetRasterData(std::optional<std::vector<std::uint32_t>> table) {
    m_table = std::move(table);
}

const std::vector<std::uint32_t>* TestGraphic::GetRasterData() const {
    return m_table ? &*m_table : nullptr;
}

std::unique_ptr<prs_PersistentObject> TestGraphic::Clone() const {
    auto copy = std::make_unique<TestGraphic>();
    for (const auto& element : m_elements)
        copy->m_elements.push_back(element->Clone());
    copy->m_table = m_table;
    return copy;
}

namespace {

// Turns a list of corners into a closed outline: a move to the first point, lines to the rest, and
// a line back to the first. Three points give one move and three lines. The list must not be
// empty, as first(1) needs a point.
void AddFigure(TestGraphic& graphic, const std::vector<Point2<float>>& points,
               std::uint16_t color) {
    gel_pcBuilder builder;
    builder.Begin(gel_KindMoveTo);
    builder.AddPoints(std::span(points).first(1));
    builder.Begin(gel_KindLineTo);
    builder.AddPoints(std::span(points).subspan(1));
    builder.AddPoints(std::span(points).first(1));
    builder.End();
    gel_GraphicElement* element = graphic.AddElement();
    element->SetPrimitives(builder.GetResult());
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = 1;
    record->stroke = 1;
    record->penWidth = 40;
    record->colors = {{color, 1}};
    element->SetRecord(std::move(record));
}

std::vector<Point2<float>> Ellipse(float cx, float cy, float rx, float ry) {
    std::vector<Point2<float>> points;
    for (int i = 0; i < 48; ++i) {
        // Steps of 360 / 48 = 7.5 degrees, ending at 352.5; the start is not repeated because
        // AddFigure closes the outline.
        const double a = 2 * std::numbers::pi * i / 48;
        points.push_back(
            {static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a))});
    }
    return points;
}

} // namespace

std::shared_ptr<TestGraphic> MakeBalloon() {
    auto balloon = std::make_shared<TestGraphic>();
    AddFigure(*balloon, Ellipse(2048, 1700, 2000, 1650), 4);
    // The triangle's tip at y 3350 meets the ellipse's lowest point, 1700 + 1650.
    AddFigure(*balloon, {{2048, 3350}, {1850, 3600}, {2246, 3600}}, 5);
    AddFigure(*balloon, Ellipse(1300, 900, 350, 220), 6);
    return balloon;
}

class TestRepository::Broker : public prs_Broker {
public:
    explicit Broker(std::shared_ptr<prs_PersistentObject> object)
        : prs_Broker(guid_GraphicType), m_object(std::move(object)) {}
    bool HookDematerializeObject(prs_PersistentObject&) override { return false; }
    // The id is ignored: each request gets the same shared object, not a copy.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return m_object;
    }
    prs_SchemaProxy GetSchema() override { return {}; }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return false; }

private:
    std::shared_ptr<prs_PersistentObject> m_object;
};

// A null graphic leaves the broker out, so lookups then give proxies without one. Install returns
// the repository in force before, which the destructor puts back; nested instances must therefore
// end in reverse order.
TestRepository::TestRepository(std::shared_ptr<prs_PersistentObject> graphic)
    : m_broker(graphic ? std::make_unique<Broker>(std::move(graphic)) : nullptr),
      m_previous(rep_Repository::Install(this)) {}

TestRepository::~TestRepository() {
    rep_Repository::Install(m_previous);
}

prs_ObjectProxy TestRepository::LocateObject(std::string_view, std::string_view idText) {
    ++m_lookups;
    return prs_ObjectProxy(typ_GUID(idText), m_broker.get());
}

gel_Win32VectorPath Square(float left, float top, float side) {
    const Point2<float> points[] = {{left, top},
                                    {left + side, top},
                                    {left + side, top + side},
                                    {left, top + side},
                                    {left, top}};
    // The last point repeats the first and carries the close flag, so the figure ends as a closed
    // one.
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo, rta_PtLineTo,
                                  rta_PtLineTo | rta_PtCloseFigure};
    gel_Win32VectorPath path;
    path.SetData(points, types);
    return path;
}

} // namespace gly_test
