/*
 * Checks the font catalogue at three levels: the filter that picks font names, the page count, and
 * pages and dialogs built on a real layout document. The page fixture registers the document model
 * and the repository over temporary folders, loads the catalog layout and lets the page builder
 * append sites to its first layer, which the tests read back and compare in document units. The
 * dialog fixture adds a substitute shell and a message box hook, so a dialog runs without a user.
 * Repository, add-in instance, shell and hook are shared by the whole process, so tear-down has to
 * undo what set-up installed.
 */
#include "browsers/cui/catalogframe.h"
#include "browsers/cui/fontcatalog.h"
#include "browsers/cui/shellservices.h"
#include "browsers/tests/browsers_world.h"
#include "browsers/tests/catalogshell.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/tests/reg_temp_roots.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "effects/eff/registration.h"
#include "interchange/flt/filterbroker.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/nativeserver.h"
#include "platform/fonts/catalog.h"
#include "platform/fonts/logicalfont.h"
#include "repository/rep/layout.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"
#include "platform/ui/messagebox.h"
#include "testdata/content/content.h"
#include "testdata/editorsworld.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using browserstest::kCatalogLayout;
using browserstest::NoLineRepository;

TEST(CatalogFontNames, KeepsTrueTypeFamiliesOnceInByteOrder) {
    // Each entry tries one rule: "Zed" comes twice and is listed once, "Bitmap" is not TrueType,
    // "Apple Only" has just the Mac character set and "No Sets" has none, so those three drop out.
    // "Mixed" stays because one set besides the Mac one is enough.
    const std::vector<fnt_FontFamily> families = {
        {"Zed", true, false, {0, 1, 204}, {}},
        {"Apple Only", true, false, {fnt_kMacCharset}, {}},
        {"Bitmap", false, false, {0}, {}},
        {"Mixed", true, false, {0, fnt_kMacCharset}, {}},
        {"alpha", true, false, {0}, {}},
        {"Zed", true, false, {238}, {}},
        {"Beta", true, true, {2}, {}},
        {"No Sets", true, false, {}, {}},
    };
    // Byte order sorts capitals before small letters ('Z' is 0x5A, 'a' is 0x61), so "alpha" comes
    // last; an order that ignores case would put it first.
    const std::vector<typ_String> expected = {"Beta", "Mixed", "Zed", "alpha"};
    EXPECT_EQ(cui_CatalogFontNames(families), expected);
}

// Counting from 100 keeps every number at three digits for up to 900 names, so byte order and
// numeric order agree. Names(51) runs from "Font 100" to "Font 150".
std::vector<typ_String> Names(int count) {
    std::vector<typ_String> names;
    for (int n = 0; n < count; ++n)
        names.push_back("Font " + std::to_string(100 + n));
    return names;
}

TEST(FontCatalogPages, CountsPagesByDetail) {
    // A page takes 12 fonts with detail and 50 without, rounded up: 51 fonts give 5 pages or 2.
    // The counts 12 and 50 fill a page exactly, and 0 fonts give no page at all.
    struct Case {
        int fonts;
        bool detail;
        int pages;
    } const cases[] = {
        {51, false, 2}, {51, true, 5}, {50, false, 1}, {12, true, 1},
        {13, true, 2},  {0, true, 0},  {0, false, 0},  {1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fonts) + (c.detail ? " with detail" : " without"));
        cui_FontCatalogPages pages(Names(c.fonts));
        pages.SetDetail(c.detail);
        EXPECT_EQ(pages.CountPages(), c.pages);
    }
}

