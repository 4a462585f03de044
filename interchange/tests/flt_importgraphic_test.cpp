// The Import Graphic command through the command controller, on a real project in a view.
#include "interchange/flt/importgraphic.h"

#include "interchange/clp/graphicimport.h"
#include "interchange/flt/filterbroker.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "effects/eff/registration.h"
#include "repository/rep/graphic.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/registration.h"
#include "testdata/doc/projects.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"
#include "text/pub/textengine.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/codec.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using testdata::Bytes;
using testdata::EmfRecord;

namespace {

// Drives the Import Graphic command on a real project and checks what it leaves in the document.
// The fixture builds a one-page project, shows it in an offscreen view attached to a command
// controller, and writes a set of sample images. Tests import through the controller and then look
// at the layer's sites, the selection and the undo names; one calls the importer directly. The
// last test runs the import and render tools as separate processes and reopens the project they
// share.
const QN_ResourceDLL s_resources;

void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// White is enough where just size and kind matter; the tool test passes colours so that its
// rendered page can be looked at.
Bytes Picture(imk_Format format, std::int32_t width, std::int32_t height,
              imk_Color color = {255, 255, 255}) {
    return imk_Encode(imk_Bitmap(width, height, color), {format, 24});
}

// The rectangle goes in after the given records, so a transform or brush set by them applies to
// it. The list is taken by value because it is extended here.
Bytes Drawing(std::vector<testdata::MetaRecord> records) {
    records.push_back(EmfRecord(43, {0, 0, 40, 20}));
    return testdata::WriteEmf(records, {.bounds = {0, 0, 40, 20}, .handles = 4});
}

std::int16_t Short(const prs_ObjectProxy& object, const typ_String& key) {
    std::int16_t value = 0;
    // A missing property is recorded as a failure with its key, but the test goes on with 0, so
    // one run can report several problems.
    EXPECT_TRUE(prs_GetShortByProxy(object, key, value)) << key;
    return value;
}

std::int32_t Long(const prs_ObjectProxy& object, const typ_String& key) {
    std::int32_t value = 0;
    EXPECT_TRUE(prs_GetLongByProxy(object, key, value)) << key;
    return value;
}

// The whole program registered, a project of one empty page and a view on it.
class FltImportGraphic : public ::testing::Test {
protected:

    void SetUp() override {
        // This call also fills m_layer, from which the page objects are reached below.
        m_document = doc_test::MakeEmptyProject(m_filter, m_layer);
        // A letter-sized page, in the model's 10,000 units per inch.
        const prs_ObjectProxy face = m_layer.GetObject()->GetParents().GetCurrent();
        // The size is set on the layer's parent and on that object's own parent, so the two agree:
        // 8.5 by 11 inches is 85000 by 110000 units.
        for (const auto& object : {face, face.GetObject()->GetParents().GetCurrent()}) {
            prs_SetLongByProxy(object, pk_width, 85000);
            prs_SetLongByProxy(object, pk_height, 110000);
        }
        // The view receives plain pointers to the document and the window, so both must outlive
        // it.
        m_view = std::make_unique<vcw_ViewContextImpl>(m_document.get(), &m_window, 0);
        m_controller.Attach(*m_view);
        // The link is made in both directions: the controller knows its view, and the view its
        // controller.
        m_view->SetCommandController(&m_controller);
        // The window's viewport in the middle of the scroll area, the page fitted into it.
        const doc_RectF& bounds = m_view->GetScrollBounds();
        const float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
        // 400 and 300 on either side of the centre give 800 by 600, the size of m_window. The zoom
        // call that follows fits the page into this viewport, so it comes second.
        m_view->SetViewport({cx - 400, cy - 300, cx + 400, cy + 300});
        m_view->SetZoom(-1);
        Write(File("wide.png"), Picture(imk_Format::Png, 160, 80));
        Write(File("tall.png"), Picture(imk_Format::Png, 40, 80));
        Write(File("PHOTO.JPG"), Picture(imk_Format::Jpeg, 30, 20));
        // This file and the next hold a readable PNG, so a refusal can come from the name alone.
        Write(File("photo"), Picture(imk_Format::Png, 30, 20));
        Write(File("photo.cmp"), Picture(imk_Format::Png, 30, 20));
        Write(File("drawing.emf"), Drawing({}));
        // A bitmap record, and a world transform that the conversion does not support.
        Write(File("bitmap.emf"),
              Drawing({EmfRecord(81, {0, 0, 10, 10, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0,
                                      0x00CC0020, 10, 10, 40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0,
                                      0, 0x00FF0000})}));
        Write(File("transformed.emf"),
              Drawing({EmfRecord(35, {1065353216, 0, 0, 1065353216, 0, 0})}));
        const Bytes png = Picture(imk_Format::Png, 40, 80);
        // Twenty bytes end a PNG just after the width field of its header, before the height.
        Write(File("truncated.png"), Bytes(png.begin(), png.begin() + 20));
    }
    // Runs before the members are destroyed. The view goes first, while the document it points to
    // and the controller it was given still exist.
    void TearDown() override {
        m_view.reset();
        m_document.reset();
    }

