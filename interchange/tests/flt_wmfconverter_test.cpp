// Converting metafiles from the writer's fixtures into graphic elements, and drawing them into
// bitmaps.
#include "interchange/flt/wmfconverter.h"

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/xtp/property.h"
#include "interchange/wmf/conversiontarget.h"
#include "interchange/tools/metafilepicture.h"
#include "interchange/wmf/file.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/bitmap.h"
#include "repository/rep/graphic.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testdata::Bytes;
using testdata::EmfRecord;
using testdata::MetaRecord;

namespace {

// The top bit of a handle marks a stock object, and the low bits tell which one: kStock | 4 is the
// black brush. The cast is needed because the value does not fit a positive 32-bit integer.
constexpr std::int32_t kStock = static_cast<std::int32_t>(0x80000000u);

// Red sits in the lowest byte, the order metafile records use: Rgb(0, 0, 255) is 0xFF0000.
std::int32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }
// The same byte order with alpha on top, as in the graphic's raster data. The parts become
// unsigned before they are shifted, since 255 << 24 would overflow an int. Opaque black is
// 0xFF000000 and so differs from 0, which the tests expect where there is no pen or fill.
std::uint32_t Rgba(int r, int g, int b, int a = 255) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
           std::uint32_t(a) << 24;
}

// Creating a pen only fills the slot at index; drawing uses it after a Select of the same index.
// The zero is the vertical part of the width.
MetaRecord Pen(std::int32_t index, std::int32_t style, std::int32_t width, std::int32_t color) {
    return EmfRecord(38, {index, style, width, 0, color});
}
// Pens and brushes share one table of slots, so a test must give them different indexes. The last
// zero is the hatch.
MetaRecord Brush(std::int32_t index, std::int32_t style, std::int32_t color) {
    return EmfRecord(39, {index, style, color, 0});
}
// Takes either a slot filled by a create record or kStock combined with a stock object's number.
MetaRecord Select(std::int32_t index) { return EmfRecord(37, {index}); }
MetaRecord Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return EmfRecord(43, {l, t, r, b});
}

// A font record: height, weight and the face name as UTF-16.
MetaRecord Font(std::int32_t index, std::int32_t height, std::string_view face) {
    MetaRecord record = EmfRecord(82, {index, height, 0, 0, 0, 400, 0});
    // Room for 32 UTF-16 units. At most 31 are filled, so a zero always ends the name, and only
    // low bytes are written, so the face must be plain ASCII.
    Bytes name(64, 0);
    for (std::size_t i = 0; i < face.size() && i < 31; ++i)
        name[i * 2] = static_cast<std::uint8_t>(face[i]);
    record.params.insert(record.params.end(), name.begin(), name.end());
    // The rest of the extended description, unused.
    record.params.resize(record.params.size() + 320 - 92 + 4, 0);
    return record;
}

// A 1 x 1 24-bit device-independent bitmap drawn at (x, y) over w by h.
MetaRecord StretchDib(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // The offsets count from the record's start: 8 bytes of type and size plus 18 values of 4
    // bytes put the bitmap header at 80, and its 40 bytes put the pixel at 120. A 24-bit row is
    // padded to 4 bytes, hence the size 4. The pixel is stored blue, green, red, so 0x00FF0000 is
    // red.
    return EmfRecord(81, {x, y, x + w, y + h, x, y, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, w, h,
                          40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0x00FF0000});
}

struct Converted {
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    // Starts as Failed, so a metafile that could not even be opened reads as a failure.
    flt_WMFResult result = flt_WMFResult::Failed;
};

std::unique_ptr<Converted> Convert(const std::vector<MetaRecord>& records,
                                   testdata::EmfOptions options = {}) {
    // Replaces whatever handle count the caller set. Eight leaves slots beyond those the tests
    // fill, so slot 3 can be empty while 500 is out of range.
    options.handles = 8;
    // The buffer is declared before the file and stays alive until the conversion is done.
    const Bytes bytes = testdata::WriteEmf(records, options);
    wmf_File file;
    auto out = std::make_unique<Converted>();
    // The early return hands back the initial Failed, so callers check the result or the element
    // count before they look into the graphic.
    if (!file.OpenMemory(bytes.data(), bytes.size()))
        return out;
    out->result = flt_WMFConverter().Convert(&file, out->graphic);
    return out;
}

