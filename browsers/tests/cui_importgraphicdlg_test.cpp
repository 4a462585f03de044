// The Import Graphic dialog on the real repository: a pack with a three-level category tree and
// the shape roots beside a user catalogue, real picture files, the timer fired by the test.
#include "browsers/cui/importgraphicdlg.h"

#include "browsers/cui/shellservices.h"
#include "browsers/tests/browsers_world.h"
#include "browsers/tests/modaltest.h"
#include "editors/cui/gettext.h"
#include "editors/cui/treectrl.h"
#include "repository/rep/datastore.h"
#include "repository/rep/objectset.h"

#include "core/aim/seam.h"
#include "core/img/bitmap.h"
#include "core/reg/profiles.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/timer.h"
#include "testdata/editorsworld.h"
#include "testdata/manualtimers.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using browserstest::BrowsersWorld;

constexpr const char* kAnimals = "C7000000-0000-0000-0000-000000000001";
constexpr const char* kBirds = "C7000000-0000-0000-0000-000000000002";
constexpr const char* kParrots = "C7000000-0000-0000-0000-000000000003";
constexpr const char* kOwls = "C7000000-0000-0000-0000-000000000004";
// The tests expect the rows with these two ids to show a locked, unchecked box, while Nature, a
// root without children too, can be checked. Swapping in made-up ids would lose that difference.
constexpr const char* kShapes = "B46FD234-0FD6-11d3-BA4E-00104BC9B67E";  // string 23000
constexpr const char* kBorders = "B129384A-54DF-11d3-BA5B-00104BC9B67E"; // string 23001

// Answers the shell from plain fields, so a test decides what the dialog sees. The documents and
// pictures folders are the same path, and there is neither a main window nor a media prompt.
class Pictures : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override { return nullptr; }
    bool PostCommand(std::int32_t) override { return false; }
    fs::path GetDocumentsFolder() override { return folder; }
    fs::path GetPicturesFolder() override { return folder; }
    bool IsWritable(const fs::path&) override { return true; }
    std::string GetActiveProjectPath() override { return projectPath; }
    std::string GetActiveProjectTitle() override { return projectTitle; }
    fs::path MakeTempProjectName() override { return {}; }
    typ_String GetCatalogLayoutId(std::int32_t) override { return {}; }
    fs::path folder;
    std::string projectPath;
    std::string projectTitle;
};

// Fills the whole picture with one colour, so a test can check a drawn pixel without caring which
// part of the picture it came from.
void WritePng(const fs::path& path, int width, int height, imk_Color color) {
    imk_Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, color);
    imk_EncodeFile(bitmap, path, imk_EncodeOptions{imk_Format::Png});
}

