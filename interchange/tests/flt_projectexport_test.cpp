// The project exports on generated projects. The animated GIF: the frame size of the largest
// page, one frame per page with content read back by ImageMagick, the border, and the failures
// that leave no file behind; the first frame is kept as build/interchange/tests/gif_frame1.png.
// The web pages: pictures, pages and the index by their names, their links checked with
// Python's HTML parser, picture sizes by ImageMagick.
#include "interchange/flt/gifexport.h"
#include "interchange/flt/htmlexport.h"

#include "interchange/flt/filterbroker.h"

#include "core/aim/addin.h"
#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/filecontents.h"
#include "testdata/tempfolder.h"
#include "view/vcw/viewcontext.h"

#include "interchange/tests/flt_exporttestkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using flt_test::Output;

namespace fs = std::filesystem;

// Holds one project per test with the factories its classes need, a temporary folder to export
// into, and the GIF export itself. MakeProject has to run before Export, because Export
// dereferences the document it creates.
class FltGifExport : public ::testing::Test {
protected:
    // The add-in singleton is shared by the whole test process, so it is emptied before anything
    // registers; factories left by an earlier test would otherwise mix with these.
    FltGifExport() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        flt_RegisterInterchange();
    }
    ~FltGifExport() override {
        // Members are destroyed only after this body has run, so the document is released by hand
        // here. Otherwise it would outlive the repository registration taken back on the next
        // line.
        document.reset();
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    // Pages of the sizes; those marked with content get a square in their middle.
    void MakeProject(const std::vector<std::pair<std::int32_t, std::int32_t>>& sizes,
                     const std::vector<bool>& content) {
        // Both lists are read with the same index, so content needs at least as many entries as
        // sizes. A second call replaces the project of the first.
        prs_ObjectProxy settings;
        document = doc_test::MakeProjectRoot(filter, guid_EmbeddedGraphicsTemplate, settings);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            prs_ObjectProxy face, layer;
            const prs_ObjectProxy canvas =
                tpl_Templates::AddCanvas(*document, settings, &face, &layer);
            // AddCanvas returns the canvas and fills in its face and layer. Canvas and face get
            // the same width and height, so the two agree on the page size.
            for (const auto& object : {canvas, face}) {
                prs_PutQuantity(*object.GetObject(), pk_width, xtp_Quantity(sizes[i].first));
                prs_PutQuantity(*object.GetObject(), pk_height, xtp_Quantity(sizes[i].second));
            }
            // Blank pages get this layer state too, so the site added below is the only difference
            // between a page with content and one without.
            prs_PutQuantity(*layer.GetObject(), pk_locked, xtp_Quantity(false));
            prs_PutQuantity(*layer.GetObject(), pk_visible, xtp_Quantity(true));
            // A page without content still has its canvas, face and layer; only the site is left
            // out.
            if (!content[i])
                continue;
            const auto site =
                tpl_CreateSite(*document, layer, flt_test::Square(*document, 100), -1);
            // An offset of a quarter and a size of a half centre the square. On a page of 75000 by
            // 100000 the site starts at 18750, 25000 and measures 37500 by 50000, leaving 18750
            // free on the left and on the right.
            prs_SetLongByProxy(site, pk_xpos, sizes[i].first / 4);
            prs_SetLongByProxy(site, pk_ypos, sizes[i].second / 4);
            prs_SetLongByProxy(site, pk_width, sizes[i].first / 2);
            prs_SetLongByProxy(site, pk_height, sizes[i].second / 2);
            prs_SetBoolByProxy(site, pk_visible, true);
        }
    }

    // True means the file was written. Each call uses a new exporter, so nothing carries over
    // between two exports in one test.
    bool Export(const fs::path& path) {
        flt_ExportDocumentAsGif exporter;
        return exporter.Save(path.string(), *document);
    }

    // Members are built in this order before the constructor body registers anything, and
    // destroyed in reverse after the destructor body.
    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    // Routes the creation of PublishingObject instances to the test story class. As a member, the
    // guard is in place before any project is made.
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    testdata::TempFolder folder;
    flt_QN6Filter filter;
    // Declared after the filter it was made with, so the filter outlives it.
    std::unique_ptr<doc_DocDocument> document;
};

