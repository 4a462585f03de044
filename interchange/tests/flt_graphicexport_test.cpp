// Graphic export on generated projects: the format table, the picture's box and stacking, page
// captions, result codes and atomic writes, and every row and compression written and read back
// by independent tools (ImageMagick, Pillow, the metafile converters, Ghostscript). The files as
// those tools read them are put on a contact sheet, build/interchange/tests/export_rows.png.
#include "interchange/flt/exportformat.h"
#include "interchange/flt/graphicexport.h"
#include "interchange/wmf/file.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/tempfolder.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/placement.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/exc/exception.h"
#include "core/gel/builder.h"
#include "core/img/imagefile.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include "interchange/tests/flt_exporttestkit.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

using flt_test::Output;

namespace fs = std::filesystem;

// Exports are given this as the number of units in an inch and draw at 96 pixels an inch, so a box
// one inch wide spans columns 0 to 96 and gives 97 pixels. Passing 96 instead makes one unit one
// pixel.
constexpr std::int32_t kInch = 10000; // the projects' "documentunits"

// Runs the command through the shell with its output dropped. The wait status of std::system is
// not the exit code, so it is unpacked first. A program that is not installed gives the shell's
// 127 and an abnormal end gives -1, so neither passes for the 0 or 1 that the tests expect.
int Exit(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keeps spaces and shell characters in a path literal. The path must hold no single quote of its
// own, as that would end the quoting.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Binary mode keeps the bytes as they are on disk, which the byte for byte comparisons need. A
// file that can't be opened reads as empty.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixel size of a version 2 PICT's first pixel map: the opcodes after the header are walked
// up to it. 0 when there is none.
int PictPixelSize(const std::string& bytes) {
    // Big-endian, as PICT stores its words. The casts keep bytes over 127 from turning negative
    // before they are joined, and a read past the end gives -1, which matches no opcode.
    const auto u16 = [&](std::size_t at) {
        return at + 2 <= bytes.size()
                   ? static_cast<int>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                      static_cast<std::uint8_t>(bytes[at + 1]))
                   : -1;
    };
    // 552 bytes in all: the 512 byte preamble, 2 for the size and 8 for the frame, 4 for the
    // version opcode and its number, 26 for the header opcode and its data.
    std::size_t at = 512 + 10 + 4 + 26; // preamble, size and frame, version, header
    while (at < bytes.size()) {
        const int op = u16(at);
        at += 2;
        if (op == 0x001E)
            continue;
        // A clip region, whose first word is its length with that word included: a plain rectangle
        // has 10 and moves the walk on by 10. The lower bound of 2 keeps the walk moving forward
        // when the length is 0 or lies past the end.
        if (op == 0x0001) {
            at += static_cast<std::size_t>(std::max(u16(at), 2));
            continue;
        }
        // The two opcodes that carry a pixel map here, packed indexed pixels and direct pixels.
        // Any other opcode ends the walk with 0, since its length is not known to this function.
        if (op != 0x0098 && op != 0x009A)
            return 0;
        // Row bytes, bounds, version, packing, two resolutions and the pixel type come first.
        return u16(at + (op == 0x009A ? 4 : 0) + 2 + 8 + 2 + 2 + 4 + 8 + 2);
    }
    return 0;
}

// The limits leave a wide gap between white and dark, so a half covered edge pixel of, say, 128
// counts as neither.
bool IsWhite(const imk_Color& c) { return c.r > 240 && c.g > 240 && c.b > 240; }
bool IsDark(const imk_Color& c) { return c.r < 80 && c.g < 80 && c.b < 80; }


// Gives each test its own one-page letter project, with the page's current layer ready to take
// sites. Tests place squares with AddSite or AddPair, list them in a prs_HandleList and pass an
// iterator over that list to the exporter.
class FltGraphicExport : public ::testing::Test {
protected:
    FltGraphicExport() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        // The document model and the repository are registered before the project is made, and the
        // destructor takes them down only after the document is gone. Keep that nesting when
        // adding a set-up step.
        document = doc_test::MakeProject(filter, 1, 0);
        prs_ObjectProxy settings;
        prs_ObjectProxy canvas;
        doc_PrintSettings print;
        print.SetDocument(document.get());
        // Canvas and page get the same size, 8.5 by 11 inches at 10000 units, so the 816 by 1056
        // pixels expected of a whole page do not depend on which of the two is measured.
        if (print.GetObjects(settings, canvas)) {
            prs_SetLongByProxy(canvas, pk_width, 85000); // a letter page
            prs_SetLongByProxy(canvas, pk_height, 110000);
        }
        // The cursors must know the document before they are asked for its current page and layer.
        cursors.AttachDocument(*document);
        page = cursors.GetCurrent(guid_PageType);
        prs_SetLongByProxy(page, pk_width, 85000);
        prs_SetLongByProxy(page, pk_height, 110000);
        std::int16_t index = 0;
        // This is the page's first layer; the test with several layers asserts it before relying
        // on it.
        layer = cursors.GetCurrentWithIndex(guid_LayerType, index);
    }
    ~FltGraphicExport() override {
        // The cursor manager lets go of the document while it still exists; only then is the
        // document freed and the repository unregistered.
        cursors.Reset(doc_CursorReason::Destroying, false);
        document.reset();
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    // A site of a square on the layer at (x, y) with that size (page units), its background
    // filled with the colour (RRGGBBAA) unless it is 0.
    prs_ObjectProxy AddSite(std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, std::uint32_t background) {
        auto& doc = *document;
        // With an extent of 200 the black square, 100 by 100, takes up a quarter of the graphic.
        // The rest stays open, so the site's background colour can be sampled there.
        const auto site = tpl_CreateSite(doc, layer, flt_test::Square(doc, 200), -1);
        prs_SetLongByProxy(site, pk_xpos, x);
        prs_SetLongByProxy(site, pk_ypos, y);
        prs_SetLongByProxy(site, pk_width, width);
        prs_SetLongByProxy(site, pk_height, height);
        prs_SetBoolByProxy(site, pk_visible, true);
        // Without a background the site still has its place and size, which is all that the tests
        // of bounds need.
        if (background != 0) {
            prs_SetBoolByProxy(site, pk_fillbackground, true);
            // The value is read with red in its lowest byte and alpha in its highest: 0xFF0000FF
            // comes out red, 0xFFFF0000 blue and 0xFF00C000 green, as the pixel checks below find
            // them.
            site.GetObject()->SetProperty(pk_backgroundcolor,
                                          xtp_Property(pk_backgroundcolor,
                                                       xtp_Quantity::MakeRGBA(background)));
        }
        return site;
    }

    // The two-object selection of the row tests: a red site and, overlapping it, a blue one.
    void AddPair() {
        // Red covers x 5000 to 15000 and y 5000 to 10000, blue x 10000 to 15000 and y 2500 to
        // 7500. Together that is 1 by 0.75 inch, the 97 by 73 pixels found throughout these tests.
        // A braced list is evaluated from left to right, so red is created first and is pair[0].
        pair = {AddSite(kInch / 2, kInch / 2, kInch, kInch / 2, 0xFF0000FFu),
                AddSite(kInch, kInch / 4, kInch / 2, kInch / 2, 0xFFFF0000u)};
    }

    // Members are destroyed in reverse order, so what is declared here outlives the filter, the
    // document, the cursors and the handles below it.
    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    testdata::TempFolder folder;
    flt_QN6Filter filter;
    std::unique_ptr<doc_DocDocument> document;
    doc_CursorManager cursors;
    prs_ObjectProxy page;
    prs_ObjectProxy layer;
    // Empty until the test calls AddPair; red first, then blue.
    prs_HandleList pair;
};