// Each test gets its own catalogue, folders and three replaced services: shell, timers and message
// boxes. No test waits for the tree's delay or for a person to close a box. Name prompts are the
// exception, as a real wxTimer must answer those from inside their modal loop.
class CuiImportGraphicDlg : public BrowsersWorld {
protected:
    void SetUp() override {
        BrowsersWorld::SetUp();
        browserstest::PackDescription pack;
        pack.id = browserstest::kPackOne;
        pack.name = "Animals";
        pack.graphics = {{browserstest::kApple, "Apple"}};
        browserstest::PackContents contents;
        // A third-level branch (Animals, Birds, then Parrots and Owls) beside three roots without
        // children. Parrots comes before Owls, and Shapes before Borders and Nature, so the
        // alphabetical order the tests expect cannot come from the order written here.
        contents.categories = {
            {kAnimals, "Animals", {{kBirds, "Birds", {{kParrots, "Parrots", {}}, {kOwls, "Owls", {}}}}}},
            {kShapes, "Shapes", {}},
            {kBorders, "Borders", {}},
            {browserstest::kNature, "Nature", {}}};
        contents.userCatalogue = true;
        // The pack has to be on disk before Start, which brings up the repository that the dialog
        // and the queries below read.
        WritePack(pack, contents);
        Start();
        // Pictures and test files get separate folders, so the dialog's default folder can be told
        // from one a test moved to, and changing between them really leaves the selection behind.
        m_shell.folder = m_folder / "pictures";
        m_files = m_folder / "files";
        fs::create_directories(m_shell.folder);
        fs::create_directories(m_files);
        m_guard.emplace(cui_ShellServices::Install, &m_shell);
        auto timers = std::make_unique<testdata::ManualTimers>();
        // The raw pointer is taken before the move, because the service owns the object from the
        // next line on and the tests still need to reach its callbacks.
        m_timers = timers.get();
        m_previousTimers = ui_SetTimerService(std::move(timers));
        // Every box is recorded, then answered from m_answers in order. With no answer queued, a
        // Yes/No question gets Yes and other boxes get OK, so an unexpected box cannot block a
        // test but still shows up in m_boxes.
        m_previousBox = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            if (m_answers.empty())
                return request.buttons == ui_MessageBoxButtons::YesNo ? int(ui_kIdYes)
                                                                      : int(ui_kIdOk);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    // The hook captures this fixture, so it must go before the fixture does. Putting the old timer
    // service back releases the manual one, and m_timers must not be used after that. The shell
    // guard is reset by hand because the optional would otherwise hold it until after the base
    // class has torn down.
    void TearDown() override {
        ui_SetMessageBoxHook(std::move(m_previousBox));
        ui_SetTimerService(std::move(m_previousTimers));
        m_guard.reset();
        BrowsersWorld::TearDown();
    }

    int Run(cui_ImportGraphicDlg& dialog, const std::function<void(ui_FilePanelDialog&)>& act) {
        return browserstest::RunFileDialog(dialog, act);
    }
    // The dialog stops its timer inside the callback, so each is fired by its id.
    void FireTreeTimer() {
        // The ids are copied first, since a callback that stops its timer removes its entry from
        // the map and would invalidate an iterator still walking it.
        std::vector<int> ids;
        for (const auto& [id, callback] : m_timers->callbacks)
            ids.push_back(id);
        for (const int id : ids)
            m_timers->Fire(id);
    }

    // Answers the name prompts of Add New Category in order; an empty name cancels.
    void AnswerNames(std::deque<std::string> names) {
        m_names = std::move(names);
        m_nameTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* ask = dynamic_cast<cui_GetTextGeneric*>(window);
                // Ticks that come before a prompt opens, or between two prompts, find nothing and
                // use up no name. Once the names have run out, a further prompt is left
                // unanswered, so the list must cover each one expected.
                if (!ask || !ask->IsModal() || m_names.empty())
                    continue;
                const std::string name = m_names.front();
                m_names.pop_front();
                // The title is kept before the prompt is closed, so the number of entries tells
                // how often the dialog asked.
                m_prompts.push_back(ask->GetTitle().utf8_string());
                if (name.empty()) {
                    ask->EndModal(2);
                    return;
                }
                dynamic_cast<wxTextCtrl*>(ask->GetControl(5721))->SetValue(name);
                wxWindow* ok = ask->GetControl(1);
                // A button event is sent instead of ending the modal loop directly, so the
                // prompt's own OK handling runs and picks up the text set above.
                wxCommandEvent event(wxEVT_BUTTON, ok->GetId());
                event.SetEventObject(ok);
                ok->ProcessWindowEvent(event);
                // One prompt is answered per tick. Closing it may change the window list being
                // walked, so the loop does not go on.
                return;
            }
        });
        // Repeats every 20 ms until stopped, which lets one call answer several prompts in a row.
        m_nameTimer.Start(20);
    }

    // Reads the direct children of the root in tree order, so comparing the result checks the
    // sorting as well as the names.
    std::vector<std::string> RootTexts(cui_DisableTreeCtrl& tree) {
        std::vector<std::string> texts;
        wxTreeItemIdValue cookie;
        for (auto item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
             item = tree.GetNextChild(tree.GetRootItem(), cookie))
            texts.push_back(tree.GetItemText(item).utf8_string());
        return texts;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A missing item is
    // reported and comes back invalid, and callers go on with it. A parent has to be expanded
    // before its children are looked up.
    wxTreeItemId Expand(cui_DisableTreeCtrl& tree, const char* text) {
        const wxTreeItemId item = tree.FindItemByText(text);
        EXPECT_TRUE(item.IsOk()) << text;
        if (item.IsOk())
            tree.Expand(item);
        return item;
    }

    // The names of the user catalogue's graphics filed under the category of that name.
    std::set<std::string> GraphicsIn(const std::string& category) {
        rep_QueryParameters byName;
        byName.Set("name", typ_Variant(category.c_str()));
        std::set<std::string> names;
        const auto ids = Real().ExecuteQuery("GuidForCategory", &byName);
        for (auto id = ids->Begin(); !id.IsDone(); id.Next()) {
            rep_QueryParameters byId;
            byId.Set("name", typ_Variant(id.GetObjectRef().GetGUID().GetString().c_str()));
            const auto graphics = Real().ExecuteQuery("GraphicsByCategory", &byId);
            for (auto graphic = graphics->Begin(); !graphic.IsDone(); graphic.Next())
                names.insert(graphic.GetName());
        }
        return names;
    }
    // Passing no parameters asks for the keywords of the whole catalogue, so a test should look
    // for its own words and not compare the full set.
    std::set<std::string> Keywords() {
        std::set<std::string> names;
        const auto all = Real().ExecuteQuery("GraphicKeyword", nullptr);
        for (auto keyword = all->Begin(); !keyword.IsDone(); keyword.Next())
            names.insert(keyword.GetName());
        return names;
    }

    // Declared before m_guard, so it is destroyed after it and the installed pointer stays valid
    // for as long as the guard lives.
    Pictures m_shell;
    fs::path m_files;
    std::optional<aim_SeamGuard> m_guard;
    // Not owned. It is valid from SetUp until TearDown puts the previous service back.
    testdata::ManualTimers* m_timers = nullptr;
    std::unique_ptr<ui_TimerService> m_previousTimers;
    ui_MessageBoxHook m_previousBox;
    std::vector<std::string> m_boxes;
    std::deque<int> m_answers;
    wxTimer m_nameTimer;
    std::deque<std::string> m_names;
    std::vector<std::string> m_prompts;
};

