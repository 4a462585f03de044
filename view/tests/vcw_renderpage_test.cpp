// qn-render-page on a generated project: shapes, a filled frame, an embedded picture, a gradient,
// an envelope and titles with text effects, each page checked at known pixels; bad input writes
// nothing. qn-print-pdf on generated projects: a large page tiled over two sheets with crop marks,
// a small one repeated across a sheet, checked through pdfinfo and pdftoppm. The pictures stay in
// the build folder (render_page_*.png, print_*.png) for a person to look at.
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "platform/gfx/cairodevice.h"
#include "platform/print/printerdevice.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/tempfolder.h"
#include "view/print/pagerenderer.h"
#include "view/vcw/offscreenwindow.h"

#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/os/tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kInch = 10000; // page units per inch, the projects' "documentunits"

// Runs the tool; its exit status.
int RunTool(const std::string& arguments) {
    const std::string command = std::string(QN_RENDER_PAGE) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a command; its standard output, empty when it failed.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        if (::pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

int RunPrint(const std::string& arguments) {
    const std::string command = std::string(QN_PRINT_PDF) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Copies files of the test's own folder into the build folder for a person to look at. The test
// reads only its own copies, so another run of the same test at the same time cannot change or
// remove them under it.
void ShowToPeople(const fs::path& from, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::error_code error;
        fs::copy_file(from / name, fs::path(QN_VIEW_TEST_OUTPUT) / name,
                      fs::copy_options::overwrite_existing, error);
    }
}

bool IsBlank(const imk_Color& c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}
bool IsDark(const imk_Color& c) {
    return c.r < 80 && c.g < 80 && c.b < 80;
}
bool IsBlue(const imk_Color& c) {
    return c.b > c.r + 40 && c.b > c.g + 40;
}

// A filled black square in the graphic's own units (0 .. 100).
void AddSquare(rep_GraphicObject& graphic) {
    gel_pcBuilder builder;
    builder.Begin('m');
    const Point2<float> start[] = {{0, 0}};
    builder.AddPoints(start);
    builder.Begin('l');
    const Point2<float> line[] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    builder.AddPoints(line);
    auto* element = graphic.AddElement();
    element->SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = 1;
    record->stroke = 1;
    record->colors = {{17, 17}}; // black in the built-in palette
    element->SetRecord(std::move(record));
}

// A 4 x 4 PNG of one colour.
std::vector<std::uint8_t> SolidPng(imk_Color color) {
    imk_Bitmap bitmap(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.SetPixel(x, y, color);
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

class RenderPage : public ::testing::Test {
protected:
    RenderPage() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
    }
    ~RenderPage() override {
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    // A site of the graphic at (x, y) inches, one inch square, on the page's first layer.
    prs_ObjectProxy AddSite(doc_DocDocument& doc, const prs_ObjectProxy& layer,
                            const prs_ObjectProxy& content, double x, double y) {
        const auto site = tpl_CreateSite(doc, layer, content, -1);
        prs_SetLongByProxy(site, pk_xpos, static_cast<std::int32_t>(x * kInch));
        prs_SetLongByProxy(site, pk_ypos, static_cast<std::int32_t>(y * kInch));
        prs_SetLongByProxy(site, pk_width, kInch);
        prs_SetLongByProxy(site, pk_height, kInch);
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
    // The square fills a graphic of the extent, from its top-left corner.
    prs_ObjectProxy Square(doc_DocDocument& doc, std::int32_t extent = 100) {
        const auto graphic = doc.CreateObject(guid_GraphicType);
        AddSquare(static_cast<rep_GraphicObject&>(*graphic.GetObject()));
        prs_SetLongByProxy(graphic, pk_originalwidth, extent);
        prs_SetLongByProxy(graphic, pk_originalheight, extent);
        return graphic;
    }

    // A project of pages of the size in inches, with one-inch squares at the points (inches)
    // on its first page, or on every page.
    auto SizedProject(double width, double height, std::initializer_list<Point2<double>> squares,
                      int pages = 1, bool everyPage = false) {
        auto document = doc_test::MakeProject(filter, pages, 0);
        auto& doc = *document;
        prs_ObjectProxy settings;
        prs_ObjectProxy canvas;
        doc_PrintSettings print;
        print.SetDocument(&doc);
        if (print.GetObjects(settings, canvas)) {
            prs_SetLongByProxy(canvas, pk_width, static_cast<std::int32_t>(width * kInch));
            prs_SetLongByProxy(canvas, pk_height, static_cast<std::int32_t>(height * kInch));
        }
        doc_CursorManager cursors;
        cursors.AttachDocument(doc);
        // The page's canvas and its one face take the size together; a face left smaller clips
        // away what lies beyond it.
        for (std::int16_t i = pages - 1; i >= 0; --i) {
            cursors.GetPageIterator().MoveTo(i);
            cursors.Reset(doc_CursorReason::Moved, false);
            for (const auto& page :
                 {cursors.GetPageIterator().GetCurrent(), cursors.GetCurrent(guid_PageType)}) {
                prs_SetLongByProxy(page, pk_width, static_cast<std::int32_t>(width * kInch));
                prs_SetLongByProxy(page, pk_height, static_cast<std::int32_t>(height * kInch));
            }
            if (i > 0 && !everyPage)
                continue;
            std::int16_t index = 0;
            const auto layer = cursors.GetCurrentWithIndex(guid_LayerType, index);
            for (const auto& at : squares)
                AddSite(doc, layer, Square(doc), at.x, at.y);
        }
        cursors.Reset(doc_CursorReason::Destroying, false);
        return document;
    }

    // The same with one page, saved as name.
    fs::path SaveProject(const std::string& name, double width, double height,
                         std::initializer_list<Point2<double>> squares) {
        auto document = SizedProject(width, height, squares);
        const fs::path project = folder.Path() / name;
        EXPECT_TRUE(filter.Save(project.string(), *document));
        return project;
    }

    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    testdata::TempFolder folder;
    flt_QN6Filter filter;
};

TEST_F(RenderPage, DrawsEachPageOfAGeneratedProject) {
    constexpr int kPages = 3;
    auto document = doc_test::MakeProject(filter, kPages, 0);
    auto& doc = *document;
    doc_CursorManager cursors;
    cursors.AttachDocument(doc);
    auto& pages = cursors.GetPageIterator();
    ASSERT_EQ(pages.GetCount(), kPages);

    std::vector<prs_ObjectProxy> layers;
    for (std::int16_t i = 0; i < kPages; ++i) {
        pages.MoveTo(i);
        cursors.Reset(doc_CursorReason::Moved, false);
        const auto page = pages.GetCurrent();
        prs_SetLongByProxy(page, pk_width, 4 * kInch);
        prs_SetLongByProxy(page, pk_height, 3 * kInch);
        std::int16_t index = 0;
        layers.push_back(cursors.GetCurrentWithIndex(guid_LayerType, index));
    }
    // Page 1: a red frame with a square in its top-left quarter, a square, an embedded picture.
    const auto frame = AddSite(doc, layers[0], Square(doc, 200), 0.5, 0.5);
    prs_SetBoolByProxy(frame, pk_fillbackground, true);
    frame.GetObject()->SetProperty(
        pk_backgroundcolor, xtp_Property(pk_backgroundcolor, xtp_Quantity::MakeRGBA(0xFF0000FFu)));
    AddSite(doc, layers[0], Square(doc), 2.0, 0.5);
    const auto picture = doc.CreateObject(guid_GraphicType);
    {
        gel_pcBuilder builder;
        builder.Begin('b');
        builder.AddBitmap(img_ImageFile::FromMemory(SolidPng({0, 200, 0, 255})));
        static_cast<rep_GraphicObject&>(*picture.GetObject())
            .AddElement()
            ->SetPrimitives(builder.Finish());
    }
    prs_SetLongByProxy(picture, pk_originalwidth, 4);
    prs_SetLongByProxy(picture, pk_originalheight, 4);
    AddSite(doc, layers[0], picture, 0.5, 1.75);
    // Page 2: a square with a gradient, one with an envelope.
    const auto gradient = AddSite(doc, layers[1], Square(doc), 0.5, 0.5);
    prs_SetStringByProxy(gradient, pk_coloreffectid, guid_ColorPresetPurple.GetString());
    const auto envelope = AddSite(doc, layers[1], Square(doc), 2.0, 0.5);
    prs_SetStringByProxy(envelope, pk_shapeeffectid, guid_EnvelopeArchUp.GetString());
    // Page 3: a title "H" with the Plain, Outline and Block effects, side by side.
    const typ_GUID* effects[] = {&guid_TextEffectPlain, &guid_TextEffectOutline,
                                 &guid_TextEffectBlock};
    for (int i = 0; i < 3; ++i) {
        const auto title = tpl_CreateNamedObject(doc, "text");
        prs_SetStringByProxy(title, pk_text, "H");
        prs_SetStringByProxy(title, pk_fontname, "Arial");
        // Composed into its inch, as placing it in a view would wrap it.
        prs_SetLongByProxy(title, pk_horizontalwrappingwidth, kInch);
        prs_SetLongByProxy(title, pk_verticalwrappingheight, kInch);
        const auto site = AddSite(doc, layers[2], title, 0.25 + 1.25 * i, 1.0);
        prs_SetStringByProxy(site, pk_specialeffectid, effects[i]->GetString());
    }

    const fs::path project = folder.Path() / "generated.qn";
    ASSERT_TRUE(filter.Save(project.string(), doc));
    cursors.Reset(doc_CursorReason::Destroying, false);
    document.reset();

    const fs::path out = fs::path(QN_VIEW_TEST_OUTPUT);
    for (int page = 1; page <= kPages; ++page) {
        SCOPED_TRACE(page);
        const fs::path png = out / ("render_page_" + std::to_string(page) + ".png");
        fs::remove(png);
        ASSERT_EQ(RunTool(project.string() + " --page " + std::to_string(page) +
                          " --dpi 50 --out " + png.string()),
                  0);
        const imk_Bitmap image = imk_DecodeFile(png);
        ASSERT_EQ(image.Width(), 200);
        ASSERT_EQ(image.Height(), 150);
        if (page == 1) {
            const auto red = image.GetPixel(62, 62); // the frame beside its square
            EXPECT_GT(red.r, 200);
            EXPECT_LT(red.g, 50);
            const auto black = image.GetPixel(37, 37); // the frame's square
            EXPECT_LT(black.r, 50);
            const auto green = image.GetPixel(45, 115); // the picture
            EXPECT_GT(green.g, 150);
            EXPECT_LT(green.r, 50);
        }
        if (page == 3) {
            // Each title inks its inch (50 pixels at 50 dpi); the page around them stays blank.
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                const int left = static_cast<int>((0.25 + 1.25 * i) * 50);
                int inked = 0;
                for (int y = 50; y < 100; ++y)
                    for (int x = left; x < left + 50; ++x)
                        inked += IsBlank(image.GetPixel(x, y)) ? 0 : 1;
                EXPECT_GT(inked, 50);
            }
            EXPECT_TRUE(IsBlank(image.GetPixel(100, 20)));
            continue;
        }
        // Every square leaves its mark in the middle of its inch.
        const auto square = image.GetPixel(125, 50);
        EXPECT_FALSE(square.r == 255 && square.g == 255 && square.b == 255);
    }
}

TEST_F(RenderPage, RefusesBadInputAndWritesNothing) {
    auto document = doc_test::MakeProject(filter, 1, 1);
    const fs::path project = folder.Path() / "one.qn";
    ASSERT_TRUE(filter.Save(project.string(), *document));
    document.reset();
    const fs::path foreign = folder.Path() / "foreign.qn";
    std::ofstream(foreign) << "not a project";
    const fs::path png = folder.Path() / "out.png";
    const std::string cases[] = {
        (folder.Path() / "missing.qn").string() + " --page 1 --out " + png.string(),
        foreign.string() + " --page 1 --out " + png.string(),
        project.string() + " --page 2 --out " + png.string(),
        project.string() + " --page 0 --out " + png.string(),
        project.string() + " --page 1 --zoom -5 --out " + png.string(),
        project.string() + " --page 1",
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_NE(RunTool(arguments), 0);
        EXPECT_FALSE(fs::exists(png));
    }
    EXPECT_EQ(RunTool(project.string() + " --page 1 --out " + png.string()), 0);
    EXPECT_TRUE(fs::exists(png));
}

TEST_F(RenderPage, PrintsALargePageOverTwoSheetsWithCropMarks) {
    // 10 x 10 in on letter with 0.25 in margins: two columns; the second sheet shows the
    // covered area from 7.75 in on (the printable width less a 1/4 in strip shared by both).
    const fs::path project = SaveProject("large.qn", 10, 10, {{1, 1}, {8.5, 4}});
    const fs::path pdf = folder.Path() / "print_large.pdf";
    ASSERT_EQ(RunPrint(project.string() + " --crop-marks --paper letter --out " + pdf.string()), 0);
    const std::string info = Output("pdfinfo " + pdf.string());
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
    // A sheet that nothing falls on is still a sheet.
    const fs::path plain = folder.Path() / "plain.pdf";
    ASSERT_EQ(RunPrint(project.string() + " --out " + plain.string()), 0);
    EXPECT_NE(Output("pdfinfo " + plain.string()).find("Pages:           2"), std::string::npos);
    ASSERT_FALSE(Output("pdftoppm -r 50 -png " + pdf.string() + " " +
                        (folder.Path() / "print_large").string() + " && echo done")
                     .empty());
    ShowToPeople(folder.Path(), {"print_large.pdf", "print_large-1.png", "print_large-2.png"});
    const imk_Bitmap first = imk_DecodeFile(folder.Path() / "print_large-1.png");
    const imk_Bitmap second = imk_DecodeFile(folder.Path() / "print_large-2.png");
    ASSERT_EQ(first.Width(), 425);
    ASSERT_EQ(first.Height(), 550);
    // The square at (1, 1) on the first sheet only.
    EXPECT_TRUE(IsDark(first.GetPixel(75, 75)));
    EXPECT_TRUE(IsBlank(first.GetPixel(75, 225)));
    EXPECT_TRUE(IsBlank(second.GetPixel(56, 75)));
    // The square at (8.5, 4) on the second sheet, 0.75 in from its left edge.
    EXPECT_TRUE(IsDark(second.GetPixel(56, 225)));
    // Crop marks at the page's corners: (0, 0) and (0, 10) on the first sheet, (2.25, 10) on
    // the second, reaching back to 2 in.
    EXPECT_TRUE(IsBlue(first.GetPixel(5, 0)) || IsBlue(first.GetPixel(5, 1))) << "top left";
    EXPECT_TRUE(IsBlue(first.GetPixel(5, 500)) || IsBlue(first.GetPixel(5, 499))) << "bottom left";
    EXPECT_TRUE(IsBlue(second.GetPixel(100, 500)) || IsBlue(second.GetPixel(100, 499)))
        << "bottom right";
}

TEST_F(RenderPage, PrintsASmallPageRepeatedAcrossTheSheet) {
    const fs::path project = SaveProject("small.qn", 3, 3, {{1, 1}});
    const fs::path pdf = folder.Path() / "print_tile.pdf";
    ASSERT_EQ(RunPrint(project.string() + " --tile --out " + pdf.string()), 0);
    EXPECT_NE(Output("pdfinfo " + pdf.string()).find("Pages:           1"), std::string::npos);
    ASSERT_FALSE(Output("pdftoppm -r 50 -png " + pdf.string() + " " +
                        (folder.Path() / "print_tile").string() + " && echo done")
                     .empty());
    ShowToPeople(folder.Path(), {"print_tile.pdf", "print_tile-1.png"});
    const imk_Bitmap sheet = imk_DecodeFile(folder.Path() / "print_tile-1.png");
    // 2 across and 3 down, each with its square one inch in; nothing between them.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            EXPECT_TRUE(IsDark(sheet.GetPixel(75 + 150 * column, 75 + 150 * row)));
            EXPECT_TRUE(IsBlank(sheet.GetPixel(25 + 150 * column, 25 + 150 * row)));
        }
    }
    EXPECT_TRUE(IsBlank(sheet.GetPixel(375, 75))); // no third column
}

TEST_F(RenderPage, PrintRefusesBadInputAndWritesNothing) {
    const fs::path project = SaveProject("bad.qn", 3, 3, {{1, 1}});
    const fs::path foreign = folder.Path() / "foreign.qn";
    std::ofstream(foreign) << "not a project";
    const fs::path pdf = folder.Path() / "out.pdf";
    const std::string cases[] = {
        (folder.Path() / "missing.qn").string() + " --out " + pdf.string(),
        foreign.string() + " --out " + pdf.string(),
        project.string() + " --paper legalish --out " + pdf.string(),
        project.string() + " --paper 0x5in --out " + pdf.string(),
        project.string() + " --dpi 0 --out " + pdf.string(),
        project.string() + " --margins 5 --out " + pdf.string(),
        project.string() + " --zoom -1 --out " + pdf.string(),
        project.string() + " --out " + (folder.Path() / "no" / "such" / "out.pdf").string(),
        project.string(),
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_NE(RunPrint(arguments), 0);
        EXPECT_FALSE(fs::exists(pdf));
    }
    EXPECT_EQ(RunPrint(project.string() + " --ps --paper 4x6in --out " + pdf.string()), 0);
    std::ifstream written(pdf);
    std::string head;
    std::getline(written, head);
    EXPECT_TRUE(head.starts_with("%!PS")) << head;
}

// The project's print settings, unbound so that nothing is written back.
doc_PrintSettings LoadedSettings(doc_DocDocument& doc) {
    doc_PrintSettings settings;
    settings.SetDocument(&doc);
    settings.Load();
    settings.SetDocument(nullptr);
    return settings;
}

bool IsDarkAt(const gfx_CairoDevice& sheet, int x, int y) {
    const gfx_Pixel p = sheet.GetPixel(x, y);
    return p.r < 80 && p.g < 80 && p.b < 80;
}

TEST_F(RenderPage, PrintsTheSheetsOfARangeThroughTheView) {
    // Two 10 x 10 in pages, each over two letter sheets; squares on the first page only.
    auto document = SizedProject(10, 10, {{1, 1}, {8.5, 4}}, 2);
    doc_PrintSettings settings = LoadedSettings(*document);
    app_PageRenderer renderer(document.get(), settings);
    auto device = prn_PrinterDevice::CreateImages({}, 50);
    renderer.SetPrinterDC(device->GetGeometry());
    EXPECT_EQ(renderer.GetPageCount(), 2);
    EXPECT_EQ(renderer.GetSheetsPerPage(), 2);
    EXPECT_EQ(renderer.GetSheetCount(), 4);

    EXPECT_EQ(app_PrintSheets(renderer, *device, {2, 3, {}}), 2);
    const auto& sheets = device->GetPageImages();
    ASSERT_EQ(sheets.size(), 2u);
    // Sheet 2 is the first page's right part, the square 0.75 in from its edge; sheet 3 the
    // second page's left part, which is empty.
    EXPECT_TRUE(IsDarkAt(*sheets[0], 60, 225));
    EXPECT_FALSE(IsDarkAt(*sheets[0], 75, 75));
    EXPECT_FALSE(IsDarkAt(*sheets[1], 75, 75));
    EXPECT_EQ(renderer.GetRenderedSlotCount(), 1);
    EXPECT_EQ(settings.pageCount, 2);
    // A range past the last sheet prints nothing.
    EXPECT_EQ(app_PrintSheets(renderer, *device, {5, 0, {}}), 0);
}

TEST_F(RenderPage, FindsTheLastPrintableFaceOfAMultiPanelDocument) {
    // Three canvases of one face each, every face with its title; the last face is emptied.
    auto document = SizedProject(4, 4, {{1, 1}}, 3);
    doc_PrintSettings settings = LoadedSettings(*document);
    {
        app_PageRenderer single(document.get(), settings);
        EXPECT_EQ(single.GetLastPrintableItem(-1), -1); // not multi-panel
    }
    const auto canvases = prs_GetChildHandles(document->GetSettingsObject());
    ASSERT_EQ(canvases.size(), 3u);
    for (const auto& face : prs_GetChildHandles(canvases[2]))
        for (const auto& layer : prs_GetChildHandles(face))
            for (const auto& site : prs_GetChildHandles(layer))
                layer.GetObject()->RemoveChild(site);
    settings.multiFaceTraversal = true;
    settings.facesPerCanvas = 2;
    settings.facesAcross = settings.facesDown = 2;
    app_PageRenderer renderer(document.get(), settings);
    struct Case {
        int group;
        int last;
    };
    constexpr Case kCases[] = {{-1, 1}, {0, 0}, {1, 0}, {2, -1}, {7, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(renderer.GetLastPrintableItem(c.group), c.last);
    }
    EXPECT_EQ(renderer.GetPageCount(), 1);

    // The first sheet's four slots from the second on: one item, or with tile all three free
    // slots filled with it.
    auto device = prn_PrinterDevice::CreateImages({}, 20);
    renderer.SetStartingSlot(1, 2);
    for (const bool tile : {false, true}) {
        SCOPED_TRACE(tile);
        settings.tile = tile;
        EXPECT_EQ(app_PrintSheets(renderer, *device, {1, 1, {}}), 1);
        EXPECT_EQ(renderer.GetRenderedSlotCount(), tile ? 3 : 1);
    }
}

// A file printed over keeps its permissions (a print job's private temporary stays private); a
// new one gets a new file's. The page tool leaves nothing but its picture beside it.
TEST_F(RenderPage, PrintedFilesKeepThePermissionsOfWhatTheyReplace) {
    auto document = SizedProject(3, 3, {{1, 1}});
    doc_PrintSettings settings = LoadedSettings(*document);
    const prn_Paper letter;
    const fs::path pdf = folder.Path() / "job.pdf";
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}}) {
        SCOPED_TRACE(mode);
        std::ofstream(pdf) << "";
        ::chmod(pdf.c_str(), mode);
        EXPECT_EQ(app_PrintToFile(*document, settings, letter, 72, pdf.string(),
                                  app_PrintFormat::Pdf, {}),
                  "");
        EXPECT_EQ(modeOf(pdf), mode);
    }
    const fs::path fresh = folder.Path() / "new.pdf";
    EXPECT_EQ(
        app_PrintToFile(*document, settings, letter, 72, fresh.string(), app_PrintFormat::Pdf, {}),
        "");
    EXPECT_EQ(modeOf(fresh), os_NewFileMode());

    const fs::path pictures = folder.Path() / "pictures";
    fs::create_directory(pictures);
    const fs::path project = SaveProject("one.qn", 3, 3, {{1, 1}});
    const fs::path png = pictures / "out.png";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RunTool(project.string() + " --page 1 --out " + png.string()), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::is_symlink(png));
}