// ---- the table ----

TEST(FltExportFormatTable, HoldsTheTwentyNineRowsAndTheirLists) {
    int rows = 0;
    // A row with textId 0 ends the table. It is not counted in flt_kExportFormatCount, so valid
    // indexes run from 0 to 28.
    while (flt_ExportFormatTable[rows].textId != 0)
        ++rows;
    EXPECT_EQ(rows, flt_kExportFormatCount);
    // The expected values of some sample rows. An entries value of 0 stands for a row without a
    // compression list.
    struct Row { int index, textId, patternId, code, bits, entries; };
    constexpr Row kRows[] = {
        {0, 4802, 7970, 400, 24, 1}, {1, 4803, 7970, 401, 8, 1},   {4, 4810, 7975, 75, 1, 0},
        {5, 4812, 7977, 16, 8, 0},   {10, 4825, 7987, 53, 1, 0},   {15, 4835, 7989, 76, 8, 0},
        {18, 4844, 7991, 4, 16, 0},  {20, 4846, 7992, 204, 32, 4}, {21, 4847, 7992, 203, 24, 7},
        {22, 4849, 7992, 202, 8, 3}, {25, 4861, 7983, 300, 4, 2},  {26, 4862, 7983, 6, 1, 0},
        {27, 4864, 7999, 116, 24, 0}, {28, 4865, 7995, 15, 24, 0},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.index);
        const flt_ExportFormat& row = flt_ExportFormatTable[r.index];
        EXPECT_EQ(row.textId, r.textId);
        EXPECT_EQ(row.patternId, r.patternId);
        EXPECT_EQ(row.formatCode, r.code);
        EXPECT_EQ(row.bitsPerPixel, r.bits);
        int entries = 0;
        // A row without a list has a null pointer here, so the pointer is tested before the
        // entries, which end at textId 0 as the table does.
        while (row.compressions && row.compressions[entries].textId != 0)
            ++entries;
        EXPECT_EQ(entries, r.entries);
    }
    // Every code that reaches the writer has an encoder or is a metafile; the codes of rows with
    // a list never reach it. Only the JPEG list sets the quality flag, and the TIF 24 "JPEG"
    // entry has a code of its own.
    std::set<int> listCodes;
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        const flt_ExportFormat& row = flt_ExportFormatTable[i];
        if (!row.compressions) {
            const bool metafile = row.formatCode == 116 || row.formatCode == 15;
            // Exactly one of the two must hold. Row 27 has code 116, a metafile, so flt_EncoderFor
            // must give nothing for it; row 26 has code 6, no metafile, so there must be an
            // encoder.
            EXPECT_NE(metafile, flt_EncoderFor(row.formatCode, row.bitsPerPixel, 2).has_value());
            continue;
        }
        // These codes stand for the row as a whole; an export uses the code of the chosen entry
        // instead, which is why the entries need encoders and the rows' own codes must have none.
        listCodes.insert(row.formatCode);
        for (const auto* c = row.compressions; c->textId != 0; ++c) {
            EXPECT_TRUE(flt_EncoderFor(c->formatCode, row.bitsPerPixel, 2).has_value());
            // The JPEG list is recognised by its address, not by its contents: a row counts as
            // JPEG only when it points to the very list that row 0 uses.
            EXPECT_EQ(c->quality, row.compressions == flt_ExportFormatTable[0].compressions);
        }
    }
    EXPECT_EQ(listCodes, (std::set<int>{400, 401, 204, 203, 202, 301, 300}));
    for (const int code : listCodes)
        EXPECT_FALSE(flt_EncoderFor(code, 24, 2).has_value());
    const auto* tif24 = flt_ExportFormatTable[21].compressions;
    EXPECT_EQ(tif24[6].textId, 4762);
    // Entry 2 is uncompressed YCbCr and entry 6 is JPEG. The exporter is given a code and a depth
    // but no entry number, so with equal codes it could not tell the two apart.
    EXPECT_NE(tif24[6].formatCode, tif24[2].formatCode);
    EXPECT_EQ(flt_EncoderFor(tif24[6].formatCode, 24, 2)->compression, imk_Compression::Jpeg);
}