// Converts to plain strings so that results can be compared with the literal lists in the tests.
std::vector<std::string> Texts(const std::vector<typ_String>& texts) {
    return {texts.begin(), texts.end()};
}

TEST_F(CuiImportGraphicDlg, TheConstructionDecidesTitleFilterIndexAndImportBox) {
    struct Case {
        const char* name;
        int mode;
        const char* file;
        bool copyPreference;
        const char* title;
        int filterIndex;
        bool importToGrabber;
    };
    // The filter index counts from 1. An extension without its own pair falls to the last one,
    // "All Files": 11 in the graphic list, 9 in the photo list, which has fewer pairs. No file at
    // all gives 1, the combined pair. The import box is the opposite of the copy preference,
    // except in mode 1, where it is set even though the preference is true.
    const Case cases[] = {
        {"jpeg selects its own pair", 0, "photo.jpg", true, "Insert Graphic", 3, false},
        {"the test is case-sensitive", 0, "photo.JPG", true, "Insert Graphic", 11, false},
        {"an unknown extension", 0, "photo.xyz", true, "Insert Graphic", 11, false},
        {"a metafile", 0, "shape.emf", false, "Insert Graphic", 5, true},
        {"no file", 0, "", true, "Insert Graphic", 1, false},
        {"the photo list has no metafiles", 2, "shape.emf", true, "Insert Photo", 9, false},
        {"gif in the photo list", 2, "photo.gif", false, "Insert Photo", 5, true},
        {"into the grabber whatever the preference", 1, "photo.png", true,
         "Import Graphic to Graphics Grabber", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preference is set before the dialog is built, because the constructor's result is
        // what is being checked.
        uip_OptionsProfile::SetCopyImportGraphic(c.copyPreference);
        cui_ImportGraphicDlg dialog(c.mode, c.file);
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.GetFilterIndex(), c.filterIndex);
        EXPECT_EQ(dialog.IsImportToGrabber(), c.importToGrabber);
        EXPECT_EQ(dialog.GetInitialFolder(), m_shell.folder.string()); // "Import" not set yet
    }
    const std::string photos = cui_ImportGraphicDlg(2).GetFilter();
    // The inner find gives the first bar and the outer one the second, so the substring is the
    // first label with its patterns. For "A|*.a|B|*.b" the bars are at 1 and 5, which leaves
    // "A|*.a".
    EXPECT_EQ(photos.substr(0, photos.find('|', photos.find('|') + 1)),
              "All Supported Photo Files|*.bmp;*.dib;*.jpg;*.jpeg;*.tif;*.tiff;*.pcx;*.png;*.tga;"
              "*.gif");
    EXPECT_TRUE(photos.ends_with("All Files (*.*)|*.*||"));
}

