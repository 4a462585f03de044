// Opening Windows and enhanced metafiles from the writer's fixtures: the kinds, the walk, the
// translation into enhanced records and the refusal of damaged data.
#include "interchange/wmf/file.h"

#include "interchange/wmf/parsetarget.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using testdata::Bytes;
using testdata::EmfRecord;
using testdata::MetaRecord;
using testdata::WmfRecord;

namespace {

// Windows functions the fixtures use.
constexpr std::int16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kCreatePen = 0x02FA,
                       kCreateBrush = 0x02FC, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
                       kRectangle = 0x041B, kPolygon = 0x0324, kPolyPolygon = 0x0538,
                       kTextOut = 0x0521, kCreateRegion = 0x06FF, kCreateFont = 0x02FB,
                       kLineTo = 0x0213, kStretchDib = 0x0F43, kDibBitBlt = 0x0940,
                       kDibStretchBlt = 0x0B41, kDibPatternBrush = 0x0142, kCreatePalette = 0x00F7,
                       kSelectPalette = 0x0234, kRealizePalette = 0x0035, kOffsetWindowOrg = 0x020F;

// Collects the types it is handed and which reached UnknownRecord; stops after stopAfter.
class RecordingTarget : public wmf_ParseTarget {
public:
    // The limit counts records already handed over: with stopAfter at 1 the header still arrives,
    // then 1 < 1 is false and the walk ends. The default never stops it.
    bool ContinueParsing() override { return types.size() < stopAfter; }
    void HandleRecord(const wmf_Record& record) override {
        types.push_back(record.GetType());
        // The base class sorts the record to its handler. Without this call neither Rectangle nor
        // UnknownRecord would run and their lists would stay empty.
        wmf_ParseTarget::HandleRecord(record);
    }
    void Rectangle(const wmf_Record& record) override {
        // The first 8 bytes of an enhanced record are its type and size, so the fields start at
        // offset 8, here left, top, right and bottom.
        rectangles.push_back({record.I32(8), record.I32(12), record.I32(16), record.I32(20)});
    }
    void UnknownRecord(const wmf_Record& record) override { unknown.push_back(record.GetType()); }

