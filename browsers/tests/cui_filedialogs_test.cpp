/*
 * Runs the open, save and export file dialogs against real files in a temporary folder and checks
 * what they show, refuse and return. The FileDialogs fixture writes the sample projects, then
 * installs TestShell to answer folder questions and a message box hook that records the boxes.
 * Most tests pass Run a function that selects paths and presses buttons while the dialog is up,
 * and read the results from the dialog object afterwards; others answer through the file dialog
 * hook instead. Setting a hook replaces the one before it, so a test that sets its own puts the
 * previous one back.
 */
#include "browsers/cui/exportgraphicdlg.h"
#include "browsers/cui/opendocumentdlg.h"
#include "browsers/cui/saveasdlg.h"
#include "browsers/cui/shellservices.h"
#include "browsers/tests/modaltest.h"

#include "core/aim/seam.h"
#include "core/reg/profiles.h"
#include "core/tests/reg_temp_roots.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "editors/cui/previewpane.h"
#include "interchange/flt/exportformat.h"
#include "platform/gfx/cairodevice.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "repository/rep/repository.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/tpl/templates.h"
#include "repository/rep/graphicobject.h"
#include "testdata/doc/projects.h"
#include "testdata/editorsworld.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace {

// The shell as the tests answer it: a documents folder of the test's own and one folder that
// may not be written.
class TestShell : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override { return nullptr; }
    bool PostCommand(std::int32_t) override { return false; }
    std::filesystem::path GetDocumentsFolder() override { return documents; }
    std::filesystem::path GetPicturesFolder() override { return documents; }
    bool IsWritable(const std::filesystem::path& path) override {
        // The answer comes from comparing names, not from the disk's permissions, so the folder
        // stays writable for the test itself. Normalizing first lets "docs/../locked" match
        // "locked"; folders below the locked one count as writable.
        return std::filesystem::path(path).lexically_normal() != locked.lexically_normal();
    }
    std::filesystem::path MakeTempProjectName() override { return {}; }
    typ_String GetCatalogLayoutId(std::int32_t) override { return {}; }
    std::string GetActiveProjectPath() override { return {}; }
    std::string GetActiveProjectTitle() override { return {}; }
    // Both paths are empty until the fixture's SetUp fills them in, which it does before the shell
    // is installed.
    std::filesystem::path documents;
    std::filesystem::path locked;
};

// A project of two pages with a filled black square, three inches wide, on the first.
std::unique_ptr<doc_DocDocument> SquareProject(flt_Filters& filter,
                                               prs_ObjectProxy* squareSite = nullptr) {
    constexpr std::int32_t kInch = 10000; // page units per inch
    prs_ObjectProxy settings;
    auto document =
        doc_test::MakeProjectRoot(filter, guid_EmbeddedGraphicsTemplate, settings);
    prs_ObjectProxy face;
    prs_ObjectProxy layer;
    tpl_Templates::AddCanvas(*document, settings, &face, &layer);
    prs_ObjectProxy second;
    prs_ObjectProxy secondLayer;
    // The second page gets no content, so a preview that shows the black square must have drawn
    // the first page.
    tpl_Templates::AddCanvas(*document, settings, &second, &secondLayer);
    const auto graphic = document->CreateObject(guid_GraphicType);
    gel_pcBuilder builder;
    builder.Begin('m');
    // The path starts at the origin and runs through three corners back to it. The last point
    // repeats the first, which closes the outline of the 100 by 100 square.
    const Point2<float> start[] = {{0, 0}};
    builder.AddPoints(start);
    builder.Begin('l');
    const Point2<float> line[] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    builder.AddPoints(line);
    auto* element = static_cast<rep_GraphicObject&>(*graphic.GetObject()).AddElement();
    element->SetPrimitives(builder.Finish());
    // The record is filled in before it is moved into the element; after the move this pointer is
    // null.
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = 1;
    record->stroke = 1;
    record->colors = {{17, 17}}; // black in the built-in palette
    element->SetRecord(std::move(record));
    // The graphic's own size matches the path's 0 to 100 coordinates, while the site gives the
    // size on the page: 3 * 10000 units are three inches, placed one inch from the left and from
    // the top.
    prs_SetLongByProxy(graphic, pk_originalwidth, 100);
    prs_SetLongByProxy(graphic, pk_originalheight, 100);
    const auto site = tpl_CreateSite(*document, layer, graphic, -1);
    prs_SetLongByProxy(site, pk_xpos, kInch);
    prs_SetLongByProxy(site, pk_ypos, kInch);
    prs_SetLongByProxy(site, pk_width, 3 * kInch);
    prs_SetLongByProxy(site, pk_height, 3 * kInch);
    prs_SetBoolByProxy(site, pk_visible, true);
    // Optional result for a test that has to select the square; callers that just need the file
    // leave it null.
    if (squareSite)
        *squareSite = site;
    return document;
}