TEST_F(CuiImportGraphicDlg, TheTreeStaysEmptyUntilTheTimerThenShowsTheCatalogueRules) {
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber);
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        EXPECT_EQ(shown.GetWindow()->GetLabel(), "Import Graphic to Graphics Grabber");
        EXPECT_EQ(shown.GetControl(5423)->GetLabel(), "I&mport");
        EXPECT_EQ(shown.GetControl(5955)->GetLabel(), "Cancel");
        cui_DisableTreeCtrl* tree = dialog.GetTree();
        ASSERT_NE(tree, nullptr);
        auto* box = dynamic_cast<wxCheckBox*>(shown.GetControl(5413));
        ASSERT_NE(box, nullptr);
        // Until the timer fires there are no rows, and the controls that depend on them are
        // disabled.
        EXPECT_EQ(tree->GetCount(), 0u);
        for (const std::uint32_t id : {5953u, 5416u, 5417u, 5413u})
            EXPECT_FALSE(shown.GetControl(id)->IsEnabled()) << id;
        ASSERT_EQ(m_timers->intervals.size(), 1u);
        EXPECT_EQ(m_timers->intervals.begin()->second, 1000);

        FireTreeTimer();
        EXPECT_TRUE(m_timers->callbacks.empty()) << "the timer runs once";
        // "Imported Graphics" leads and the remaining roots follow alphabetically, whatever order
        // the pack gave them.
        EXPECT_EQ(RootTexts(*tree),
                  (std::vector<std::string>{"Imported Graphics", "Animals", "Borders", "Nature",
                                            "Shapes"}));
        for (const std::uint32_t id : {5953u, 5416u, 5417u})
            EXPECT_TRUE(shown.GetControl(id)->IsEnabled()) << id;
        EXPECT_TRUE(box->GetValue());
        EXPECT_FALSE(box->IsEnabled()) << "always set into the grabber";
        const wxTreeItemId imported = tree->FindItemByText("Imported Graphics");
        // Checked and locked, so a graphic imported to the grabber always has at least this
        // category.
        EXPECT_EQ(tree->GetItemState(imported), cui_DisableTreeCtrl::kCheckedDisabled);
        EXPECT_TRUE(tree->IsSelected(imported));
        struct State {
            const char* text;
            int state;
        };
        // Locked rows are the shape roots, Nature has a free box, and a row with children has no
        // box at all. A branch is therefore chosen through its leaves.
        const State states[] = {
            {"Shapes", cui_DisableTreeCtrl::kUncheckedDisabled},
            {"Borders", cui_DisableTreeCtrl::kUncheckedDisabled},
            {"Nature", cui_DisableTreeCtrl::kUnchecked},
            {"Animals", wxTREE_ITEMSTATE_NONE}, // a branch, with an expand button
        };
        for (const State& s : states)
            EXPECT_EQ(tree->GetItemState(tree->FindItemByText(s.text)), s.state) << s.text;
        EXPECT_TRUE(tree->ItemHasChildren(tree->FindItemByText("Animals")));
        Expand(*tree, "Animals");
        Expand(*tree, "Birds");
        Expand(*tree, "Animals"); // again: nothing added twice
        // The count goes through all levels: Birds, Parrots and Owls make 3. Rows added again by
        // the second expansion would raise it.
        EXPECT_EQ(tree->GetChildrenCount(tree->FindItemByText("Animals"), true), 3u);
        EXPECT_EQ(tree->GetItemState(tree->FindItemByText("Birds")), wxTREE_ITEMSTATE_NONE);
        EXPECT_EQ(tree->GetItemState(tree->FindItemByText("Owls")), cui_DisableTreeCtrl::kUnchecked);
        EXPECT_EQ(tree->GetItemState(tree->FindItemByText("Shapes")),
                  cui_DisableTreeCtrl::kUncheckedDisabled);
        shown.PressCancel();
    });
    EXPECT_EQ(answer, wxID_CANCEL);
}

