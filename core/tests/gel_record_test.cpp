/*
 * Checks the stored form of a graphic element by writing it into a memory store, comparing the
 * bytes and reading them back. An element is stored as a 16-bit record length, that many record
 * bytes, the marker 'p', a 16-bit entry count and then the entries, low bytes first. Written and
 * Read each wrap a fresh store around one element, while the entry count test puts two elements
 * into one store to see that the second is still found. FullElement supplies the richer sample for
 * the round-trip and truncation tests.
 */
#include "core/gel/record.h"

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/memorystore.h"
#include "gel_describe.h"
#include "platform/imaging/codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<gel_GraphicElement> ElementOf(std::unique_ptr<gel_PrimitiveCommand> list,
                                              std::unique_ptr<gel_ElementRecord> record = {}) {
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::move(list));
    element->SetRecord(std::move(record));
    return element;
}

// A failed write is reported by the EXPECT inside and not returned, so the caller still gets
// whatever bytes reached the store.
Bytes Written(gel_GraphicElement& element) {
    prs_MemoryStore store;
    gel_visWriter writer(store);
    writer.VisitElement(element);
    EXPECT_TRUE(writer.IsOk());
    return store.GetBuffer();
}

// Reads one element from the bytes; the element starts with a marker list, so that a failed
// read shows whether it was left alone.
struct ReadBack {
    bool ok;
    std::string list;
    std::unique_ptr<gel_GraphicElement> element;
};

ReadBack Read(const Bytes& bytes) {
    prs_MemoryStore store;
    EXPECT_TRUE(store.LoadBuffer(bytes.data(), bytes.size()));
    auto element = ElementOf(std::make_unique<gel_pcPolyFillMode>(7));
    gel_visReader reader(store);
    reader.VisitElement(*element);
    // A braced list is evaluated left to right, so the description is taken before element is
    // moved into the result. With the members in the other order, GelDescribe would be reached
    // through an emptied pointer.
    return {reader.IsOk(), GelDescribe(element->GetPrimitives()), std::move(element)};
}

// The round-trip test calls this again to work out the expected byte count, which relies on the
// encoder giving the same size for the same bitmap.
Bytes Png() {
    return imk_Encode(imk_Bitmap(2, 1), {imk_Format::Png, 24});
}

// A record, a move, two lines, a curve, a fill mode and a bitmap.
std::unique_ptr<gel_GraphicElement> FullElement() {
    gel_pcBuilder builder;
    const auto add = [&](std::uint8_t kind, std::vector<Point2<float>> points) {
        EXPECT_EQ(builder.Begin(kind), gel_BuildResult::Done);
        EXPECT_EQ(builder.AddPoints(points), gel_BuildResult::Done);
        EXPECT_EQ(builder.End(), gel_BuildResult::Done);
    };
    add('m', {{10, 20}});
    add('l', {{30, 40}});
    EXPECT_EQ(builder.AddPrimitive(std::make_unique<gel_pcLineTo>(
                  std::vector<Point2<float>>{{50, 60}, {70.9f, 80}})),
              gel_BuildResult::NotAccepted); // the line is still open
    // The primitive refused while the line was open is accepted once Begin('c') has been called.
    // Its 70.9 shows that storing drops the fraction: it reads back as 70.
    EXPECT_EQ(builder.Begin('c'), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPrimitive(std::make_unique<gel_pcLineTo>(
                  std::vector<Point2<float>>{{50, 60}, {70.9f, 80}})),
              gel_BuildResult::Done);
    add('z', {{1, 2}, {3, 4}, {4095, 0}});
    EXPECT_EQ(builder.Begin('f'), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddPolyFillMode(1), gel_BuildResult::Done);
    EXPECT_EQ(builder.Begin('b'), gel_BuildResult::Done);
    EXPECT_EQ(builder.AddBitmap(img_ImageFile::FromMemory(Png())), gel_BuildResult::Done);
    auto record = std::make_unique<gel_ElementRecord>();
    // A negative width and the largest unsigned 16-bit colour value show that the sign and the
    // full range survive the round trip.
    record->penWidth = -2;
    record->fill = 1;
    record->colors = {{1, 2}, {65535, 3}};
    return ElementOf(builder.Finish(), std::move(record));
}

} // namespace

