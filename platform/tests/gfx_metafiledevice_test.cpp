// The metafile device: drawing calls recorded as enhanced and Windows metafile records, in device
// pixels, with the header's sizes and counts matching what was written.
#include "platform/gfx/metafiledevice.h"

#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads an unsigned number of size bytes, lowest byte first, by starting at the last byte and
// shifting up. The bytes 2C 01 give 0x012C, or 300. The caller must keep at + size within the
// vector, since the index is not checked.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Shared by both formats: type holds the 32-bit record type of the enhanced form or the 16-bit
// function number of the Windows form.
struct Record {
    std::uint32_t type;
    std::size_t at; // offset of the record
};

// The records of an enhanced metafile, walked by their sizes.
std::vector<Record> EnhancedRecords(const std::vector<std::uint8_t>& bytes) {
    std::vector<Record> records;
    // A record starts with a 4-byte type and a 4-byte size, so fewer than 8 bytes left cannot hold
    // another one.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t size = Little(bytes, at + 4, 4);
        records.push_back({Little(bytes, at, 4), at});
        // The size counts the whole record, its 8-byte head included. A smaller one, such as 0,
        // would keep the walk in place forever. The bad record is already in the list, so it shows
        // up as the last one.
        if (size < 8 || size % 4 != 0)
            break;
        at += size;
    }
    return records;
}

// The functions of a placeable Windows metafile, walked by their sizes in words.
std::vector<Record> WindowsRecords(const std::vector<std::uint8_t>& bytes) {
    std::vector<Record> records;
    // Skips the 22-byte placeable header and the 18-byte metafile header, so the first function is
    // at offset 40. The 6 bytes needed are the 4-byte size and the 2-byte function number.
    for (std::size_t at = 22 + 18; at + 6 <= bytes.size();) {
        const std::uint32_t words = Little(bytes, at, 4);
        records.push_back({Little(bytes, at + 4, 2), at});
        // Three words are the size and function fields alone, the least a record can have.
        // Stopping here keeps a size of 0 from looping without end.
        if (words < 3)
            break;
        at += 2 * static_cast<std::size_t>(words);
    }
    return records;
}

// Whether want appears in the records, in that order, with others between.
bool InOrder(const std::vector<Record>& records, const std::vector<std::uint32_t>& want) {
    // Index of the next wanted type. It moves on only at a match, so 38, 37, 64 is found in 38, 5,
    // 37, 64 but not in 37, 38, 64. An empty want list is met at once.
    std::size_t next = 0;
    for (const Record& r : records)
        if (next < want.size() && r.type == want[next])
            ++next;
    return next == want.size();
}

bool Has(const std::vector<Record>& records, std::uint32_t type) {
    return InOrder(records, {type});
}

// One drawing and the record types it must leave in both formats. The lists name only the types
// that matter, as InOrder lets other records stand between them.
struct Case {
    const char* name;
    std::function<void(gfx_DeviceContext&)> draw;
    std::vector<std::uint32_t> enhanced; // in order
    std::vector<std::uint32_t> windows; // in order; no Windows form holds a curve
};

// Four equal opaque pixels, used as a 2 x 2 image of RGBA bytes.
const gfx_Pixel kGreen[4] = {{0, 200, 0, 255}, {0, 200, 0, 255}, {0, 200, 0, 255}, {0, 200, 0, 255}};

const Case kCases[] = {
    {"Line",
     [](gfx_DeviceContext& dc) {
         dc.MoveTo({1, 1});
         dc.LineTo({30, 20});
     },
     {38, 37, 39, 37, 59, 27, 6, 60, 64},
     {0x02FA, 0x012D, 0x02FC, 0x012D, 0x0325}},
    {"EllipseKeepsItsCurvesOnlyInTheEnhancedForm",
     [](gfx_DeviceContext& dc) { dc.Ellipse({2, 2, 40, 30}); },
     {59, 27, 5, 61, 60, 63},
     {0x0538}},
    {"FilledBracket",
     [](gfx_DeviceContext& dc) {
         // Between BeginPath and EndPath the rectangle is collected instead of drawn, and FillPath
         // then paints it without an outline.
         dc.BeginPath();
         dc.Rectangle({5, 5, 20, 20});
         dc.EndPath();
         dc.FillPath();
     },
     {59, 27, 6, 61, 60, 62},
     // the null pen, the polygon, the pen again
     {0x012D, 0x0538, 0x012D}},
    {"Clip",
     [](gfx_DeviceContext& dc) {
         const gfx_Region region = gfx_Region::FromRect({4, 4, 24, 14});
         dc.ExtSelectClipRegion(&region, gfx_CombineMode::Copy);
         dc.Rectangle({0, 0, 40, 30});
         // A null region with Copy takes the clip away. The expected 75 on both sides of 63 checks
         // that clip changes are recorded in call order around the rectangle.
         dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
     },
     {75, 63, 75},
     {0x0127, 0x001E, 0x0416, 0x0538, 0x0127, 0x001E}},
    {"Bitmap",
     [](gfx_DeviceContext& dc) {
         // The stride of 8 bytes is one row of two pixels at 4 bytes each. The view only points at
         // kGreen, which lives as long as the program.
         const gfx_PixelView view{2, 2, 8, reinterpret_cast<const std::uint8_t*>(kGreen)};
         dc.StretchBitmap({10, 10}, 20, 10, view, gfx_BlitOp::SrcCopy);
     },
     {81},
     {0x0F43}},
    {"PenChange",
     [](gfx_DeviceContext& dc) {
         dc.SelectPen({gfx_PenStyle::Solid, 1, {255, 0, 0}});
         dc.MoveTo({0, 0});
         dc.LineTo({10, 10});
         dc.SelectPen({gfx_PenStyle::Dash, 1, {0, 0, 255}});
         // Continues from (10, 10), since changing the pen leaves the current position alone. The
         // lists expect a stroke with either pen, so the first line must be recorded before the
         // second pen takes over.
         dc.LineTo({20, 10});
     },
     {38, 37, 64, 38, 37, 40, 64},
     {0x02FA, 0x012D, 0x0325, 0x02FA, 0x012D, 0x01F0, 0x0325}},
};