    std::size_t stopAfter = SIZE_MAX;
    std::vector<std::uint32_t> types, unknown;
    std::vector<std::array<std::int32_t, 4>> rectangles;
};

// The length is passed apart from the text so that a test can claim more characters than there
// are. The coordinates come after the padded text, y before x, as Windows metafiles store them.
MetaRecord WmfText(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t length) {
    MetaRecord record = WmfRecord(kTextOut, {length});
    testdata::AppendText(record.params, text, false);
    testdata::Pad(record.params, true);
    testdata::Append16(record.params, static_cast<std::uint16_t>(y));
    testdata::Append16(record.params, static_cast<std::uint16_t>(x));
    return record;
}

// A drawing in a window of 0..200 × 0..100: pen and brush, a rectangle, a triangle, a text.
std::vector<MetaRecord> WmfDrawing() {
    // Most Windows records store their parameters in reverse: the extent {100, 200} is height 100,
    // width 200, and the rectangle {90, 180, 10, 20} is bottom, right, top, left. Polygon points
    // stay in x, y order. Objects take the lowest free slot, so the pen is 0 and the brush is 1,
    // which the select and delete records rely on.
    return {WmfRecord(kSetWindowOrg, {0, 0}),
            WmfRecord(kSetWindowExt, {100, 200}),
            WmfRecord(kCreatePen, {0, 2, 0, 0x00FF, 0}),
            WmfRecord(kSelectObject, {0}),
            WmfRecord(kCreateBrush, {0, 0x3300, 0x0011, 0}),
            WmfRecord(kSelectObject, {1}),
            WmfRecord(kRectangle, {90, 180, 10, 20}),
            WmfRecord(kPolygon, {3, 0, 0, 50, 0, 25, 40}),
            WmfText("Ab", 5, 60, 2),
            WmfRecord(kDeleteObject, {0})};
}

// Ten Windows records give twelve enhanced ones, since the translation adds the header, 1, and the
// end record, 14. Keep the order in step with WmfDrawing; a later test picks the polygon by its
// index, 8.
constexpr std::uint32_t kWmfDrawingTypes[] = {1, 10, 9, 38, 37, 39, 37, 43, 3, 84, 40, 14};

std::vector<MetaRecord> EmfDrawing() {
    // The brush is created under handle 1, because handle 0 stands for the metafile itself. The
    // two selects cover both sorts of handle, one from the table and one with the stock bit set.
    return {EmfRecord(17, {8}),
            EmfRecord(39, {1, 0, 0x00112233, 0}),
            EmfRecord(37, {1}),
            EmfRecord(37, {static_cast<std::int32_t>(0x80000000u | 7)}),
            EmfRecord(43, {10, 20, 180, 90}),
            EmfRecord(2, {0, 0, 10, 10, 2, 1, 2, 3, 4}),
            testdata::EmfText(5, 6, "Hi", true)};
}

constexpr std::uint32_t kEmfDrawingTypes[] = {1, 17, 39, 37, 37, 43, 2, 84, 14};

std::vector<std::uint32_t> TypesOf(wmf_File& file) {
    RecordingTarget target;
    EXPECT_TRUE(file.Enumerate(&target));
    return target.types;
}

// A failed open gives an empty list. The expected lists start with the header's type, so such a
// failure cannot pass for a match.
std::vector<std::uint32_t> TypesOf(const Bytes& bytes) {
    wmf_File file;
    if (!file.OpenMemory(bytes.data(), bytes.size()))
        return {};
    return TypesOf(file);
}

// Gives the enhanced form of either kind of metafile as a copy that outlives the local file. The
// result is empty if the open fails, so a caller comparing two results must first check that one
// is not empty.
Bytes EnhancedOf(const Bytes& bytes) {
    wmf_File file;
    if (!file.OpenMemory(bytes.data(), bytes.size()))
        return {};
    return Bytes(file.GetEnhancedBits().begin(), file.GetEnhancedBits().end());
}

// A 2 × 2 bitmap of 24 bits per pixel: its 40-byte header, then two rows of 8 bytes.
Bytes Dib(std::uint32_t headerSize = 40, std::uint32_t coloursUsed = 0) {
    // The two parameters change only what the header claims; the data stays at 40 + 16 bytes. A
    // row is 2 pixels of 3 bytes, padded from 6 to 8 because bitmap rows end on a 4-byte boundary.
    Bytes dib;
    for (std::uint32_t v : {headerSize, 2u, 2u})
        testdata::Append32(dib, v);
    testdata::Append16(dib, 1);
    testdata::Append16(dib, 24);
    for (std::uint32_t v : {0u, 16u, 0u, 0u, coloursUsed, 0u})
        testdata::Append32(dib, v);
    // Sixteen different values make a copy taken from a wrong offset visible in the comparison.
    for (std::uint8_t b = 1; b <= 16; ++b)
        dib.push_back(b);
    return dib;
}

// The bitmap follows the fixed parameters directly. The record comes in by value, so the caller's
// own stays as it was.
MetaRecord WithDib(MetaRecord record, const Bytes& dib) {
    record.params.insert(record.params.end(), dib.begin(), dib.end());
    return record;
}

Bytes Truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(WmfFile, ReadsBothKindsInRecordOrder) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::uint32_t> types;
    };
    const std::vector<std::uint32_t> wmfTypes(std::begin(kWmfDrawingTypes), std::end(kWmfDrawingTypes));
    const std::vector<std::uint32_t> emfTypes(std::begin(kEmfDrawingTypes), std::end(kEmfDrawingTypes));
    // The 64 extra bytes lie past the size named in the header, so the walk must end at the end
    // record and give the same types as the exact file.
    testdata::EmfOptions trailing;
    trailing.trailing = 64;
    const Case cases[] = {
        {"Enhanced", testdata::WriteEmf(EmfDrawing()), emfTypes},
        {"EnhancedWithBytesAfterItsSize", testdata::WriteEmf(EmfDrawing(), trailing), emfTypes},
        {"Windows", testdata::WriteWmf(WmfDrawing(), {.objects = 2}), wmfTypes},
        {"WindowsPlaceable", testdata::WriteWmf(WmfDrawing(), {.placeable = true, .objects = 2}), wmfTypes},
        {"WindowsEmpty", testdata::WriteWmf({}), {1, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypesOf(c.bytes), c.types);
    }
}