TEST_F(CuiImportGraphicDlg, TheCheckedCategoriesAndKeywordsFileTheGraphic) {
    WritePng(m_files / "parrot.png", 30, 20, {200, 0, 0, 255});
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber);
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        // The folder comes first, since the names selected next are given without a path.
        shown.ChangeFolder(m_files.string());
        shown.SelectPaths({"parrot.png"});
        FireTreeTimer();
        cui_DisableTreeCtrl& tree = *dialog.GetTree();
        Expand(tree, "Animals");
        Expand(tree, "Birds");
        tree.SetCheck(tree.FindItemByText("Parrots"), true);
        // A checked leaf brings its ancestors along, nearest first, after the categories checked
        // higher up in the tree.
        EXPECT_EQ(Texts(dialog.CollectCategories()),
                  (std::vector<std::string>{"Imported Graphics", "Parrots", "Birds", "Animals"}));
        tree.SetCheck(tree.FindItemByText("Owls"), true);
        EXPECT_EQ(Texts(dialog.CollectCategories()),
                  (std::vector<std::string>{"Imported Graphics", "Owls", "Birds", "Animals",
                                            "Parrots", "Birds", "Animals"}))
            << "two checked siblings give their parent twice";
        // Unchecked again so that Owls can show, after the import, that a sibling of a checked
        // category does not get the graphic.
        tree.SetCheck(tree.FindItemByText("Owls"), false);
        struct Words {
            const char* typed;
            std::vector<std::string> keywords;
        };
        // Semicolon, comma and full stop all separate, blanks are trimmed and empty parts are
        // dropped. The second row splits into "tall", "shapes", "", "bird" and "", of which "tall"
        // and "bird" remain; "shapes" matches the root "Shapes" despite its case. The last row
        // stays in the box and is what OK files, so the keyword checks after the dialog depend on
        // it.
        const Words table[] = {
            {"a;b.c", {"a", "b", "c"}},
            {"  tall , shapes; ;bird.", {"tall", "bird"}}, // a shape root's name is dropped
            {"   ", {}},
            {"feathers; green", {"feathers", "green"}},
        };
        auto* keywords = dynamic_cast<wxTextCtrl*>(shown.GetControl(5416));
        for (const Words& w : table) {
            keywords->SetValue(w.typed);
            EXPECT_EQ(Texts(dialog.CollectKeywords()), w.keywords) << w.typed;
        }
        // A picture for a person to look at: the tree filled, the picture previewed.
        testdata::Pump();
        const fs::path picture = fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "import_graphic.png";
        EXPECT_TRUE(ui_WriteScreenPng(picture.string(), shown.GetWindow()));
        shown.PressOk();
    });
    EXPECT_EQ(answer, wxID_OK);
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(dialog.GetPathNames(), std::vector<std::string>{(m_files / "parrot.png").string()});
    for (const char* category : {"Parrots", "Birds", "Animals", "Imported Graphics"})
        EXPECT_TRUE(GraphicsIn(category).contains("parrot.png")) << category;
    EXPECT_FALSE(GraphicsIn("Owls").contains("parrot.png"));
    const std::set<std::string> keywords = Keywords();
    EXPECT_TRUE(keywords.contains("feathers") && keywords.contains("green"));
    // The new keywords count as a change. The categories do not, as the graphic went into existing
    // ones and none was created.
    EXPECT_TRUE(dialog.HasKeywordsChanged());
    EXPECT_FALSE(dialog.HasCategoriesChanged());
}

TEST_F(CuiImportGraphicDlg, EachFileIsCheckedAndTheOthersAreStillImported) {
    // Two ways to fail: a file type that is not supported, and a supported extension whose content
    // cannot be decoded. The good file stands between them in the selection, so it is reached
    // after one failure and followed by another.
    std::ofstream(m_files / "layers.psd") << "not ours";
    std::ofstream(m_files / "broken.png") << "not a picture";
    WritePng(m_files / "good.png", 8, 8, {0, 0, 200, 255});
    {
        cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber);
        const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
            shown.ChangeFolder(m_files.string());
            shown.SelectFilter(10); // "All Files (*.*)"
            shown.SelectPaths({"broken.png", "good.png", "layers.psd"});
            shown.PressOk();
        });
        // The dialog still ends with OK although two of the three files were refused.
        EXPECT_EQ(answer, wxID_OK);
    }
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], "The file \"" + (m_files / "broken.png").string() +
                              "\" could not be opened. The file may be corrupted or incompatible.");
    EXPECT_EQ(m_boxes[1], "The file \"" + (m_files / "layers.psd").string() +
                              "\" could not be imported.  The *.psd file types are not supported.");
    const std::set<std::string> imported = GraphicsIn("Imported Graphics");
    EXPECT_TRUE(imported.contains("good.png"));
    EXPECT_FALSE(imported.contains("broken.png"));
    EXPECT_EQ(prf_GetImportFolder(), m_files.string()) << "remembered when the dialog goes";
}

