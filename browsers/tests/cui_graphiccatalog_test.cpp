/*
 * Runs the graphic catalogue dialog over a generated art pack and checks its paging by category,
 * the pictures and captions it places, its printed document and the ways it ends early. The
 * fixture writes the pack, registers the repository and replaces the shell and the message box; a
 * test then opens the dialog, selects categories and reads the sites back from the dialog's
 * document. Substitute repositories and prompts make lookups fail on demand. A failure appears in
 * the dialog's result and its null document, not in what Build returns. Dialogs must be destroyed
 * while the shared shell, hook and repository they use are still installed.
 */
#include "browsers/cui/graphiccatalog.h"

#include "browsers/cui/shellservices.h"
#include "browsers/tests/browsers_world.h"
#include "browsers/tests/catalogshell.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/nativeserver.h"
#include "effects/eff/registration.h"
#include "interchange/flt/filterbroker.h"
#include "platform/imaging/codec.h"
#include "platform/ui/messagebox.h"
#include "repository/rep/layout.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "testdata/content/content.h"
#include "testdata/editorsworld.h"
#include "testdata/photo.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace browserstest;

// A page holds 42 graphics, six across and seven down. 43 is the smallest count that needs a
// second page, and kExact fills one page with nothing left over.
constexpr int kAnimals = 43;
constexpr int kBuildings = 10;
constexpr int kExact = 42;

// A media prompt that answers as it is told and counts the questions.
class ScriptedPrompt : public rep_IResolvePath {
public:
    // Static because the dialog and the repository own the prompt objects; a test can set the
    // answer and read the count without holding one. The values outlive a test, so each test sets
    // those it relies on.
    static inline bool answer = false;
    static inline int asked = 0;
    bool ResolveMedia(const typ_GUID&, const typ_String&, const typ_String&, typ_String&) override {
        ++asked;
        return answer;
    }
    // Shares the counter with ResolveMedia, so a test sees the total of both kinds of question.
    bool ResolveMediaOrDisable(const typ_GUID&, const typ_String&, const typ_String&,
                               typ_String&) override {
        ++asked;
        return answer;
    }
};

// The installed repository, keeping the media prompt it is given and asking it, once armed,
// whenever a graphic is looked up, as it does when a graphic's volume is not there.
class MissingMediaRepository : public CountingRepository {
public:
    // Wraps the repository that is current at this moment, so one must already be registered.
    MissingMediaRepository() : CountingRepository(*rep_Repository::Get()) {}
    std::unique_ptr<rep_IResolvePath>
    SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler) override {
        // After the swap the parameter holds the earlier prompt, or null if there was none.
        // Returning it gives ownership to the caller, who can put it back later.
        std::swap(handler, m_prompt);
        return handler;
    }
    prs_ObjectProxy GetObjectRef(const typ_GUID& type, const typ_GUID& id) override {
        typ_String location;
        // The prompt is asked only about graphics and only while armed. A refusal makes the lookup
        // return an empty proxy; consent, or having no prompt, goes on to the normal lookup.
        if (armed && type == guid_GraphicType && m_prompt &&
            !m_prompt->ResolveMedia(id, "Disc art", "clip.wmf", location))
            return {};
        return CountingRepository::GetObjectRef(type, id);
    }
    // Off at first, so a test can build a preview undisturbed and make the media go missing only
    // for printing.
    bool armed = false;

private:
    std::unique_ptr<rep_IResolvePath> m_prompt;
};

// Id('1', 7) gives "B1000007-0000-0000-0000-000000000000". The category digit and the number both
// sit in the first eight characters, so the stream names stay distinct. The 36 characters and the
// terminator fit the buffer.
std::string Id(char category, int n) {
    char text[40];
    // The project file names an object's stream after the front of its GUID.
    std::snprintf(text, sizeof text, "B%c%06d-0000-0000-0000-000000000000", category, n);
    return text;
}