// The set is captured by value, so the returned test stays valid after the argument is gone.
// Matching is exact, with the dot and the case: ".qn" does not match "qn" or ".QN", and an empty
// set matches nothing.
cui_ExtensionTest Listed(std::set<std::string> extensions) {
    return [extensions](std::string_view extension) {
        // A plain set of strings cannot be searched with a string_view, hence the temporary
        // string.
        return extensions.contains(std::string(extension));
    };
}

// Projects in a folder of the test: a two-page project, the same as a template kind, a text
// file, a damaged project and a sub-folder.
class FileDialogs : public RegTempRoots {
protected:
    void SetUp() override {
        // The base class goes first because the paths below are built from its m_folder.
        RegTempRoots::SetUp();
        m_world = std::make_unique<testdata::EditorsWorld>(2);
        m_projects = m_folder / "projects";
        m_shell.documents = m_folder / "docs";
        m_shell.locked = m_folder / "locked";
        for (const auto& folder : {m_projects / "sub", m_shell.documents, m_shell.locked})
            std::filesystem::create_directories(folder);
        // The project is saved, closed and released before a dialog runs, so the dialogs work from
        // the file and not from an object still open here.
        auto project = SquareProject(m_world->GetFilter());
        ASSERT_TRUE(m_world->GetFilter().Save(Project("card.qn"), *project));
        m_world->GetFilter().Close(project.get());
        project.reset();
        // A byte-for-byte copy under another extension: a difference in how the dialog treats the
        // two files can come from nothing but the name.
        std::filesystem::copy_file(Project("card.qn"), Project("card.qnt"));
        std::ofstream(Project("note.txt")) << "not a project";
        std::ofstream(Project("bad.qn")) << "not a compound file either";
        // The guard is given the address of m_shell, so the shell has to outlive it. The folders
        // are filled in by now, before a dialog can ask for them.
        m_guard.emplace(cui_ShellServices::Install, &m_shell);
        // Answering at once keeps a box from waiting for a user. The answer is Ok for every box,
        // which is not Yes, so a question about overwriting a file counts as declined. The hook
        // captures this and must be taken out before the fixture goes.
        m_previousBox = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return ui_kIdOk;
        });
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: first the hook that points at this fixture, then
        // the shell, then the world, and last the base class.
        ui_SetMessageBoxHook(std::move(m_previousBox));
        m_guard.reset();
        m_world.reset();
        RegTempRoots::TearDown();
    }
    // Builds the name without looking at the disk, so it also serves for files that a dialog is
    // yet to name.
    std::string Project(const std::string& name) const { return (m_projects / name).string(); }

    // Runs DoModal; act is called once the dialog is up and must end it.
    template <typename Dialog>
    int Run(Dialog& dialog, std::function<void(ui_FilePanelDialog&)> act) {
        return browserstest::RunFileDialog(dialog, act);
    }

    std::unique_ptr<testdata::EditorsWorld> m_world;
    std::filesystem::path m_projects;
    // Declared before m_guard, so that it is destroyed after the guard that points to it.
    TestShell m_shell;
    std::optional<aim_SeamGuard> m_guard;
    ui_MessageBoxHook m_previousBox;
    // Requests in the order they came. Tests check the count as well as the content, since a box
    // too many is as wrong as a missing one.
    std::vector<ui_MessageBoxRequest> m_boxes;
};