    std::string File(const std::string& name) const { return m_folder.File(name); }
    // Both fallbacks are on unless a test turns them off. The first argument is the name that
    // later appears in the undo list.
    std::int32_t Import(const std::string& name, std::int32_t retry = 1, std::int32_t partial = 1) {
        return m_controller.ImportGraphic("Import Picture", 0, File(name), retry, partial);
    }
    // Lists the layer's children in their order; a newly imported site is expected at the end.
    std::vector<prs_ObjectProxy> Sites() {
        std::vector<prs_ObjectProxy> sites;
        for (auto list = m_layer.GetObject()->GetChildren(); !list.IsDone(); list.Next())
            sites.push_back(list.GetCurrent());
        return sites;
    }
    // Gives an empty proxy unless exactly one object is selected, so a test that finds a site here
    // has also shown that nothing else is selected.
    prs_ObjectProxy Selected() {
        prs_PersistentObjectIterator list;
        m_view->GetSelection().GetIterator(list);
        list.First();
        return m_view->GetSelection().GetCount() == 1 ? list.GetCurrent() : prs_ObjectProxy();
    }
    static prs_ObjectProxy Content(const prs_ObjectProxy& site) {
        // Takes the first child without testing for the end of the list, so the site must have
        // content.
        return site.GetObject()->GetChildren().GetCurrent();
    }