// The starter content (catalog layout, line graphic) and one pack with four categories: 43
// animals, 10 buildings, exactly 42 trees and one graphic whose thumbnail is not a picture.
class GraphicCatalog : public BrowsersWorld {
protected:
    // The pack and the starter content are written before the repository is registered, and the
    // shell and the hook come last, once there is something for a dialog to open.
    void SetUp() override {
        BrowsersWorld::SetUp();
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        flt_RegisterInterchange();
        pub_RegisterTextEngine();
        eff_RegisterEffects();
        vcw_RegisterView();
        fs::create_directories(m_data);
        rep_SetUserDataFolder(m_data.string());
        // One small picture serves every readable item. Its width of 24 is checked again on the
        // finished page.
        const auto png =
            imk_Encode(testdata::MakePhotograph(24, 16), imk_EncodeOptions{imk_Format::Png});
        PackContents contents;
        const struct {
            char letter;
            const char* id;
            const char* name;
            int count;
        } groups[] = {{'1', "C9000000-0000-0000-0000-000000000001", "Zoo Animals", kAnimals},
                      {'2', "C9000000-0000-0000-0000-000000000002", "Zoo Buildings", kBuildings},
                      {'3', "C9000000-0000-0000-0000-000000000003", "Forty Two Trees", kExact},
                      {'4', "C9000000-0000-0000-0000-000000000004", "Broken Thumbs", 1}};
        for (const auto& group : groups) {
            contents.categories.push_back({group.id, group.name, {}});
            // Ids count from 0 but names from 1, so the last animal has number 42 in its id and
            // the name "Zoo Animals 43". Two digits keep the order by name the same as the order
            // by number.
            for (int n = 0; n < group.count; ++n) {
                testdata::CatalogueItem item;
                item.id = Id(group.letter, n);
                char number[16];
                std::snprintf(number, sizeof number, " %02d", n + 1);
                item.name = group.name + std::string(number);
                item.file = "clip.wmf";
                item.categories = {group.id};
                // The fourth group gets 20 equal bytes that do not decode as an image, for the
                // test of an unreadable thumbnail.
                item.thumbnail = group.letter == '4' ? testdata::Bytes(20, 0xA5) : png;
                contents.items.push_back(item);
            }
        }
        PackDescription pack;
        pack.id = kPackOne;
        pack.name = "art";
        WritePack(pack, contents);
        testdata::InstallStarterContent(QN_CONTENT_DIR, kProductKey);
        rep_Paths::ResetForTesting();
        rep_RegisterRepository();

        m_shell.folder = m_folder;
        m_previousShell = cui_ShellServices::Install(&m_shell);
        // Collects the texts in order and answers at once, so no box waits for a user.
        m_previousHook = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            messages.push_back(request.text);
            return 1;
        });
    }
    // The dialog goes first, and pumping lets its deferred deletion finish while the shell, the
    // hook and the repository are still there. The pointer is null if the test has already
    // destroyed its dialog.
    void TearDown() override {
        if (m_dialog)
            m_dialog->Destroy();
        testdata::Pump();
        ui_SetMessageBoxHook(m_previousHook);
        cui_ShellServices::Install(m_previousShell);
        rep_SetUserDataFolder("");
        BrowsersWorld::TearDown();
    }

    // The category is set before Build, which makes the first selection and the first preview. The
    // pointer is overwritten on each call, so a test that opens several dialogs must destroy the
    // previous one and clear m_dialog itself.
    CGraphicCatalogDlg& Open(const typ_String& initial = {}) {
        m_dialog = new CGraphicCatalogDlg(nullptr);
        m_dialog->SetInitialCategory(initial);
        EXPECT_TRUE(m_dialog->Build());
        return *m_dialog;
    }
    // Gives the enabled state of first, back, forward and last as '+' or '-', then the page label:
    // "--++ Page 1" at the start of several pages.
    std::string Navigation() const {
        std::string states;
        for (const std::uint32_t id : {cui_CatalogDlg::kFirst, cui_CatalogDlg::kBack,
                                       cui_CatalogDlg::kForward, cui_CatalogDlg::kLast})
            states += m_dialog->GetControl(id)->IsEnabled() ? '+' : '-';
        return states + " " +
               static_cast<wxStaticText*>(m_dialog->GetControl(cui_CatalogDlg::kPageLabel))
                   ->GetLabel()
                   .utf8_string();
    }

    // One record for both pictures and captions. Sites fills it without looking at the content
    // type, so a test should read only the fields that suit the type.
    struct Placed {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        typ_GUID type;
        typ_String text, font, universe;
        std::int32_t points = 0, subtype = 0, originalWidth = 0;
        bool wrap = false;
    };
    // The sites of the first canvas's first layer of the document.
    static std::vector<Placed> Sites(doc_DocDocument& document) {
        std::vector<Placed> placed;
        const auto layer = doc_GetFirstChild(doc_GetFirstChild(document.GetFirstCanvas()));
        for (const auto& site : prs_GetChildHandles(layer)) {
            Placed p;
            prs_GetLongByProxy(site, pk_xpos, p.x);
            prs_GetLongByProxy(site, pk_ypos, p.y);
            prs_GetLongByProxy(site, pk_width, p.width);
            prs_GetLongByProxy(site, pk_height, p.height);
            xtp_GetStringProperty(site, pk_universe, p.universe);
            prs_ObjectProxy content;
            p.type = doc_GetSiteContent(site, content);
            xtp_GetStringProperty(content, pk_text, p.text);
            xtp_GetStringProperty(content, pk_fontname, p.font);
            prs_GetLongByProxy(content, pk_pointsize, p.points);
            prs_GetBoolByProxy(content, pk_wordwrap, p.wrap);
            prs_GetLongByProxy(content, pk_subtype, p.subtype);
            prs_GetLongByProxy(content, pk_originalwidth, p.originalWidth);
            placed.push_back(p);
        }
        return placed;
    }
    // Each page of a document is a canvas, found as a child of the settings object with the
    // document type. This tells a preview of one page from a printed document of several.
    static int Canvases(doc_DocDocument& document) {
        int count = 0;
        for (const auto& child : prs_GetChildHandles(document.GetSettingsObject()))
            if (const auto object = prs_Resolve(child))
                count += object->GetTypeID() == guid_DocumentType ? 1 : 0;
        return count;
    }
    // Asks the given document for its units per inch and cuts off the fraction, so comparisons
    // with positions that were rounded separately allow a unit of difference.
    static std::int32_t Units(doc_DocDocument& document, double inches) {
        std::int16_t units = 0;
        prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, units);
        return static_cast<std::int32_t>(inches * units);
    }
    // The layout's own sites, before the catalogue adds any.
    std::size_t LayoutSites() {
        // Loads a second copy into its own file with its own filter, so counting does not disturb
        // the dialog's document. A failed load is reported and counts as zero, which lets the test
        // go on to its own checks.
        flt_QN6Filter filter;
        auto layout = rep_LoadLayoutDocument(typ_GUID(kCatalogLayout),
                                             (m_folder / "layout.qnp").string(), filter, 1);
        EXPECT_NE(layout, nullptr);
        const auto count = layout ? Sites(*layout).size() : 0;
        if (layout)
            filter.Close(layout.get());
        return count;
    }

    const fs::path m_data = m_folder / "data";
    flt_QN6Filter m_filter;
    CatalogShell m_shell;
    cui_ShellServices* m_previousShell = nullptr;
    ui_MessageBoxHook m_previousHook;
    std::vector<std::string> messages;
    CGraphicCatalogDlg* m_dialog = nullptr;
};