TEST(GelVisWriter, WritesTheStoredLayoutByteForByte) {
    const auto line =
        ElementOf(std::make_unique<gel_pcLineTo>(std::vector<Point2<float>>{{1, 2}, {4095, 4095}}));
    // Having no record gives length 0; then come 'p', one entry, 'l' and two points. A point takes
    // three bytes: the low eight bits of x, then the high four bits of x beneath the low four of
    // y, then the high eight bits of y. So (1,2) becomes 01 20 00.
    EXPECT_THAT(Written(*line), ElementsAre(0x00, 0x00, 0x70, 0x01, 0x00, 0x6C, 0x02, 0x00, 0x01,
                                            0x20, 0x00, 0xFF, 0xFF, 0xFF));

    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 3;
    record->fill = 1;
    record->stroke = 1;
    record->colors = {{17, 18}};
    const auto recorded = ElementOf(nullptr, std::move(record));
    // Length 9 is five fixed bytes plus four for the colour pair: width 3, flags 3 with both fill
    // and stroke set, pair count 1, then 17 and 18. A null list still writes 'p' and an entry
    // count of 0.
    EXPECT_THAT(Written(*recorded), ElementsAre(0x09, 0x00, 0x03, 0x00, 0x03, 0x01, 0x00, 0x11,
                                                0x00, 0x12, 0x00, 0x70, 0x00, 0x00));
}

TEST(GelVisWriter, PacksTruncatedCoordinatesIntoTwelveBits) {
    struct PackCase {
        Point2<float> point;
        Point2<float> stored;
    };
    // The fraction is cut towards zero and the low twelve bits are kept, so finite values wrap and
    // are not clamped: 4096.7 becomes 4096 and then 0, while -1 becomes 4095. The last row pins
    // NaN to 0 and infinity to 4095.
    const PackCase kCases[] = {
        {{4096.7f, -1}, {0, 4095}},
        {{1.9f, 2.99f}, {1, 2}},
        {{-0.5f, 8191}, {0, 4095}},
        {{std::nanf(""), std::numeric_limits<float>::infinity()}, {0, 4095}},
    };
    for (const PackCase& c : kCases) {
        SCOPED_TRACE(GelNumber(c.point.x) + "," + GelNumber(c.point.y));
        std::uint8_t bytes[3];
        gel_PackPoint(c.point, bytes);
        EXPECT_EQ(gel_UnpackPoint(bytes), c.stored);
    }
}

TEST(GelVisWriter, WritesAnElementOnceThroughAccept) {
    const auto element = FullElement();
    prs_MemoryStore store;
    gel_visWriter writer(store);
    // Accept must not lead the writer to store the primitives a second time, so the result has to
    // equal that of a direct VisitElement call.
    element->Accept(writer);
    EXPECT_EQ(store.GetBuffer(), Written(*element));
}

TEST(GelVisReader, ReadsBackWhatWasWrittenWithLinesMerged) {
    const auto element = FullElement();
    const Bytes bytes = Written(*element);
    const ReadBack back = Read(bytes);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.list, "c[m(10,20) l(30,40 50,60 70,80) z(1,2 3,4 4095,0) f(1) b(" +
                             std::to_string(Png().size()) + " bytes)]");
    ASSERT_NE(back.element->GetRecord(), nullptr);
    EXPECT_EQ(*back.element->GetRecord(), *element->GetRecord());
    // What was read back is written and read again unchanged.
    EXPECT_EQ(Read(Written(*back.element)).list, back.list);
}

TEST(GelVisReader, ReadsHandAssembledEntries) {
    struct EntryCase {
        const char* name;
        Bytes bytes;
        const char* list;
    };
    // A single surviving entry comes back as itself and not inside a group, and no surviving entry
    // gives a null list in place of the marker. In the last row the length 6 exceeds the five
    // header bytes by one, so the reader has to skip the 9 to find 'p'.
    const EntryCase kCases[] = {
        {"WindingFillMode", {0, 0, 'p', 1, 0, 'f', 1, 0}, "f(1)"},
        {"MoveKeepsItsLastPoint", {0, 0, 'p', 1, 0, 'm', 2, 0, 1, 0, 0, 2, 0, 0}, "m(2,0)"},
        {"UnknownKindsDropTheirPoints",
         {0, 0, 'p', 2, 0, 'x', 1, 0, 1, 0, 0, 'l', 1, 0, 3, 0, 0},
         "l(3,0)"},
        {"EmptyBitmapAddsNothing", {0, 0, 'p', 1, 0, 'b', 0, 0, 0, 0, 0, 0}, "null"},
        {"UndecodableBitmapAddsNothing", {0, 0, 'p', 1, 0, 'b', 2, 0, 2, 0, 0, 0, 1, 2}, "null"},
        {"NoPrimitives", {0, 0, 'p', 0, 0}, "null"},
        {"LongerRecordBlock", {6, 0, 1, 0, 0, 0, 0, 9, 'p', 0, 0}, "null"},
    };
    for (const EntryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = Read(c.bytes);
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(back.list, c.list);
    }
}

