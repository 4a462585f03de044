// qn-dialog-shot: a dialog of its table written as a PNG; bad input exits non-zero and writes
// nothing.
#include "document/flt/filters.h"
#include "testdata/editorsworld.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// environment: assignments put before the command ("NAME=value ").
int RunTool(const std::string& arguments, const std::string& environment = {}) {
    const std::string command =
        environment + std::string(QN_DIALOG_SHOT) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CuiDialogShot, WritesTheNamedDialogAndRefusesBadInput) {
    testdata::TempFolder folder;
    const std::string project = folder.File("world.qn");
    {
        testdata::EditorsWorld world(2, 3);
        ASSERT_TRUE(world.GetFilter().Save(project, world.GetDocument()));
    }
    const std::string damaged = folder.File("damaged.qn");
    std::ofstream(damaged) << "not a project";

    const std::string png = folder.File("preview.png");
    ASSERT_EQ(RunTool("preview --project " + project + " --select 1 --out " + png), 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_GT(picture.GetWidth(), 100);
    std::error_code error;
    fs::copy_file(png, fs::path(QN_EDITORS_TEST_OUTPUT_DIR) / "dialog_shot_preview.png",
                  fs::copy_options::overwrite_existing, error);

    // The Effects window on each of its pages and the customizing dialogs, on the project's titles.
    for (const std::string name : {"effects-font", "effects-effect", "effects-color",
                                   "effects-shape", "custom-style", "custom-color"}) {
        SCOPED_TRACE(name);
        const std::string shot = folder.File(name + ".png");
        ASSERT_EQ(RunTool(name + " --project " + project + " --out " + shot), 0);
        wxImage effects;
        ASSERT_TRUE(effects.LoadFile(shot, wxBITMAP_TYPE_PNG));
        EXPECT_GT(effects.GetHeight(), 200);
        fs::copy_file(shot, fs::path(QN_EDITORS_TEST_OUTPUT_DIR) / ("dialog_shot_" + name + ".png"),
                      fs::copy_options::overwrite_existing, error);
    }

    // The calendar, zoom, page and text dialogs, those that show a page on the project's second;
    // the catalogue dialogs, the Import Graphic dialog, the Options sheet and the browsers (which
    // take no project).
    for (const std::string name :
         {"calendar", "zoom", "page-numbers", "add-pages", "delete-pages", "goto-page", "tabs",
          "special-characters", "list", "link-boxes", "dimensions", "item-dimensions",
          "graphic-properties", "edit-categories", "import-graphic", "options", "text-grabber",
          "quote-picker", "graphics-grabber"}) {
        SCOPED_TRACE(name);
        const std::string shot = folder.File(name + ".png");
        ASSERT_EQ(RunTool(name + " --project " + project + " --select 1 --out " + shot), 0);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG));
        EXPECT_GT(picture.GetWidth(), 100);
        fs::copy_file(shot, fs::path(QN_EDITORS_TEST_OUTPUT_DIR) / ("dialog_shot_" + name + ".png"),
                      fs::copy_options::overwrite_existing, error);
    }
    // The page dialogs have nothing to show without a project.
    EXPECT_EQ(RunTool("goto-page --out " + folder.File("none.png")), 1);
    EXPECT_FALSE(fs::exists(folder.File("none.png")));

    struct Case {
        const char* what;
        std::string arguments;
    };
    const std::string out = folder.File("refused.png");
    for (const Case& c :
         {Case{"unknown name", "no-such-dialog --out " + out},
          Case{"damaged project", "preview --project " + damaged + " --out " + out},
          Case{"missing project", "preview --project " + folder.File("none.qn") + " --out " + out},
          Case{"page beyond the list", "preview --project " + project + " --select 2 --out " + out},
          Case{"no output", "preview"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunTool(c.arguments), 1);
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace

namespace {

// The printed catalogues stand on the content the machine-wide settings name: pictured over the
// installed starter content, refused (status 1, after telling why) without it.
TEST(CuiDialogShot, PicturesThePrintedCataloguesOverTheInstalledContent) {
    testdata::TempFolder folder;
    const std::string machine = folder.File("machine");
    fs::create_directories(machine);
    const std::string root = "QN_MACHINE_ROOT='" + machine + "' ";
    for (const std::string name : {"font-catalog", "graphic-catalog"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunTool(name + " --out " + folder.File("bare.png"), root), 1);
        EXPECT_FALSE(fs::exists(folder.File("bare.png")));
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_EQ(std::system((root + "'" + QN_CONTENT_INSTALL + "' '" + QN_CONTENT_DIR + "'").c_str()),
              0);
    for (const std::string name : {"font-catalog", "graphic-catalog"}) {
        SCOPED_TRACE(name);
        const std::string shot = folder.File(name + ".png");
        ASSERT_EQ(RunTool(name + " --out " + shot, root), 0);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG));
        EXPECT_GT(picture.GetWidth(), 300);
        std::error_code error;
        fs::copy_file(shot, fs::path(QN_EDITORS_TEST_OUTPUT_DIR) / ("dialog_shot_" + name + ".png"),
                      fs::copy_options::overwrite_existing, error);
    }
}

} // namespace
