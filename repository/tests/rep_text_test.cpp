/*
 * Checks text objects from the outside: which changes make them compose again, what a visitor is
 * shown, how a graphic is flattened into one text, and how the texts of a site get their wrap size
 * from a placement. The fixture registers the repository around each test, and either MakeText or
 * the brokers of a local server make the objects. The geometry and record helpers mark what they
 * make with one number, so an assertion can tell which drawing or record came through.
 */
#include "repository/rep/text.h"

#include "repository/rep/brokers.h"
#include "repository/rep/register.h"

#include "core/aim/addin.h"
#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/propertycommands.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"
#include "text/gly/glyph.h"
#include "text/gly/metrics.h"
#include "view/vcw/siteplacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One upright line from (x, 0) to (x, 100). Moves reads the x back from the move, so the number
// names the drawing in later assertions.
std::unique_ptr<gel_PrimitiveCommand> Geometry(float x) {
    std::vector<std::unique_ptr<gel_PrimitiveCommand>> children;
    children.push_back(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{x, 0}}));
    children.push_back(std::make_unique<gel_pcLineTo>(std::vector<Point2<float>>{{x, 100}}));
    return std::make_unique<gel_pcComplex>(std::move(children));
}

// The pen number also fills both halves of the single colour entry. Record(3) therefore has width
// 3 and colours {3, 3}, and a visitor that collects colours reports it as the one index 3.
std::unique_ptr<gel_ElementRecord> Record(std::uint16_t pen) {
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = static_cast<std::int16_t>(pen);
    record->colors = {{pen, pen}};
    return record;
}

// The x of every move, in drawing order.
std::vector<float> Moves(const gel_PrimitiveCommand& geometry) {
    struct Walk : gel_Visitor {
        std::vector<float> xs;
        void VisitMoveTo(gel_pcMoveTo& move) override { xs.push_back(move.GetPoints()[0].x); }
    } walk;
    // The geometry is const but the visitor takes its commands by non-const reference, so a clone
    // is walked. The clone lives until the end of this statement, which is enough because walk
    // keeps copies of the numbers.
    geometry.Clone()->Accept(walk);
    return walk.xs;
}

// A placement whose text area is fixed; counts how often one was made.
class FixedPlacement : public vcw_Placement {
public:
    FixedPlacement() : vcw_Placement(0, 1, 1, 0, 0, false) {}
    bool IsArc() const override { return false; }
    float GetLineLength() override { return 0; }
    Point2<float> GetCentre() const override { return {}; }
    Point2<float> GetOrigin() override { return {}; }
    bool GetBounds(doc_RectF&) override { return false; }
    bool GetOutline(xtp_PolygonRgn&) override { return false; }
    // A reference has to refer to something and this stub has no transform, so a caller that asks
    // for one ends the test with an exception.
    const mat_Transform& GetTransform() override { throw std::logic_error("unused"); }
    float GetAngle() override { return 0; }
    // The fractions show how the size becomes whole: the site test expects 1234 and 56, so they
    // are cut off and not rounded to 1235 and 57.
    Point2<float> GetTextArea() const override { return {1234.9f, 56.7f}; }
};

// Makes objects of the type it serves with their default properties; reads nothing.
class MakingBroker : public rep_SchemaBroker {
public:
    MakingBroker() : rep_SchemaBroker(typ_GUID("{00000000-0000-0000-0000-00000000b0b0}")) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return nullptr;
    }
};

class RepText : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown takes back the repository but not this factory, so a later test in the same
        // process finds it already there. The check keeps it from being registered a second time.
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
    }
    void TearDown() override { rep_UnregisterRepository(); }

    // Moves ownership from the created base object to a pointer of the text type. The release
    // comes before the new owner is built, so the object is deleted once. Callers check the
    // result, since a failed cast gives null.
    std::unique_ptr<rep_TextObjectImpl> MakeText() {
        auto made = mre_DocumentObject().CreateObject(guid_TextType);
        auto* text = dynamic_cast<rep_TextObjectImpl*>(made.get());
        EXPECT_TRUE(text);
        made.release();
        return std::unique_ptr<rep_TextObjectImpl>(text);
    }
};