TEST(GelVisReader, FailsCleanlyOnCountsTheDataCannotHold) {
    struct HostileCase {
        const char* name;
        Bytes bytes;
    };
    // Counts are signed: FF FF reads as -1 and FF 7F as 32767, far more than the bytes that
    // follow. In the second row, length 9 leaves room for one colour pair after the five header
    // bytes, yet the count says two.
    const HostileCase kCases[] = {
        {"RecordShorterThanItsHeader", {3, 0, 1, 0, 0, 'p', 0, 0}},
        {"MorePairsThanTheRecordHolds", {9, 0, 1, 0, 0, 2, 0, 1, 0, 1, 0, 'p', 0, 0}},
        {"NegativeEntryCount", {0, 0, 'p', 0xFF, 0xFF}},
        {"MoreEntriesThanStored", {0, 0, 'p', 0xFF, 0x7F, 'f', 0, 0}},
        {"NegativePointCount", {0, 0, 'p', 1, 0, 'l', 0xFF, 0xFF}},
        {"MorePointsThanStored", {0, 0, 'p', 1, 0, 'l', 0xFF, 0x7F, 1, 2, 3}},
        {"NegativeImageSize", {0, 0, 'p', 1, 0, 'b', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"HugeImageSize", {0, 0, 'p', 1, 0, 'b', 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
    };
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = Read(c.bytes);
        EXPECT_FALSE(back.ok);
        EXPECT_EQ(back.list, "f(7)");
        EXPECT_EQ(back.element->GetRecord(), nullptr);
    }
}

TEST(GelVisReader, FailsCleanlyOnARecordCutAtAnyByte) {
    const Bytes bytes = Written(*FullElement());
    // Sizes run from an empty store to one byte short of the whole. The bitmap is the last entry,
    // so the longest cuts end inside its image data.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const ReadBack back = Read(Bytes(bytes.begin(), bytes.begin() + size));
        EXPECT_FALSE(back.ok);
        EXPECT_EQ(back.list, "f(7)");
    }
}

TEST(GelVisWriter, KeepsTheEntryCountInStepWithWhatItWrites) {
    gel_Win32VectorPath path;
    path.SetData(std::vector<Point2<float>>{{1, 1}}, std::vector<std::uint8_t>{6});
    auto list = std::make_unique<gel_pcComplex>();
    // This bitmap and the two paths below leave nothing in what is read back, so they must not be
    // counted as entries either.
    list->Add(std::make_unique<gel_pcBitBlt>(std::make_unique<img_ImageFile>()));
    list->Add(std::make_unique<gel_pcGdiPath>(path));
    list->Add(std::make_unique<gel_pcCompactPath>(std::vector<Point2<float>>{{1, 1}},
                                                  std::vector<gel_CompactRun>{{}}, 0));
    // 40000 points are more than a signed 16-bit count can hold, so one entry cannot carry them,
    // yet they must come back as one line. The coordinates make each point distinct and stay below
    // 4096: point 5000 is (904,1).
    std::vector<Point2<float>> many(40000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = {static_cast<float>(i % 4096), static_cast<float>(i / 4096)};
    list->Add(std::make_unique<gel_pcLineTo>(many));
    const auto first = ElementOf(std::move(list));
    const auto second = ElementOf(std::make_unique<gel_pcPolyFillMode>(0));

    prs_MemoryStore store;
    gel_visWriter writer(store);
    writer.VisitElement(*first);
    writer.VisitElement(*second);
    ASSERT_TRUE(writer.IsOk());

    gel_visReader reader(store);
    gel_GraphicElement readFirst;
    gel_GraphicElement readSecond;
    reader.VisitElement(readFirst);
    ASSERT_TRUE(reader.IsOk());
    const auto* line = dynamic_cast<const gel_pcLineTo*>(readFirst.GetPrimitives());
    ASSERT_NE(line, nullptr);
    EXPECT_THAT(line->GetPoints(), ElementsAreArray(many));
    // This read starts where the first one stopped, so a wrong entry count in the first element
    // would make it fail or return something other than f(0).
    reader.VisitElement(readSecond);
    ASSERT_TRUE(reader.IsOk());
    EXPECT_EQ(GelDescribe(readSecond.GetPrimitives()), "f(0)");
}

TEST(GelVisWriter, RefusesRecordsTheLengthCannotCount) {
    auto record = std::make_unique<gel_ElementRecord>();
    // 8191 pairs need 5 + 4 * 8191 = 32769 bytes, above the signed 16-bit limit of 32767. The
    // writer must refuse before it stores anything, so the length checked below is 0.
    record->colors.resize(8191);
    const auto element = ElementOf(nullptr, std::move(record));
    prs_MemoryStore store;
    gel_visWriter writer(store);
    writer.VisitElement(*element);
    EXPECT_FALSE(writer.IsOk());
    EXPECT_EQ(store.GetLength(), 0u);
}