TEST_F(RenderPage, APrintJobWithoutASchedulerFailsAndLeavesNoTemporaryFile) {
    auto document = SizedProject(3, 3, {{1, 1}});
    doc_PrintSettings settings = LoadedSettings(*document);
    const fs::path temporary = folder.Path() / "tmp";
    fs::create_directory(temporary);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string restore = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ::setenv("CUPS_SERVER", "127.0.0.1:1", 1); // nothing listens there
    prn_Media letter;
    letter.name = "na_letter_8.5x11in";
    const prn_JobResult job =
        app_PrintToPrinter(*document, settings, "nosuch", letter, 72, 1, "small");
    ::unsetenv("CUPS_SERVER");
    if (oldTmp)
        ::setenv("TMPDIR", restore.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(job.id, 0);
    EXPECT_NE(job.error.find("no print scheduler"), std::string::npos) << job.error;
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(RenderPage, DrawsCropMarksOnlyForPagesWithObjects) {
    // Two 3 x 3 in pages; the second is emptied of its title.
    auto document = SizedProject(3, 3, {{1, 1}}, 2);
    const auto canvases = prs_GetChildHandles(document->GetSettingsObject());
    ASSERT_EQ(canvases.size(), 2u);
    for (const auto& face : prs_GetChildHandles(canvases[1]))
        for (const auto& layer : prs_GetChildHandles(face))
            for (const auto& site : prs_GetChildHandles(layer))
                layer.GetObject()->RemoveChild(site);
    doc_PrintSettings settings = LoadedSettings(*document);
    settings.cropMarks = true;
    app_PageRenderer renderer(document.get(), settings);
    auto device = prn_PrinterDevice::CreateImages({}, 100);
    ASSERT_EQ(app_PrintSheets(renderer, *device, {}), 2);
    const auto blueOn = [](const gfx_CairoDevice& sheet) {
        for (int x = 0; x < 25; ++x) { // along the top edge from the page's corner
            const gfx_Pixel p = sheet.GetPixel(x, 0);
            if (p.b > p.r + 40)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blueOn(*device->GetPageImages()[0]));
    EXPECT_FALSE(blueOn(*device->GetPageImages()[1]));
}

TEST_F(RenderPage, PreviewsATiledPageOnItsGuides) {
    // A 10 x 10 in page over two letter sheets: 16.375 x 11 in fitted into 95 % of 400 x 300.
    auto document = SizedProject(10, 10, {{1, 1}});
    doc_PrintSettings settings = LoadedSettings(*document);
    app_PageRenderer renderer(document.get(), settings);
    vcw_OffscreenWindow window(400, 300);
    renderer.AttachView(false, &window);
    renderer.SetPrinterDC(prn_GetGeometry({}, 300));
    auto paint = gfx_CairoDevice::CreateImage(400, 300);
    paint->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {128, 128, 128}});
    paint->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {128, 128, 128}});
    paint->Rectangle({0, 0, 400, 300});
    renderer.Render(paint.get());
    const double s = 400.0 / 16.375 * 0.95;
    const double left = (400 - 16.375 * s) / 2;
    const double top = (300 - 11 * s) / 2;
    const auto at = [&](double x, double y) {
        return paint->GetPixel(static_cast<int>(left + x * s), static_cast<int>(top + y * s));
    };
    EXPECT_EQ(paint->GetPixel(5, 150).r, 128); // the window around the sheets
    EXPECT_EQ(at(4, 9).r, 255);                // the covered area, white
    EXPECT_LT(at(1.5, 1.5).r, 80);             // the square
    // The guide where the second sheet starts, at the printable right edge less 1/8 in.
    const gfx_Pixel guide = at(8.125, 9);
    EXPECT_LT(guide.r, 250);
    // The preview clips to the printable area of the shown sheet.
    EXPECT_NEAR(renderer.GetPreviewClip().left, left + 0.25 * 0.96 * s, 1.0);
    renderer.DetachView();
}

