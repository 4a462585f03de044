/*
 * Checks the graphic object in memory: how it is copied, how visitors walk it, how it finds its
 * content pack, and how two visitors pull an image and colour regions out of it. The tests build
 * graphics from small elements made by Line and Regions, and the x of a line's first point serves
 * as the element's label. The recorders turn a walk into a list of labels, so a wrong order, a gap
 * or a repeat shows in one comparison.
 */
#include "repository/rep/graphic.h"

#include "repository/rep/brokerserver.h"

#include "rep_testdoubles.h"

#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::unique_ptr<gel_ElementRecord> Regions(std::vector<gel_ColorPair> pairs) {
    auto record = std::make_unique<gel_ElementRecord>();
    record->colors = std::move(pairs);
    return record;
}

std::unique_ptr<gel_PrimitiveCommand> Line(float x) {
    return std::make_unique<gel_pcLineTo>(std::vector<Point2<float>>{{x, 1}});
}

// The cast is unchecked: the element must hold a vector primitive with at least one point, not a
// group and not null.
float FirstX(const gel_GraphicElement& element) {
    return static_cast<const gel_pcVectorBase*>(element.GetPrimitives())->GetPoints()[0].x;
}

// Records the walk of a graphic: 'g' for the object, then the first x of each element.
class WalkRecorder : public rep_GraphicObjectVisitor {
public:
    void VisitGraphicObject(rep_GraphicObject&) override { walk.push_back(-1); }
    void VisitGraphicElement(gel_GraphicElement& element) override {
        walk.push_back(FirstX(element));
    }
    std::vector<float> walk;
};

class TestPack : public rep_ContentPackScope {
public:
    typ_GUID GetUniverseId() const override { return {}; }
    typ_GUID GetPackId() const override { return guid_GraphicType; }
};

} // namespace

TEST(RepGraphicObject, CloneIsDeepAndLeavesTheFlattenedCopyBehind) {
    rep_GraphicObjectImpl graphic(guid_GraphicType, true);
    graphic.AddElement(Line(1), Regions({{3, 1}}));
    graphic.AddElement(Line(2), nullptr);
    graphic.SetRasterData(std::vector<std::uint32_t>{0xff, 0xff00});
    graphic.SetFlattenedCopy(std::make_unique<rep_GraphicObjectImpl>(guid_TextType, true));

    auto clone = graphic.Clone();
    auto* copy = dynamic_cast<rep_GraphicObjectImpl*>(clone.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetElementCount(), 2);
    // Different addresses show that elements and primitives were copied; the record and raster
    // data are then compared by value.
    EXPECT_NE(copy->GetElement(0), graphic.GetElement(0));
    EXPECT_NE(copy->GetElement(0)->GetPrimitives(), graphic.GetElement(0)->GetPrimitives());
    EXPECT_EQ(FirstX(*copy->GetElement(1)), 2);
    ASSERT_TRUE(copy->GetElement(0)->GetRecord());
    EXPECT_EQ(*copy->GetElement(0)->GetRecord(), *graphic.GetElement(0)->GetRecord());
    ASSERT_TRUE(copy->GetRasterData());
    EXPECT_EQ(*copy->GetRasterData(), (std::vector<std::uint32_t>{0xff, 0xff00}));
    EXPECT_FALSE(copy->GetFlattenedCopy());
    EXPECT_FALSE(copy->GetFitFlag());

    // Emptying the original after the copy was made proves that the two share no element storage.
    graphic.ClearElements();
    graphic.FreeRasterData();
    EXPECT_EQ(graphic.GetElementCount(), 0);
    EXPECT_FALSE(graphic.GetRasterData());
    EXPECT_EQ(copy->GetElementCount(), 2);
    // An index out of range gives null instead of an error.
    EXPECT_FALSE(graphic.GetElement(-1));
}

TEST(RepGraphicObject, GraphicVisitorsWalkTheElementsInOrder) {
    rep_GraphicObjectImpl graphic(guid_GraphicType, true);
    graphic.AddElement(Line(5), nullptr);
    graphic.AddElement(Line(7), nullptr);
    WalkRecorder recorder;
    // Passed by its base type, which says nothing of elements, so Accept has to reach the element
    // calls through the object's real type.
    prs_PersistentObjectVisitor& asPersistent = recorder;
    graphic.Accept(asPersistent);
    EXPECT_EQ(recorder.walk, (std::vector<float>{-1, 5, 7}));
}