// A tall page gets the height 390 and a width in proportion: 75000 / 100000 * 390 = 292.5, cut to
// 292. A wide page gets the width 680: 85000 / 110000 * 680 = 525.45, cut to 525. The square page
// follows the tall rule, which makes it 390 by 390 and not 680 by 680.
TEST_F(FltGifExport, TheLargestPageSetsTheFrameSize) {
    const struct {
        float width, height;
        std::int32_t frameWidth, frameHeight;
    } cases[] = {{75000, 100000, 292, 390}, {110000, 85000, 680, 525}, {100000, 100000, 390, 390}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::int32_t w = 0, h = 0;
        flt_ExportDocumentAsGif::GetFrameSize(c.width, c.height, w, h);
        EXPECT_EQ(w, c.frameWidth);
        EXPECT_EQ(h, c.frameHeight);
    }
}

// The blank middle page must give no frame, so three pages make two frames. The third page is
// smaller and square, yet its frame has the same 292 by 390, since the largest page sets the size
// for the whole animation.
TEST_F(FltGifExport, EveryPageWithContentBecomesAFourSecondFrameInABlackBorder) {
    MakeProject({{75000, 100000}, {75000, 100000}, {50000, 50000}}, {true, false, true});
    const fs::path gif = folder.Path() / "greeting.gif";
    ASSERT_TRUE(Export(gif));

    // Frame width, height and delay in hundredths, one line per frame; the animation loops.
    EXPECT_EQ(Output("identify -format '%w %h %T\\n' '" + gif.string() + "'"),
              "292 390 400\n292 390 400\n");
    // Zero iterations stands for an endless loop here, not for an animation that never plays.
    EXPECT_NE(Output("identify -verbose '" + gif.string() + "'").find("Iterations: 0"),
              std::string::npos);
    // gifsicle reads the same: two frames of 4 seconds, looping forever.
    const std::string info = Output("gifsicle --info '" + gif.string() + "'");
    EXPECT_NE(info.find("2 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    // Counts how often the delay text occurs, resuming one character after each hit. Exactly two
    // hits mean that both frames carry the four seconds.
    std::size_t delays = 0;
    for (auto at = info.find("delay 4.00s"); at != std::string::npos;
         at = info.find("delay 4.00s", at + 1))
        ++delays;
    EXPECT_EQ(delays, 2u) << info;

    const auto bytes = testdata::FileBytes(gif);
    const imk_Bitmap first = imk_Decode(bytes);
    // A fatal check, because the pixel positions read below are only valid in a picture of this
    // size.
    ASSERT_EQ(first.Size(), (imk_Size{292, 390}));
    // Colours in a GIF come from a palette and may shift a little, so dark and light are ranges
    // with a wide gap between them instead of exact values.
    const auto dark = [](const imk_Color& c) { return c.r < 60 && c.g < 60 && c.b < 60; };
    const auto light = [](const imk_Color& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // With 292 by 390 pixels the last one is (291, 389), so these two points lie one pixel inside
    // opposite corners, on the border.
    EXPECT_TRUE(dark(first.GetPixel(1, 1)));
    EXPECT_TRUE(dark(first.GetPixel(290, 388)));
    EXPECT_TRUE(dark(first.GetPixel(146, 195))); // the square in the page's middle
    // The square begins a quarter of the way in, near (73, 97), so this point lies between the
    // border and the square, on bare page.
    EXPECT_TRUE(light(first.GetPixel(20, 20)));
    // The old picture goes first, so that one from an earlier run cannot pass for the new one. The
    // error code keeps a missing file from throwing.
    std::error_code ignored;
    fs::remove(fs::path(QN_TEST_OUTPUT_DIR) / "gif_frame1.png", ignored);
    Output("convert '" + gif.string() + "[0]' '" +
           (fs::path(QN_TEST_OUTPUT_DIR) / "gif_frame1.png").string() + "'");
}

// The first half fails for lack of content, the second for lack of a place to write. Each half
// keeps the other condition in order, so only one cause is in play.
TEST_F(FltGifExport, NothingToShowOrNowhereToWriteFailsAndLeavesNoFile) {
    MakeProject({{75000, 100000}}, {false});
    const fs::path old = folder.Path() / "old.gif";
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before the export starts. A failed export must remove it, not leave it to look like the new
    // result.
    std::ofstream(old) << "an old greeting";
    EXPECT_FALSE(Export(old));
    EXPECT_FALSE(fs::exists(old));

    MakeProject({{75000, 100000}}, {true});
    // A regular file stands where the path needs a folder, so the GIF cannot be created whatever
    // rights the test runs with.
    const fs::path blocked = folder.Path() / "file";
    std::ofstream(blocked) << "a file, not a folder";
    EXPECT_FALSE(Export(blocked / "greeting.gif"));
}

TEST_F(FltGifExport, TheBrokerMakesTheExporterOnceAndTheCommandReportsFailure) {
    // The broker is found by the text of its GUID, which works because the fixture's constructor
    // registered the interchange factories.
    aim_factorybase* broker = aim_addin::Instance().FindFactory(guid_FilterBroker.GetString());
    ASSERT_NE(broker, nullptr);
    aim_base* made = broker->Create(guid_ExportGif.GetString());
    EXPECT_NE(dynamic_cast<flt_ExportDocumentAsGif*>(made), nullptr);
    // The same pointer comes back, so the broker keeps one exporter and the caller must not delete
    // what Create returns.
    EXPECT_EQ(broker->Create(guid_ExportGif.GetString()), made);
    const auto listed = broker->List();
    EXPECT_NE(std::find(listed.begin(), listed.end(), guid_ExportGif.GetString()), listed.end());

    MakeProject({{110000, 85000}}, {true});
    // The controller is declared after the view it is attached to, so it is destroyed first and
    // never holds a view that is gone.
    vcw_ViewContextImpl view(document.get());
    doc_CommandController controller;
    controller.Attach(view);
    const fs::path gif = folder.Path() / "card.gif";
    EXPECT_TRUE(controller.ExportAsGif(*document, gif.string()));
    EXPECT_EQ(Output("identify -format '%w %h\\n' '" + gif.string() + "'"), "680 525\n");
    // The folder "none" does not exist. The command has to pass the exporter's failure on as
    // false.
    EXPECT_FALSE(controller.ExportAsGif(*document, (folder.Path() / "none" / "x.gif").string()));
}

// ---- web pages ----

// The IMG sources and A targets of an HTML file, one per line, as Python's parser reads them;
// each IMG line also carries its alt text.
std::string References(const fs::path& html) {
    // The script travels inside double quotes on a shell command line, so it uses single quotes
    // only; a double quote, dollar sign or backtick would be taken by the shell. The parser lowers
    // tag names, so <IMG> matches 'img'. Latin-1 accepts every byte, so reading cannot stop on an
    // encoding error.
    const std::string script = "import sys, html.parser\n"
                               "class P(html.parser.HTMLParser):\n"
                               "    def handle_starttag(self, tag, attrs):\n"
                               "        a = dict(attrs)\n"
                               "        if tag == 'img': print('img', a.get('src'), a.get('alt'))\n"
                               "        if tag == 'a': print('a', a.get('href'))\n"
                               "P().feed(open(sys.argv[1], encoding='latin-1').read())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + html.string() + "'");
}

// tidy's exit status on an HTML file: 0 clean, 1 warnings only, 2 errors.
int TidyStatus(const fs::path& html) {
    // What tidy prints is thrown away, so the echoed status is all that Output returns. No text at
    // all gives -1, and a shell that cannot find tidy reports 127; the caller's test for 0 or 1
    // rejects both.
    const std::string status =
        Output("tidy -e -q '" + html.string() + "' >/dev/null 2>&1; echo $?");
    return status.empty() ? -1 : std::stoi(status);
}

// Reuses the project building and registrations of the GIF fixture and replaces only the export.
class FltHtmlExport : public FltGifExport {
protected:
    // Hides the base class's Export, and the sense of the result turns round: here 0 is success
    // and 1 a failure. The text given last comes back as the CONTENT of the generator META tag.
    int Export(const fs::path& path) {
        vcw_ViewContextImpl view(document.get());
        flt_ExportHtml exporter;
        return exporter.Export(path.string(), *document, view, "Quillan 2003");
    }
};

// One page needs neither an index nor a folder: the picture lies beside the page and both take the
// stem "Party". A blank page still gets its picture here, unlike in a project of several pages.
// The height follows from 85000 / 110000 * 510 = 394.09, cut to 394.
TEST_F(FltHtmlExport, OnePageGivesAPictureAndAPageEvenWhenEmpty) {
    MakeProject({{110000, 85000}}, {false});
    const fs::path htm = folder.Path() / "Party.htm";
    ASSERT_EQ(Export(htm), 0);
    EXPECT_TRUE(fs::exists(folder.Path() / "Party.jpg"));
    EXPECT_FALSE(fs::exists(folder.Path() / "PartyPages"));
    EXPECT_EQ(References(htm), "img Party.jpg Party\n");
    // A landscape letter page: its longer side is 510 pixels.
    EXPECT_EQ(
        Output("identify -format '%m %w %h' '" + (folder.Path() / "Party.jpg").string() + "'"),
        "JPEG 510 394");
}

TEST_F(FltHtmlExport, SeveralPagesGoIntoTheFolderWithAnIndexAndBlankPagesSaySo) {
    MakeProject({{85000, 110000}, {85000, 110000}, {85000, 110000}}, {true, false, true});
    const fs::path index = folder.Path() / "Party.html";
    ASSERT_EQ(Export(index), 0);
    const fs::path pages = folder.Path() / "PartyPages";
    // The links are relative to the index, so the index and its folder can be moved together.
    EXPECT_EQ(References(index), "a PartyPages/Party_001.html\na PartyPages/Party_002.html\n"
                                 "a PartyPages/Party_003.html\n");
    for (const char* name : {"Party_001", "Party_002", "Party_003"})
        EXPECT_TRUE(fs::exists(pages / (std::string(name) + ".html"))) << name;
    EXPECT_TRUE(fs::exists(pages / "Party_001.jpg"));
    // The blank second page keeps its number and its HTML file but gets no picture, so the third
    // page is still 003.
    EXPECT_FALSE(fs::exists(pages / "Party_002.jpg"));
    // Page and picture share the folder, so the source carries no folder name.
    EXPECT_EQ(References(pages / "Party_003.html"), "img Party_003.jpg Party_003\n");
    const std::string blank = testdata::ReadAll(pages / "Party_002.html");
    EXPECT_NE(blank.find("This page intentionally left blank"), std::string::npos);
    EXPECT_EQ(blank.find("<IMG"), std::string::npos);
    EXPECT_NE(blank.find("<META NAME=\"generator\" CONTENT=\"Quillan 2003\">"), std::string::npos);
    // The index, a page with a picture and a blank page are different kinds of output, so each is
    // checked. Warnings pass, errors do not.
    for (const fs::path& html : {index, pages / "Party_001.html", pages / "Party_002.html"}) {
        const int status = TidyStatus(html);
        EXPECT_TRUE(status == 0 || status == 1) << html << " " << status;
    }
}

// The extension of the given name selects the kind of output: with .jpg the numbered pictures go
// straight into the chosen folder, without "PartyPages".
TEST_F(FltHtmlExport, APictureNameWritesPicturesOnly) {
    MakeProject({{85000, 110000}, {85000, 110000}}, {true, true});
    ASSERT_EQ(Export(folder.Path() / "Party.jpg"), 0);
    EXPECT_TRUE(fs::exists(folder.Path() / "Party_001.jpg"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Party_002.jpg"));
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().extension(), ".html") << entry.path();
}

// Two pages are needed, since a single page would not use the folder. The failure must come before
// the index is written, and the pictures must not land in the parent folder instead.
TEST_F(FltHtmlExport, AFolderThatCannotBeMadeFailsWithNothingWritten) {
    MakeProject({{85000, 110000}, {85000, 110000}}, {true, true});
    std::ofstream(folder.Path() / "PartyPages") << "a file where the folder would go";
    EXPECT_EQ(Export(folder.Path() / "Party.htm"), 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "Party.htm"));
    EXPECT_FALSE(fs::exists(folder.Path() / "Party_001.jpg"));
}

// A month calendar whose only page has not been built: its template holds a month name and a
// year, and the export builds the page for January 2000 without asking for dates.
TEST_F(FltHtmlExport, ACalendarIsBuiltForTheFirstWeekOf2000) {
    MakeProject({{110000, 85000}}, {false});
    // The settings object turns the plain project into a calendar by its template id, so this has
    // to be in place before the export.
    const prs_ObjectProxy settings = document->GetSettingsObject();
    prs_SetStringByProxy(settings, pk_templateid, guid_CalendarDocType.GetString());
    prs_SetShortByProxy(settings, pk_templatedata1, 2);
    prs_ObjectProxy face, templateLayer;
    // This second canvas goes under the prototype holder, apart from the output page, and serves
    // as the template. The output page made above stays empty until the export fills it.
    tpl_Templates::AddCanvas(*document,
                             tpl_GetRootChild(*document, tpl_RootChildKind::PrototypeHolder), &face,
                             &templateLayer);
    for (const auto& [type, text] :
         {std::pair<std::int16_t, const char*>{5, "Month"}, {6, "Year"}}) {
        const auto content = tpl_CreateNamedObject(*document, "text");
        prs_SetStringByProxy(content, pk_text, text);
        const auto site = tpl_CreateSite(*document, templateLayer, content, -1);
        prs_SetShortByProxy(site, pk_calendarobjecttype, type);
        // The month occupies 0 to 8000 and the year 10000 to 18000, so the two texts do not
        // overlap.
        prs_SetLongByProxy(site, pk_ypos, type == 5 ? 0 : 10000);
        prs_SetLongByProxy(site, pk_width, 40000);
        prs_SetLongByProxy(site, pk_height, 8000);
    }
    ASSERT_EQ(Export(folder.Path() / "Party.htm"), 0);
    // Three steps down through first children lead from the settings to the level that holds the
    // built sites. This is read after the export, because the export is what creates them.
    const prs_ObjectProxy output =
        doc_GetFirstChild(doc_GetFirstChild(doc_GetFirstChild(settings)));
    std::vector<std::int16_t> types;
    typ_String year;
    for (const prs_ObjectProxy& site : prs_GetChildHandles(output)) {
        // Reset for each site, so one without the property shows up as 0 and does not repeat its
        // neighbour's type.
        std::int16_t type = 0;
        prs_GetShortByProxy(site, pk_calendarobjecttype, type);
        types.push_back(type);
        prs_ObjectProxy content;
        // The text belongs to the content object, not to the site that places it.
        doc_GetSiteContent(site, content);
        if (type == 6)
            xtp_GetStringProperty(content, pk_text, year);
    }
    // Comparing the whole list checks that exactly two sites were built and that they keep the
    // template's order.
    EXPECT_EQ(types, (std::vector<std::int16_t>{5, 6}));
    EXPECT_EQ(year, "2000");
    EXPECT_TRUE(fs::exists(folder.Path() / "Party.jpg"));
}

// These helpers work on strings alone, so no fixture is needed. Three digits are a minimum, so
// 1234 stays whole. A web page name gives a folder from its stem plus "Pages", while a .jpg name
// gives its own parent folder. NumberedName keeps the extension of the name it was given.
TEST(FltHtmlExportNames, PageNumbersAndFolders) {
    EXPECT_EQ(flt_ExportHtml::PadPageNumber(1), "001");
    EXPECT_EQ(flt_ExportHtml::PadPageNumber(12), "012");
    EXPECT_EQ(flt_ExportHtml::PadPageNumber(1234), "1234");
    EXPECT_EQ(flt_ExportHtml::GetOutputFolder("/cards/Party.htm"), "/cards/PartyPages");
    EXPECT_EQ(flt_ExportHtml::GetOutputFolder("/cards/Party.jpg"), "/cards");
    EXPECT_EQ(flt_ExportHtml::NumberedName("/cards/Party.html", "/cards/PartyPages", 2),
              "/cards/PartyPages/Party_002.html");
}

} // namespace