TEST_F(RenderPage, ReadsDoubleSidedAndTheUnitsFromTheProject) {
    auto document = SizedProject(3, 3, {});
    doc_PrintSettings settings = LoadedSettings(*document);
    {
        app_PageRenderer renderer(document.get(), settings);
        EXPECT_FALSE(renderer.IsDoubleSided()); // absent: single-sided
    }
    prs_SetBoolByProxy(document->GetSettingsObject(), pk_isdoublesided, true);
    app_PageRenderer renderer(document.get(), settings);
    EXPECT_TRUE(renderer.IsDoubleSided());
    renderer.SetPrinterDC(prn_GetGeometry({}, 300));
    EXPECT_EQ(renderer.GetUnitsPerInch(), kInch);
    std::int32_t width = 0;
    std::int32_t height = 0;
    renderer.GetSheetSizeInUnits(width, height);
    EXPECT_EQ(width, 85000);
    EXPECT_EQ(height, 110000);
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    renderer.GetPrintableRectInUnits(left, top, right, bottom);
    EXPECT_EQ(left, 2500);
    EXPECT_EQ(bottom, 107500);
}

TEST_F(RenderPage, PrintsLandscapeOnEverySheetOfThePaper) {
    // Turned a quarter, a letter page lies across letter paper and takes two sheets; a
    // landscape page fits one. Every page has a square near its top and one in its middle.
    struct Case {
        const char* name;
        double width;
        double height;
        Point2<double> near;
        Point2<double> far;
        int sheets;
    };
    const Case cases[] = {
        {"portrait project", 8.5, 11, {1, 1}, {6.5, 5}, 6},
        {"landscape project", 11, 8.5, {1, 1}, {9, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = SizedProject(c.width, c.height, {c.near, c.far}, 3, true);
        const std::string name = std::string("landscape_") + (c.sheets == 6 ? "tall" : "wide");
        const fs::path project = folder.Path() / (name + ".qn");
        ASSERT_TRUE(filter.Save(project.string(), *document));
        const fs::path pdf = folder.Path() / ("print_" + name + ".pdf");
        ASSERT_EQ(RunPrint(project.string() + " --landscape --paper letter --out " + pdf.string()),
                  0);
        const std::string info = Output("pdfinfo -f 1 -l 99 " + pdf.string());
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.sheets)), std::string::npos)
            << info;
        // The paper as the printer takes it: every sheet letter, portrait.
        std::size_t sizes = 0;
        for (std::size_t at = info.find(" pts"); at != std::string::npos;
             at = info.find(" pts", at + 1)) {
            const std::size_t line = info.rfind('\n', at) + 1;
            EXPECT_EQ(info.substr(at - 9, 13), "612 x 792 pts") << info.substr(line, at - line);
            ++sizes;
        }
        EXPECT_EQ(sizes, static_cast<std::size_t>(c.sheets));
        const fs::path stem = folder.Path() / ("print_" + name);
        ASSERT_FALSE(Output("pdftoppm -r 20 -png " + pdf.string() + " " + stem.string() +
                            " && echo done")
                         .empty());
        ShowToPeople(folder.Path(), {pdf.filename().c_str()});
        for (int sheet = 1; sheet <= c.sheets; ++sheet) {
            SCOPED_TRACE(sheet);
            const imk_Bitmap bitmap =
                imk_DecodeFile(stem.string() + "-" + std::to_string(sheet) + ".png");
            int dark = 0;
            for (int y = 0; y < bitmap.Height(); ++y)
                for (int x = 0; x < bitmap.Width(); ++x)
                    dark += IsDark(bitmap.GetPixel(x, y)) ? 1 : 0;
            EXPECT_GT(dark, 0) << "a blank sheet";
        }
    }
}