TEST(WmfFile, PlaceableHeaderIsSkippedUnread) {
    const Bytes plain = EnhancedOf(testdata::WriteWmf(WmfDrawing(), {.objects = 2}));
    // EnhancedOf returns nothing on failure, so without this check two failed opens would compare
    // equal below.
    ASSERT_FALSE(plain.empty());
    // The boxes differ in size and origin, and neither fits the window of 200 by 100. If the box
    // went into the bounds or the frame, the bytes would no longer equal those of the plain file.
    for (const auto box : {std::array<std::int16_t, 4>{0, 0, 1000, 1000}, {-5, 7, 3, 2}}) {
        const Bytes placeable = testdata::WriteWmf(WmfDrawing(), {.placeable = true, .placeableBox = box, .objects = 2});
        EXPECT_EQ(EnhancedOf(placeable), plain);
    }
}

TEST(WmfFile, SizeFieldBelowFileLengthReadsOnlyThatSize) {
    const Bytes exact = testdata::WriteEmf(EmfDrawing());
    testdata::EmfOptions trailing;
    trailing.trailing = 40;
    const Bytes longer = testdata::WriteEmf(EmfDrawing(), trailing);
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(longer.data(), longer.size()));
    // The two sizes differ by design: GetFileSize gives the length handed in, with the 40 extra
    // bytes, while the enhanced bits end where the header says.
    EXPECT_EQ(file.GetFileSize(), longer.size());
    EXPECT_EQ(Bytes(file.GetEnhancedBits().begin(), file.GetEnhancedBits().end()), exact);
}

TEST(WmfFile, OpenFileAndOpenMemoryGiveTheSameRecords) {
    testdata::TempFolder folder;
    for (const Bytes& bytes : {testdata::WriteEmf(EmfDrawing()),
                               testdata::WriteWmf(WmfDrawing(), {.placeable = true, .objects = 2})}) {
        // Both kinds are written under the same .wmf name, the second over the first, so the kind
        // has to come from the content and not from the extension.
        const std::string path = folder.File("picture.wmf");
        WriteFile(path, bytes);
        // A new object for each round, since an open one refuses a second open.
        wmf_File fromFile;
        ASSERT_TRUE(fromFile.OpenFile(path));
        EXPECT_EQ(fromFile.GetPath(), path);
        EXPECT_EQ(Bytes(fromFile.GetEnhancedBits().begin(), fromFile.GetEnhancedBits().end()), EnhancedOf(bytes));
    }
}