    testdata::TempFolder m_folder;
    // Declared before the filter, document, view and controller, so it is constructed before them
    // and destroyed after them.
    testdata::ProgramRegistration m_registration;
    flt_QN6Filter m_filter;
    prs_ObjectProxy m_layer;
    std::unique_ptr<doc_DocDocument> m_document;
    vcw_OffscreenWindow m_window{800, 600};
    std::unique_ptr<vcw_ViewContextImpl> m_view;
    doc_CommandController m_controller;
};

TEST_F(FltImportGraphic, FailedImportsReportTheirCodeAndChangeNothing) {
    struct Case {
        const char* file;
        std::int32_t retry, partial;
        std::int32_t result;
    };
    // Code 5 is decided by the extension: "missing" gives 5, whereas "missing.png" passes that
    // check and gives 3 when the file cannot be read. Codes 1 and 2 need both fallbacks off.
    const Case cases[] = {
        {"photo", 1, 1, 5},       // no extension: not even read, though it is a picture
        {"missing", 1, 1, 5},
        {"photo.cmp", 1, 1, 5},   // not an importable kind
        {"bitmap.emf", 0, 0, 1},
        {"transformed.emf", 0, 0, 2},
        {"truncated.png", 1, 1, 3},
        {"missing.png", 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Import(c.file, c.retry, c.partial), c.result);
        // No undo entry and no site may exist after a failure. The cases share one document, so
        // anything left by an earlier case would show here as well.
        EXPECT_TRUE(m_controller.GetUndoNames().empty());
        EXPECT_TRUE(Sites().empty());
    }
    // The extension is compared in lower case; accept-partial lets the transform pass.
    EXPECT_EQ(Import("PHOTO.JPG"), 0);
    EXPECT_EQ(Import("transformed.emf", 0, 1), 0);
    // Two names for two successful imports; the seven failures before them added none.
    EXPECT_EQ(m_controller.GetUndoNames(),
              (std::vector<typ_String>{"Import Picture", "Import Picture"}));
    EXPECT_EQ(Sites().size(), 2u);
}

TEST_F(FltImportGraphic, PicturesGetARasterSiteAndDrawingsASkewablePlainSite) {
    // What each kind of site starts with.
    const auto scratch = doc_CreateDocument(m_document->GetTemplate());
    // The raster default is read from a site made in a scratch document, so the test follows the
    // template and leaves the layer under test untouched.
    const std::int16_t rasterPlacement = Short(
        tpl_CreateRasterSite(*scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1), pk_placementtype);
    // A plain site starts at -32768, so the -20480 expected for a drawing shows that the import
    // changes the placement and does not just keep the default.
    ASSERT_EQ(Short(tpl_CreateSite(*scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1),
                    pk_placementtype),
              -32768);

    struct Case {
        const char* file;
        const typ_GUID* siteType;
        std::int16_t placement;
        std::int32_t subtype;
    };
    const Case cases[] = {
        {"wide.png", &guid_RasterPlacementType, rasterPlacement, 4},
        {"bitmap.emf", &guid_RasterPlacementType, rasterPlacement, 4}, // retried as a picture
        {"drawing.emf", &guid_ItemType, -20480, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Import(c.file), 0);
        const prs_ObjectProxy site = Selected();
        ASSERT_TRUE(site.GetBroker());
        // Imports pile up on the same layer, so the new site is the last one, and it must also be
        // the one selected.
        EXPECT_EQ(Sites().back(), site);
        EXPECT_EQ(site.GetObject()->GetTypeID(), *c.siteType);
        EXPECT_EQ(Short(site, pk_placementtype), c.placement);
        // Starts as false and the getter's result is ignored, so a site without the property
        // counts as one that cannot be skewed.
        bool canSkew = false;
        prs_GetBoolByProxy(site, pk_canskew, canSkew);
        EXPECT_EQ(canSkew, c.subtype == 7);
        const prs_ObjectProxy content = Content(site);
        EXPECT_EQ(content.GetObject()->GetTypeID(), guid_GraphicType);
        EXPECT_EQ(Long(content, pk_subtype), c.subtype);
        typ_String name;
        prs_GetString(*content.GetObject(), pk_graphicname, name);
        EXPECT_EQ(name, c.file);
        EXPECT_GT(Long(site, pk_width), 0);
    }
}

TEST_F(FltImportGraphic, RedoBringsTheSameObjectsBackWithoutTheFile) {
    ASSERT_EQ(Import("wide.png"), 0);
    const prs_ObjectProxy site = Sites().at(0);
    // The identities are taken before the undo, because afterwards the site is no longer on the
    // layer.
    const typ_GUID siteId = site.GetGUID();
    const typ_GUID contentId = Content(site).GetGUID();
    m_controller.Undo();
    EXPECT_TRUE(Sites().empty());
    // With the file gone, redo can succeed only from what the command kept in memory or in the
    // document.
    std::filesystem::remove(File("wide.png"));
    m_controller.Redo();
    ASSERT_EQ(Sites().size(), 1u);
    const prs_ObjectProxy again = Sites().at(0);
    EXPECT_EQ(again.GetGUID(), siteId);
    EXPECT_EQ(Content(again).GetGUID(), contentId);
    const auto* graphic = dynamic_cast<rep_GraphicObjectImpl*>(Content(again).GetObject().get());
    ASSERT_NE(graphic, nullptr);
    ASSERT_EQ(graphic->GetElementCount(), 1);
    const auto* bitmap = dynamic_cast<const gel_pcBitBlt*>(graphic->GetElement(0)->GetPrimitives());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetImageFile().GetWidth(), 160);
    // Redo selects the restored site again, as the first import did.
    EXPECT_EQ(Selected(), again);
}