TEST_F(CuiImportGraphicDlg, AddNewCategoryActsOnEachAnswerOfTheCatalogue) {
    const char* const keywordQuestion =
        "A keyword with this name already exists.\n\nWould you like to assign the graphic to that "
        "keyword?";
    const char* const categoryQuestion =
        "A category with this name already exists.\n\nWould you like to assign the graphic to "
        "that category?";
    struct Case {
        const char* name;
        std::deque<std::string> typed; // names typed at each prompt; "" cancels
        std::deque<int> answers;       // to the questions
        bool failing;                  // a repository that cannot create categories
        const char* inserted;          // a new root item, or null
        const char* after;             // the root item before it
        const char* checked;           // checked and selected afterwards, or null
        const char* keywords;
        bool changed;
        std::vector<std::string> boxes;
    };
    // Zebras lands after Shapes and mammals between Borders and Nature. Creating a category is the
    // one outcome that sets the changed flag: joining a keyword turns "tall" into "tall, red", and
    // "nature" finds the existing Nature regardless of case. Answering No brings the prompt back,
    // so that case types two names but sees one question.
    const Case cases[] = {
        {"a name after every other goes last", {"Zebras"}, {}, false, "Zebras", "Shapes", "Zebras",
         "tall", true, {}},
        {"a new name takes its alphabetical place, ignoring case", {"mammals"}, {}, false, "mammals", "Borders",
         "mammals", "tall", true, {}},
        {"creation fails", {"Fish"}, {}, true, nullptr, nullptr, nullptr, "tall", false,
         {"Category creation failed."}},
        {"a keyword's name joins the keywords", {"red"}, {ui_kIdYes}, false, nullptr, nullptr,
         nullptr, "tall, red", false, {keywordQuestion}},
        {"No asks again, then Cancel", {"red", ""}, {ui_kIdNo}, false, nullptr, nullptr, nullptr,
         "tall", false, {keywordQuestion}},
        {"a category's name checks it", {"nature"}, {ui_kIdYes}, false, nullptr, nullptr,
         "Nature", "tall", false, {categoryQuestion}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so what the previous one recorded is cleared and its
        // answers replaced.
        m_boxes.clear();
        m_answers = c.answers;
        m_prompts.clear();
        AnswerNames(c.typed);
        cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber);
        // Nothing hands this repository to the dialog; constructing it is enough to put it in
        // effect. The optional limits it to the one case that needs it and to that turn of the
        // loop.
        std::optional<browserstest::CountingRepository> failing;
        if (c.failing)
            failing.emplace(Real()); // answers no category creation
        Run(dialog, [&](ui_FilePanelDialog& shown) {
            FireTreeTimer();
            auto* keywords = dynamic_cast<wxTextCtrl*>(shown.GetControl(5416));
            keywords->SetValue("tall");
            cui_DisableTreeCtrl& tree = *dialog.GetTree();
            // The roots are read from the tree just before the call, so categories created by
            // earlier cases do not disturb the comparison.
            std::vector<std::string> roots = RootTexts(tree);
            dialog.OnAddNewCategory();
            if (c.inserted) {
                // The expected list is the old one with the new name put right after its
                // neighbour; with nothing inserted, the roots must be unchanged.
                const auto after = std::find(roots.begin(), roots.end(), c.after);
                ASSERT_NE(after, roots.end());
                roots.insert(after + 1, c.inserted);
            }
            EXPECT_EQ(RootTexts(tree), roots);
            if (c.checked) {
                const wxTreeItemId item = tree.FindItemByText(c.checked);
                EXPECT_TRUE(tree.GetCheck(item));
                EXPECT_TRUE(tree.IsSelected(item));
            }
            EXPECT_EQ(keywords->GetValue(), c.keywords);
            shown.PressCancel();
        });
        // Stopped before the next turn, which starts it again with its own names.
        m_nameTimer.Stop();
        // The dialog was cancelled, yet a category created from it still counts as a change.
        EXPECT_EQ(dialog.HasCategoriesChanged(), c.changed);
        EXPECT_EQ(m_boxes, c.boxes);
        // One prompt per typed name, the cancelling empty one included. This is what shows that No
        // asked again.
        EXPECT_EQ(m_prompts.size(), c.typed.size());
        if (!m_prompts.empty()) {
            EXPECT_EQ(m_prompts.front(), "New Category");
        }
    }
}