// The primitives of an element as "m1 l4" (kind letter and point count per primitive).
std::string Shape(const gel_GraphicElement& element) {
    // A rectangle reads "m1 l4": a move with one point, then a line-to with four. A command that
    // carries no points gives its letter alone, such as "f" for the fill mode.
    std::string out;
    const auto add = [&](const gel_PrimitiveCommand& p) {
        if (!out.empty())
            out += ' ';
        out += static_cast<char>(p.GetKind());
        if (const auto* v = dynamic_cast<const gel_pcVectorBase*>(&p))
            out += std::to_string(v->GetPoints().size());
    };
    const gel_PrimitiveCommand* list = element.GetPrimitives();
    // An element holds either one primitive or a complex one with children. The children are
    // listed one level deep in drawing order, and an element without primitives gives an empty
    // string.
    if (const auto* complex = dynamic_cast<const gel_pcComplex*>(list)) {
        for (const auto& child : complex->GetChildren())
            add(*child);
    } else if (list != nullptr) {
        add(*list);
    }
    return out;
}

std::int32_t Long(const prs_PersistentObject& object, const char* name) {
    xtp_Property property;
    // A missing property leaves -1, which none of the expected values equals.
    std::int32_t value = -1;
    if (object.GetProperty(name, property))
        property.GetQuantity().GetLong(value);
    return value;
}

// An element stores no colour itself, only an index into the table its graphic keeps. The element
// must exist and have a colour entry, so tests check the count first; at() throws on an index
// outside the table.
std::uint32_t FillColor(const Converted& c, int element) {
    const gel_ElementRecord* record = c.graphic.GetElement(element)->GetRecord();
    return c.graphic.GetRasterData()->at(record->colors.front().fillIndex);
}
// Reads the same table as FillColor, through the pen's index.
std::uint32_t PenColor(const Converted& c, int element) {
    const gel_ElementRecord* record = c.graphic.GetElement(element)->GetRecord();
    return c.graphic.GetRasterData()->at(record->colors.front().penIndex);
}

TEST(FltWmfConverter, FilledRectangleIsOneFilledStrokedElementOfItsCorners) {
    // The order matters: a slot has to be created before it is selected, and selected before the
    // rectangle that uses it.
    const auto c = Convert({Pen(1, 0, 1, Rgb(255, 0, 0)), Brush(2, 0, Rgb(0, 0, 255)), Select(1),
                            Select(2), Rect(10, 20, 110, 120)});
    ASSERT_EQ(c->result, flt_WMFResult::Converted);
    ASSERT_EQ(c->graphic.GetElementCount(), 1);
    const gel_GraphicElement& element = *c->graphic.GetElement(0);
    EXPECT_EQ(Shape(element), "m1 l4");
    const auto* complex = dynamic_cast<const gel_pcComplex*>(element.GetPrimitives());
    ASSERT_NE(complex, nullptr);
    // The cast is to a reference, so a child of another kind throws and fails the test instead of
    // giving a null pointer.
    const auto& lines = dynamic_cast<const gel_pcVectorBase&>(*complex->GetChildren()[1]);
    const auto& move = dynamic_cast<const gel_pcVectorBase&>(*complex->GetChildren()[0]);
    // The square drawing fills the 4095 box: left-top, right-top, right-bottom, left-bottom.
    EXPECT_EQ(move.GetPoints()[0], (Point2<float>{0, 0}));
    // The rectangle is 100 by 100, so each unit becomes 40.95 and both directions reach 4095. The
    // starting corner belongs to the move, so the line-to needs four points, the last one
    // returning to the start.
    const std::vector<Point2<float>> corners{{4095, 0}, {4095, 4095}, {0, 4095}, {0, 0}};
    EXPECT_EQ(lines.GetPoints(), corners);
    EXPECT_EQ(element.GetRecord()->fill, 1);
    EXPECT_EQ(element.GetRecord()->stroke, 1);
    // The whole table is compared: one entry for the fill, then one for the pen, and nothing else.
    EXPECT_EQ(*c->graphic.GetRasterData(),
              (std::vector<std::uint32_t>{Rgba(0, 0, 255), Rgba(255, 0, 0)}));
}