// Looks at the pixel and its eight neighbours, so a thin line may be one pixel off through
// rounding and still be found. Neighbours outside the image are skipped: at (0, 0) four pixels are
// tested. A pixel counts when its red, green and blue are all below 80.
bool Dark(const wxImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.GetWidth() && py < image.GetHeight() &&
                image.GetRed(px, py) < 80 && image.GetGreen(px, py) < 80 &&
                image.GetBlue(px, py) < 80)
                return true;
        }
    return false;
}

// What the dialog draws for the pane on white: the outline, both diagonals and the message.
wxImage DrawFrame(const cui_OpenDocumentDlg& dialog, wxWindow& panel) {
    // The bitmap is as large as the panel, so the pane's rectangle can be used on the image
    // without shifting it.
    wxBitmap bitmap(panel.GetClientSize(), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dialog.DrawPreviewFrame(dc);
    // The bitmap is taken out of the DC before it is converted, so that the drawing is complete
    // and the DC no longer holds it.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST_F(FileDialogs, TheSelectionDecidesPreviewMessageAndCopyBox) {
    struct Step {
        const char* file;
        bool preview;
        bool boxEnabled;
        bool boxChecked;
    };
    // One dialog per force-copy list, each selecting the files in turn.
    const std::pair<std::set<std::string>, std::vector<Step>> dialogs[] = {
        {{".qnt"},
         {
             {"note.txt", false, true, false}, // not in the preview list
             {"bad.qn", false, true, false},   // listed but unreadable
             {"card.qnt", true, false, true},  // forced to a copy
             {"card.qn", true, true, false},   // and freed again by the next project
         }},
        {{},
         {
             {"card.qnt", true, true, false}, // an empty list leaves the box free
             {"card.qn", true, true, false},
         }},
    };
    for (const auto& [forceCopy, steps] : dialogs) {
        // The first list names the extensions that may be previewed, the second those that must be
        // opened as a copy. Both apply to the same selection: ".qnt" is in both for the first
        // dialog, so its file is previewed and its box is ticked and locked.
        cui_OpenDocumentDlg dialog(true, {}, {}, "All Files|*.*||", nullptr,
                                   Listed({".qn", ".qnt"}), Listed(forceCopy));
        Run(dialog, [&](ui_FilePanelDialog& shown) {
            // The cast gives null both for a missing control and for one of another class, so the
            // check below covers the two cases.
            auto* box = dynamic_cast<wxCheckBox*>(shown.GetControl(5421));
            ASSERT_NE(box, nullptr);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.file);
                // All files go through the same dialog, so each step also shows that the message,
                // preview and box state left by the file before are replaced.
                shown.SelectPath(Project(step.file));
                EXPECT_EQ(dialog.GetPreviewDocument() != nullptr, step.preview);
                EXPECT_EQ(dialog.GetPreviewMessage(),
                          step.preview ? "" : "Invalid project selected.");
                EXPECT_EQ(box->IsEnabled(), step.boxEnabled);
                EXPECT_EQ(box->GetValue(), step.boxChecked);
                const wxImage frame = DrawFrame(dialog, *shown.GetPanel());
                const wxRect pane = dialog.GetPreviewPane()->GetPaneRect();
                // Points along both diagonals, leaving out the corners, where the outline is dark
                // anyway, and the crossing at 0.5. In a pane of 101 by 51 at the origin, 0.2 gives
                // x = 20, with y = 10 on the falling line and 50 - 10 = 40 on the rising one.
                for (const double t : {0.2, 0.4, 0.6, 0.8}) {
                    const int x = pane.x + static_cast<int>(t * (pane.width - 1));
                    const int down = pane.y + static_cast<int>(t * (pane.height - 1));
                    const int up = pane.GetBottom() - static_cast<int>(t * (pane.height - 1));
                    EXPECT_EQ(Dark(frame, x, down), !step.preview) << t;
                    EXPECT_EQ(Dark(frame, x, up), !step.preview) << t;
                }
                // The message: dark pixels on the middle row away from the crossing.
                int text = 0;
                const int middle = pane.y + pane.height / 2;
                // The ten pixels left out at each end keep the outline and the crossing from being
                // counted as text.
                for (int x = pane.x + 10; x < pane.x + pane.width / 2 - 10; ++x)
                    text += Dark(frame, x, middle) ? 1 : 0;
                EXPECT_EQ(text > 0, !step.preview);
            }
            shown.PressCancel();
        });
    }
    // Nothing was confirmed: the start folder is written back.
    EXPECT_EQ(prf_GetSaveAndOpenFolder(), m_shell.documents.string());
}