TEST_F(CuiImportGraphicDlg, TheSelectedFilesFillTheComboAndTheFirstIsPreviewed) {
    // The sizes all differ, so a width of 40 or a height of 30 is enough to tell which file is
    // previewed.
    WritePng(m_files / "a-red.png", 40, 20, {220, 0, 0, 255});
    WritePng(m_files / "b-blue.png", 10, 30, {0, 0, 220, 255});
    WritePng(m_files / "c-green.png", 12, 12, {0, 200, 0, 255});
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kInsertGraphic);
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        shown.ChangeFolder(m_files.string());
        shown.SelectPaths({"a-red.png", "b-blue.png", "c-green.png"});
        auto* combo = dynamic_cast<wxChoice*>(shown.GetControl(5418));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetString(0), "a-red.png");
        EXPECT_EQ(combo->GetString(2), "c-green.png");
        EXPECT_EQ(combo->GetSelection(), 0);
        ASSERT_NE(dialog.GetPreviewBitmap(), nullptr);
        EXPECT_EQ(dialog.GetPreviewBitmap()->GetSize().width, 40);

        // Drawn into a 100 by 100 frame: 100 by 50, centred, on white.
        const auto frame = gfx_CairoDevice::CreateImage(100, 100);
        // The 40 by 20 picture is scaled by the smaller of 100/40 and 100/20, which is 2.5. That
        // leaves (100 - 50) / 2 = 25 rows free above and below, so y = 50 hits the picture while
        // 10 and 90 hit the margins.
        dialog.DrawPreview(*frame, 100, 100);
        const wxImage drawn = ui_DeviceImage(*frame);
        EXPECT_EQ(drawn.GetRed(50, 50), 220);
        EXPECT_EQ(drawn.GetBlue(50, 50), 0);
        // Green tells the two apart: it is 0 in the red picture and 255 in white.
        EXPECT_EQ(drawn.GetGreen(50, 10), 255) << "white above the picture";
        EXPECT_EQ(drawn.GetGreen(50, 90), 255) << "and below it";

        combo->SetSelection(1);
        // SetSelection sends no event in wxWidgets, so the choice a user would make has to be sent
        // by hand for the preview to follow.
        wxCommandEvent choice(wxEVT_CHOICE, combo->GetId());
        choice.SetEventObject(combo);
        choice.SetInt(1);
        combo->ProcessWindowEvent(choice);
        ASSERT_NE(dialog.GetPreviewBitmap(), nullptr);
        EXPECT_EQ(dialog.GetPreviewBitmap()->GetSize().height, 30);

        shown.ChangeFolder(m_shell.folder.string());
        EXPECT_EQ(dialog.GetPreviewBitmap(), nullptr) << "a folder change drops the preview";
        shown.ChangeFolder(m_files.string());
        // Selected in reverse on purpose for the check below: the paths come back with a-red
        // first, not in the order of selection.
        shown.SelectPaths({"c-green.png", "a-red.png"});
        shown.PressOk();
    });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetPathNames(),
              (std::vector<std::string>{(m_files / "a-red.png").string(),
                                        (m_files / "c-green.png").string()}));
    EXPECT_TRUE(GraphicsIn("Imported Graphics").empty()) << "inserting files nothing";
}

TEST_F(CuiImportGraphicDlg, ThreeHundredLongNamesAreAllListed) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        // Starting at 1000 keeps the number at four digits, so alphabetical and numeric order
        // agree. With the dash that makes 5 characters, then 91 of "x" and 4 for ".png", 100 in
        // all. The 300 names together come to 30,000 characters.
        std::string name = std::to_string(1000 + i) + "-";
        name += std::string(100 - name.size() - 4, 'x') + ".png";
        // The content is no picture, which does not matter here: the test is about the list of
        // names and the returned paths.
        std::ofstream(m_files / name) << "x";
        names.push_back(name);
    }
    ASSERT_EQ(names.front().size(), 100u);
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kInsertGraphic);
    Run(dialog, [&](ui_FilePanelDialog& shown) {
        shown.ChangeFolder(m_files.string());
        shown.SelectPaths(names);
        auto* combo = dynamic_cast<wxChoice*>(shown.GetControl(5418));
        EXPECT_EQ(combo->GetCount(), 300u);
        // Checks the last name in full, so a list cut short in the middle of a name would be
        // noticed as well as one with too few entries.
        EXPECT_EQ(combo->GetString(299), names.back());
        shown.PressOk();
    });
    EXPECT_EQ(dialog.GetPathNames().size(), 300u);
}

} // namespace