// One page of the catalogue built on the starter content's catalog layout, as the dialog does.
class FontCatalogPage : public RegTempRoots {
protected:
    // The data folder is created and set before the starter content is installed, and the
    // repository is registered after that, so the layout can be looked up at the end. A failed
    // ASSERT in here skips the test body, but TearDown still runs.
    void SetUp() override {
        RegTempRoots::SetUp();
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        flt_RegisterInterchange();
        pub_RegisterTextEngine();
        eff_RegisterEffects();
        vcw_RegisterView();
        fs::create_directories(m_data);
        rep_SetUserDataFolder(m_data.string());
        testdata::InstallStarterContent(QN_CONTENT_DIR, kProductKey);
        rep_RegisterRepository();
        m_document = rep_LoadLayoutDocument(typ_GUID(kCatalogLayout),
                                            (m_folder / "catalog.qnp").string(), m_filter, 1);
        ASSERT_NE(m_document, nullptr);
        // The canvas's first child carries the page size, and that child's first child is the
        // layer on which the catalogue places its sites.
        const auto face = doc_GetFirstChild(m_document->GetFirstCanvas());
        m_layer = doc_GetFirstChild(face);
        ASSERT_NE(m_layer.GetBroker(), nullptr);
        std::int32_t width = 0;
        std::int32_t height = 0;
        prs_GetLongByProxy(face, pk_width, width);
        prs_GetLongByProxy(face, pk_height, height);
        // Sizes are stored in document units, while BuildOnePage takes inches. The divisor is
        // checked first, because zero would make both page sizes useless.
        std::int16_t units = 0;
        prs_GetShortByProxy(m_document->GetSettingsObject(), pk_documentunits, units);
        ASSERT_GT(units, 0);
        m_units = units;
        m_width = static_cast<double>(width) / units;
        m_height = static_cast<double>(height) / units;
    }
    // The document is closed through its filter while the object still exists, and the repository
    // goes only afterwards. The pointer is null when SetUp stopped before the layout was loaded.
    void TearDown() override {
        if (m_document)
            m_filter.Close(m_document.get());
        m_document.reset();
        rep_UnregisterRepository();
        rep_SetUserDataFolder("");
        rep_Paths::ResetForTesting();
        aim_addin::Instance().Reset();
        RegTempRoots::TearDown();
    }

    // A flat copy of one site, so tests can compare values without going through proxies. Text,
    // font, points and wrap keep their defaults for content that is not text, such as the rule.
    struct Placed {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        typ_GUID type;
        typ_String text, font;
        std::int32_t points = 0;
        bool wrap = false;
    };
    // Sites come back in child order and the builder appends, so a count taken before building is
    // the index of the first site it added.
    std::vector<Placed> Sites() const {
        std::vector<Placed> placed;
        for (const auto& site : prs_GetChildHandles(m_layer)) {
            Placed p;
            prs_GetLongByProxy(site, pk_xpos, p.x);
            prs_GetLongByProxy(site, pk_ypos, p.y);
            prs_GetLongByProxy(site, pk_width, p.width);
            prs_GetLongByProxy(site, pk_height, p.height);
            prs_ObjectProxy content;
            p.type = doc_GetSiteContent(site, content);
            if (p.type == guid_TextType) {
                xtp_GetStringProperty(content, pk_text, p.text);
                xtp_GetStringProperty(content, pk_fontname, p.font);
                prs_GetLongByProxy(content, pk_pointsize, p.points);
                prs_GetBoolByProxy(content, pk_wordwrap, p.wrap);
            }
            placed.push_back(p);
        }
        return placed;
    }
    // The cast cuts off the fraction, so 2.9 units become 2. The exact comparisons in the tests
    // depend on the builder rounding the same way.
    std::int32_t Units(double inches) const { return static_cast<std::int32_t>(inches * m_units); }

    const fs::path m_data = m_folder / "data";
    // Declared before the document and therefore destroyed after it; TearDown also needs the
    // filter to close what it opened.
    flt_QN6Filter m_filter;
    std::unique_ptr<doc_DocDocument> m_document;
    prs_ObjectProxy m_layer;
    std::int32_t m_units = 0;
    double m_width = 0;
    double m_height = 0;
};