TEST_F(FileDialogs, OkIsRefusedForAFolderAndAcceptedForAProjectWhoseFolderIsRemembered) {
    {
        cui_OpenDocumentDlg dialog(true, {}, {}, "All Files|*.*||", nullptr, Listed({".qn"}),
                                   Listed({}));
        const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
            shown.SelectPath(Project("sub"));
            // A folder is refused with one warning and the dialog stays up, so the same run can go
            // on to a valid project.
            shown.PressOk();
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, "Invalid project selected.");
            EXPECT_EQ(m_boxes[0].caption, "Open Project");
            EXPECT_EQ(m_boxes[0].icon, ui_MessageBoxIcon::Warning);
            EXPECT_TRUE(shown.GetWindow()->IsShown()); // still open
            EXPECT_EQ(dialog.GetPreviewMessage(), "Invalid project selected.");
            EXPECT_TRUE(testdata::WriteScreenshot(
                *shown.GetWindow(),
                std::filesystem::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "open_invalid.png"));
            shown.SelectPath(Project("card.qn"));
            shown.PressOk();
        });
        EXPECT_EQ(answer, wxID_OK);
        EXPECT_EQ(dialog.GetPathName(), Project("card.qn"));
        EXPECT_FALSE(dialog.IsOpenCopy());
        // Still the one box from the folder: accepting the project added none.
        EXPECT_EQ(m_boxes.size(), 1u);
    }
    EXPECT_EQ(prf_GetSaveAndOpenFolder(), m_projects.string());
    // The next dialog starts there; without that folder, in the documents folder.
    EXPECT_EQ(cui_OpenDocumentDlg(true, {}, {}, {}, nullptr, Listed({}), Listed({}))
                  .GetInitialFolder(),
              m_projects.string());
    // Removing the remembered folder forces the fallback. The stored setting is not changed here,
    // so the folder must be found missing when it is asked for.
    std::filesystem::remove_all(m_projects);
    EXPECT_EQ(cui_ProjectDialogFolder(), m_shell.documents.string());
}

TEST_F(FileDialogs, AProjectShowsItsFirstPageInThePane) {
    cui_OpenDocumentDlg dialog(true, {}, {}, "All Files|*.*||", nullptr, Listed({".qn"}),
                               Listed({}));
    Run(dialog, [&](ui_FilePanelDialog& shown) {
        shown.SelectPath(Project("card.qn"));
        // Lets waiting window events run, so that the pane is shown and laid out before it is
        // examined.
        testdata::Pump();
        cui_PreviewPane* pane = dialog.GetPreviewPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->GetWindow(), nullptr);
        EXPECT_TRUE(pane->GetWindow()->IsShown());
        // Painting directly fills the front image now, rather than at some later paint event, and
        // the pixels can be read straight after it.
        ASSERT_EQ(pane->Paint(), 1);
        // The first page is drawn: white paper with the black square on it.
        const gfx_CairoDevice& front = pane->GetWindow()->GetFrontImage();
        int paper = 0;
        int square = 0;
        for (int y = 0; y < front.GetHeight(); ++y)
            for (int x = 0; x < front.GetWidth(); ++x) {
                const gfx_Pixel p = front.GetPixel(x, y);
                // Paper must be pure white, while the square may be slightly off black. The limits
                // of 1000 pixels are loose lower bounds, so the test does not depend on the exact
                // size of the pane.
                paper += p.r == 255 && p.g == 255 && p.b == 255 ? 1 : 0;
                square += p.r < 40 && p.g < 40 && p.b < 40 ? 1 : 0;
            }
        EXPECT_GT(paper, 1000);
        EXPECT_GT(square, 1000); // about a third of the page's width, squared
        EXPECT_TRUE(testdata::WriteScreenshot(*shown.GetWindow(),
                                              std::filesystem::path(QN_BROWSERS_TEST_OUTPUT_DIR) /
                                                  "open_preview.png"));
        shown.PressCancel();
    });
}