TEST_F(FltImportGraphic, ImportIntoTheSelectedFrameFitsThePicture) {
    ASSERT_EQ(Import("wide.png"), 0);
    const prs_ObjectProxy frame = Selected();
    // Makes the frame a square of 8000 at (1000, 2000), a shape that the 1:2 picture cannot fill,
    // so the fitting becomes visible.
    for (const auto& [key, value] :
         {std::pair{&pk_xpos, 1000}, {&pk_ypos, 2000}, {&pk_width, 8000}, {&pk_height, 8000}})
        prs_SetLongByProxy(frame, *key, value);
    // Starts at a value that is not the expected 0, which shows that the command writes the
    // result.
    std::int32_t result = -1;
    ASSERT_TRUE(m_controller.ImportGraphicInto("Replace", File("tall.png"), true, &result));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Sites().size(), 1u);
    const prs_ObjectProxy site = Sites().at(0);
    // The frame is replaced by a new site and not edited in place, although the count stays at
    // one.
    EXPECT_NE(site.GetGUID(), frame.GetGUID());
    // 40 x 80 fitted into 8000 x 8000: the full height, half the width, centred.
    EXPECT_EQ(Long(site, pk_height), 8000);
    EXPECT_EQ(Long(site, pk_width), 4000);
    // The 4000 units left over in width are split evenly: 1000 + (8000 - 4000) / 2 = 3000. The
    // height is used up, so the top stays at 2000.
    EXPECT_EQ(Long(site, pk_xpos), 3000);
    EXPECT_EQ(Long(site, pk_ypos), 2000);
    m_controller.Undo();
    ASSERT_EQ(Sites().size(), 1u);
    // One undo takes the new site away and brings the original frame back under its own identity.
    EXPECT_EQ(Sites().at(0).GetGUID(), frame.GetGUID());
}