TEST(FltExportFormatTable, MapsTheInvertedQualityFactorOntoTheEncodersScale) {
    struct Case { int factor, quality; };
    // Factor 2 is the best and 255 the roughest. The middle case fits a straight line between the
    // ends: 1 + (255 - 129) * 99 / 253 is 50.3, so 50. Factors outside 2 to 255 are taken as the
    // nearer end.
    constexpr Case kCases[] = {{2, 100}, {255, 1}, {129, 50}, {0, 100}, {-6, 100}, {1000, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(flt_EncoderQuality(c.factor), c.quality);
    }
    // flt_EncoderFor puts its factor on the same scale, so the roughest factor reaches the JPEG
    // encoder as quality 1.
    EXPECT_EQ(flt_EncoderFor(10, 24, 255)->quality, 1);
}

// ---- the picture ----

TEST_F(FltGraphicExport, BoundsOverColumnsTenToTwentyAreElevenPixelsWide) {
    // The two sites cover x 10 to 14 and 16 to 20, y 5 to 7 and 6 to 9. Both edges of the joint
    // box count, so the width is 20 - 10 + 1 = 11 and the height 9 - 5 + 1 = 5.
    const auto a = AddSite(10, 5, 4, 2, 0);
    const auto b = AddSite(16, 6, 4, 3, 0);
    // The site that sets the left and top edges comes second, so a box that kept the first
    // object's corner would be found out.
    prs_HandleList list{b, a};
    prs_PersistentObjectIterator objects(&list);
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(flt_GraphicObjectExport::ComputeBounds(objects, mat_Matrix2d(), left, top, width,
                                                       height));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(width, 11);
    EXPECT_EQ(height, 5);
    // Objects without a placement are skipped; none at all gives no box.
    const auto text = document->CreateObject(guid_TextType);
    prs_HandleList none{text};
    prs_PersistentObjectIterator empty(&none);
    EXPECT_FALSE(flt_GraphicObjectExport::ComputeBounds(empty, mat_Matrix2d(), left, top, width,
                                                        height));
}

// The kind of the first object decides whether anything is drawn, while the size still comes from
// the selection. The site has a red background, so it would show up at once if it were painted.
TEST_F(FltGraphicExport, AFirstObjectThatIsNoSiteGivesAWhitePictureOfTheSelectionsSize) {
    const auto site = AddSite(0, 0, 96, 48, 0xFF0000FFu);
    const auto graphic = prs_Resolve(site)->GetChildren().GetCurrent(); // the site's content
    prs_SetLongByProxy(graphic, pk_xpos, 0);
    prs_SetLongByProxy(graphic, pk_ypos, 0);
    prs_HandleList list{graphic, site};
    prs_PersistentObjectIterator objects(&list);
    imk_Bitmap bitmap;
    std::int32_t width = 0, height = 0;
    // At 96 units an inch one unit is one pixel, so the site's 96 by 48 units give 97 by 49
    // pixels.
    ASSERT_EQ(flt_GraphicObjectExport().RenderToBitmap(bitmap, objects, 96, width, height), 0);
    EXPECT_EQ(width, 97);
    EXPECT_EQ(height, 49);
    ASSERT_EQ(bitmap.Size(), (imk_Size{97, 49}));
    // Every fourth pixel each way is enough, as the site would fill the whole picture. The first
    // coloured one ends the test and names its place.
    for (int y = 0; y < 49; y += 4)
        for (int x = 0; x < 97; x += 4)
            ASSERT_TRUE(IsWhite(bitmap.GetPixel(x, y))) << x << "," << y;
}

TEST_F(FltGraphicExport, ObjectsSelectedInAnyOrderAreDrawnInStackingOrder) {
    AddPair();
    // The later of the two among the layer's children lies on top.
    std::vector<typ_GUID> order;
    for (auto children = prs_Resolve(layer)->GetChildren(); !children.IsDone(); children.Next())
        order.push_back(children.GetCurrent().GetGUID());
    // The layer holds nothing but the pair, so front and back of this list are the lower and the
    // upper site.
    ASSERT_EQ(order.size(), 2u);
    // The expected order is read from the document rather than taken from the order of creation,
    // so the test does not depend on where tpl_CreateSite inserts a site.
    const bool blueOnTop = order.back() == pair[1].GetGUID();
    // The same picture must come out for both orders of selection; drawing in list order would
    // fail one of the two passes.
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        // The iterator is given the address of the list, so the list needs a name and must live as
        // long as the iterator.
        prs_HandleList list = reverse ? prs_HandleList{pair[1], pair[0]} : pair;
        prs_PersistentObjectIterator objects(&list);
        imk_Bitmap bitmap;
        std::int32_t width = 0, height = 0;
        ASSERT_EQ(flt_GraphicObjectExport().RenderToBitmap(bitmap, objects, kInch, width, height),
                  0);
        // Red spans x 0..96 at y 24..72; blue spans x 48..96 at y 0..48.
        EXPECT_EQ(width, 97);
        EXPECT_EQ(height, 73);
        // Column 84 and row 40 lie inside both sites and clear of both black squares, so the pixel
        // shows the background of whichever site is on top.
        const imk_Color overlap = bitmap.GetPixel(84, 40);
        EXPECT_EQ(overlap.b > 200, blueOnTop);
        EXPECT_EQ(overlap.r > 200, !blueOnTop);
        // Left of column 48 and below row 48 there is only the red site.
        const imk_Color red = bitmap.GetPixel(40, 60);
        EXPECT_GT(red.r, 200);
        EXPECT_LT(red.b, 60);
        // Above row 24 there is only the blue site.
        const imk_Color blue = bitmap.GetPixel(84, 10);
        EXPECT_GT(blue.b, 200);
        EXPECT_LT(blue.r, 60);
    }
}

TEST_F(FltGraphicExport, ObjectsOnSeveralLayersStackInTheLayersOrder) {
    AddPair();
    // A green site on the page's other layer over both, selected first.
    prs_ObjectProxy upper;
    // Takes a layer that is not the fixture's own. On a page with a single layer upper stays
    // unset, which the next check catches.
    for (auto layers = prs_Resolve(page)->GetChildren(); !layers.IsDone(); layers.Next())
        if (layers.GetCurrent().GetGUID() != layer.GetGUID())
            upper = layers.GetCurrent();
    ASSERT_TRUE(prs_Resolve(upper) != nullptr);
    // The project's second layer lies above the first, on which the pair stands.
    ASSERT_EQ(prs_Resolve(page)->GetChildren().GetCurrent().GetGUID(), layer.GetGUID());
    // Built by hand because AddSite puts its sites on the fixture's layer. It spans x 5000 to
    // 15000 and y 2500 to 7500, inside the pair's joint box, so the pixel positions of the pair
    // still hold.
    const auto green = tpl_CreateSite(*document, upper, flt_test::Square(*document, 200), -1);
    prs_SetLongByProxy(green, pk_xpos, kInch / 2);
    prs_SetLongByProxy(green, pk_ypos, kInch / 4);
    prs_SetLongByProxy(green, pk_width, kInch);
    prs_SetLongByProxy(green, pk_height, kInch / 2);
    prs_SetBoolByProxy(green, pk_visible, true);
    prs_SetBoolByProxy(green, pk_fillbackground, true);
    green.GetObject()->SetProperty(pk_backgroundcolor,
                                   xtp_Property(pk_backgroundcolor, xtp_Quantity::MakeRGBA(0xFF00C000u)));
    // Green comes first, so drawing in the order of selection would bury it under the other two.
    prs_HandleList list{green, pair[1], pair[0]};
    prs_PersistentObjectIterator objects(&list);
    imk_Bitmap bitmap;
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(flt_GraphicObjectExport().RenderToBitmap(bitmap, objects, kInch, width, height), 0);
    // Where all three overlap (outside the squares' corners), the later layer's site shows.
    const imk_Color top = bitmap.GetPixel(84, 40);
    // The green part of the colour is 0xC0, or 192, so 150 leaves room for rounding while red and
    // blue must stay low.
    EXPECT_GT(top.g, 150);
    EXPECT_LT(top.r, 60);
    EXPECT_LT(top.b, 60);
}