TEST_F(FileDialogs, TheHookAnswersThePanelDialogsAsBefore) {
    std::vector<ui_FileDialogRequest> asked;
    // One hook serves both dialogs and tells them apart by the save flag: the open dialog gets an
    // existing template, the save dialog a bare name that still lacks its extension.
    const auto previous = ui_SetFileDialogHook([&](const ui_FileDialogRequest& request) {
        asked.push_back(request);
        return ui_FileDialogResult{true, request.save ? Project("new") : Project("card.qnt"),
                                   false};
    });
    {
        cui_OpenDocumentDlg open(true, {}, {}, "All Files|*.*||", nullptr, Listed({".qnt"}),
                                 Listed({".qnt"}));
        EXPECT_EQ(open.DoModal(), wxID_OK);
        EXPECT_EQ(open.GetPathName(), Project("card.qnt"));
        EXPECT_TRUE(open.IsOpenCopy()); // forced by the extension
        cui_SaveAsDlg save(false, {}, "card", "All Files|*.*||", nullptr, ".qn");
        EXPECT_EQ(save.DoModal(), wxID_OK);
        EXPECT_EQ(save.GetPathName(), Project("new.qn"));
    }
    // Put back before the checks: a failed ASSERT leaves the test at once and would otherwise
    // leave a hook behind that refers to local variables.
    ui_SetFileDialogHook(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].panelTemplate, 4143u);
    EXPECT_TRUE(asked[0].openCopyBox);
    EXPECT_EQ(asked[1].panelTemplate, 4144u);
    EXPECT_TRUE(asked[1].save);
    // The open dialog has just returned a file from the projects folder, yet the save dialog
    // starts in the documents folder, so an answer from the hook does not move the start folder.
    EXPECT_EQ(asked[1].folder, m_shell.documents.string());
    EXPECT_EQ(asked[1].fileName, "card");
}

TEST_F(FileDialogs, SaveIsOnlyPossibleInAWritableFolderAndTheNameGetsTheExtension) {
    {
        cui_SaveAsDlg dialog(false, {}, "card", "Projects|*.qn||", nullptr, ".qn");
        const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
            auto* box = dynamic_cast<wxCheckBox*>(shown.GetControl(5422));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->GetValue());
            EXPECT_TRUE(shown.IsOkEnabled()); // the documents folder
            // Moving to the locked folder and then on to a writable one shows that the OK button
            // follows the current folder in both directions.
            shown.ChangeFolder(m_shell.locked.string());
            EXPECT_FALSE(shown.IsOkEnabled());
            // The button is disabled at this point, so pressing it must not close the dialog.
            shown.PressOk();
            EXPECT_TRUE(shown.GetWindow()->IsShown());
            shown.ChangeFolder(m_projects.string());
            EXPECT_TRUE(shown.IsOkEnabled());
            shown.SelectPath("poster");
            shown.PressOk();
        });
        ASSERT_EQ(answer, wxID_OK);
        EXPECT_EQ(dialog.GetPathName(), Project("poster.qn"));
    }
    EXPECT_EQ(prf_GetSaveAndOpenFolder(), m_projects.string());
    // There was no file called "poster.qn" yet, so saving raised no question.
    EXPECT_TRUE(m_boxes.empty());
    // Starting in the folder that may not be written: Save is disabled from the start.
    cui_SaveAsDlg locked(false, {}, (m_shell.locked / "card.qn").string(), "Projects|*.qn||",
                         nullptr, ".qn");
    EXPECT_EQ(Run(locked,
                  [&](ui_FilePanelDialog& shown) {
                      EXPECT_EQ(shown.GetFolder(), m_shell.locked.string());
                      EXPECT_FALSE(shown.IsOkEnabled());
                      shown.PressCancel();
                  }),
              wxID_CANCEL);
}