TEST_F(FontCatalogPage, HeaderFooterAndEntriesWithDetail) {
    // The layout brings sites of its own, so every index below starts from this count.
    const auto before = Sites().size();
    // SetDetail is not called: detail is on from the start. Of 13 names 12 fit, and the one left
    // over is why BuildOnePage returns true.
    cui_FontCatalogPages pages(Names(13));
    cui_CatalogPage target(*m_document, m_layer, m_units);
    // Starts as true so that the check below proves that BuildOnePage writes the flag on success
    // too.
    bool failed = true;
    EXPECT_TRUE(pages.BuildOnePage(target, 1, m_width, m_height, failed));
    EXPECT_FALSE(failed);
    const auto sites = Sites();
    // Title, rule, footer and two texts for each of 12 fonts.
    ASSERT_EQ(sites.size(), before + 3 + 24);
    const Placed& title = sites[before];
    EXPECT_EQ(title.text, "Fonts Catalog");
    EXPECT_EQ(title.font, "Arial");
    EXPECT_EQ(title.points, 28);
    EXPECT_EQ(title.height, Units(0.33));
    const Placed& rule = sites[before + 1];
    EXPECT_EQ(rule.type, guid_GraphicType);
    EXPECT_EQ(rule.y, Units(0.33));
    EXPECT_EQ(rule.width, Units(m_width));
    const Placed& footer = sites[before + 2];
    EXPECT_EQ(footer.text, "Page 1");
    EXPECT_EQ(footer.points, 10);
    EXPECT_EQ(footer.y, Units(m_height - 0.25));
    // Title and rule take the top 0.5 inch and the footer the last 0.25; 12 rows share the rest.
    // Each row keeps a gap of 0.1, then gives a quarter to the label and the remainder to the
    // sample. A page 10.35 inches high would have rows of 0.8, a label 0.175 high and the first
    // sample at 0.675.
    const double row = (m_height - 0.75) / 12;
    const Placed& label = sites[before + 3];
    const Placed& sample = sites[before + 4];
    EXPECT_EQ(label.text, "Font 100");
    EXPECT_EQ(label.font, "Arial");
    EXPECT_EQ(label.points, 10);
    EXPECT_FALSE(label.wrap);
    EXPECT_EQ(label.y, Units(0.5));
    EXPECT_EQ(label.height, Units((row - 0.1) * 0.25));
    EXPECT_EQ(sample.font, "Font 100");
    EXPECT_EQ(sample.points, 16);
    EXPECT_TRUE(sample.wrap);
    EXPECT_EQ(sample.text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ (`').,\";:?!@#$&\n"
                           "abcdefghijklmnopqrstuvwxyz abgPAYQ123");
    EXPECT_EQ(sample.y, Units(0.5 + 0.25 * (row - 0.1)));
    // The twelfth name; "Font 112" is left for the second page.
    EXPECT_EQ(sites.back().font, "Font 111");
}

TEST_F(FontCatalogPage, TwoColumnsWithoutDetailStayOnThePage) {
    const auto before = Sites().size();
    cui_FontCatalogPages pages(Names(51));
    pages.SetDetail(false);
    cui_CatalogPage target(*m_document, m_layer, m_units);
    bool failed = true;
    EXPECT_TRUE(pages.BuildOnePage(target, 1, m_width, m_height, failed));
    const auto sites = Sites();
    // Without detail a font gets a single text, so 50 of the 51 fonts add 50 sites after title,
    // rule and footer.
    ASSERT_EQ(sites.size(), before + 3 + 50);
    const Placed& first = sites[before + 3];
    EXPECT_EQ(first.text, "Font 100");
    EXPECT_EQ(first.points, 18);
    // The columns fill downwards, 25 fonts each, so the 26th font opens the second column at the
    // same height as the first font.
    const Placed& second = sites[before + 3 + 25];
    EXPECT_EQ(second.text, "Font 125");
    EXPECT_EQ(second.x, Units(m_width / 2 + 0.1));
    EXPECT_EQ(second.y, Units(0.5));
    for (std::size_t n = before + 3; n < sites.size(); ++n)
        EXPECT_LE(sites[n].x + sites[n].width, Units(m_width)) << sites[n].text;

    // The last page holds the one font left, and nothing remains after it.
    const auto again = Sites().size();
    EXPECT_FALSE(pages.BuildOnePage(target, 2, m_width, m_height, failed));
    EXPECT_FALSE(failed);
    const auto last = Sites();
    ASSERT_EQ(last.size(), again + 4);
    EXPECT_EQ(last[again + 2].text, "Page 2");
    EXPECT_EQ(last.back().text, "Font 150");
}

TEST_F(FontCatalogPage, NoLineGraphicFailsThePage) {
    // Takes effect after SetUp has loaded the layout, so only the lookup of the line graphic is
    // affected.
    const NoLineRepository noLine;
    const auto before = Sites().size();
    cui_FontCatalogPages pages(Names(3));
    cui_CatalogPage target(*m_document, m_layer, m_units);
    // Starts as false, the opposite of the expected outcome. The return value is ignored, since
    // only the flag tells a failure from a last page.
    bool failed = false;
    pages.BuildOnePage(target, 1, m_width, m_height, failed);
    EXPECT_TRUE(failed);
    // Only the title went on the page.
    EXPECT_EQ(Sites().size(), before + 1);
}

using browserstest::CatalogShell;

class FontCatalogDialog : public FontCatalogPage {
protected:
    // The shell gets its folder before it is installed. Install and the hook setter both return
    // what was there before, which is kept for TearDown.
    void SetUp() override {
        FontCatalogPage::SetUp();
        m_shell.folder = m_folder;
        m_previousShell = cui_ShellServices::Install(&m_shell);
        m_previousHook = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            messages.push_back(request.text);
            return 1;
        });
    }
    // The hook captures this fixture and the shell is one of its members, so both must be taken
    // out before the fixture is destroyed.
    void TearDown() override {
        ui_SetMessageBoxHook(m_previousHook);
        cui_ShellServices::Install(m_previousShell);
        FontCatalogPage::TearDown();
    }
    static bool Enabled(cui_CatalogDlg& dialog, std::uint32_t id) {
        return dialog.GetControl(id)->IsEnabled();
    }
    // Puts the four buttons and the page label into one string, '+' for enabled, in the order
    // first, back, forward, last. On the last of five pages it reads "++-- Page 5".
    static std::string Navigation(cui_CatalogDlg& dialog) {
        std::string states;
        for (const std::uint32_t id : {cui_CatalogDlg::kFirst, cui_CatalogDlg::kBack,
                                       cui_CatalogDlg::kForward, cui_CatalogDlg::kLast})
            states += Enabled(dialog, id) ? '+' : '-';
        return states + " " +
               static_cast<wxStaticText*>(dialog.GetControl(cui_CatalogDlg::kPageLabel))
                   ->GetLabel()
                   .utf8_string();
    }
    // Counts the pages in a document: canvases are those children of the settings object that have
    // the document type. Handles that do not resolve are passed over.
    static int Canvases(doc_DocDocument& document) {
        int count = 0;
        for (const auto& child : prs_GetChildHandles(document.GetSettingsObject()))
            if (const auto object = prs_Resolve(child))
                count += object->GetTypeID() == guid_DocumentType ? 1 : 0;
        return count;
    }

    CatalogShell m_shell;
    cui_ShellServices* m_previousShell = nullptr;
    ui_MessageBoxHook m_previousHook;
    std::vector<std::string> messages;
};

TEST_F(FontCatalogDialog, NavigatesPagesAndDetail) {
    auto* dialog = new CFontCatalogDlg(nullptr, Names(51));
    ASSERT_TRUE(dialog->Build());
    auto* combo = dynamic_cast<wxChoice*>(dialog->GetControl(CFontCatalogDlg::kDetail));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2U);
    EXPECT_EQ(combo->GetString(0).utf8_string(), "Less Detail");
    EXPECT_EQ(combo->GetString(1).utf8_string(), "More Detail");
    // More detail is selected at the start, which is why 51 fonts make 5 pages below.
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(m_shell.kinds.front(), 2);
    EXPECT_EQ(dialog->GetPageCount(), 5);
    EXPECT_EQ(Navigation(*dialog), "--++ Page 1");
    ASSERT_NE(dialog->GetDocument(), nullptr);
    // The preview document holds just the current page, although the catalogue has five.
    EXPECT_EQ(Canvases(*dialog->GetDocument()), 1);

    dialog->GoToPage(3);
    EXPECT_EQ(Navigation(*dialog), "++++ Page 3");
    dialog->GoToPage(5);
    EXPECT_EQ(Navigation(*dialog), "++-- Page 5");
    // A page past the end is ignored and the dialog stays where it was.
    dialog->GoToPage(6);
    EXPECT_EQ(dialog->GetCurrentPage(), 5);

    // Changing the detail recounts the pages, returns to the first one and moves the combo's
    // selection along.
    dialog->SetDetail(false);
    EXPECT_EQ(dialog->GetPageCount(), 2);
    EXPECT_EQ(Navigation(*dialog), "--++ Page 1");
    EXPECT_EQ(combo->GetSelection(), 0);

    EXPECT_EQ(dialog->Print(), wxID_OK);
    // Print has put both pages into one document. Taking it passes ownership to the test, which
    // must close it.
    auto document = dialog->TakeDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Canvases(*document), 2);
    EXPECT_TRUE(messages.empty());
    m_filter.Close(document.get());
    // wxWidgets defers deleting a top-level window after Destroy, so pending events are run before
    // the fixture is torn down.
    dialog->Destroy();
    testdata::Pump();
}

// A picture for a person to look at: the first page with detail, previewed.
TEST_F(FontCatalogDialog, Screenshot) {
    auto* dialog = new CFontCatalogDlg(nullptr, Names(51));
    ASSERT_TRUE(dialog->Build());
    testdata::ShowOnScreen(*dialog);
    // Only the writing of the file is checked, not what the picture shows.
    EXPECT_TRUE(testdata::WriteScreenshot(
        *dialog, fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "font_catalog_dialog.png"));
    dialog->Destroy();
    testdata::Pump();
}

// The handed-over document, saved and printed to a file, is a PDF of one sheet per page.
TEST_F(FontCatalogDialog, PrintedDocumentIsAPdfOfEveryPage) {
    auto* dialog = new CFontCatalogDlg(nullptr, Names(51));
    ASSERT_TRUE(dialog->Build());
    // Less detail brings the 51 fonts down to two pages, the number of sheets expected at the end.
    dialog->SetDetail(false);
    ASSERT_EQ(dialog->Print(), wxID_OK);
    auto document = dialog->TakeDocument();
    // The dialog can go first: the document that was taken no longer depends on it.
    dialog->Destroy();
    testdata::Pump();
    ASSERT_NE(document, nullptr);
    const fs::path project = m_folder / "fonts.qn";
    const fs::path pdf = m_folder / "fonts.pdf";
    // The document lives in the temporary project it was opened in; saving commits it there.
    ASSERT_TRUE(m_filter.Save(project.string(), *document));
    m_filter.Close(document.get());
    // The shell numbers its temporary projects, and here the latest one is the printed document.
    // It is copied after closing, so the copy has the committed state.
    fs::copy_file(m_shell.Temporary(m_shell.made), project);
    std::string log;
    EXPECT_EQ(browserstest::PrintedPages(
                  project, pdf, fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "font_catalog_p1", log),
              2)
        << log;
}

TEST_F(FontCatalogDialog, OnePageDisablesEveryButton) {
    // Twelve fonts fill one detailed page exactly, so there is nowhere to go, yet printing still
    // works.
    auto* dialog = new CFontCatalogDlg(nullptr, Names(12));
    ASSERT_TRUE(dialog->Build());
    EXPECT_EQ(dialog->GetPageCount(), 1);
    EXPECT_EQ(Navigation(*dialog), "---- Page 1");
    EXPECT_EQ(dialog->Print(), wxID_OK);
    auto document = dialog->TakeDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Canvases(*document), 1);
    m_filter.Close(document.get());
    dialog->Destroy();
    testdata::Pump();
}

TEST_F(FontCatalogDialog, MissingLayoutTellsAndEnds) {
    // Must be set before Build, which opens the layout. Build still returns true; the failure
    // shows in the message, the result and the missing document.
    m_shell.layout = "00000000-0000-0000-0000-0000000000FF";
    auto* dialog = new CFontCatalogDlg(nullptr, Names(3));
    ASSERT_TRUE(dialog->Build());
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], "The project file used to print this catalog could not be opened.");
    EXPECT_EQ(dialog->GetResult(), static_cast<int>(cui_CatalogDlg::kCancel));
    EXPECT_EQ(dialog->GetDocument(), nullptr);
    dialog->Destroy();
    testdata::Pump();
}

TEST_F(FontCatalogDialog, MissingLineGraphicCancels) {
    const NoLineRepository noLine;
    auto* dialog = new CFontCatalogDlg(nullptr, Names(3));
    ASSERT_TRUE(dialog->Build());
    // Unlike a missing layout, a missing line graphic ends the dialog without telling the user.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->GetResult(), wxID_CANCEL);
    EXPECT_EQ(dialog->GetDocument(), nullptr);
    dialog->Destroy();
    testdata::Pump();
}

} // namespace