TEST_F(FltGraphicExport, PageCaptionIsDrawnOnceAtTheBottomWhenVisible) {
    // The caption object, the page's first child, holds a site of a title at the top of the
    // page. While the page is walked it is hidden, so the title is never drawn where it stands,
    // only along the bottom.
    auto& doc = *document;
    const auto captionObject = doc.CreateObject(guid_PlacementType);
    prs_PutQuantity(*captionObject.GetObject(), pk_visible, xtp_Quantity(true));
    // The caption goes in as child 0 of the page and is also handed to RenderPage, which thus
    // meets the same object twice: once in the page and once as the caption to draw at the bottom.
    ASSERT_TRUE(page.GetObject()->InsertChild(captionObject, 0));
    const auto title = doc.CreateObject(guid_TextType);
    prs_PutQuantity(*title.GetObject(), pk_fontname, xtp_Quantity(typ_String("Arial")));
    prs_PutQuantity(*title.GetObject(), pk_text, xtp_Quantity(typ_String("WWWW")));
    prs_PutQuantity(*title.GetObject(), pk_pointsize, xtp_Quantity(std::int32_t(48)));
    const auto holder = tpl_CreateSite(doc, captionObject, title, -1);
    // The holder is as wide as the page and one inch high. It is given no position, and the strip
    // of 96 rows at the top of the page is searched below for a title drawn there by mistake.
    prs_SetLongByProxy(holder, pk_width, 85000);
    prs_SetLongByProxy(holder, pk_height, 10000);
    prs_SetBoolByProxy(holder, pk_visible, true);
    // In the cases below alignment 1 is left, 2 right and 3 centred. All dark pixels of the
    // caption must lie in the columns from to to; the centred range, 250 to 566, is even about the
    // page's middle at 408.
    struct Case { const char* name; bool visible; std::int16_t alignment; int from, to; };
    constexpr Case kCases[] = {
        {"Hidden", false, 1, 0, 0},         {"Left", true, 1, 0, 300},
        {"Centred", true, 3, 250, 566},     {"Right", true, 2, 516, 816},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        prs_SetBoolByProxy(captionObject, pk_visible, c.visible);
        prs_PutQuantity(*title.GetObject(), pk_horizontalalignment, xtp_Quantity(c.alignment));
        imk_Bitmap bitmap;
        ASSERT_EQ(flt_GraphicObjectExport().RenderPage(bitmap, page, kInch, 1.0, 1.0,
                                                       &captionObject),
                  0);
        ASSERT_EQ(bitmap.Size(), (imk_Size{816, 1056}));
        // Starts as the opposite of the expected value, so a read that fails and leaves it alone
        // is noticed. The check itself makes sure that RenderPage puts back the visibility it
        // changes while it draws.
        bool visible = !c.visible;
        prs_GetBoolByProxy(captionObject, pk_visible, visible);
        EXPECT_EQ(visible, c.visible);
        // With no dark pixel at all first stays 816 and last stays -1, which is how the hidden
        // case is recognised.
        int first = 816, last = -1, inkedAtTop = 0;
        // The lowest 66 rows of the 1056, where the caption has to appear.
        for (int y = 990; y < 1056; ++y)
            for (int x = 0; x < 816; ++x)
                if (IsDark(bitmap.GetPixel(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 816; x += 2)
                inkedAtTop += IsDark(bitmap.GetPixel(x, y)) ? 1 : 0;
        EXPECT_EQ(inkedAtTop, 0);
        if (!c.visible) {
            EXPECT_EQ(last, -1);
            continue;
        }
        EXPECT_GE(first, c.from);
        EXPECT_LE(last, c.to);
        // More than 100 columns between the outermost dark pixels means that a row of letters was
        // drawn and not a stray mark.
        EXPECT_GT(last - first, 100);
    }
}

// ---- results and files ----

TEST_F(FltGraphicExport, FailuresAnswerTheirCodesAndLeaveOldFilesAsTheyWere) {
    AddPair();
    const fs::path target = folder.Path() / "old.png";
    { std::ofstream(target, std::ios::binary) << "old contents"; }
    // Each call gets a new list and iterator, so it starts at the first object whatever the call
    // before did. The result is the exporter's code: 0 for success, otherwise 1, 3 or 4 in the
    // cases below.
    const auto save = [&](const fs::path& path, int code, int bits) {
        prs_HandleList list = pair;
        prs_PersistentObjectIterator objects(&list);
        return flt_GraphicObjectExport().SaveObjects(path.string(), objects, kInch, code, bits, 2);
    };
    // A folder that is a regular file: nothing can be created in it, whoever runs.
    const fs::path notFolder = folder.Path() / "plain";
    { std::ofstream(notFolder) << "x"; }
    EXPECT_EQ(save(notFolder / "out.png", 75, 24), 3);
    EXPECT_EQ(save(notFolder / "out.emf", 116, 24), 3);
    // A picture over the imaging size limit gives 4; the old file stays byte for byte.
    const imk_Size limit = imk_GetSizeLimit();
    // The pair needs 97 by 73 pixels, more than this limit. The limit holds for the whole process,
    // so it is put back before the next export; the check in between is an EXPECT, which lets the
    // test go on to that line even when it fails.
    imk_SetSizeLimit({50, 50});
    EXPECT_EQ(save(target, 75, 24), 4);
    imk_SetSizeLimit(limit);
    EXPECT_EQ(ReadAll(target), "old contents");
    // A selection wider than any device: no metafile device (1), no bitmap (4).
    const auto wide = AddSite(0, 0, 400 * kInch, kInch, 0);
    {
        prs_HandleList list{wide};
        prs_PersistentObjectIterator objects(&list);
        EXPECT_EQ(flt_GraphicObjectExport().SaveObjects(target.string(), objects, kInch, 116, 24, 2),
                  1);
        EXPECT_EQ(flt_GraphicObjectExport().SaveObjects(target.string(), objects, kInch, 75, 24, 2),
                  4);
    }
    EXPECT_EQ(ReadAll(target), "old contents");
    // A code of no row: the encoder refuses it.
    EXPECT_EQ(save(target, 999, 24), 1);
    EXPECT_EQ(ReadAll(target), "old contents");
    // An empty set has no box.
    prs_HandleList none;
    prs_PersistentObjectIterator empty(&none);
    EXPECT_EQ(flt_GraphicObjectExport().SaveObjects(target.string(), empty, kInch, 75, 24, 2), 4);
    EXPECT_EQ(ReadAll(target), "old contents");
    // Only the two files made by the test may be left, so a failed export must also clean up
    // whatever it wrote on the way. The names are sorted because a directory is listed in no fixed
    // order.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"old.png", "plain"}));
    // A successful export replaces the old file.
    EXPECT_EQ(save(target, 75, 24), 0);
    // Reading the size back shows that the old text gave way to a real picture, 97 pixels wide.
    EXPECT_EQ(imk_ReadFileInfo(target).width, 97);
}

TEST_F(FltGraphicExport, TheQualityFactorReachesTheWriter) {
    AddPair();
    // Exports the pair once and gives the size of the file. The name depends on the quality alone,
    // so later codes write over the files of earlier ones, whose sizes have been taken by then.
    const auto size = [&](int code, int bits, int quality) {
        const fs::path path = folder.Path() / ("q" + std::to_string(quality) + ".out");
        prs_HandleList list = pair;
        prs_PersistentObjectIterator objects(&list);
        EXPECT_EQ(flt_GraphicObjectExport().SaveObjects(path.string(), objects, kInch, code, bits,
                                                        quality),
                  0);
        return fs::file_size(path);
    };
    // The factor is inverted: 2 asks for the best picture and must give the larger file, 255 for
    // the roughest. Colour JPEG, grey JPEG and JPEG inside TIFF are checked in turn, since each
    // could lose the factor on its own.
    EXPECT_GT(size(10, 24, 2), size(10, 24, 255));
    EXPECT_GT(size(10, 8, 2), size(10, 8, 255));
    EXPECT_GT(size(flt_kTiffJpegCode, 24, 2), size(flt_kTiffJpegCode, 24, 255));
}

TEST_F(FltGraphicExport, TheCommandExportsTheViewsSelectionAndThrowsOnFailure) {
    AddPair();
    vcw_ViewContextImpl view;
    ASSERT_TRUE(view.SetDocument(document.get()));
    // Blue goes in before red, against the order in which they were created.
    view.GetSelection().Add(pair[1]);
    view.GetSelection().Add(pair[0]);
    const fs::path target = folder.Path() / "command.bmp";
    flt_cmdExportGraphic command("Export", target.string(), view, 6, 24, 2);
    // An export leaves the document as it is, and the command says so by its type.
    EXPECT_EQ(command.GetType(), cmd_CommandType::ctNoChange);
    command.Do();
    const imk_FileInfo info = imk_ReadFileInfo(target);
    EXPECT_EQ(info.format, imk_Format::Bmp);
    EXPECT_EQ(info.width, 97);
    // The folder "no" does not exist, so the file can't be created. SaveObjects reports failures
    // by a code; the command has to turn them into an exception.
    flt_cmdExportGraphic failing("Export", (folder.Path() / "no" / "such.bmp").string(), view, 6,
                                 24, 2);
    EXPECT_THROW(failing.Do(), exc_Exception);
    // The view lets go of the document before the fixture takes it down.
    view.SetDocument(nullptr);
}

TEST_F(FltGraphicExport, MetafilesInMemoryAreWholeAndTheirRecordsSound) {
    AddPair();
    prs_HandleList list = pair;
    prs_PersistentObjectIterator objects(&list);
    std::vector<std::uint8_t> emf;
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(flt_GraphicObjectExport().RenderToMetafile(emf, objects, kInch, width, height), 0);
    EXPECT_EQ(width, 97);
    EXPECT_EQ(height, 73);
    // Our own reader checks every record against its size and arrays.
    wmf_File reader;
    ASSERT_TRUE(reader.OpenMemory(emf.data(), emf.size()));
    std::vector<std::uint32_t> types;
    for (const wmf_Record& record : reader.GetRecords())
        types.push_back(record.GetType());
    // front and back of an empty list are undefined, so the test must stop here if no record was
    // read.
    ASSERT_FALSE(types.empty());
    // In an EMF file type 1 is the header, which comes first, and 14 the end record, which comes
    // last. Type 63 strokes and fills a path, so it counts the shapes drawn.
    EXPECT_EQ(types.front(), 1u);
    EXPECT_EQ(types.back(), 14u);
    EXPECT_EQ(std::ranges::count(types, 63u), 4); // two sites, each a background and a square
    EXPECT_EQ(reader.GetFileSize(), emf.size());
}

TEST_F(FltGraphicExport, MetafilesHoldTextOutlinesAndBitmapsThatOtherReadersAccept) {
    // A title "S" and a green picture, exported by the tool, which has the whole system's
    // drawing.
    auto& doc = *document;
    const auto title = tpl_CreateNamedObject(doc, "text");
    prs_SetStringByProxy(title, pk_text, "S");
    prs_SetStringByProxy(title, pk_fontname, "Arial");
    prs_SetLongByProxy(title, pk_horizontalwrappingwidth, kInch);
    prs_SetLongByProxy(title, pk_verticalwrappingheight, kInch);
    const auto titleSite = tpl_CreateSite(doc, layer, title, -1);
    prs_SetLongByProxy(titleSite, pk_width, kInch);
    prs_SetLongByProxy(titleSite, pk_height, kInch);
    prs_SetBoolByProxy(titleSite, pk_visible, true);
    const auto picture = doc.CreateObject(guid_GraphicType);
    {
        // Drawn from a real PNG in memory, so the picture takes the route of an imported image
        // through img_ImageFile before the exporter sees it.
        imk_Bitmap green(4, 4, {0, 200, 0, 255});
        gel_pcBuilder builder;
        builder.Begin('b');
        builder.AddBitmap(img_ImageFile::FromMemory(imk_Encode(green, {imk_Format::Png, 24})));
        static_cast<rep_GraphicObject&>(*picture.GetObject()).AddElement()->SetPrimitives(
            builder.Finish());
    }
    // The graphic is as large as its bitmap, 4 by 4; the site below stretches it to one inch.
    prs_SetLongByProxy(picture, pk_originalwidth, 4);
    prs_SetLongByProxy(picture, pk_originalheight, 4);
    const auto site = tpl_CreateSite(doc, layer, picture, -1);
    prs_SetLongByProxy(site, pk_xpos, 2 * kInch);
    prs_SetLongByProxy(site, pk_ypos, 0);
    prs_SetLongByProxy(site, pk_width, kInch);
    prs_SetLongByProxy(site, pk_height, kInch);
    prs_SetBoolByProxy(site, pk_visible, true);
    const fs::path project = folder.Path() / "mixed.qn";
    // The tool is a program of its own and sees only what is on disk, so the project has to be
    // saved after the last change made above.
    ASSERT_TRUE(filter.Save(project.string(), doc));
    // Exports page 1 with the given row of the format table, 27 for EMF and 28 for WMF. A failure
    // is recorded but the path still comes back, so the checks after it report too.
    const auto exportRow = [&](int row, const char* name) {
        const fs::path path = folder.Path() / name;
        EXPECT_EQ(Exit(std::string(QN_EXPORT) + " " + Quote(project) + " --page 1 --row " +
                       std::to_string(row) + " --out " + Quote(path)),
                  0);
        return path;
    };
    const fs::path emfFile = exportRow(27, "mixed.emf");
    // The renderer hands text over as flattened outlines, which become filled paths.
    // printemf's reader knows no bitmap records; emf2svg-conv shows the picture.
    const std::string dump = Output("printemf " + Quote(emfFile));
    // The stars belong to the text searched for, so a record with a longer name, such as one
    // ending in 16, does not count as a match.
    for (const char* record : {"*BEGINPATH*", "*POLYLINETO*", "*STROKEANDFILLPATH*"})
        EXPECT_NE(dump.find(record), std::string::npos) << record;
    const fs::path emfSvg = folder.Path() / "mixed.svg";
    ASSERT_EQ(Exit("emf2svg-conv -i " + Quote(emfFile) + " -o " + Quote(emfSvg)), 0);
    const std::string drawing = ReadAll(emfSvg);
    EXPECT_NE(drawing.find("<image"), std::string::npos);
    EXPECT_NE(drawing.find("fill=\"#000000\""), std::string::npos);
    const fs::path wmfFile = exportRow(28, "mixed.wmf");
    // Without an output option wmf2svg writes to its standard output. Output gives an empty string
    // when the converter fails, and then both searches fail.
    const std::string svg = Output("wmf2svg " + Quote(wmfFile));
    EXPECT_NE(svg.find("<image"), std::string::npos) << svg.substr(0, 600);
    EXPECT_NE(svg.find("fill:black"), std::string::npos);
    // Our own reader takes the Windows form too: its curves arrive flattened into polygons.
    wmf_File windows;
    ASSERT_TRUE(windows.OpenFile(wmfFile.string()));
    // Although the file is a WMF, the reader hands out its records under EMF type numbers, so the
    // same numbers can be checked for both forms. A set is enough, as only their presence matters.
    std::set<std::uint32_t> translated;
    for (const wmf_Record& record : windows.GetRecords())
        translated.insert(record.GetType());
    EXPECT_TRUE(translated.contains(81u)); // the bitmap
    EXPECT_TRUE(translated.contains(8u));  // polygons
    // Type 5 is a Bezier curve in EMF. WMF has no record for one, so the outline of the "S" must
    // not come back as a curve.
    EXPECT_FALSE(translated.contains(5u));
}

// ---- every row, read back by other programs ----

struct RowCase {
    // Also the file name and the label on the contact sheet. It must be unique, or cases would
    // overwrite each other's files, and free of spaces, because the label goes into the montage
    // command without quotes.
    const char* name;
    // Index into flt_ExportFormatTable.
    int row;
    int entry;               // compression entry, -1 for a row without a list
    // Also chooses the checks: eps, emf and wmf have their own, pct gets an extra one for the
    // pixel depth, and the others are compared with the reading alone.
    const char* extension;
    // Compared word for word for raster files, with identify's part before the bar and Pillow's
    // after it. For eps, emf and wmf it is not compared.
    const char* reading;     // what the reading tools report (see Describe)
};

// identify: format, size, class and colour space (with "Matte" for an alpha channel or bit),
// compression; then Pillow: format, mode, for TIFF the compression and photometric tag, for BMP
// the compression, and the colours at a point of each site (red and blue, grey in grey and
// two-colour forms). identify reads neither MS Paint files nor indexed Photoshop files (its
// reader asks three channels of every indexed file); Pillow reads no PICT, whose pixel depth is
// checked in the file instead.
constexpr RowCase kRowCases[] = {
    {"jpeg24", 0, 0, "jpg", "JPEG 97x73 DirectClass sRGB JPEG | JPEG RGB red blue"},
    {"jpeg8", 1, 0, "jpg", "JPEG 97x73 PseudoClass Gray JPEG | JPEG L grey grey"},
    {"png24", 2, -1, "png", "PNG 97x73 DirectClass sRGB Zip | PNG RGB red blue"},
    {"png8", 3, -1, "png", "PNG 97x73 PseudoClass sRGB Zip | PNG P red blue"},
    {"png1", 4, -1, "png", "PNG 97x73 PseudoClass Gray Zip | PNG 1 grey grey"},
    {"eps", 5, -1, "eps", "EPS"},
    {"pict24", 6, -1, "pct", "PICT 97x73 DirectClass sRGB Undefined"},
    {"pict8", 7, -1, "pct", "PICT 97x73 DirectClass sRGB Undefined"},
    {"pict4", 8, -1, "pct", "PICT 97x73 DirectClass sRGB Undefined"},
    {"pict1", 9, -1, "pct", "PICT 97x73 DirectClass Gray Undefined"},
    {"msp", 10, -1, "msp", "| MSP 1 grey grey"},
    {"pcx24", 11, -1, "pcx", "PCX 97x73 DirectClass sRGB Undefined | PCX RGB red blue"},
    {"pcx8", 12, -1, "pcx", "PCX 97x73 PseudoClass sRGB Undefined | PCX P red blue"},
    {"pcx1", 13, -1, "pcx", "PCX 97x73 PseudoClass Gray Undefined | PCX 1 grey grey"},
    {"psd24", 14, -1, "psd", "PSD 97x73 DirectClass sRGB None | PSD RGB red blue"},
    {"psd8", 15, -1, "psd", "| PSD P red blue"},
    {"tga32", 16, -1, "tga", "TGA 97x73 DirectClass sRGB Matte None | TGA RGBA red blue"},
    {"tga24", 17, -1, "tga", "TGA 97x73 DirectClass sRGB None | TGA RGB red blue"},
    {"tga16", 18, -1, "tga", "TGA 97x73 DirectClass sRGB Matte None | TGA RGB red blue"},
    {"tga8", 19, -1, "tga", "TGA 97x73 PseudoClass sRGB None | TGA P red blue"},
    {"tif32rgb", 20, 0, "tif", "TIFF 97x73 DirectClass sRGB Matte None | TIFF RGBX raw 2 red blue"},
    {"tif32cmyk", 20, 1, "tif", "TIFF 97x73 DirectClass CMYK None | TIFF CMYK raw 5 red blue"},
    {"tif32packbitsrgb", 20, 2, "tif", "TIFF 97x73 DirectClass sRGB Matte RLE | TIFF RGBX packbits 2 red blue"},
    {"tif32packbitscmyk", 20, 3, "tif", "TIFF 97x73 DirectClass CMYK RLE | TIFF CMYK packbits 5 red blue"},
    {"tif24rgb", 21, 0, "tif", "TIFF 97x73 DirectClass sRGB None | TIFF RGB raw 2 red blue"},
    {"tif24cmyk", 21, 1, "tif", "TIFF 97x73 DirectClass CMYK None | TIFF CMYK raw 5 red blue"},
    {"tif24ycbcr", 21, 2, "tif", "TIFF 97x73 DirectClass YCbCr None | TIFF RGB raw 6 red blue"},
    {"tif24packbitsrgb", 21, 3, "tif", "TIFF 97x73 DirectClass sRGB RLE | TIFF RGB packbits 2 red blue"},
    {"tif24packbitscmyk", 21, 4, "tif", "TIFF 97x73 DirectClass CMYK RLE | TIFF CMYK packbits 5 red blue"},
    {"tif24packbitsycbcr", 21, 5, "tif", "TIFF 97x73 DirectClass YCbCr RLE | TIFF RGB packbits 6 red blue"},
    {"tif24jpeg", 21, 6, "tif", "TIFF 97x73 DirectClass sRGB JPEG | TIFF RGB jpeg 6 red blue"},
    {"tif8rgb", 22, 0, "tif", "TIFF 97x73 PseudoClass sRGB None | TIFF P raw 3 red blue"},
    {"tif8packbits", 22, 1, "tif", "TIFF 97x73 PseudoClass sRGB RLE | TIFF P packbits 3 red blue"},
    {"tif8jpeggrey", 22, 2, "tif", "TIFF 97x73 DirectClass Gray JPEG | TIFF L jpeg 1 grey grey"},
    {"bmp24", 23, -1, "bmp", "BMP3 97x73 DirectClass sRGB None | BMP RGB 0 red blue"},
    {"bmp8", 24, 0, "bmp", "BMP3 97x73 PseudoClass sRGB None | BMP P 0 red blue"},
    {"bmp8rle", 24, 1, "bmp", "BMP3 97x73 PseudoClass sRGB RLE | BMP P 1 red blue"},
    {"bmp4", 25, 0, "bmp", "BMP3 97x73 PseudoClass sRGB None | BMP P 0 red blue"},
    {"bmp4rle", 25, 1, "bmp", "BMP3 97x73 PseudoClass sRGB RLE | BMP P 2 red blue"},
    {"bmp1", 26, -1, "bmp", "BMP3 97x73 PseudoClass Gray None | BMP 1 0 grey grey"},
    {"emf", 27, -1, "emf", "EMF"},
    {"wmf", 28, -1, "wmf", "WMF"},
};

// Takes the file and the PNG to write, and prints one line. Tag 262 is TIFF's photometric value: 1
// grey, 2 RGB, 3 palette, 5 CMYK, 6 YCbCr. A wrong size adds words to the line, so the comparison
// fails. The two points are the ones of the stacking test that lie in one site only, and wide
// colour limits allow for what JPEG and CMYK change. If saving fails, so does the script, and
// Output then drops the line already printed.
constexpr const char* kPillowScript =
    "import sys\n"
    "from PIL import Image, TiffImagePlugin\n"
    "TiffImagePlugin.READ_LIBTIFF = True\n"
    "im = Image.open(sys.argv[1])\n"
    "words = [im.format, im.mode]\n"
    "if im.format == 'TIFF':\n"
    "    words += [str(im.info.get('compression')), str(im.tag_v2.get(262))]\n"
    "if im.format == 'BMP':\n"
    "    words.append(str(im.info.get('compression')))\n"
    "if im.size != (97, 73):\n"
    "    words.append('size %dx%d' % im.size)\n"
    "rgb = im.convert('RGB')\n"
    "def name(p):\n"
    "    r, g, b = rgb.getpixel(p)\n"
    "    return 'red' if r > 160 and g < 90 and b < 90 else 'blue' if b > 160 and r < 90 and g < 90 else 'grey' if abs(r - g) < 40 and abs(g - b) < 40 else 'other'\n"
    "words += [name((40, 60)), name((84, 10))]\n"
    "print(' '.join(words))\n"
    "if len(sys.argv) > 2:\n"
    "    im.convert('RGB').save(sys.argv[2])\n";

// Paints the filled paths of an SVG file that a metafile converter wrote (moves, lines and the
// end points of curves) with Pillow, for the contact sheet.
constexpr const char* kSvgScript =
    "import re, sys\n"
    "from PIL import Image, ImageDraw, ImageColor\n"
    "text = open(sys.argv[1]).read()\n"
    "size = re.search(r'<svg[^>]*width=\"([0-9.]+)\"[^>]*height=\"([0-9.]+)\"', text, re.S)\n"
    "im = Image.new('RGB', (int(float(size.group(1))) + 1, int(float(size.group(2))) + 1), 'white')\n"
    "draw = ImageDraw.Draw(im)\n"
    "for path in re.finditer(r'<path\\s+d=\"([^\"]*)\"([^>]*)>', text, re.S):\n"
    "    fill = re.search(r'fill[=:]\\s*\"?(#[0-9A-Fa-f]{6}|[a-z]+)', path.group(2))\n"
    "    if not fill or fill.group(1) == 'none':\n"
    "        continue\n"
    "    for figure in re.split(r'[Mm]', path.group(1))[1:]:\n"
    "        numbers = [float(n) for n in re.findall(r'-?[0-9.]+', figure)]\n"
    "        points = list(zip(numbers[0::2], numbers[1::2]))\n"
    "        if len(points) > 2:\n"
    "            draw.polygon(points, fill=ImageColor.getrgb(fill.group(1)))\n"
    "im.save(sys.argv[2])\n";

// Adds the reading tools to the fixture. Both helpers leave a PNG at the path they are given, so
// each row ends up as one picture on the contact sheet whatever its format.
class FltGraphicExportRows : public FltGraphicExport {
protected:
    void PaintSvg(const fs::path& svg, const fs::path& png) {
        const fs::path script = folder.Path() / "svg.py";
        // Written on first use and kept for the later rows. The stream is a temporary, closed at
        // the end of the statement, so the script is complete on disk before Python starts.
        if (!fs::exists(script))
            std::ofstream(script) << kSvgScript;
        EXPECT_EQ(Exit("/usr/bin/python3 " + Quote(script) + " " + Quote(svg) + " " + Quote(png)),
                  0);
    }
    // What identify and Pillow report of a raster file; the picture as PNG at sheet.
    std::string DescribeRaster(const fs::path& file, const fs::path& sheet) {
        // The [0] asks for the first image only, as a file with several would otherwise give
        // several lines.
        std::istringstream words(
            Output("identify -format '%m %wx%h %r %C' " + Quote(file) + "[0]"));
        std::string identify;
        // Joins the words with single spaces, so that extra blanks in what identify prints for the
        // colour class do not matter in the comparison.
        for (std::string word; words >> word;)
            identify += (identify.empty() ? "" : " ") + word;
        const fs::path script = folder.Path() / "pillow.py";
        if (!fs::exists(script))
            std::ofstream(script) << kPillowScript;
        std::string pillow =
            Output("/usr/bin/python3 " + Quote(script) + " " + Quote(file) + " " + Quote(sheet));
        while (!pillow.empty() && pillow.back() == '\n')
            pillow.pop_back();
        // Pillow could not read the file, as with PICT, so it left no PNG. ImageMagick makes the
        // picture instead; if that fails as well, the caller's check for the sheet finds out.
        if (pillow.empty())
            Exit("convert " + Quote(file) + "[0] -flatten " + Quote(sheet));
        if (pillow.empty())
            return identify;
        // When only Pillow could read the file, the text starts with the bar, as in the readings
        // of msp and psd8.
        return (identify.empty() ? "" : identify + " ") + "| " + pillow;
    }
};

TEST_F(FltGraphicExportRows, EveryRowAndCompressionIsWrittenAndReadBack) {
    // A missing tool stops the test here with its name, rather than as dozens of puzzling
    // differences further down. The lookup is a shell command, which works because Exit goes
    // through the shell.
    for (const char* tool : {"identify", "/usr/bin/python3", "emf2svg-conv", "printemf", "wmf2svg", "gs",
                             "montage"})
        ASSERT_EQ(Exit(std::string("command -v ") + tool), 0) << tool << " is not installed";
    AddPair();
    const fs::path sheetFolder = folder.Path() / "sheet";
    fs::create_directory(sheetFolder);
    std::string montage;
    std::set<std::pair<int, int>> covered;
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.name);
        covered.insert({c.row, c.entry});
        const flt_ExportFormat& row = flt_ExportFormatTable[c.row];
        // A row with a list is exported with the code of the chosen entry, since the row's own
        // code has no encoder. For tif24jpeg that is entry 6 of row 21, with the depth still taken
        // from the row.
        const int code = c.entry < 0 ? row.formatCode : row.compressions[c.entry].formatCode;
        const fs::path file = folder.Path() / (std::string(c.name) + "." + c.extension);
        prs_HandleList list = pair;
        prs_PersistentObjectIterator objects(&list);
        // Factor 2 is the best quality, which keeps the sampled colours near pure red and blue in
        // the JPEG rows. A failed export ends the whole test, because the steps after it need the
        // file.
        ASSERT_EQ(flt_GraphicObjectExport().SaveObjects(file.string(), objects, kInch, code,
                                                        row.bitsPerPixel, 2),
                  0);
        const fs::path sheet = sheetFolder / (std::string(c.name) + ".png");
        const std::string ext = c.extension;
        if (ext == "eps") {
            const std::string text = ReadAll(file);
            EXPECT_EQ(text.rfind("%!PS-Adobe-", 0), 0u);
            // The box is in points, 72 to the inch, rounded up: 97 pixels at 96 an inch are 72.75
            // points, so 73, and 73 pixels are 54.75 points, so 55.
            EXPECT_NE(text.find("%%BoundingBox: 0 0 73 55"), std::string::npos);
            // Ghostscript draws at the 96 pixels an inch of the other rows and crops to the
            // bounding box, so the picture has their scale on the contact sheet.
            EXPECT_EQ(Exit("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -sDEVICE=png16m -o " +
                          Quote(sheet) + " " + Quote(file)),
                      0);
        } else if (ext == "emf") {
            const fs::path svg = folder.Path() / "emf.svg";
            ASSERT_EQ(Exit("emf2svg-conv -i " + Quote(file) + " -o " + Quote(svg)), 0);
            const std::string drawing = ReadAll(svg);
            EXPECT_NE(drawing.find("<svg"), std::string::npos);
            // The backgrounds of the two sites must arrive as pure red and pure blue; the start of
            // the drawing is shown on failure.
            EXPECT_NE(drawing.find("#FF0000"), std::string::npos) << drawing.substr(0, 400);
            EXPECT_NE(drawing.find("#0000FF"), std::string::npos);
            const std::string dump = Output("printemf " + Quote(file));
            for (const char* record : {"*HEADER*", "*CREATEPEN*", "*CREATEBRUSHINDIRECT*",
                                       "*STROKEANDFILLPATH*", "*EOF*"})
                EXPECT_NE(dump.find(record), std::string::npos) << record;
            PaintSvg(svg, sheet);
        } else if (ext == "wmf") {
            const fs::path svg = folder.Path() / "wmf.svg";
            ASSERT_EQ(Exit("wmf2svg -o " + Quote(svg) + " " + Quote(file)), 0);
            const std::string drawing = ReadAll(svg);
            EXPECT_NE(drawing.find("<svg"), std::string::npos);
            EXPECT_NE(drawing.find("fill:red"), std::string::npos) << drawing.substr(0, 400);
            EXPECT_NE(drawing.find("fill:blue"), std::string::npos);
            PaintSvg(svg, sheet);
        } else {
            // identify reports the 24, 8 and 4 bit forms in the same words, so the depth is taken
            // from the file's bytes.
            if (ext == "pct") {
                // PICT keeps 24-bit colour in 32-bit pixels.
                EXPECT_EQ(PictPixelSize(ReadAll(file)),
                          row.bitsPerPixel == 24 ? 32 : row.bitsPerPixel);
            }
            const std::string reading = DescribeRaster(file, sheet);
            EXPECT_EQ(reading, c.reading);
        }
        // montage needs a picture for each label, so a converter that wrote none is reported here,
        // next to its row.
        EXPECT_TRUE(fs::exists(sheet));
        // The copies are there to be looked at. With an error_code a folder that can't be written
        // neither throws nor fails the test.
        std::error_code error;
        fs::create_directories(fs::path(QN_TEST_OUTPUT_DIR) / "export_rows", error);
        fs::copy_file(file, fs::path(QN_TEST_OUTPUT_DIR) / "export_rows" / file.filename(),
                      fs::copy_options::overwrite_existing, error);
        montage += " -label " + std::string(c.name) + " " + Quote(sheet);
    }
    // The table covers each row and each compression entry once.
    std::size_t entries = 0;
    // A row without a list counts once, any other row once for each entry: 22 rows without and 20
    // entries in the other seven make 42.
    for (int i = 0; i < flt_kExportFormatCount; ++i) {
        const auto* list = flt_ExportFormatTable[i].compressions;
        int n = 0;
        while (list && list[n].textId != 0)
            ++n;
        entries += n == 0 ? 1 : static_cast<std::size_t>(n);
    }
    // The set drops duplicates, so a row or an entry added to the table without a case in
    // kRowCases makes the two numbers differ.
    EXPECT_EQ(covered.size(), entries);
    const fs::path out = fs::path(QN_TEST_OUTPUT_DIR) / "export_rows.png";
    const fs::path mine = folder.Path() / "export_rows.png";
    // Seven pictures a line, which puts the 42 cases on six lines. The sheet is made in the test's
    // own folder, where a failure counts, and copied out afterwards, where it does not.
    EXPECT_EQ(Exit("montage" + montage + " -tile 7x -geometry 120x100+6+6 -background '#dddddd' " +
                  Quote(mine)),
              0);
    std::error_code error;
    fs::copy_file(mine, out, fs::copy_options::overwrite_existing, error);
}