TEST_F(FileDialogs, SavingOverAFileAsksFirst) {
    cui_SaveAsDlg dialog(false, {}, Project("card.qn"), "Projects|*.qn||", nullptr, ".qn");
    int asked = 0;
    // Takes the place of the fixture's hook for this test, because the answer has to change
    // between the two presses: No the first time, Yes after that.
    const auto previous = ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        ++asked;
        EXPECT_EQ(request.buttons, ui_MessageBoxButtons::YesNo);
        return asked == 1 ? ui_kIdNo : ui_kIdYes;
    });
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        EXPECT_EQ(shown.GetFolder(), m_projects.string());
        shown.PressOk(); // No: stays open
        EXPECT_TRUE(shown.GetWindow()->IsShown());
        shown.PressOk();
    });
    // The hook refers to the local counter, so it is removed before the counter goes out of scope.
    ui_SetMessageBoxHook(previous);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetPathName(), Project("card.qn"));
}

// The export dialog's controls for the selected type: whether the compression combo is enabled,
// its entries, and whether the slider and the quality group box are enabled.
struct ExportState {
    bool combo;
    unsigned entries;
    bool quality;
};

ExportState ShownExportState(ui_FilePanelDialog& shown) {
    auto* combo = dynamic_cast<wxChoice*>(shown.GetControl(5680));
    auto* slider = dynamic_cast<wxSlider*>(shown.GetControl(5681));
    wxWindow* group = shown.GetControl(5682);
    EXPECT_TRUE(combo && slider && group);
    // Stops before a missing control is used. The empty state has both flags false and no entries,
    // so a caller that expects enabled controls fails as well.
    if (!combo || !slider || !group)
        return {};
    // The slider and its group box must agree, which lets one flag stand for both.
    EXPECT_EQ(slider->IsEnabled(), group->IsEnabled());
    return {combo->IsEnabled(), combo->GetCount(), slider->IsEnabled()};
}

// Finds the row by its format code, so tests need no fixed position for it in the table. The
// result is -1 when no row has the code.
int MetafileRow() {
    for (int row = 0; row < flt_kExportFormatCount; ++row)
        if (flt_ExportFormatTable[row].formatCode == flt_kWindowsMetafileCode)
            return row;
    return -1;
}