class GfxMetafileDevice : public ::testing::TestWithParam<Case> {};

TEST_P(GfxMetafileDevice, RecordsTheDrawing) {
    // The size returns in the header checks below: 48 x 32 pixels give last column 47 and last row
    // 31.
    gfx_MetafileDevice dc(48, 32);
    EXPECT_EQ(dc.GetTechnology(), gfx_Technology::Metafile);
    GetParam().draw(dc);

    const std::vector<std::uint8_t> emf = dc.GetEnhancedMetafile();
    const std::vector<Record> records = EnhancedRecords(emf);
    // An assertion that ends the test, because front() and back() need records to exist.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().type, 1u);
    EXPECT_EQ(records.back().type, 14u);
    EXPECT_EQ(Little(emf, 40, 4), 0x464D4520u);
    // Total bytes and record count are known only after the last record, so these two checks tell
    // whether the header was filled in to match the finished data.
    EXPECT_EQ(Little(emf, 48, 4), emf.size());
    EXPECT_EQ(Little(emf, 52, 4), records.size());
    EXPECT_EQ(Little(emf, 16, 4), 47u); // inclusive bounds
    EXPECT_EQ(Little(emf, 20, 4), 31u);
    EXPECT_TRUE(InOrder(records, GetParam().enhanced));

    const std::vector<std::uint8_t> wmf = dc.GetWindowsMetafile();
    EXPECT_EQ(Little(wmf, 0, 4), 0x9AC6CDD7u);
    // The placeable header ends with a checksum: the exclusive or of its first ten 16-bit words,
    // stored at offset 20.
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        check ^= Little(wmf, i, 2);
    EXPECT_EQ(Little(wmf, 20, 2), check);
    EXPECT_EQ(Little(wmf, 10, 2), 48u); // the box in units of 1/96 inch
    EXPECT_EQ(Little(wmf, 14, 2), 96u);
    // This header field counts 16-bit words and leaves out the placeable header, hence the factor
    // of 2 and the 22 bytes taken off.
    EXPECT_EQ(2 * Little(wmf, 22 + 6, 4), wmf.size() - 22);
    const std::vector<Record> functions = WindowsRecords(wmf);
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.back().type, 0u);
    // The closing record is three words long, so its end, 6 bytes on, must be the end of the data
    // with nothing after it.
    EXPECT_EQ(functions.back().at + 6, wmf.size());
    EXPECT_TRUE(InOrder(functions, GetParam().windows));
    for (const std::uint32_t curve : {0x0418u /* ellipse */, 0x0817u /* arc */})
        EXPECT_FALSE(Has(functions, curve));
}

// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Calls, GfxMetafileDevice, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GfxMetafileDeviceSpace, RecordsDevicePixelsAndDeviceWidthPens) {
    gfx_MetafileDevice dc(100, 100);
    // Maps x to 2x + 5 and y to 2y + 1, so (10, 10) becomes (25, 21) and (20, 10) becomes (45,
    // 21). Different offsets for x and y would show up a swap of the two.
    dc.SetWorldTransform({2, 0, 0, 2, 5, 1});
    dc.SelectPen({gfx_PenStyle::Solid, 3, {0, 0, 0}});
    dc.MoveTo({10, 10});
    dc.LineTo({20, 10});
    const std::vector<std::uint8_t> emf = dc.GetEnhancedMetafile();
    const auto records = EnhancedRecords(emf);
    // Offset of the first record of a type. If there is none the test is marked as failed and 0
    // comes back, so the reads that follow take bytes from the header.
    const auto find = [&](std::uint32_t type) {
        for (const Record& r : records)
            if (r.type == type)
                return r.at;
        ADD_FAILURE() << "no record " << type;
        return std::size_t{0};
    };
    // After the 8 bytes of type and size the move record holds x at offset 8 and y at offset 12.
    const std::size_t move = find(27);
    EXPECT_EQ(Little(emf, move + 8, 4), 25u);
    EXPECT_EQ(Little(emf, move + 12, 4), 21u);
    // Here 16 bytes of bounds follow the head, which puts the point count at 24 and the first
    // point at 28.
    const std::size_t line = find(6);
    EXPECT_EQ(Little(emf, line + 24, 4), 1u); // one point, after the bounds
    EXPECT_EQ(Little(emf, line + 28, 4), 45u);
    const std::size_t pen = find(38);
    EXPECT_EQ(Little(emf, pen + 16, 4), 6u); // 3 units wide at scale 2
    // The state answers as a device's: the position stays logical.
    EXPECT_EQ(dc.GetCurrentPosition(), (gfx_Point{20, 10}));
    EXPECT_EQ(dc.LPtoDP({20, 10}), (gfx_Point{45, 21}));
}

// Zero pixels leave nothing to draw on, and 40000 is above 32767, the largest value of a signed
// 16-bit coordinate.
TEST(GfxMetafileDeviceSpace, RefusesSizesOutsideTheDevicesRange) {
    EXPECT_THROW(gfx_MetafileDevice(0, 10), std::invalid_argument);
    EXPECT_THROW(gfx_MetafileDevice(10, 40000), std::invalid_argument);
}

} // namespace