// ---- qn-export ----

TEST_F(FltGraphicExport, TheToolExportsAPagesObjectsOfASavedProject) {
    // Two sites over the page's full width: pixel columns 0 to 815.
    AddSite(0, 0, 42500, 20000, 0xFF0000FFu);
    // The right edge is at 84990 units, or 815.9 pixels, so column 815 is the last and the picture
    // 816 wide; at 85000 it would be one more. The lower edge at 30000 units is row 288, hence the
    // height of 289.
    AddSite(42500, 10000, 42490, 20000, 0xFFFF0000u);
    const fs::path project = folder.Path() / "two.qn";
    ASSERT_TRUE(filter.Save(project.string(), *document));
    const fs::path png = folder.Path() / "page.png";
    const std::string tool = std::string(QN_EXPORT) + " " + Quote(project);
    EXPECT_EQ(Exit(tool + " --page 1 --row 2 --out " + Quote(png)), 0);
    EXPECT_EQ(Output("identify -format '%m %w %h' " + Quote(png)), "PNG 816 289");
    const fs::path jpeg = folder.Path() / "page.jpg";
    // Compression 0 is the first entry of the row's list, and 255 is the highest quality factor
    // the tool takes.
    EXPECT_EQ(Exit(tool + " --page 1 --row 0 --compression 0 --quality 255 --out " + Quote(jpeg)),
              0);
    EXPECT_EQ(imk_ReadFileInfo(jpeg).format, imk_Format::Jpeg);
    // Bad input exits 1 and writes nothing.
    struct Bad { const char* name; std::string arguments; };
    // Numbers out of range are the first ones past the end: page 2 of one, row 29 of 0 to 28,
    // entry 7 of 0 to 6, quality 256 of at most 255. Each text ends with the output option, so
    // that the path can simply be added.
    const Bad kBad[] = {
        {"NoPage", " --row 2 --out ", },
        {"PageOutOfRange", " --page 2 --row 2 --out "},
        {"RowOutOfRange", " --page 1 --row 29 --out "},
        {"CompressionOfARowWithoutList", " --page 1 --row 2 --compression 0 --out "},
        {"CompressionOutOfRange", " --page 1 --row 21 --compression 7 --out "},
        {"QualityOutOfRange", " --page 1 --row 0 --quality 256 --out "},
        {"UnknownOption", " --page 1 --row 2 --colour red --out "},
    };
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.name);
        const fs::path none = folder.Path() / "none.png";
        // The exact value matters: a tool that crashed or could not be started gives another
        // number, so this passes only when the tool itself refused the input.
        EXPECT_EQ(Exit(tool + b.arguments + Quote(none)), 1);
        EXPECT_FALSE(fs::exists(none));
    }
    const fs::path none = folder.Path() / "none.png";
    // All options are valid here, so the refusal can only come from the project file that does not
    // exist.
    EXPECT_EQ(Exit(std::string(QN_EXPORT) + " " + Quote(folder.Path() / "missing.qn") +
                  " --page 1 --row 2 --out " + Quote(none)),
              1);
    EXPECT_FALSE(fs::exists(none));
}

} // namespace