TEST(FltWmfConverter, PenAndBrushColoursIncludingStockAndNullObjects) {
    struct Case {
        const char* name;
        std::vector<MetaRecord> select;
        std::uint32_t fill, pen;
    };
    // Pen style 5 and brush style 1 are the null styles, so their colour 9, 9, 9 must not appear.
    // The stock numbers are 2 for the gray brush, 4 for the black brush, 6 for the white pen and 8
    // for the null pen. In the last case slot 3 was never filled and 500 does not exist, so pen 1
    // stays selected.
    const std::vector<Case> cases = {
        {"defaults: white brush, black pen", {}, Rgba(255, 255, 255), Rgba(0, 0, 0)},
        {"created", {Pen(1, 0, 1, Rgb(1, 2, 3)), Brush(2, 0, Rgb(4, 5, 6)), Select(1), Select(2)},
         Rgba(4, 5, 6), Rgba(1, 2, 3)},
        {"null pen by style", {Pen(1, 5, 1, Rgb(9, 9, 9)), Select(1)}, Rgba(255, 255, 255), 0},
        {"null brush by style", {Brush(1, 1, Rgb(9, 9, 9)), Select(1)}, 0, Rgba(0, 0, 0)},
        {"stock black brush and null pen", {Select(kStock | 4), Select(kStock | 8)},
         Rgba(0, 0, 0), 0},
        {"stock gray brush and white pen", {Select(kStock | 2), Select(kStock | 6)},
         Rgba(128, 128, 128), Rgba(255, 255, 255)},
        {"empty and out-of-range slots select nothing",
         {Pen(1, 0, 1, Rgb(7, 7, 7)), Select(1), Select(3), Select(500)}, Rgba(255, 255, 255),
         Rgba(7, 7, 7)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case adds the same rectangle after its selections, so only the selected objects can
        // change the colours.
        std::vector<MetaRecord> records = test.select;
        records.push_back(Rect(0, 0, 50, 50));
        const auto c = Convert(records);
        ASSERT_EQ(c->graphic.GetElementCount(), 1);
        EXPECT_EQ(FillColor(*c, 0), test.fill);
        EXPECT_EQ(PenColor(*c, 0), test.pen);
    }
}

TEST(FltWmfConverter, ResultsForRasterUnsupportedAndEmptyMetafiles) {
    struct Case {
        const char* name;
        std::vector<MetaRecord> records;
        flt_WMFResult result;
        int elements;
    };
    // The result grades the metafile as a whole, while the count shows that the rectangle is
    // converted even beside something that is not. The world transform is the identity, 1065353216
    // being the bits of 1.0f, and still counts as unsupported. A window extent of zero is ignored,
    // as it would leave no scale. Objects that are created but never drawn with give Failed.
    const std::vector<Case> cases = {
        {"bitmap beside a rectangle", {StretchDib(0, 0, 10, 10), Rect(0, 0, 50, 50)},
         flt_WMFResult::Raster, 1},
        {"pattern brush", {EmfRecord(94, {1, 0, 32, 40, 72, 4, 40, 1, 1, 1 | 24 << 16, 0, 4, 0,
                                          0, 0, 0, 0}),
                           Rect(0, 0, 50, 50)},
         flt_WMFResult::Unsupported, 1},
        {"world transform", {EmfRecord(35, {1065353216, 0, 0, 1065353216, 0, 0}),
                             Rect(0, 0, 50, 50)},
         flt_WMFResult::Unsupported, 1},
        {"colour adjustment", {EmfRecord(23, {24, 0, 0, 0, 0, 0}), Rect(0, 0, 50, 50)},
         flt_WMFResult::Raster, 1},
        {"nothing drawn", {Pen(1, 0, 1, 0), Select(1)}, flt_WMFResult::Failed, 0},
        {"zero window extent changes nothing", {EmfRecord(9, {0, 0}), Rect(0, 0, 50, 50)},
         flt_WMFResult::Converted, 1},
    };
    // Result and count are checked without stopping, so one run shows both for each case.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto c = Convert(test.records);
        EXPECT_EQ(c->result, test.result);
        EXPECT_EQ(c->graphic.GetElementCount(), test.elements);
    }
}