// Asks ImageMagick's identify tool about the file, so the check does not rely on the program's own
// image code. Error output is merged into the result, and a failed comparison then shows the
// reason; if the command cannot be started the result is empty.
std::string Identify(const std::filesystem::path& file) {
    std::string out;
    // The format, the colour type of the header (2: RGB) and the bits per sample.
    const std::string command =
        "identify -format '%m %[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' '" +
        file.string() + "' 2>&1";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        // Longer output arrives in several pieces, which are joined until the pipe ends.
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

TEST_F(FileDialogs, TheExportTypesDecideCompressionAndQualityControls) {
    // Placed there in advance so that exporting "pic" as a metafile meets an existing file.
    std::ofstream(m_shell.documents / "pic.wmf") << "an older export";
    cui_ExportGraphicDlg dialog;
    EXPECT_EQ(dialog.GetFormatCount(), flt_kExportFormatCount);
    EXPECT_EQ(dialog.GetInitialFolder(), m_shell.documents.string()); // "Export" not set yet
    // What the controls must show for one entry of the type list: whether the compression combo is
    // enabled, how many entries it has, and whether quality can be set.
    struct Row { int row; bool combo; unsigned entries; bool quality; };
    const Row rows[] = {
        {1, true, 1, true},    // JPEG grey: one compression, with the quality flag
        {2, false, 0, false},  // PNG 24: no compressions
        {16, false, 0, false}, // TGA 32
        {20, true, 4, false},  // TIF 32
        {21, true, 7, false},  // TIF 24: seven compressions, none with quality
        {24, true, 2, false},  // BMP 8
        {MetafileRow(), false, 0, false},
        {0, true, 1, true},    // back to JPEG 24
    };
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        EXPECT_EQ(shown.GetWindow()->GetLabel(), "Export Graphic");
        EXPECT_EQ(shown.GetFolder(), m_shell.documents.string());
        EXPECT_EQ(shown.GetControl(1091)->GetLabel(), "Export to:");
        auto* slider = dynamic_cast<wxSlider*>(shown.GetControl(5681));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetMin(), 2);
        EXPECT_EQ(slider->GetMax(), 255);
        EXPECT_EQ(slider->GetValue(), 255);
        const ExportState first = ShownExportState(shown); // the first type, JPEG 24
        EXPECT_TRUE(first.combo && first.quality);
        // Enabled and disabled types alternate, and the last row returns to the first type, so
        // controls that were switched off must come back on.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.row);
            shown.SelectFilter(row.row);
            const ExportState state = ShownExportState(shown);
            EXPECT_EQ(state.combo, row.combo);
            EXPECT_EQ(state.entries, row.entries);
            EXPECT_EQ(state.quality, row.quality);
        }
        testdata::Pump();
        EXPECT_TRUE(testdata::WriteScreenshot(*shown.GetWindow(),
                                              std::filesystem::path(QN_BROWSERS_TEST_OUTPUT_DIR) /
                                                  "export_dialog.png"));
        // The typed name has no extension; the selected metafile type adds ".wmf", and that full
        // name is the one looked up on disk.
        shown.SelectFilter(MetafileRow());
        shown.SelectPath("pic");
        shown.PressOk(); // "pic.wmf" exists: the box's answer is no Yes, so it stays open
        EXPECT_TRUE(shown.GetWindow()->IsShown());
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].buttons, ui_MessageBoxButtons::YesNo);
        // With the file gone, the same name is accepted on the second press without another
        // question.
        std::filesystem::remove(m_shell.documents / "pic.wmf");
        shown.PressOk();
    });
    ASSERT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetPathName(), (m_shell.documents / "pic.wmf").string());
    EXPECT_EQ(dialog.GetFormatCode(), flt_kWindowsMetafileCode);
    EXPECT_EQ(dialog.GetQuality(), 2); // the slider untouched
    EXPECT_EQ(dialog.GetBitsPerPixel(), 24);
}

TEST_F(FileDialogs, TheSliderGivesTheQualityFactorAndTheFolderIsRemembered) {
    // One export: the type, typed name, compression entry and slider position go in; path, format
    // code, bits and quality come out. A compression of -1 leaves the combo alone. The expected
    // quality is 257 minus the slider position: 2 gives 255, 200 gives 57 and 255 gives 2.
    struct Case { int row; const char* name; int compression; int slider; const char* path;
                  int code; int bits; int quality; };
    const Case cases[] = {
        {0, "photo", 0, 2, "photo", 10, 24, 255},          // the left end
        {0, "photo", 0, 200, "photo", 10, 24, 57},
        {21, "scan.tif", 6, 255, "scan.tif", flt_kTiffJpegCode, 24, 2},
        {21, "scan.tif", 2, 255, "scan.tif", 93, 24, 2},
        {MetafileRow(), "old.emf", -1, 255, "old.emf", 15, 24, 2}, // has a "." already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cui_ExportGraphicDlg dialog;
        const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
            shown.SelectFilter(c.row);
            if (c.compression >= 0) {
                auto* combo = dynamic_cast<wxChoice*>(shown.GetControl(5680));
                ASSERT_NE(combo, nullptr);
                // Selecting an entry from code sends no event, so the dialog has to be told by
                // calling its handler.
                combo->SetSelection(c.compression);
                dialog.OnCompressionChanged();
            }
            // This sends no event either, so the right quality comes out only if the dialog reads
            // the slider itself.
            dynamic_cast<wxSlider*>(shown.GetControl(5681))->SetValue(c.slider);
            shown.ChangeFolder(m_projects.string());
            shown.SelectPath(c.name);
            shown.PressOk();
        });
        ASSERT_EQ(answer, wxID_OK);
        EXPECT_EQ(dialog.GetPathName(), (m_projects / c.path).string());
        EXPECT_EQ(dialog.GetFormatCode(), c.code);
        EXPECT_EQ(dialog.GetBitsPerPixel(), c.bits);
        EXPECT_EQ(dialog.GetQuality(), c.quality);
    }
    EXPECT_EQ(prf_GetExportFolder(), m_projects.string());
    cui_ExportGraphicDlg again;
    EXPECT_EQ(again.GetInitialFolder(), m_projects.string());
    EXPECT_EQ(Run(again, [](ui_FilePanelDialog& shown) { shown.PressCancel(); }), wxID_CANCEL);
    // A cancelled dialog reports no format: the code stays 0.
    EXPECT_EQ(again.GetFormatCode(), 0);
}