TEST_F(FltImportGraphic, ImportIntoItemNeedsASiteWhoseFirstChildIsAGraphic) {
    flt_GraphicObjectImport* importer = flt_GraphicObjectImport::Get();
    ASSERT_NE(importer, nullptr);
    const prs_ObjectProxy graphic = m_document->CreateObject(guid_GraphicType);
    const prs_ObjectProxy filled = tpl_CreateSite(*m_document, m_layer, graphic, -1);
    const prs_ObjectProxy empty = tpl_CreateSite(*m_document, m_layer, prs_ObjectProxy(), -1);
    const prs_ObjectProxy text = tpl_CreateSite(
        *m_document, m_layer, m_document->CreateObject(guid_TextType), -1);
    struct Case {
        const char* name;
        prs_ObjectProxy item;
        std::int32_t result;
    };
    // The graphic itself is refused although it could hold the picture: the item has to be the
    // site around it.
    const Case cases[] = {
        {"site with a graphic", filled, 0},
        {"site without a graphic", empty, 3},
        {"site with a title", text, 3},
        {"the graphic itself", graphic, 3},
        {"no object", prs_ObjectProxy(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the import takes it by reference and may change it.
        bool vector = true;
        EXPECT_EQ(importer->ImportIntoItem(File("wide.png"), c.item, vector, true, true),
                  c.result);
    }
    // One element comes from the import through its site; the refused call on the graphic itself
    // must not have added another.
    EXPECT_EQ(static_cast<rep_GraphicObject&>(*graphic.GetObject()).GetElementCount(), 1);
}

// Every graphic under the object, depth first.
void CollectGraphics(const prs_ObjectProxy& object, std::vector<rep_GraphicObjectImpl*>& out) {
    // An object that does not resolve ends its branch quietly. The pointers collected are not
    // owned, so they are for use while the document stays open.
    const auto resolved = prs_Resolve(object);
    if (!resolved)
        return;
    // The graphic is added before its children are visited, which gives the order that the caller
    // indexes by.
    if (auto* graphic = dynamic_cast<rep_GraphicObjectImpl*>(resolved.get()))
        out.push_back(graphic);
    for (auto list = resolved->GetChildren(); !list.IsDone(); list.Next())
        CollectGraphics(list.GetCurrent(), out);
}

int RunTool(const std::vector<std::string>& words) {
    std::string command;
    // Single quotes keep a path with spaces together as one argument for the shell.
    for (const std::string& word : words)
        command += "'" + word + "' ";
    // system() returns a wait status, from which the macro takes the tool's exit code. Error
    // output is dropped because some runs are meant to fail.
    return WEXITSTATUS(std::system((command + "2>/dev/null").c_str()));
}

TEST_F(FltImportGraphic, TheImportToolMakesAProjectThatReopensWithTheImportedElements) {
    const std::string project = File("imported.qn");
    // Coloured pictures under an outline drawn with the null brush, to be looked at.
    Write(File("red.png"), Picture(imk_Format::Png, 160, 80, {220, 40, 40}));
    Write(File("blue.jpg"), Picture(imk_Format::Jpeg, 30, 20, {40, 60, 200}));
    // The value exceeds the signed 32-bit range, so the cast is needed inside the braces, where
    // narrowing is not allowed.
    Write(File("outline.emf"), Drawing({EmfRecord(37, {static_cast<std::int32_t>(0x80000005)})}));
    // Files that do not import are passed over; without any that does nothing is written.
    EXPECT_EQ(RunTool({QN_IMPORT, File("photo"), File("truncated.png"), "--out", project}), 1);
    EXPECT_FALSE(std::filesystem::exists(project));
    EXPECT_EQ(RunTool({QN_IMPORT, "--out", project}), 1);
    // photo.cmp stands between two good files and must be skipped without stopping the run or
    // changing its exit code.
    ASSERT_EQ(RunTool({QN_IMPORT, File("red.png"), File("photo.cmp"), File("blue.jpg"),
                       File("outline.emf"), "--out", project}),
              0);

    const auto reopened = m_filter.Open(project, 0, nullptr, false);
    ASSERT_NE(reopened, nullptr);
    std::vector<rep_GraphicObjectImpl*> graphics;
    CollectGraphics(tpl_GetRootChild(*reopened, tpl_RootChildKind::Settings), graphics);
    // Four files went in and three graphics come out, in command-line order: red, blue, outline.
    ASSERT_EQ(graphics.size(), 3u);
    // The pictures keep their files' bytes.
    for (const auto& [graphic, file] :
         {std::pair{graphics[0], "red.png"}, {graphics[1], "blue.jpg"}}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(graphic->GetElementCount(), 1);
        const auto* bitmap =
            dynamic_cast<const gel_pcBitBlt*>(graphic->GetElement(0)->GetPrimitives());
        ASSERT_NE(bitmap, nullptr);
        std::ifstream in(File(file), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
        const auto stored = bitmap->GetImageFile().GetBytes();
        // Equal bytes mean that neither the import nor saving and reopening encoded the picture
        // again.
        EXPECT_EQ(Bytes(stored.begin(), stored.end()), bytes);
    }
    // The drawing keeps its converted elements.
    const auto converted = m_document->CreateObject(guid_GraphicType);
    // The same file imported in this process serves as the reference, so no element count has to
    // be written into the test.
    auto& expected = static_cast<rep_GraphicObject&>(*converted.GetObject());
    bool vector = true;
    ASSERT_EQ(flt_GraphicObjectImport::Get()->ImportFile(File("outline.emf"), expected, vector,
                                                         true, true, 0),
              0);
    EXPECT_EQ(graphics[2]->GetElementCount(), expected.GetElementCount());
    // Guards against two empty graphics, which would pass the comparison above.
    EXPECT_GE(graphics[2]->GetElementCount(), 1);
    m_filter.Close(reopened.get());

    // Written outside the temporary folder, so the page is still there to be looked at after the
    // test; the code checks its format alone.
    const std::string picture = std::string(QN_TEST_OUTPUT_DIR) + "/import_page.png";
    EXPECT_EQ(RunTool({QN_RENDER_PAGE, project, "--page", "1", "--out", picture}), 0);
    EXPECT_EQ(imk_ReadFileInfo(picture).format, imk_Format::Png);
}

} // namespace