TEST(FltWmfConverter, ShapesAndLines) {
    struct Case {
        const char* name;
        std::vector<MetaRecord> records;
        std::string shape; // of the first element
        bool fill, stroke;
    };
    // A letter's number counts points, not segments: four Bezier quarters of three points each are
    // "z12". The polygon's first point goes into the move, so "l3" is its two other points and the
    // way back. The fill mode makes no element of its own but leads the next one. In the path
    // bracket only the triangle of the move and two lines is found in the first element; the
    // rectangle is not in it, and filling gives no stroke.
    const std::vector<Case> cases = {
        {"line-to without a move starts with a line-to", {EmfRecord(54, {40, 40})}, "l1", false,
         true},
        {"move then line", {EmfRecord(27, {0, 0}), EmfRecord(54, {40, 40})}, "m1 l1", false, true},
        // A path's figures end with a line back to their start.
        {"ellipse as a path", {EmfRecord(42, {0, 0, 60, 40})}, "m1 z12 l1", true, true},
        {"open polygon closes back to its first point",
         {EmfRecord(3, {0, 0, 10, 10, 3, 0, 0, 10, 0, 10, 10})}, "m1 l3", true, true},
        {"poly-line-to continues", {EmfRecord(6, {0, 0, 10, 10, 2, 5, 5, 10, 10})}, "l2", false,
         true},
        {"fill mode goes with the next element",
         {EmfRecord(19, {2}), Rect(0, 0, 10, 10)}, "f m1 l4", true, true},
        {"path bracket filled", {EmfRecord(59, {}), Rect(0, 0, 10, 10), EmfRecord(27, {0, 0}),
                                 EmfRecord(54, {10, 10}), EmfRecord(54, {0, 10}),
                                 EmfRecord(60, {}), EmfRecord(62, {0, 0, 10, 10})},
         "m1 l3", true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto c = Convert(test.records);
        // Only the first element is compared, so one is enough.
        ASSERT_GE(c->graphic.GetElementCount(), 1);
        const gel_GraphicElement& element = *c->graphic.GetElement(0);
        EXPECT_EQ(Shape(element), test.shape);
        EXPECT_EQ(element.GetRecord()->fill != 0, test.fill);
        EXPECT_EQ(element.GetRecord()->stroke != 0, test.stroke);
    }
}

// The counterpart of the ellipse case above, which ends in "l1". Here no closing line follows, so
// the last curve itself must come back to the starting point.
TEST(FltWmfConverter, EllipseWithoutPathsIsAMoveAndFourBezierQuarters) {
    const Bytes bytes = testdata::WriteEmf({EmfRecord(42, {0, 0, 60, 40})});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    // The target is used directly, because the Convert helper goes through flt_WMFConverter, which
    // draws the ellipse as a path. False gives the form without paths.
    wmf_ConversionTarget target(false);
    ASSERT_TRUE(target.Convert(file, graphic));
    ASSERT_EQ(graphic.GetElementCount(), 1);
    EXPECT_EQ(Shape(*graphic.GetElement(0)), "m1 z12");
    const auto* complex = dynamic_cast<const gel_pcComplex*>(graphic.GetElement(0)->GetPrimitives());
    const auto& curves = dynamic_cast<const gel_pcVectorBase&>(*complex->GetChildren()[1]);
    // The last of the 13 points is the first again: (left, cy), mapped to the box's left middle.
    const auto& move = dynamic_cast<const gel_pcVectorBase&>(*complex->GetChildren()[0]);
    EXPECT_EQ(curves.GetPoints().back(), move.GetPoints()[0]);
    EXPECT_EQ(move.GetPoints()[0].x, 0);
}

// The longer side fills the box and the other keeps the proportion: 4095 / 200 = 20.475, and 100 *
// 20.475 = 2047.5, cut to 2047.
TEST(FltWmfConverter, TwoToOneDrawingFillsTheWideBox) {
    testdata::EmfOptions options;
    options.bounds = {0, 0, 200, 100};
    const auto c = Convert({Rect(0, 0, 200, 100)}, options);
    ASSERT_EQ(c->result, flt_WMFResult::Converted);
    EXPECT_EQ(Long(c->graphic, "originalwidth"), 4095);
    EXPECT_EQ(Long(c->graphic, "originalheight"), 2047);
    EXPECT_EQ(Long(c->graphic, "xpos"), 0);
    EXPECT_EQ(Long(c->graphic, "subtype"), 7);
}

TEST(FltWmfConverter, WideTextBecomesFilledOutlinesInTheTextColour) {
    // The negative height asks for the height of the characters, not of the whole line cell. The
    // text colour comes from its own record, and neither a pen nor a brush is selected.
    const auto c = Convert({Font(1, -40, "DejaVu Sans"), Select(1), EmfRecord(24, {Rgb(0, 128, 0)}),
                            testdata::EmfText(10, 60, "Ab", true)});
    ASSERT_EQ(c->result, flt_WMFResult::Converted);
    ASSERT_EQ(c->graphic.GetElementCount(), 1);
    const gel_ElementRecord& record = *c->graphic.GetElement(0)->GetRecord();
    EXPECT_EQ(record.fill, 1);
    EXPECT_EQ(record.stroke, 1);
    // Fill and outline both take the text colour, not the white brush and black pen that shapes
    // get by default.
    EXPECT_EQ(FillColor(*c, 0), Rgba(0, 128, 0));
    EXPECT_EQ(PenColor(*c, 0), Rgba(0, 128, 0));
    // Flattened outlines: no Bezier is left, and "A" and "b" give several figures.
    const std::string shape = Shape(*c->graphic.GetElement(0));
    EXPECT_EQ(shape.find('z'), std::string::npos);
    // Each outline begins with a move, and the holes in "A" and "b" are outlines of their own.
    // Three is a lower limit, so the test does not depend on the exact drawing of the glyphs.
    EXPECT_GE(std::count(shape.begin(), shape.end(), 'm'), 3);
}

TEST(FltWmfConverter, FailuresAnswerThree) {
    // One graphic serves all four calls, so the count at the end shows that none of them left an
    // element behind.
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    flt_WMFConverter converter;
    EXPECT_EQ(converter.Convert(nullptr, graphic), flt_WMFResult::Failed);
    // A file object that was never opened, which is a different case from the null pointer above.
    wmf_File closed;
    EXPECT_EQ(converter.Convert(&closed, graphic), flt_WMFResult::Failed);
    EXPECT_EQ(converter.ConvertMetafile(closed, graphic), flt_WMFResult::Failed);
    EXPECT_EQ(converter.ConvertFile(typ_String("/nonexistent/Logo.emf"), graphic),
              flt_WMFResult::Failed);
    EXPECT_EQ(graphic.GetElementCount(), 0);
}

TEST(FltWmfConverter, ConvertMetafileCopiesTheHandlesBytes) {
    const Bytes bytes = testdata::WriteEmf({Rect(0, 0, 10, 10)});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    EXPECT_EQ(flt_WMFConverter().ConvertMetafile(file, graphic), flt_WMFResult::Converted);
    EXPECT_EQ(graphic.GetElementCount(), 1);
    // The source is still open after the conversion, so it stays with the caller, who may go on
    // using it.
    EXPECT_TRUE(file.IsOpen());
}

TEST(FltWmfConverter, RenderScalesToTheMaximaAndPlaysTheDrawing) {
    struct Case {
        std::array<std::int32_t, 4> bounds;
        std::int32_t maxW, maxH;
        imk_Size size;
    };
    // One factor serves both directions, so the proportion holds: 768 by 384 shrinks to 80 by 40,
    // and 20 by 40 doubles to 40 by 80. A maximum of 0 switches scaling off even though the other
    // one is 80.
    const std::vector<Case> cases = {
        {{0, 0, 768, 384}, 80, 80, {80, 40}}, // 8 by 4 inches
        {{0, 0, 20, 40}, 80, 80, {40, 80}},   // small pictures grow
        {{0, 0, 30, 20}, 0, 80, {30, 20}},    // without both maxima, the header's size
    };
    for (const Case& test : cases) {
        testdata::EmfOptions options;
        options.bounds = test.bounds;
        // The stock null pen is selected so that no black outline colours the pixels checked
        // below. The rectangle ends at half the width, which leaves the right half as bare ground.
        const Bytes bytes = testdata::WriteEmf(
            {Brush(1, 0, Rgb(255, 0, 0)), Select(1), Select(kStock | 8),
             Rect(test.bounds[0], test.bounds[1], test.bounds[2] / 2, test.bounds[3])},
            [&] { options.handles = 4; return options; }());
        wmf_File file;
        ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
        imk_Bitmap bitmap;
        ASSERT_TRUE(flt_WMFConverter::RenderToBitmap(file, bitmap, test.maxW, test.maxH));
        EXPECT_EQ(bitmap.Size(), test.size);
        EXPECT_EQ(bitmap.BitsPerPixel(), 24);
        // The left half is the red rectangle, the right half the white ground.
        EXPECT_EQ(bitmap.GetPixel(1, test.size.height / 2), (imk_Color{255, 0, 0, 255}));
        EXPECT_EQ(bitmap.GetPixel(test.size.width - 2, test.size.height / 2), imk_Bitmap::kWhite);
    }
}

TEST(FltWmfConverter, RenderRefusesEmptyAndOversizedPictures) {
    // The limit applies beyond this test, so it is read first and put back after the loop; later
    // tests would otherwise run with the smaller one.
    const imk_Size limit = imk_GetSizeLimit();
    // The bounds are an empty width, a negative height and a width of 30000, which is above the
    // limit of 20000 set below.
    for (const std::array<std::int32_t, 4> bounds :
         {std::array<std::int32_t, 4>{0, 0, 0, 100}, {0, 0, 100, -5}, {0, 0, 30000, 10}}) {
        testdata::EmfOptions options;
        options.bounds = bounds;
        const Bytes bytes = testdata::WriteEmf({Rect(0, 0, 10, 10)}, options);
        wmf_File file;
        ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
        // The small bitmap already has a size, so the check after the call can show that a refusal
        // leaves the caller's picture as it was.
        imk_Bitmap bitmap(3, 3);
        imk_SetSizeLimit({20000, 20000});
        // With both maxima at 0 the header's size is used, so the 30000 is not scaled down before
        // it meets the limit.
        EXPECT_FALSE(flt_WMFConverter::RenderToBitmap(file, bitmap, 0, 0));
        EXPECT_EQ(bitmap.Size(), (imk_Size{3, 3}));
    }
    imk_SetSizeLimit(limit);
    imk_Bitmap bitmap;
    EXPECT_FALSE(flt_WMFConverter::RenderFileToBitmap(typ_String("/nonexistent.wmf"), bitmap, 80, 80));
}

// The fixtures played beside their converted elements, for a person to compare; the centre of
// the first row (a red rectangle with a blue border) shows in both panels.
TEST(FltWmfConverter, ComparisonPictureOfTheFixtures) {
    // Each inner list is one metafile and becomes one row of the picture. Between them they cover
    // a bordered rectangle, a curve with a line, text, and rounded shapes with a bitmap.
    const std::vector<std::vector<MetaRecord>> fixtures = {
        {Pen(1, 0, 3, Rgb(0, 0, 255)), Brush(2, 0, Rgb(255, 0, 0)), Select(1), Select(2),
         Rect(10, 10, 90, 90)},
        {Brush(1, 0, Rgb(255, 200, 0)), Select(1), EmfRecord(42, {5, 20, 95, 80}),
         EmfRecord(27, {0, 0}), EmfRecord(54, {100, 100})},
        {Font(1, -40, "DejaVu Sans"), Select(1), EmfRecord(24, {Rgb(0, 128, 0)}),
         testdata::EmfText(10, 60, "Ab", true)},
        {Brush(1, 0, Rgb(0, 160, 255)), Select(1), EmfRecord(47, {10, 10, 90, 90, 90, 50, 50, 10}),
         EmfRecord(44, {20, 60, 80, 95, 20, 20}), StretchDib(70, 5, 20, 20)},
    };
    // The three lists run in step: the bytes of each metafile, the file opened on them, and a
    // plain pointer for the call. The files are held by unique_ptr, so the pointers in the last
    // list stay valid while the vector of files grows.
    std::vector<Bytes> bytes;
    std::vector<std::unique_ptr<wmf_File>> files;
    std::vector<const wmf_File*> list;
    for (const auto& records : fixtures) {
        bytes.push_back(testdata::WriteEmf(records, {.handles = 4}));
        files.push_back(std::make_unique<wmf_File>());
        ASSERT_TRUE(files.back()->OpenMemory(bytes.back().data(), bytes.back().size()));
        list.push_back(files.back().get());
    }
    const std::string path = std::string(QN_TEST_OUTPUT_DIR) + "/metafile_convert.png";
    // An old picture is removed first, so what is decoded below comes from this run.
    std::filesystem::remove(path);
    constexpr int kSize = 200;
    ASSERT_TRUE(qn_WriteMetafileComparison(list, kSize, path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    const imk_Bitmap picture = imk_Decode(png);
    // Two panels of 200 and three gaps of 8 make a width of 424. Four rows of 200, each with a gap
    // of 8, plus one more gap make a height of 840.
    ASSERT_EQ(picture.Size(), (imk_Size{2 * kSize + 24, 4 * (kSize + 8) + 8}));
    // The centre of the first row is (108, 108) in the left panel. The right panel starts at 8 +
    // 200 + 8 = 216, so its centre is at (316, 108).
    EXPECT_EQ(picture.GetPixel(8 + kSize / 2, 8 + kSize / 2), (imk_Color{255, 0, 0, 255}));
    EXPECT_EQ(picture.GetPixel(16 + kSize + kSize / 2, 8 + kSize / 2), (imk_Color{255, 0, 0, 255}));
}

TEST(FltWmfConverter, MetafileToolWritesThePictureOrNothing) {
    testdata::TempFolder folder;
    const Bytes good = testdata::WriteEmf({Rect(0, 0, 50, 50)});
    const Bytes bad = {1, 2, 3, 4};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the tool reads them.
    for (const auto& [name, data] : {std::pair{"good.emf", good}, std::pair{"bad.emf", bad}}) {
        std::ofstream(folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    struct Case {
        std::string input;
        int exit;
    };
    for (const Case& test : {Case{"good.emf", 0}, Case{"bad.emf", 1}, Case{"missing.emf", 1}}) {
        SCOPED_TRACE(test.input);
        // Every case has its own output name, so a picture from one case cannot count for the
        // next.
        const std::string out = folder.File(test.input + ".png");
        const std::string command = std::string("'") + QN_METAFILE + "' '" +
                                    folder.File(test.input) + "' '" + out + "' 2>/dev/null";
        // system() returns a wait status and not the exit code, so WEXITSTATUS has to take the
        // code out of it. The tool's error messages are expected in two cases and are discarded.
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), test.exit);
        // A run that fails must leave no file, so the output exists exactly when the expected exit
        // code is 0.
        EXPECT_EQ(std::filesystem::exists(out), test.exit == 0);
    }
}

} // namespace
