/*
 * Checks the special graphics that are made in code: first the elements the maker function
 * returns, then the datastore that answers index lookups by GUID text, and last the broker server
 * that turns a GUID into a graphic object. A visitor flattens an element into a list of moves and
 * lines, so that whole drawings compare by value. The early tests pin the points down with literal
 * numbers, and the later ones take the maker's elements as the expected drawing. The fixture
 * registers the repository before it creates the server, and drops the server before it
 * unregisters.
 */
#include "repository/rep/specialgraphics.h"

#include "repository/rep/brokers.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphic.h"
#include "repository/rep/register.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"

#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    char kind;
    float x;
    float y;
    friend bool operator==(const Step&, const Step&) = default;
};

// Flattens an element into its moves and lines, point by point.
class StepRecorder : public gel_Visitor {
public:
    // Both visits walk the points of the primitive, so a primitive holding several points gives
    // one step for each. The tests therefore do not depend on how points are grouped into
    // primitives.
    void VisitMoveTo(gel_pcMoveTo& p) override { Record('m', p); }
    void VisitLineTo(gel_pcLineTo& p) override { Record('l', p); }

    std::vector<Step> steps;

private:
    void Record(char kind, gel_pcVectorBase& p) {
        for (const auto& point : p.GetPoints())
            steps.push_back({kind, point.x, point.y});
    }
};

std::vector<Step> StepsOf(gel_GraphicElement& element) {
    StepRecorder recorder;
    element.Accept(recorder);
    return recorder.steps;
}

// The outline starts and ends at the corner (h, h), hence five steps for four sides. With h = 56
// the far side lies at 4095 - 56 = 4039. Whole numbers of this size are exact in a float, so the
// tests can compare with ==.
std::vector<Step> Square(float h) {
    const float f = 4095 - h;
    return {{'m', h, h}, {'l', f, h}, {'l', f, f}, {'l', h, f}, {'l', h, h}};
}

// The fill is fixed at 1 and there is exactly one colour pair, so two records made here differ
// only in pen width and in that pair.
gel_ElementRecord Record(std::int16_t tag, std::uint16_t a, std::uint16_t b) {
    gel_ElementRecord record;
    record.penWidth = tag;
    record.fill = 1;
    record.colors = {{a, b}};
    return record;
}

} // namespace

TEST(RepSpecialGraphics, DashedLineHasThirtyOneDashes) {
    auto element = rep_MakeSpecialGraphicElement(guid_CutLineGraphic);
    ASSERT_TRUE(element);
    const auto steps = StepsOf(*element);
    // One move and one line for each of the 31 dashes.
    ASSERT_EQ(steps.size(), 62u);
    for (std::size_t i = 0; i < 31; ++i) {
        // A dash starts at each multiple of 128 and is 48 long, which leaves a gap of 80 before
        // the next one.
        const float x = 128.0f * static_cast<float>(i);
        EXPECT_EQ(steps[2 * i], (Step{'m', x, 2045}));
        EXPECT_EQ(steps[2 * i + 1], (Step{'l', x + 48, 2045}));
    }
    // The last dash again in plain numbers, 30 * 128 = 3840 and 3840 + 48 = 3888, so that the end
    // of the line is not checked by the loop's formula alone.
    EXPECT_EQ(steps[60], (Step{'m', 3840, 2045}));
    EXPECT_EQ(steps[61], (Step{'l', 3888, 2045}));
    ASSERT_TRUE(element->GetRecord());
    EXPECT_EQ(*element->GetRecord(), Record(2, 17, 8));
}

TEST(RepSpecialGraphics, SquaresAndPlaceholderDrawTheirOutlines) {
    // Two crossing diagonals come first and the full square after them, nine steps in total. The
    // order matters, because the step lists are compared in sequence.
    std::vector<Step> placeholder = {
        {'m', 0, 0}, {'l', 4095, 4095}, {'m', 4095, 0}, {'l', 0, 4095}};
    for (const Step& s : Square(0))
        placeholder.push_back(s);
    struct Case {
        const typ_GUID* id;
        std::vector<Step> steps;
        gel_ElementRecord record;
    };
    const Case cases[] = {
        {&guid_PlaceholderGraphic, placeholder, Record(1, 8, 17)},
        {&guid_RectangleGraphic, Square(0), Record(1, 8, 17)},
        {&guid_WideInsetSquareGraphic, Square(56), Record(113, 17, 17)},
        {&guid_NarrowInsetSquareGraphic, Square(5), Record(10, 17, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id->GetString()));
        auto element = rep_MakeSpecialGraphicElement(*c.id);
        ASSERT_TRUE(element);
        EXPECT_EQ(StepsOf(*element), c.steps);
        ASSERT_TRUE(element->GetRecord());
        EXPECT_EQ(*element->GetRecord(), c.record);
    }
    // A GUID that names no built-in graphic gives an empty result instead of the placeholder.
    EXPECT_FALSE(rep_MakeSpecialGraphicElement(guid_IndexType));
    EXPECT_EQ(rep_DefaultElementRecord(), Record(1, 8, 17));
    // A record passed in replaces the default one and leaves the outline as it was.
    auto custom = rep_MakePlaceholderElement(Record(3, 1, 2));
    EXPECT_EQ(StepsOf(*custom), placeholder);
    EXPECT_EQ(*custom->GetRecord(), Record(3, 1, 2));
}