TEST(WmfFile, OpensOnceClosesAndReopens) {
    testdata::TempFolder folder;
    const Bytes wmf = testdata::WriteWmf(WmfDrawing(), {.objects = 2});
    const Bytes emf = testdata::WriteEmf(EmfDrawing());
    WriteFile(folder.File("b.emf"), emf);
    wmf_File file;
    RecordingTarget target;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Enumerate(&target));
    // None of these failed attempts may leave the object half open: it must still report closed,
    // and the valid open after them must succeed.
    EXPECT_FALSE(file.OpenMemory(nullptr, 10));
    EXPECT_FALSE(file.OpenMemory(wmf.data(), 0));
    EXPECT_FALSE(file.OpenFile(""));
    EXPECT_FALSE(file.OpenFile(folder.File("missing.wmf")));
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.OpenMemory(wmf.data(), wmf.size()));
    // The file exists and opens further down, so the refusal here comes only from the object being
    // open already.
    EXPECT_FALSE(file.OpenFile(folder.File("b.emf")));
    EXPECT_FALSE(file.OpenMemory(emf.data(), emf.size()));
    EXPECT_FALSE(file.Enumerate(nullptr));
    // The drawings give 12 and 9 records, so the count alone tells which file is loaded.
    EXPECT_EQ(TypesOf(file).size(), std::size(kWmfDrawingTypes)); // the first file stays

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetFileSize(), 0u);
    ASSERT_TRUE(file.OpenFile(folder.File("b.emf")));
    EXPECT_EQ(TypesOf(file).size(), std::size(kEmfDrawingTypes));
}

TEST(WmfFile, TargetThatAsksToStopGetsOneRecord) {
    const Bytes bytes = testdata::WriteEmf(EmfDrawing());
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    RecordingTarget target;
    target.stopAfter = 1;
    // Enumerate returns false for a walk the target cut short, the same result as for a closed
    // file or a null target.
    EXPECT_FALSE(file.Enumerate(&target));
    EXPECT_EQ(target.types, std::vector<std::uint32_t>{1});
}

TEST(WmfFile, TypesWithoutHandlerReachUnknownRecord) {
    const Bytes bytes = testdata::WriteEmf({EmfRecord(0, {}), EmfRecord(68, {}), EmfRecord(69, {}),
                                            EmfRecord(70, {0}), EmfRecord(97, {0, 0, 0, 0, 1, 0, 0, 0}),
                                            EmfRecord(98, {1}), EmfRecord(43, {1, 2, 3, 4}),
                                            EmfRecord(500, {})});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    RecordingTarget target;
    EXPECT_TRUE(file.Enumerate(&target));
    // Types 68, 70, 97 and 43 have handlers and so are missing from this list. A number beyond the
    // known types, such as 500, neither fails the open nor ends the walk.
    EXPECT_EQ(target.unknown, (std::vector<std::uint32_t>{0, 69, 98, 500}));
    EXPECT_EQ(target.rectangles, (std::vector<std::array<std::int32_t, 4>>{{1, 2, 3, 4}}));
}