TEST_F(FileDialogs, TheHookAnswersTheExportDialogWithTheFirstType) {
    // Stays empty if the hook is never called, which the check after the run would catch.
    std::optional<ui_FileDialogRequest> asked;
    const auto previous = ui_SetFileDialogHook([&](const ui_FileDialogRequest& request) {
        asked = request;
        return ui_FileDialogResult{true, Project("shot.jpg"), false};
    });
    cui_ExportGraphicDlg dialog;
    EXPECT_EQ(dialog.DoModal(), wxID_OK);
    ui_SetFileDialogHook(previous);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->panelTemplate, 4195u);
    EXPECT_TRUE(asked->save);
    EXPECT_EQ(asked->okText, "&Export");
    // The type list goes out as one string of description and pattern pairs split by bars. It
    // starts with the first type and is closed by a double bar.
    EXPECT_TRUE(asked->filter.starts_with("JPEG/JFIF 24 (*.jpg)|*.jpg|"));
    EXPECT_TRUE(asked->filter.ends_with("||"));
    EXPECT_EQ(dialog.GetPathName(), Project("shot.jpg"));
    // No type or slider position was chosen through a panel, so the results are those of the first
    // type, with the same quality as an untouched slider.
    EXPECT_EQ(dialog.GetFormatCode(), 10);
    EXPECT_EQ(dialog.GetBitsPerPixel(), 24);
    EXPECT_EQ(dialog.GetQuality(), 2);
}

TEST_F(FileDialogs, TheExportResultsWriteTheChosenFileThroughTheController) {
    prs_ObjectProxy site;
    auto document = SquareProject(m_world->GetFilter(), &site);
    vcw_ViewContextImpl view;
    // The view gets its document before the square's site is added to the selection; that
    // selection is what the controller later exports.
    ASSERT_TRUE(view.SetDocument(document.get()));
    view.GetSelection().Add(site);
    cui_ExportGraphicDlg dialog;
    const int answer = Run(dialog, [&](ui_FilePanelDialog& shown) {
        shown.SelectFilter(2); // PNG 24
        // A full path typed as the name takes the file to the projects folder without changing
        // folder in the dialog first.
        shown.SelectPath((m_projects / "square.png").string());
        shown.PressOk();
    });
    ASSERT_EQ(answer, wxID_OK);
    doc_CommandController controller;
    controller.Attach(view);
    // The dialog only collects the choices; the file is written here, from its path, format code,
    // bits and quality.
    EXPECT_TRUE(controller.ExportGraphic("Export", dialog.GetPathName(), dialog.GetFormatCode(),
                                         dialog.GetBitsPerPixel(), dialog.GetQuality()));
    EXPECT_EQ(Identify(m_projects / "square.png"), "PNG 2 8"); // three 8-bit samples: 24 bits
    // The view lets go of the document before the filter closes it, so it is not left holding a
    // closed project.
    view.SetDocument(nullptr);
    m_world->GetFilter().Close(document.get());
}

} // namespace