TEST_F(GraphicCatalog, CountsPagesOverTheSelectedCategories) {
    struct Case {
        std::vector<typ_String> categories;
        int pages;
    } const cases[] = {
        {{"Zoo Animals", "Zoo Buildings"}, 3},
        {{"Forty Two Trees"}, 1},
        {{"Zoo Buildings"}, 1},
        {{"Forty Two Trees", "Zoo Animals"}, 3},
        {{}, 0},
    };
    auto& dialog = Open();
    // The shell is asked with kind 1 here; the font catalogue asks with 2.
    EXPECT_EQ(m_shell.kinds.front(), 1);
    // One dialog serves all cases, so each selection must replace the one before and return to
    // page 1, even when there are no pages.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.categories.empty() ? std::string("none") : c.categories.front());
        dialog.SelectCategories(c.categories);
        EXPECT_EQ(dialog.GetSelectedCategories().size(), c.categories.size());
        EXPECT_EQ(dialog.GetPageCount(), c.pages);
        EXPECT_EQ(dialog.GetCurrentPage(), 1);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(GraphicCatalog, EachCategoryStartsAPageUnderItsTitle) {
    auto& dialog = Open();
    // Sites the layout has by itself; what the catalogue adds starts at this index.
    const auto own = LayoutSites();
    dialog.SelectCategories({"Zoo Animals", "Zoo Buildings"});
    ASSERT_EQ(dialog.GetPageCount(), 3);
    EXPECT_EQ(Navigation(), "--++ Page 1");
    auto& document = *dialog.GetDocument();
    const auto page1 = Sites(document);
    // Title, rule and footer, then a picture and its caption for each of 42 graphics.
    ASSERT_EQ(page1.size(), own + 3 + 2 * 42);
    const Placed& title = page1[own];
    EXPECT_EQ(title.text, "Zoo Animals");
    EXPECT_EQ(title.points, 28);
    EXPECT_TRUE(title.wrap);
    // The title ends at 0.45 inch, where the rule begins; the rule is 0.05 high, so the first row
    // of pictures starts at 0.5.
    EXPECT_EQ(title.height, Units(document, 0.45));
    const Placed& rule = page1[own + 1];
    EXPECT_EQ(rule.type, guid_GraphicType);
    EXPECT_EQ(rule.y, Units(document, 0.45));
    EXPECT_NEAR(rule.height, Units(document, 0.05), 1);
    EXPECT_EQ(page1[own + 2].text, "Page 1");

    // The seventh sample starts the second row.
    const Placed& first = page1[own + 3];
    const Placed& caption = page1[own + 4];
    // Each sample is a picture followed by its caption, so the seventh picture lies twelve sites
    // after the first.
    const Placed& seventh = page1[own + 3 + 2 * 6];
    EXPECT_EQ(first.type, guid_GraphicType);
    EXPECT_EQ(first.subtype, 4);
    // The pixel width of the thumbnail made in SetUp, which shows that the thumbnail is the
    // picture on the page.
    EXPECT_EQ(first.originalWidth, 24);
    // Both sides are turned into GUIDs, so a different spelling of the same id does not matter.
    EXPECT_EQ(typ_GUID(first.universe), typ_GUID(kPackOne));
    EXPECT_EQ(first.y, Units(document, 0.5));
    EXPECT_EQ(caption.text, "Zoo Animals 01");
    EXPECT_EQ(caption.font, "Arial");
    EXPECT_EQ(caption.points, 10);
    EXPECT_FALSE(caption.wrap);
    EXPECT_NEAR(caption.y, first.y + first.height, 1);
    // A caption is a ninth as high as its picture: 90 units of picture go with 10 of caption.
    // Losing a fraction of a unit in the caption counts ninefold here, hence the tolerance of 9.
    EXPECT_NEAR(caption.height * 9, first.height, 9);
    EXPECT_EQ(seventh.x, 0);
    EXPECT_GT(seventh.y, caption.y);
    EXPECT_EQ(page1.back().text, "Zoo Animals 42");

    dialog.GoToPage(2);
    EXPECT_EQ(Navigation(), "++++ Page 2");
    // The document is fetched again after each change of page instead of using the earlier
    // reference.
    const auto page2 = Sites(*dialog.GetDocument());
    ASSERT_EQ(page2.size(), own + 3 + 2);
    // The title is repeated on the page that carries on a category, here for the 43rd animal
    // alone.
    EXPECT_EQ(page2[own].text, "Zoo Animals");
    EXPECT_EQ(page2.back().text, "Zoo Animals 43");

    dialog.GoToPage(3);
    EXPECT_EQ(Navigation(), "++-- Page 3");
    const auto page3 = Sites(*dialog.GetDocument());
    // The buildings start a new page although the one before has room for 41 more graphics.
    ASSERT_EQ(page3.size(), own + 3 + 2 * kBuildings);
    EXPECT_EQ(page3[own].text, "Zoo Buildings");
    EXPECT_EQ(page3.back().text, "Zoo Buildings 10");
    EXPECT_TRUE(messages.empty());
}

TEST_F(GraphicCatalog, InitialCategoryMatchesByPrefix) {
    struct Case {
        const char* initial;
        const char* selected;
    } const cases[] = {
        {"zoo b", "Zoo Buildings"},
        {"Forty", "Forty Two Trees"},
        {"", nullptr},
        {"Nowhere", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        auto& dialog = Open(c.initial);
        const auto selected = dialog.GetSelectedCategories();
        ASSERT_EQ(selected.size(), 1U);
        auto* list = static_cast<wxListBox*>(dialog.GetControl(CGraphicCatalogDlg::kCategories));
        // Without a match the first item of the sorted list.
        const std::string expected = c.selected ? c.selected : list->GetString(0).utf8_string();
        EXPECT_EQ(selected.front(), expected);
        dialog.Destroy();
        // Cleared so that TearDown does not destroy the same dialog a second time.
        m_dialog = nullptr;
        testdata::Pump();
    }
}

TEST_F(GraphicCatalog, NoCategoryPrintsTheLayoutAsLoaded) {
    auto& dialog = Open("Zoo A");
    const auto own = LayoutSites();
    // With nothing selected there are zero pages, but the label still reads "Page 1" and all four
    // buttons are off.
    dialog.Clear();
    EXPECT_TRUE(dialog.GetSelectedCategories().empty());
    EXPECT_EQ(dialog.GetPageCount(), 0);
    EXPECT_EQ(Navigation(), "---- Page 1");
    // The preview shows the header and the footer only.
    const auto preview = Sites(*dialog.GetDocument());
    // The three added sites are a title with empty text, the rule and the footer.
    ASSERT_EQ(preview.size(), own + 3);
    EXPECT_EQ(preview[own].text, "");

    // Printing with no pages still succeeds. The result is one canvas with just the layout's own
    // sites, without the header and footer that the preview had.
    EXPECT_EQ(dialog.Print(), wxID_OK);
    auto document = dialog.TakeDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Canvases(*document), 1);
    EXPECT_EQ(Sites(*document).size(), own);
    m_filter.Close(document.get());
}

TEST_F(GraphicCatalog, FailuresEndTheDialog) {
    struct Case {
        const char* name;
        const char* category;
        bool noLine;
        const char* layout;
        int result;
        std::vector<std::string> messages;
    } const cases[] = {
        {"no line graphic", "Zoo Buildings", true, kCatalogLayout, wxID_CANCEL, {}},
        {"unreadable thumbnail", "Broken Thumbs", false, kCatalogLayout, wxID_CANCEL, {}},
        {"no layout",
         "Zoo Buildings",
         false,
         "00000000-0000-0000-0000-0000000000FF",
         static_cast<int>(cui_CatalogDlg::kCancel),
         {"The project file used to print this catalog could not be opened."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The shell lives through all cases, so the layout is set every time, as is the list of
        // messages above.
        m_shell.layout = c.layout;
        // Lives for one round of the loop: it is in place before the dialog opens and goes after
        // the dialog is destroyed, so the next case finds the normal repository again.
        std::unique_ptr<NoLineRepository> noLine;
        if (c.noLine)
            noLine = std::make_unique<NoLineRepository>();
        auto& dialog = Open(c.category);
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(dialog.GetDocument(), nullptr);
        EXPECT_EQ(messages, c.messages);
        dialog.Destroy();
        m_dialog = nullptr;
        testdata::Pump();
    }
}

TEST_F(GraphicCatalog, IsTheMediaPromptWhileItLives) {
    auto& repository = *rep_Repository::Get();
    // Installed before the dialog opens, so the end of the test can tell whether the dialog puts
    // back the prompt it found.
    repository.SetResolvePathHandler(std::make_unique<ScriptedPrompt>());
    m_shell.prompt = [] { return std::unique_ptr<rep_IResolvePath>(new ScriptedPrompt); };
    // Reset before opening, so the total of 2 checked further down also proves that building the
    // preview asked nothing.
    ScriptedPrompt::asked = 0;
    auto& dialog = Open("Zoo");
    ASSERT_NE(dialog.GetDocument(), nullptr);
    // The repository's prompt now asks the dialog, which asks the shell's prompt first.
    auto installed = repository.SetResolvePathHandler(nullptr);
    ASSERT_NE(installed, nullptr);
    // Not a ScriptedPrompt, so it is neither the prompt installed above nor the shell's own: the
    // dialog has put one of its own in place.
    EXPECT_EQ(dynamic_cast<ScriptedPrompt*>(installed.get()), nullptr);
    typ_String location;
    // If the shell's prompt finds the media, the dialog carries on: no message, and its document
    // stays.
    ScriptedPrompt::answer = true;
    EXPECT_TRUE(installed->ResolveMedia(typ_GUID(kPackOne), "Disc", "clip.wmf", location));
    testdata::Pump();
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(dialog.GetDocument(), nullptr);

    ScriptedPrompt::answer = false;
    EXPECT_FALSE(
        installed->ResolveMediaOrDisable(typ_GUID(kPackOne), "Disc", "clip.wmf", location));
    EXPECT_EQ(ScriptedPrompt::asked, 2);
    // Taking the prompt out was only a way to reach it. It goes back before events run, because
    // the dialog ends during the pump and then restores the earlier prompt.
    repository.SetResolvePathHandler(std::move(installed));
    testdata::Pump();
    // The message is expected only after pumping, as the dialog does not end inside the prompt's
    // call but when events are handled.
    EXPECT_EQ(messages, std::vector<std::string>{"The catalog could not be printed."});
    EXPECT_EQ(dialog.GetResult(), static_cast<int>(cui_CatalogDlg::kCancel));
    EXPECT_EQ(dialog.GetDocument(), nullptr);
    // The prompt installed before is back.
    auto restored = repository.SetResolvePathHandler(nullptr);
    EXPECT_NE(dynamic_cast<ScriptedPrompt*>(restored.get()), nullptr);
}

TEST_F(GraphicCatalog, MissingMediaStopsThePageAndEndsWithTheMessage) {
    m_shell.prompt = [] { return std::unique_ptr<rep_IResolvePath>(new ScriptedPrompt); };
    ScriptedPrompt::answer = false;
    // The media goes missing once while the first preview is built and once while printing, after
    // a preview that worked.
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "previewing");
        messages.clear();
        // Declared before the dialog is opened and destroyed at the end of the round, after the
        // dialog is gone.
        MissingMediaRepository repository;
        repository.armed = !printing;
        auto& dialog = Open("Zoo Buildings");
        if (printing) {
            ASSERT_NE(dialog.GetDocument(), nullptr);
            // Armed only now, so the preview is complete and the first lookup to fail is one made
            // by Print.
            repository.armed = true;
            EXPECT_EQ(dialog.Print(), wxID_CANCEL);
        }
        // The document is dropped at once in both rounds, whereas the message and the final result
        // follow when events are pumped.
        EXPECT_EQ(dialog.GetDocument(), nullptr);
        testdata::Pump();
        EXPECT_EQ(messages, std::vector<std::string>{"The catalog could not be printed."});
        EXPECT_EQ(dialog.GetResult(), static_cast<int>(cui_CatalogDlg::kCancel));
        dialog.Destroy();
        m_dialog = nullptr;
        testdata::Pump();
    }
}

TEST_F(GraphicCatalog, PrintedDocumentIsAPdfOfEveryPage) {
    auto& dialog = Open();
    // Two pages of animals and one of buildings, so three canvases here and three sheets in the
    // PDF.
    dialog.SelectCategories({"Zoo Animals", "Zoo Buildings"});
    ASSERT_EQ(dialog.Print(), wxID_OK);
    auto document = dialog.TakeDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Canvases(*document), 3);
    // Printing leaves the dialog on its first page.
    EXPECT_EQ(dialog.GetCurrentPage(), 1);
    const fs::path project = m_folder / "graphics.qn";
    const fs::path pdf = m_folder / "graphics.pdf";
    // The document lives in the project it was opened from; saving commits it there.
    ASSERT_TRUE(m_filter.Save(project.string(), *document));
    m_filter.Close(document.get());
    // Closed and released before its project file is copied, so the copy has the saved state.
    document.reset();
    // Here the printed document is the last but one of the shell's temporary projects, not the
    // latest as with the font catalogue.
    fs::copy_file(m_shell.Temporary(m_shell.made - 1), project);
    // Collects output from the printing step, shown only if the number of sheets is wrong.
    std::string log;
    EXPECT_EQ(PrintedPages(project, pdf,
                           fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "graphics_catalog_p1", log),
              3)
        << log;
}

// A picture for a person to look at: the first page of the animals, previewed.
TEST_F(GraphicCatalog, Screenshot) {
    auto& dialog = Open("Zoo Animals");
    // The dialog is put on screen before it is captured. TearDown destroys it, since Open keeps
    // the pointer.
    testdata::ShowOnScreen(dialog);
    EXPECT_TRUE(testdata::WriteScreenshot(dialog, fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) /
                                                      "graphics_catalog_dialog.png"));
}

} // namespace