// pk_originalwidth is written by composing, so setting it by hand leaves the composed text valid.
// pk_fontname goes into composing, so setting it makes the text dirty until the glyph is next
// asked for.
TEST_F(RepText, OnlyTextPropertiesMakeTheTextComposeAgain) {
    auto text = MakeText();
    ASSERT_TRUE(text);
    ASSERT_TRUE(prs_SetLong(*text, pk_originalwidth, 400));
    text->AddElement(Geometry(1), Record(2));
    EXPECT_TRUE(text->IsDirty());
    // Reading the composed size composes first.
    std::int32_t height = 0;
    EXPECT_TRUE(prs_GetLong(*text, pk_originalheight, height));
    EXPECT_FALSE(text->IsDirty());
    EXPECT_TRUE(text->GetGlyph());

    EXPECT_TRUE(prs_SetLong(*text, pk_originalwidth, 500));
    EXPECT_FALSE(text->IsDirty());
    EXPECT_TRUE(prs_SetString(*text, pk_fontname, "Liberation Serif"));
    EXPECT_TRUE(text->IsDirty());
    text->GetGlyph();
    EXPECT_FALSE(text->IsDirty());
    // A property the object lacks is not set and changes nothing.
    EXPECT_FALSE(text->SetQuantity("no such property", xtp_Quantity(std::int32_t{1})));
    EXPECT_FALSE(text->IsDirty());

    const auto clone = text->Clone();
    auto* copy = dynamic_cast<rep_TextObjectImpl*>(clone.get());
    ASSERT_TRUE(copy);
    // The clone takes over the element but not the composed state: it starts dirty although its
    // source has just been composed.
    EXPECT_TRUE(copy->IsDirty());
    EXPECT_EQ(copy->GetElementCount(), 1);
    EXPECT_EQ(copy->GetKind(), 200);
}

TEST_F(RepText, VisitorsSeeTheComposedGlyphNotTheElements) {
    auto text = MakeText();
    ASSERT_TRUE(text);
    text->AddElement(Geometry(1), Record(3));
    struct Walk : rep_ReadUniqueColorVisitor {
        int objects = 0;
        int plain = 0;
        void VisitGraphicObject(rep_GraphicObject&) override { ++objects; }
        void VisitGraphicElement(gel_GraphicElement& element) override {
            ++plain;
            // Handing the element on to the base class is what fills GetIndices; without this call
            // the override would swallow the colours.
            rep_ReadUniqueColorVisitor::VisitGraphicElement(element);
        }
    } walk;
    text->Accept(static_cast<prs_PersistentObjectVisitor&>(walk));
    EXPECT_EQ(walk.objects, 1);
    EXPECT_FALSE(text->IsDirty());
    // The element reaches the visitor placed by the glyph, with its record.
    EXPECT_EQ(walk.GetIndices(), (std::vector<std::uint16_t>{3}));
}

TEST_F(RepText, WithoutElementsTheTextIsComposedFromItsProperties) {
    auto text = MakeText();
    ASSERT_TRUE(text);
    ASSERT_TRUE(prs_SetString(*text, pk_text, "Hi"));
    text->Compose();
    EXPECT_FALSE(text->IsDirty());
    ASSERT_TRUE(text->GetGlyph());
    EXPECT_EQ(text->GetComposedExtent(), text->GetGlyph()->GetMetrics().GetInkBox().bottom -
                                             text->GetGlyph()->GetMetrics().GetInkBox().top);
}