TEST(WmfFile, DamagedDataFailsTheOpen) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Overrides only the size field of a rectangle that really takes 24 bytes: 8 for type and
    // size, 16 for the corners. Of the sizes used, 0 and 6 are less than those first 8 bytes, 10
    // is no multiple of 4 and 4000 runs past the data.
    const auto emfWithSize = [](std::uint32_t size) {
        MetaRecord record = EmfRecord(43, {1, 2, 3, 4});
        record.size = size;
        return testdata::WriteEmf({record});
    };
    // Windows records count in 16-bit words. This one really has 7, three for size and function
    // and four parameters, so a size of 2 does not even cover the fixed part.
    const auto wmfWithSize = [](std::uint32_t words) {
        MetaRecord record = WmfRecord(kRectangle, {1, 2, 3, 4});
        record.size = words;
        return testdata::WriteWmf({record});
    };
    // Each entry breaks one rule in data that is otherwise well formed. The count 0x40000000 is
    // chosen for its product: times 4 bytes it is 2^32, which wraps to 0 in 32 bits and would slip
    // past a check done in that width. In the poly-polygon case the counts 2 and 2 add up to 4
    // where the record announces 3 points. In the enhanced bitmap case the record is 80 bytes
    // long, so a bitmap header at offset 80 already lies outside it.
    const Case cases[] = {
        {"EnhancedRecordSize0", [&] { return emfWithSize(0); }},
        {"EnhancedRecordSize6", [&] { return emfWithSize(6); }},
        {"EnhancedRecordSize10", [&] { return emfWithSize(10); }},
        {"EnhancedRecordPastTheEnd", [&] { return emfWithSize(4000); }},
        {"EnhancedHeaderSizePastTheFile", [] { return testdata::WriteEmf(EmfDrawing(), {.totalSize = 5000}); }},
        {"EnhancedHeaderSizeBelowHeader", [] { return testdata::WriteEmf(EmfDrawing(), {.totalSize = 60}); }},
        {"EnhancedPolygonCountBeyondRecord", [] { return testdata::WriteEmf({EmfRecord(3, {0, 0, 1, 1, 9, 1, 2})}); }},
        {"EnhancedPolyCountsNotAddingUp", [] { return testdata::WriteEmf({EmfRecord(8, {0, 0, 1, 1, 2, 3, 2, 2, 1, 1, 2, 2, 3, 3})}); }},
        {"EnhancedPolyCountBeyondRecord", [] { return testdata::WriteEmf({EmfRecord(8, {0, 0, 1, 1, 0x40000000, 1, 1, 1, 1})}); }},
        {"EnhancedTextLengthBeyondRecord", [] { return testdata::WriteEmf({testdata::EmfText(0, 0, "Ab", true, 40)}); }},
        {"EnhancedHeaderOnly", [] { return Truncated(testdata::WriteEmf({}), 60); }},
        {"WindowsRecordSize0", [&] { return wmfWithSize(0); }},
        {"WindowsRecordSize2Words", [&] { return wmfWithSize(2); }},
        {"WindowsRecordPastTheEnd", [&] { return wmfWithSize(900); }},
        {"WindowsRecordShorterThanItsFunction", [] { return testdata::WriteWmf({WmfRecord(kRectangle, {1, 2})}); }},
        {"WindowsWordCountPastTheFile", [] { return testdata::WriteWmf(WmfDrawing(), {.objects = 2, .wordCount = 4000}); }},
        {"WindowsHeaderWordsPastTheFile", [] { return testdata::WriteWmf(WmfDrawing(), {.objects = 2, .headerWords = 700}); }},
        {"WindowsPolygonCountBeyondRecord", [] { return testdata::WriteWmf({WmfRecord(kPolygon, {50, 1, 2, 3, 4})}); }},
        {"WindowsNegativePolygonCount", [] { return testdata::WriteWmf({WmfRecord(kPolygon, {-1, 1, 2})}); }},
        {"WindowsPolyPolygonCountBeyondRecord", [] { return testdata::WriteWmf({WmfRecord(kPolyPolygon, {2, 1, 9, 0, 0, 1, 1})}); }},
        {"WindowsTextLengthBeyondRecord", [] { return testdata::WriteWmf({WmfText("Ab", 0, 0, 30)}); }},
        {"WindowsBitmapHeaderBeyondRecord", [] { return testdata::WriteWmf({WithDib(WmfRecord(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}), Dib(400))}); }},
        {"WindowsBitmapColoursBeyondRecord", [] { return testdata::WriteWmf({WithDib(WmfRecord(kDibBitBlt, {0x20, 0xCC, 0, 0, 2, 2, 0, 0}), Dib(40, 70000))}); }},
        {"EnhancedBitmapBeyondRecord", [] { return testdata::WriteEmf({EmfRecord(81, {0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4000, 0, 0xCC0020, 1, 1})}); }},
        {"PlaceableHeaderOnly", [] { return Truncated(testdata::WriteWmf({}, {.placeable = true}), 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        wmf_File file;
        // Damage has to be found on opening, not during the walk, so that a target never receives
        // the first records of a broken file.
        EXPECT_FALSE(file.OpenMemory(bytes.data(), bytes.size()));
        EXPECT_FALSE(file.IsOpen());
        RecordingTarget target;
        EXPECT_FALSE(file.Enumerate(&target));
        EXPECT_TRUE(target.types.empty());
    }
}

// The translated header's bounds, the widened points and the object table's slots.
TEST(WmfFile, TranslatesWindowsRecordsIntoEnhancedOnes) {
    wmf_File file;
    const Bytes drawing = testdata::WriteWmf(WmfDrawing(), {.objects = 2});
    ASSERT_TRUE(file.OpenMemory(drawing.data(), drawing.size()));
    // In the enhanced header the bounds are at offset 8, the total size in bytes at 48, the record
    // count at 52 and the handle count at 56. The last three must agree with what the translation
    // really produced.
    const wmf_Record& header = file.GetRecords().front();
    EXPECT_EQ((std::array{header.I32(8), header.I32(12), header.I32(16), header.I32(20)}),
              (std::array{0, 0, 200, 100})); // the window
    EXPECT_EQ(header.U32(48), file.GetEnhancedBits().size());
    EXPECT_EQ(header.U32(52), file.GetRecords().size());
    EXPECT_EQ(header.U16(56), 3); // two slots and the metafile's own
    // Index 8 because the header is record 0 and seven translated records come before the polygon.
    // Its count is at 24 and its points start at 28, 8 bytes each, so the third is at 28 + 2 × 8 =
    // 44.
    const wmf_Record& polygon = file.GetRecords()[8];
    EXPECT_EQ(polygon.U32(24), 3u);
    EXPECT_EQ((std::array{polygon.I32(44), polygon.I32(48)}), (std::array{25, 40}));

    // Without a window the drawn points give the bounds; a freed slot is taken again; a
    // selected object the enhanced form lacks leaves no record.
    const Bytes objects = testdata::WriteWmf({WmfRecord(kCreatePen, {0, 1, 0, 0, 0}),
                                              WmfRecord(kCreateRegion, {0, 0, 0, 0, 0}),
                                              WmfRecord(kDeleteObject, {0}),
                                              WmfRecord(kCreateBrush, {0, 0, 0, 0}),
                                              WmfRecord(kSelectObject, {1}),
                                              WmfRecord(kSelectObject, {0}),
                                              WmfRecord(kSelectObject, {7}),
                                              WmfRecord(kLineTo, {-20, 30}),
                                              WmfRecord(kRectangle, {5, 6, -7, -8})},
                                             {.objects = 2});
    // Without this the next open would be refused, as the first drawing is still loaded.
    file.Close();
    ASSERT_TRUE(file.OpenMemory(objects.data(), objects.size()));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> typeAndIndex;
    // Header, rectangle and line records hold no handle at offset 8, so 0 stands in for them. The
    // end record has a 0 there of its own.
    for (const wmf_Record& record : file.GetRecords())
        typeAndIndex.emplace_back(record.GetType(), record.GetType() == 1 || record.GetType() == 43 || record.GetType() == 54 ? 0 : record.U32(8));
    // Handles are slots plus one. The pen takes slot 0 and the region slot 1, which yields no
    // record; deleting the pen frees slot 0 and the brush gets it, so handle 1 appears for both.
    // Selecting slot 1, the region, or slot 7, which was never filled, adds nothing.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {1, 0}, {38, 1}, {40, 1}, {39, 1}, {37, 1}, {54, 0}, {43, 0}, {14, 0}};
    EXPECT_EQ(typeAndIndex, expected);
    // The line goes to x 30, y -20 and the rectangle spans -8 to 6 across and -7 to 5 down.
    // Together they give left -8, top -20, right 30 and bottom 5.
    const wmf_Record& bounded = file.GetRecords().front();
    EXPECT_EQ((std::array{bounded.I32(8), bounded.I32(12), bounded.I32(16), bounded.I32(20)}),
              (std::array{-8, -20, 30, 5}));
}

TEST(WmfFile, TranslatesFontsAndTextIntoWideCharacters) {
    MetaRecord font = WmfRecord(kCreateFont, {-16, 0, 0, 0, 700});
    // These eight single bytes follow the five 16-bit values; the first is the italic flag,
    // checked below at offset 32.
    for (std::uint8_t flag : {1, 0, 0, 0, 0, 0, 0, 0})
        font.params.push_back(flag);
    // The explicit length of 10 keeps the closing zero, which a plain literal would lose on
    // conversion to a string. The byte E9 is é in Windows-1252.
    testdata::AppendText(font.params, std::string("Caf\xE9 Sans\0", 10), false);
    const Bytes bytes = testdata::WriteWmf({font, WmfText("\x80z", 3, 4, 2)}, {.objects = 1});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    // Header, font, text and end record. This has to be an assertion that stops, because the lines
    // below index into the list.
    ASSERT_EQ(file.GetRecords().size(), 4u);
    const wmf_Record& created = file.GetRecords()[1];
    EXPECT_EQ(created.GetType(), 82u);
    // 8 bytes of type and size, 4 of handle and the 92 of a wide LOGFONT. The LOGFONT starts at
    // 12, which puts the weight at 28, the italic flag at 32 and the face name at 40.
    EXPECT_EQ(created.GetSize(), 104u);
    EXPECT_EQ(created.I32(12), -16);
    EXPECT_EQ(created.I32(28), 700);
    EXPECT_EQ(created.U8(32), 1); // italic
    std::u16string face;
    for (std::size_t offset = 40; created.U16(offset) != 0; offset += 2)
        face.push_back(static_cast<char16_t>(created.U16(offset)));
    EXPECT_EQ(face, u"Caf\u00E9 Sans");
    const wmf_Record& text = file.GetRecords()[2];
    EXPECT_EQ((std::array{text.I32(36), text.I32(40), static_cast<std::int32_t>(text.U32(44))}),
              (std::array{3, 4, 2}));
    // The field at 48 holds the distance of the characters from the start of the record, so the
    // text is found through it and not at a fixed place.
    EXPECT_EQ(text.U16(text.U32(48)), 0x20AC); // the euro sign of Windows-1252
    EXPECT_EQ(text.U16(text.U32(48) + 2), u'z');
}

// Bitmaps, pattern brushes, palettes and moved origins: the records and their fields.
TEST(WmfFile, TranslatesBitmapsPalettesAndOrigins) {
    const Bytes dib = Dib();
    // Version and entry count as 16-bit words, then 4 bytes for each entry.
    MetaRecord palette = WmfRecord(kCreatePalette, {0x0300, 2});
    for (std::uint32_t entry : {0x00112233u, 0x00445566u})
        testdata::Append32(palette.params, entry);
    const Bytes bytes = testdata::WriteWmf(
        {WmfRecord(kSetWindowOrg, {10, 20}), WmfRecord(kOffsetWindowOrg, {-4, 5}),
         WithDib(WmfRecord(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 20, 30, 7, 8}), dib),
         WithDib(WmfRecord(kDibBitBlt, {0x20, 0xCC, 1, 0, 2, 2, 3, 4}), dib),
         WmfRecord(kDibStretchBlt, {0x21, 0xF0, 2, 2, 0, 0, 0, 9, 9, 0, 0}),
         WithDib(WmfRecord(kDibPatternBrush, {5, 0}), dib),
         WithDib(WmfRecord(kDibPatternBrush, {3, 0}), dib),
         palette, WmfRecord(kSelectPalette, {2}), WmfRecord(kRealizePalette, {}),
         WmfRecord(kSelectObject, {1})},
        {.objects = 3});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    // Eleven source records give eight, plus header and end. The stretch without a bitmap leaves
    // none, nor does the second pattern brush, of style 3. That brush still holds slot 1, so the
    // palette lands in slot 2 and the final select of slot 1 leaves no record either.
    EXPECT_EQ(TypesOf(file), (std::vector<std::uint32_t>{1, 10, 10, 81, 81, 94, 49, 48, 52, 14}));
    const auto& records = file.GetRecords();
    // The offset adds to the origin set before, both given as y, x: 20 + 5 = 25 across and 10 - 4
    // = 6 down. The result is written as an absolute origin.
    EXPECT_EQ((std::array{records[2].I32(8), records[2].I32(12)}), (std::array{25, 6}));
    struct BitmapCase {
        std::array<std::int32_t, 6> fields; // destination x, y, source x, y, width, height
        std::array<std::int32_t, 2> destSize;
    };
    // The first record stretches 2 × 2 pixels to 30 × 20 at (8, 7). The second has no destination
    // size of its own, so the source size of 2 × 2 serves for both, and its source starts at y 1.
    const BitmapCase bitmaps[] = {{{8, 7, 0, 0, 2, 2}, {30, 20}}, {{4, 3, 0, 1, 2, 2}, {2, 2}}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const wmf_Record& bitmap = records[3 + i];
        std::array<std::int32_t, 6> fields{};
        for (std::size_t f = 0; f < 6; ++f)
            fields[f] = bitmap.I32(24 + 4 * f);
        EXPECT_EQ(fields, bitmaps[i].fields);
        EXPECT_EQ((std::array{bitmap.I32(72), bitmap.I32(76)}), bitmaps[i].destSize);
        // The raster operation comes as two words, low one first: 0x0020 and 0x00CC join to
        // 0x00CC0020.
        EXPECT_EQ(bitmap.U32(68), 0x00CC0020u);
        ASSERT_EQ(bitmap.U32(52), 40u);
        // The sizes must be right before the span below is cut from the record.
        ASSERT_EQ(bitmap.U32(60), 16u);
        const auto bits = bitmap.GetBytes().subspan(bitmap.U32(56), 16);
        EXPECT_EQ(Bytes(bits.begin(), bits.end()), Bytes(dib.end() - 16, dib.end()));
    }
    // Handle 1 shows that this is the first pattern brush, from slot 0, with the 40-byte bitmap
    // header and its 16 bytes of pixels.
    EXPECT_EQ((std::array{records[5].U32(8), records[5].U32(20), records[5].U32(28)}),
              (std::array{1u, 40u, 16u}));
    // The entries start at offset 16, so the second is at 20. Handle 3 is slot 2 plus one, and the
    // select record must name the same one.
    EXPECT_EQ((std::array{records[6].U32(8), std::uint32_t{records[6].U16(14)}, records[6].U32(20)}),
              (std::array{3u, 2u, 0x00445566u}));
    EXPECT_EQ(records[7].U32(8), 3u);
}