TEST(RepSpecialGraphicDatastore, FindsBuiltInIndexEntriesInAnyTextForm) {
    rep_SpecialGraphicDatastore store;
    struct Case {
        const char* text;
        bool found;
    };
    // Letter case does not matter and a matching pair of braces is accepted. A lone opening brace,
    // an extra character or an empty text has to fail, so a match on the leading part is not
    // enough.
    const Case cases[] = {
        {"6a18f851-d0f7-11d2-a547-00105aaa114d", true},
        {"6A18F853-D0F7-11D2-A547-00105AAA114D", true},
        {"{6a18f855-d0f7-11d2-a547-00105aaa114d}", true},
        {"{6A18F856-D0F7-11d2-A547-00105AAA114D}", true},
        {"6a18f857-d0f7-11d2-a547-00105aaa114d", true},
        {"6a18f852-d0f7-11d2-a547-00105aaa114d", false}, // not a built-in graphic
        {"6a18f851-d0f7-11d2-a547-00105aaa114", false},  // cut short
        {"6a18f851-d0f7-11d2-a547-00105aaa114dx", false},
        {"{6a18f851-d0f7-11d2-a547-00105aaa114d", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new entry for each case, so that nothing filled in by one lookup can carry over to the
        // next.
        rep_IndexObject entry(guid_IndexType, true);
        EXPECT_EQ(store.ReadObject(c.text, entry), c.found);
    }
    // The same text succeeds above with an index object, so the answer depends on the kind of
    // object to be filled as well as on the GUID.
    rep_KeywordObject keyword(guid_GraphicKeywordType, true);
    EXPECT_FALSE(store.ReadObject("6a18f851-d0f7-11d2-a547-00105aaa114d", keyword));
    EXPECT_FALSE(store.IsOpen());
}

namespace {

class RepSpecialGraphicServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The add-in registry is shared by the whole process and may still hold this factory from
        // an earlier test, so it is registered only when it is missing.
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
        m_server = rep_CreateSpecialGraphicServer();
        m_broker = m_server->FindBroker(guid_GraphicType);
    }
    void TearDown() override {
        // m_broker is a plain pointer obtained from this server and must not be used after the
        // reset.
        m_server.reset();
        rep_UnregisterRepository();
    }

    // The proxy holds just the GUID and the broker, and GetObject makes the broker produce the
    // body. The result is null when no object comes back or when it is of another class.
    std::shared_ptr<rep_GraphicObjectImpl> Materialise(const char* id) {
        return std::dynamic_pointer_cast<rep_GraphicObjectImpl>(
            m_broker->GetObject(prs_ObjectProxy(typ_GUID(id), m_broker)));
    }

    std::unique_ptr<rep_BrokerServer> m_server;
    prs_Broker* m_broker = nullptr;
};

} // namespace

TEST_F(RepSpecialGraphicServer, MaterialisesTheBuiltInGraphicsByGUID) {
    ASSERT_TRUE(m_broker);
    const char* ids[] = {
        "6a18f851-d0f7-11d2-a547-00105aaa114d",   "6A18F853-D0F7-11D2-A547-00105AAA114D",
        "{6a18f855-d0f7-11d2-a547-00105aaa114d}", "6a18f856-d0f7-11d2-a547-00105aaa114d",
        "6a18f857-d0f7-11d2-a547-00105aaa114d",
    };
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        const auto graphic = Materialise(id);
        ASSERT_TRUE(graphic);
        EXPECT_EQ(graphic->GetID(), typ_GUID(id));
        ASSERT_EQ(graphic->GetElementCount(), 1);
        EXPECT_EQ(StepsOf(*graphic->GetElement(0)),
                  StepsOf(*rep_MakeSpecialGraphicElement(typ_GUID(id))));
        // Starts at a value other than the expected one, so that the check depends on the property
        // really being read.
        std::int32_t subtype = 0;
        EXPECT_TRUE(prs_GetLong(*graphic, pk_subtype, subtype));
        EXPECT_EQ(subtype, 5);
    }
    // Literal numbers once more, because the loop compares the broker's graphic only with what the
    // maker returns.
    const auto dashes = Materialise("6a18f851-d0f7-11d2-a547-00105aaa114d");
    EXPECT_EQ(StepsOf(*dashes->GetElement(0)).back(), (Step{'l', 3888, 2045}));
    EXPECT_EQ(*dashes->GetElement(0)->GetRecord(), Record(2, 17, 8));
    EXPECT_FALSE(Materialise("6a18f852-d0f7-11d2-a547-00105aaa114d"));
}

TEST_F(RepSpecialGraphicServer, EntryWithoutFileGivesNoBodyAndTheDummyIsThePlaceholder) {
    auto* broker = dynamic_cast<rep_GraphicObjectBroker*>(m_broker);
    ASSERT_TRUE(broker);
    rep_IndexObject entry(guid_IndexType, true);
    // Made as the broker makes it: with the default properties of a graphic.
    auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
    auto* body = dynamic_cast<rep_GraphicObjectImpl*>(made.get());
    ASSERT_TRUE(body);
    rep_GraphicObjectImpl& graphic = *body;
    // The entry is newly made and names no file, so populating reports failure and must leave the
    // graphic without elements.
    EXPECT_FALSE(broker->PopulateGraphicObject(entry, graphic));
    EXPECT_EQ(graphic.GetElementCount(), 0);

    // The dummy goes into the same object that could not be populated. It carries the record given
    // here, not the default one.
    EXPECT_TRUE(rep_GraphicObjectBroker::BuildDummyGraphicObject(graphic, Record(4, 2, 3)));
    ASSERT_EQ(graphic.GetElementCount(), 1);
    EXPECT_EQ(StepsOf(*graphic.GetElement(0)),
              StepsOf(*rep_MakeSpecialGraphicElement(guid_PlaceholderGraphic)));
    EXPECT_EQ(*graphic.GetElement(0)->GetRecord(), Record(4, 2, 3));
    std::int32_t subtype = 0;
    EXPECT_TRUE(prs_GetLong(graphic, pk_subtype, subtype));
    EXPECT_EQ(subtype, 5);
}