TEST_F(RenderPage, PrintsTurnedAndFittedPagesWhereTheGeometrySays) {
    // A 4 x 2 in page with an inch square at (0.5, 0.5), on letter at 50 dpi.
    struct Case {
        const char* name;
        bool landscape;
        bool fit;
        Point2<int> dark;  // the square's centre on the sheet, in pixels
        Point2<int> blank; // where the square would be untouched
    };
    constexpr Case kCases[] = {
        {"as it is", false, false, {50, 50}, {375, 50}},
        // Turned a quarter: the page's left edge runs down the sheet's right edge.
        {"landscape", true, false, {375, 50}, {50, 50}},
        // Scaled by 2 into the printable area and centred.
        {"fit to page", false, true, {112, 275}, {50, 50}},
    };
    auto document = SizedProject(4, 2, {{0.5, 0.5}});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        doc_PrintSettings settings = LoadedSettings(*document);
        settings.landscape = c.landscape;
        settings.fitToPage = c.fit;
        app_PageRenderer renderer(document.get(), settings);
        auto device = prn_PrinterDevice::CreateImages({}, 50);
        ASSERT_EQ(app_PrintSheets(renderer, *device, {}), 1);
        const gfx_CairoDevice& sheet = *device->GetPageImages()[0];
        EXPECT_TRUE(IsDarkAt(sheet, c.dark.x, c.dark.y));
        EXPECT_FALSE(IsDarkAt(sheet, c.blank.x, c.blank.y));
    }
}

} // namespace