// The sources are drawings at x 10, 20 and 30 with pens 3, 4 and 5. One element is left, with the
// moves in source order and the record of pen 3.
TEST_F(RepText, FlatteningJoinsTheDrawingsUnderTheFirstRecord) {
    rep_GraphicObjectImpl source(guid_GraphicType, true);
    source.GetPropertyGroup().AddProperty(xtp_Property(pk_xpos, xtp_Quantity(std::int32_t{7})));
    source.GetPropertyGroup().AddProperty(
        xtp_Property(pk_originalheight, xtp_Quantity(std::int32_t{90})));
    for (int i = 0; i < 3; ++i)
        source.AddElement(Geometry(10.0f * (i + 1)), Record(static_cast<std::uint16_t>(i + 3)));
    const auto flat = rep_MakeFlattenedTextCopy(source);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetTypeID(), guid_TextType);
    ASSERT_EQ(flat->GetElementCount(), 1);
    EXPECT_EQ(Moves(*flat->GetElement(0)->GetPrimitives()), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(*flat->GetElement(0)->GetRecord(), *Record(3));
    std::int32_t value = 0;
    EXPECT_TRUE(prs_GetLong(*flat, pk_xpos, value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(prs_GetLong(*flat, pk_originalheight, value));
    EXPECT_EQ(value, 90);
    // The source is unchanged.
    EXPECT_EQ(source.GetElementCount(), 3);
}

// The objects are the site at index 0, texts at 1 and 3 and a graphic at 2. Both texts must get
// their size from a single call of the maker.
TEST_F(RepText, ASiteGivesAllItsTextsTheWrapSizeOfOnePlacement) {
    int made = 0;
    const vcw_SitePlacementMaker previous =
        vcw_SetSitePlacementMaker([&](std::int16_t, prs_PersistentObject&) {
            ++made;
            return std::make_unique<FixedPlacement>();
        });
    rep_BrokerServer server(20, 5, true);
    for (const typ_GUID* type : {&guid_ItemType, &guid_TextType, &guid_GraphicType})
        server.AddBroker(std::make_unique<MakingBroker>(), *type);
    std::vector<std::shared_ptr<prs_PersistentObject>> objects;
    for (const typ_GUID* type :
         {&guid_ItemType, &guid_TextType, &guid_GraphicType, &guid_TextType}) {
        typ_GUID id;
        id.Generate();
        objects.push_back(server.FindBroker(*type)->CreateObjectWithID(id));
        ASSERT_TRUE(objects.back());
    }
    prs_PersistentObject& site = *objects[0];
    for (std::size_t i = 1; i < objects.size(); ++i)
        ASSERT_TRUE(site.AddChild(*objects[i]));

    ASSERT_TRUE(doc_GetTextWrapAction());
    doc_GetTextWrapAction()(site);
    EXPECT_EQ(made, 1);
    for (std::size_t i : {1u, 3u}) {
        std::int32_t width = 0, height = 0;
        EXPECT_TRUE(prs_GetLong(*objects[i], pk_horizontalwrappingwidth, width));
        EXPECT_TRUE(prs_GetLong(*objects[i], pk_verticalwrappingheight, height));
        EXPECT_EQ(width, 1234);
        EXPECT_EQ(height, 56);
    }
    // The result of the read is not checked: if the graphic lacks the property, the width stays 0,
    // which passes as well.
    std::int32_t graphicWidth = 0;
    prs_GetLong(*objects[2], pk_horizontalwrappingwidth, graphicWidth);
    EXPECT_NE(graphicWidth, 1234);

    // Without a placement the texts keep their size, and each text asks again.
    made = 0;
    // With null there is no result to share between the texts, so the count starts from 0 and
    // reaches 2, one call for each text.
    vcw_SetSitePlacementMaker([&](std::int16_t, prs_PersistentObject&) {
        ++made;
        return std::unique_ptr<vcw_Placement>();
    });
    // Overwrites the 1234 of the first round with a value no placement gives, so a 3 read back
    // proves that nothing was written.
    prs_SetLong(*objects[1], pk_horizontalwrappingwidth, 3);
    rep_TextSetWrapWidthAndHeight().DoSite(site);
    EXPECT_EQ(made, 2);
    std::int32_t width = 0;
    prs_GetLong(*objects[1], pk_horizontalwrappingwidth, width);
    EXPECT_EQ(width, 3);
    // Both makers capture the local counter by reference, so the earlier maker goes back in before
    // the counter leaves scope.
    vcw_SetSitePlacementMaker(previous);
}

} // namespace