// Extents scaled and origins moved without end saturate instead of overflowing.
TEST(WmfFile, WindowBoundsSaturateAt32Bits) {
    constexpr std::int16_t kScaleWindowExt = 0x0410;
    std::vector<MetaRecord> records = {WmfRecord(kSetWindowExt, {30000, 30000})};
    // Each step multiplies both extents by 100: 30000 becomes 3,000,000, then 300,000,000, and the
    // third step would reach 30,000,000,000, far above the 32-bit limit. The fourth scales an
    // extent that is already at that limit.
    for (int i = 0; i < 4; ++i)
        records.push_back(WmfRecord(kScaleWindowExt, {1, 100, 1, 100}));
    records.push_back(WmfRecord(kOffsetWindowOrg, {-30000, -30000}));
    const Bytes bytes = testdata::WriteWmf(records);
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    const wmf_Record& header = file.GetRecords().front();
    // The extent stops at INT32_MAX first and the origin of -30000 is added afterwards, so right
    // and bottom end 30000 below the limit.
    EXPECT_EQ((std::array{header.I32(8), header.I32(12), header.I32(16), header.I32(20)}),
              (std::array{-30000, -30000, INT32_MAX - 30000, INT32_MAX - 30000}));
    EXPECT_EQ(header.I32(32), INT32_MAX); // the frame's right edge
}