// Elements are fetched ahead in windows; the walk still meets each once, in order, past the
// window's edges, with groups nested in groups and elements without primitives or record.
TEST(RepGraphicObject, AWalkOverManyElementsMeetsEachOnceInOrder) {
    rep_GraphicObjectImpl graphic(guid_GraphicType, true);
    std::vector<float> expected{-1};
    for (int i = 0; i < 37; ++i) {
        const auto x = static_cast<float>(i);
        // Of the 37 elements, 1, 4 and so on up to 34 become a line inside two groups. Number 20
        // leaves a remainder of 2, so it does reach the branch for an element with nothing in it.
        if (i % 3 == 1) {
            auto inner = std::make_unique<gel_pcComplex>();
            inner->Add(Line(x));
            auto outer = std::make_unique<gel_pcComplex>();
            outer->Add(std::move(inner));
            graphic.AddElement(std::move(outer), Regions({{1, 2}}));
        } else if (i == 20) {
            graphic.AddElement(nullptr, nullptr);
        } else {
            graphic.AddElement(Line(x), nullptr);
        }
        // An empty element is labelled -2, because -1 already stands for the graphic itself.
        expected.push_back(i == 20 ? -2 : x);
    }
    class Recorder : public rep_GraphicObjectVisitor {
    public:
        void VisitGraphicObject(rep_GraphicObject&) override { walk.push_back(-1); }
        void VisitGraphicElement(gel_GraphicElement& element) override {
            const gel_PrimitiveCommand* list = element.GetPrimitives();
            // Goes down through the groups to the line inside; each group built above has exactly
            // one child. A null list ends the loop at once.
            while (list && list->GetKind() == gel_KindComplex)
                list = static_cast<const gel_pcComplex*>(list)->GetChildren()[0].get();
            walk.push_back(list ? static_cast<const gel_pcVectorBase*>(list)->GetPoints()[0].x
                                : -2);
        }
        std::vector<float> walk;
    } recorder;
    graphic.Accept(recorder);
    EXPECT_EQ(recorder.walk, expected);
}

TEST(RepGraphicObject, ContentPackIdComesFromTheOwningServer) {
    rep_GraphicObjectImpl graphic(guid_GraphicType, true);
    EXPECT_TRUE(graphic.GetContentPackId().IsNull());

    TestPack pack;
    rep_BrokerServer server(20, 5, true);
    // The false answer does not mean that the broker was refused: FindBroker returns it straight
    // afterwards.
    ASSERT_FALSE(server.AddBroker(std::make_unique<reptest::NullBroker>(guid_GraphicType),
                                  guid_GraphicType));
    prs_Broker* broker = server.FindBroker(guid_GraphicType);
    ASSERT_TRUE(broker);
    graphic.SetBroker(broker);
    // The id is reached from graphic to broker to server to pack, and a missing link anywhere
    // gives a null id.
    EXPECT_TRUE(graphic.GetContentPackId().IsNull());
    server.SetContentPack(&pack);
    EXPECT_EQ(graphic.GetContentPackId(), guid_GraphicType);
}

TEST(RepGraphicVisitors, FindTheFirstImageAndTheDistinctRegions) {
    rep_GraphicObjectImpl graphic(guid_GraphicType, true);
    graphic.AddElement(Line(1), Regions({{3, 1}}));
    graphic.AddElement(Line(2), Regions({{1, 4}}));
    graphic.AddElement(Line(3), nullptr);

    rep_GetRasterImageData raster;
    EXPECT_FALSE(raster.Extract(graphic));

    rep_ReadUniqueColorVisitor colours;
    graphic.Accept(colours);
    // The pairs {3, 1} and {1, 4} give 3, 1, 1, 4; the second 1 is dropped and the order of first
    // meeting is kept. The element without a record adds nothing.
    EXPECT_EQ(colours.GetIndices(), (std::vector<std::uint16_t>{3, 1, 4}));

    graphic.AddElement(std::make_unique<gel_pcBitBlt>(nullptr), nullptr);
    gel_GraphicElement* second =
        graphic.AddElement(std::make_unique<gel_pcBitBlt>(nullptr), nullptr);
    const img_ImageFile* image = raster.Extract(graphic);
    ASSERT_TRUE(image);
    // The graphic has just two images, so one that is not the second must be the first.
    EXPECT_NE(image, &static_cast<gel_pcBitBlt*>(second->GetPrimitives())->GetImageFile());
}
