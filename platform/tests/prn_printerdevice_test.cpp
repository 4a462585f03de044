// The printer's page device: its geometry in device pixels, one page per sheet, clipping, and
// PDF and PostScript files.
#include "platform/print/printerdevice.h"

#include "platform/gfx/cairodevice.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

TEST(PrnPrinterDevice, ReportsThePrintersGeometryInDevicePixels) {
    struct Case {
        const char* name;
        prn_Paper paper;
        int dpi;
        prn_PrinterGeometry expected;
    };
    // The expected values are the resolution, the sheet size, the offset of the printable area and
    // its size. For UnevenMargins at 100 dpi the offset is 50 and 25, the width 400 - 50 - 10 =
    // 340 and the height 600 - 25 - 100 = 475. Sizes are rounded: 8.2677 inches at 600 dpi is
    // 4960.62, so 4961.
    const Case kCases[] = {
        {"LetterAt300", {}, 300, {300, 300, 2550, 3300, 75, 75, 2400, 3150}},
        {"A4At600NoMargins",
         {8.2677, 11.6929, 0, 0, 0, 0},
         600,
         {600, 600, 4961, 7016, 0, 0, 4961, 7016}},
        {"UnevenMargins", {4, 6, 0.5, 0.25, 0.1, 1}, 100, {100, 100, 400, 600, 50, 25, 340, 475}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prn_PrinterDevice::CreateImages(c.paper, c.dpi)->GetGeometry(), c.expected);
    }
    // A sheet without width and a resolution of zero are both refused at creation.
    EXPECT_THROW(prn_PrinterDevice::CreateImages({0, 11}, 300), std::invalid_argument);
    EXPECT_THROW(prn_PrinterDevice::CreateImages({}, 0), std::invalid_argument);
}

TEST(PrnPrinterDevice, DrawsOnePagePerSheetInsideTheClip) {
    // One inch at 20 dpi makes a sheet of 20 by 20 pixels, small enough to check single pixels.
    auto printer = prn_PrinterDevice::CreateImages({1, 1, 0.1, 0.1, 0.1, 0.1}, 20);
    EXPECT_EQ(printer->GetDC(), nullptr);
    // Pages cannot nest or end twice: EndPage needs an open page, StartPage needs none open, and
    // there is a device context only in between.
    EXPECT_FALSE(printer->EndPage());
    ASSERT_TRUE(printer->StartPage());
    EXPECT_FALSE(printer->StartPage());
    auto* dc = printer->GetDC();
    ASSERT_NE(dc, nullptr);
    printer->SetClip({2, 2, 10, 10});
    dc->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    dc->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {0, 0, 128}});
    dc->Rectangle({0, 0, 20, 20});
    EXPECT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->StartPage());
    printer->GetDC()->Rectangle({0, 0, 20, 20}); // the clip went with the first page
    // Finish closes the page still open, which is why two pages are counted after a single
    // successful EndPage. No page can be started afterwards.
    EXPECT_TRUE(printer->Finish());
    EXPECT_FALSE(printer->StartPage());

    ASSERT_EQ(printer->GetPageCount(), 2);
    const auto& pages = printer->GetPageImages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->GetPixel(1, 1), (gfx_Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pages[0]->GetPixel(2, 2), (gfx_Pixel{0, 0, 128, 255}));
    // The right and bottom edges of the clip are exclusive: (2, 2) is painted and (10, 10) is not.
    EXPECT_EQ(pages[0]->GetPixel(10, 10), (gfx_Pixel{255, 255, 255, 255}));
    // The null pen and blue brush chosen on the first page do not carry over to the second.
    EXPECT_EQ(pages[1]->GetPixel(10, 10), (gfx_Pixel{255, 255, 255, 255})); // default brush white
    EXPECT_EQ(pages[1]->GetPixel(0, 0), (gfx_Pixel{0, 0, 0, 255}));         // outlined in black
}

TEST(PrnPrinterDevice, WritesPdfAndPostScriptFiles) {
    const testdata::TempFolder folder;
    struct Case {
        prn_PrinterDevice::Format format;
        const char* file;
        const char* magic;
    };
    const Case kCases[] = {{prn_PrinterDevice::Format::Pdf, "out.pdf", "%PDF"},
                           {prn_PrinterDevice::Format::PostScript, "out.ps", "%!PS"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        {
            auto printer = prn_PrinterDevice::CreateFile(c.format, folder.File(c.file), {}, 300);
            for (int page = 0; page < 2; ++page) {
                ASSERT_TRUE(printer->StartPage());
                // This is the printable area of the default sheet at 300 dpi: 75 + 2400 = 2475 and
                // 75 + 3150 = 3225.
                printer->GetDC()->Rectangle({75, 75, 2475, 3225});
                ASSERT_TRUE(printer->EndPage());
            }
            EXPECT_TRUE(printer->Finish());
        }
        std::ifstream in(folder.File(c.file), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u);
    }
    // A missing folder is not created, and the failure shows at creation, before any page is
    // drawn.
    EXPECT_THROW(prn_PrinterDevice::CreateFile(prn_PrinterDevice::Format::Pdf,
                                               folder.File("missing/out.pdf"), {}, 300),
                 std::runtime_error);
}

} // namespace
