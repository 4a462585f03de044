/*
 * Runs the starter content of the build through the code that uses it: catalogue queries, core
 * graphics from their resource streams to finished drawings, blank layouts opened as projects,
 * seeded registry settings, and inserted shapes saved and read back. For each test the fixture
 * seeds temporary registry hives and points the user's data folder into the test's own folder. The
 * repository is registered only when a test first asks for it, and TearDown undoes the shared
 * state in turn. Most checks compare with the lists in testdata, so content and lists have to
 * change together.
 */
#include "testdata/content/content.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/datastore.h"
#include "repository/rep/layout.h"
#include "repository/rep/objectset.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"

#include "core/aim/addin.h"
#include "core/flt/structuredstorage.h"
#include "core/gel/visitor.h"
#include "core/grf/graphicresource.h"
#include "core/mat/transform.h"
#include "core/mrf/resourcefile.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "core/tests/reg_temp_roots.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/flt/graphicbrokers.h"
#include "document/flt/nativeserver.h"
#include "document/mre/colortable.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templates.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/codec.h"
#include "platform/os/storedpath.h"
#include "platform/registry/registry.h"
#include "repository/rep/graphic.h"
#include "repository/rep/graphicobject.h"
#include "testdata/mrf/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// Fixed when the tests are compiled. The contact sheet test also writes its picture here, so the
// folder has to be writable.
const fs::path kContent = QN_CONTENT_DIR;

// The content of the build seeded into temporary hives, the user's data folder on drive "U:".
class RepStarterContent : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
        // The add-in registry outlives a single test, so it is emptied before the document model
        // registers itself, and again in TearDown.
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        fs::create_directories(m_data);
        rep_SetUserDataFolder(m_data.string());
        testdata::InstallStarterContent(kContent, kProductKey);
    }
    void TearDown() override {
        rep_UnregisterRepository();
        rep_SetUserDataFolder("");
        rep_Paths::ResetForTesting();
        aim_addin::Instance().Reset();
        RegTempRoots::TearDown();
    }
    // Registers on each call, so registering repeatedly has to be harmless. Tests that look only
    // at the registry do not call it and run without a repository.
    rep_Repository& Repository() {
        rep_RegisterRepository();
        return *rep_Repository::Get();
    }
    // Gives one line for each result, the GUID in capitals followed by the name, in the order of
    // the query. An empty parameter is left out of the list altogether instead of being sent as an
    // empty "p0".
    std::vector<std::string> Query(const char* name, const std::string& parameter = {}) {
        rep_QueryParameters list;
        if (!parameter.empty())
            list.Set("p0", typ_Variant(parameter.c_str()));
        std::vector<std::string> answer;
        const auto set = Repository().ExecuteQuery(name, &list);
        for (auto it = set->Begin(); !it.IsDone(); it.Next()) {
            typ_String id = it.GetObjectRef().GetGUID().GetString();
            // The capitals make the comparison independent of how an id is spelt in the content.
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values.
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answer.push_back(id + " " + it.GetName());
        }
        return answer;
    }

    // The thumbnail of a catalogue entry as its datastore reads it; empty when there is none.
    imk_Bitmap Thumbnail(const std::string& id) {
        // Goes from the located proxy to its broker, the broker's server and that server's store.
        // A break anywhere in this chain leaves the store null and so gives an empty bitmap, which
        // callers detect by a width of 0.
        const auto found = Repository().LocateObject(guid_IndexType.GetString(), id);
        auto* server = found.GetBroker() ? found.GetBroker()->GetServer() : nullptr;
        auto* store = server ? dynamic_cast<rep_Datastore*>(server->GetStore()) : nullptr;
        rep_IndexObject entry(guid_IndexType, true);
        if (!store || !store->ReadObject(id, entry))
            return {};
        const typ_Variant data = entry.GetThumbnailData();
        return imk_Decode(data.GetBytes());
    }

    // Built from the base class's folder, which exists as a member before this one is initialised.
    // The directory itself is created in SetUp.
    const fs::path m_data = m_folder / "data";
};

TEST_F(RepStarterContent, CataloguesAnswerThroughTheRepository) {
    // Comparing vectors checks the order too: the categories come back sorted by name, not by
    // GUID.
    EXPECT_EQ(Query("GraphicCategory"),
              (std::vector<std::string>{"1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B22 Balloons",
                                        "00000000-0000-0000-0000-000000000000 Imported Graphics",
                                        "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B20 Lines",
                                        "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B21 Shapes"}));
    // Every core graphic has its index entry in the pack.
    for (const auto& graphic : testdata::StarterGraphics()) {
        SCOPED_TRACE(graphic.id);
        EXPECT_NE(Repository().LocateObject(guid_IndexType.GetString(), graphic.id).GetBroker(),
                  nullptr);
    }
    EXPECT_EQ(
        Query("GetSubCategories", testdata::kLayoutRootCategory),
        (std::vector<std::string>{std::string(testdata::kLayoutUniverseCategory) + " Quillan"}));
    std::set<std::string> layouts;
    // A GUID without braces is 36 characters long, 32 digits and 4 hyphens, so this cuts off the
    // space and the name. The sets then compare without regard to order. Query returns capitals,
    // so the ids in the blank layout list must be written in capitals as well.
    for (const auto& line : Query("GetLayoutsByCategory", testdata::kLayoutUniverseCategory))
        layouts.insert(line.substr(0, 36));
    std::set<std::string> blanks;
    for (const auto& layout : testdata::StarterBlankLayouts())
        blanks.insert(layout.id);
    EXPECT_EQ(layouts, blanks);
}

TEST_F(RepStarterContent, CoreGraphicsHaveTheirElementStreams) {
    Repository(); // installs the graphic object's maker
    mrf_RegisterResourceTypes();
    grf_RegisterResourceTypes();
    // Opens the resource file directly and not through the catalogue, so a failure here points at
    // the stored stream rather than at the lookup.
    mrf_ResourceFile file((kContent / "core" / "core.mrb").string());
    for (const auto& graphic : testdata::StarterGraphics()) {
        SCOPED_TRACE(graphic.id);
        // The resources are named by the GUID in braces, while the starter list holds it without
        // them.
        mrf_Resource* resource =
            file.FindResource(testdata::kMrfGraphicType, "{" + graphic.id + "}");
        ASSERT_NE(resource, nullptr);
        const std::uint8_t* data = resource->GetData();
        ASSERT_NE(data, nullptr);
        // The bytes of the resource are a small store of their own. They are loaded into memory,
        // and the serializer then reads the graphic out of that store.
        prs_MemoryStore store;
        ASSERT_TRUE(store.LoadBuffer(data, static_cast<std::size_t>(resource->GetDataSize())));
        auto object = mre_DocumentObject().CreateObject(guid_GraphicType);
        object->SetObjectID(typ_GUID(graphic.id));
        ASSERT_TRUE(flt_GraphicObjectSerializer(&store, true).Read(*object));
        EXPECT_EQ(dynamic_cast<rep_GraphicObject&>(*object).GetElementCount(), 1);
    }
}

TEST_F(RepStarterContent, CoreGraphicsMaterialiseWithTheirDrawing) {
    rep_Repository& repository = Repository();
    for (const auto& graphic : testdata::StarterGraphics()) {
        SCOPED_TRACE(graphic.id);
        // Locating gives only a proxy. The drawing is read when GetObject is called, and the
        // returned pointer has to be kept while the drawing is in use.
        const prs_ObjectProxy found =
            repository.LocateObject(guid_GraphicType.GetString(), graphic.id);
        ASSERT_NE(found.GetBroker(), nullptr);
        const auto object = found.GetObject();
        const auto* drawing = dynamic_cast<const rep_GraphicObject*>(object.get());
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->GetElementCount(), 1);
    }
    // The named graphics a project asks for land in it as copies with their drawing, the
    // starter's fold line and circle as well as the built-in cut line and rectangle.
    flt_QN6Filter filter;
    auto document = filter.CreateDefault();
    for (const char* name : {"foldline", "cutline", "circle", "rectangle"}) {
        SCOPED_TRACE(name);
        const auto copy = tpl_CreateNamedObject(*document, name);
        ASSERT_NE(copy.GetBroker(), nullptr);
        // The copy must belong to the project's own server. A proxy that still led back to the
        // repository would also have a drawing, but would fail here.
        EXPECT_EQ(copy.GetBroker()->GetServer(), document->GetBrokerServer());
        const auto object = copy.GetObject();
        const auto* drawing = dynamic_cast<const rep_GraphicObject*>(object.get());
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->GetElementCount(), 1);
    }
    filter.Close(document.get());
}

// Draws a graphic's elements, and the placed outlines of a text, through a page matrix.
class SheetRender : public rep_GraphicObjectVisitor {
public:
    // The target is held by reference and must outlive the visitor, while the page matrix is
    // copied.
    SheetRender(rta_RenderTarget& target, const mat_Matrix2d& page)
        : m_target(target), m_page(page) {}
    void VisitGraphicElement(gel_GraphicElement& element) override { Draw(element, m_page); }
    // The right-hand matrix applies first: an outline is put in its place within the text, and the
    // result is then moved to its place on the sheet.
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& placing) override {
        Draw(element, m_page * placing);
    }

private:
    void Draw(gel_GraphicElement& element, const mat_Matrix2d& matrix) {
        // Each element gets its own transforming target around the shared one, so no matrix is
        // left over for the next element. The matrix is passed by address and has to stay alive
        // until it is popped.
        rta_rtTransform placed(&m_target);
        placed.PushTransform(&matrix);
        gel_RenderVisitor renderer(placed);
        renderer.VisitElement(element);
        placed.PopTransform();
    }

    rta_RenderTarget& m_target;
    mat_Matrix2d m_page;
};

// A picture for a person to look at: every core graphic as the repository materialises it and
// every layout's thumbnail, each with its name under it.
TEST_F(RepStarterContent, ContactSheetShowsEveryGraphicAndLayoutWithItsName) {
    rep_Repository& repository = Repository();
    const auto& graphics = testdata::StarterGraphics();
    std::vector<testdata::StarterItem> layouts = testdata::StarterBlankLayouts();
    // The swatch layout is not one of the blank layouts, so it is added to this local copy to
    // appear on the sheet too.
    layouts.push_back({testdata::kColorSwatchLayout, "Colour Swatches", {}});
    constexpr int kColumns = 8, kCell = 150;
    // Division rounded up: 8 items need (8 + 7) / 8 = 1 row, 9 items need 16 / 8 = 2, and no items
    // need none.
    const auto rowsOf = [](std::size_t n) {
        return static_cast<int>((n + kColumns - 1) / kColumns);
    };
    const int graphicRows = rowsOf(graphics.size());
    const int rows = graphicRows + rowsOf(layouts.size());
    auto device = gfx_CairoDevice::CreateImage(kColumns * kCell, rows * kCell);
    rta_rtGdiPlus target(device.get());
    target.SetFillColor({255, 255, 255, 255});
    target.Rectangle(doc_RectF{0, 0, float(kColumns * kCell), float(rows * kCell)});
    // The same dark ink in all 18 entries, so that a drawing shows whichever of the indices 0 to
    // 17 its record uses. The target is given the address of this vector, which therefore has to
    // stay alive until the table is taken away at the end.
    const std::vector<typ_RGBA> ink(18, typ_RGBA{20, 20, 60, 255});
    target.SetColorTable(&ink);
    // Draws a name as a real text object. The text, font and size are set before Compose, which
    // lays the text out from them, and word wrap is off so that a long name stays on one line. A
    // failing ASSERT leaves only this lambda, and the test goes on with the next item.
    const auto label = [&](const std::string& text, float x, float y) {
        auto made = mre_DocumentObject().CreateObject(guid_TextType);
        auto* name = dynamic_cast<rep_TextObject*>(made.get());
        ASSERT_NE(name, nullptr);
        prs_SetString(*name, pk_text, text);
        prs_SetString(*name, pk_fontname, "Arial");
        prs_SetShort(*name, pk_pointsize, 12);
        prs_SetShort(*name, pk_resolution, 96);
        prs_SetBool(*name, pk_wordwrap, false);
        name->Compose();
        mat_Matrix2d under;
        under.SetTranslation(x + 10, y + 125);
        SheetRender drawing(target, under);
        name->Accept(drawing);
    };
    for (std::size_t n = 0; n < graphics.size(); ++n) {
        SCOPED_TRACE(graphics[n].id);
        // Cells fill row by row. Item 10 falls in column 2 of row 1, at x = 300 and y = 150.
        const float x = float(n % kColumns) * kCell, y = float(n / kColumns) * kCell;
        const auto object =
            repository.LocateObject(guid_GraphicType.GetString(), graphics[n].id).GetObject();
        auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
        ASSERT_NE(graphic, nullptr);
        // The drawings lie in the 4096-unit square of the built-in graphics; shown 100 wide.
        mat_Matrix2d place;
        // A margin of 25 on either side centres the 100 wide drawing in its 150 wide cell. It ends
        // at y + 110, above the name at y + 125.
        place.SetTranslation(x + 25, y + 10);
        mat_Matrix2d shrink;
        shrink.SetScale(100.0 / 4096, 100.0 / 4096);
        // Scaling comes first and moving second, so the offsets are in pixels of the sheet. The
        // far edge at 4096 lands on x + 25 + 100.
        SheetRender drawing(target, place * shrink);
        graphic->Accept(drawing);
        label(graphics[n].name, x, y);
    }
    for (std::size_t n = 0; n < layouts.size(); ++n) {
        SCOPED_TRACE(layouts[n].id);
        // The layouts start in a new row below the last row of graphics, even when that row is not
        // full.
        const int x = int(n % kColumns) * kCell, y = (graphicRows + int(n / kColumns)) * kCell;
        const imk_Bitmap thumbnail = Thumbnail(layouts[n].id);
        ASSERT_GT(thumbnail.Width(), 0);
        // Twice its size, centred above the name.
        const int width = 2 * thumbnail.Width(), height = 2 * thumbnail.Height();
        // Centred in the cell's width and in the 100 pixels above the name. A 40 by 30 thumbnail
        // is drawn 80 by 60, at x + 35 and y + 30. The source rows are passed as 4 bytes for each
        // pixel with no padding between rows.
        device->StretchBitmap({x + (kCell - width) / 2, y + 10 + (100 - height) / 2}, width, height,
                              {thumbnail.Width(), thumbnail.Height(), 4 * thumbnail.Width(),
                               thumbnail.Pixels().data()},
                              gfx_BlitOp::SrcCopy);
        label(layouts[n].name, float(x), float(y));
    }
    // Takes the table away while the vector behind it still exists.
    target.SetColorTable(nullptr);
    EXPECT_TRUE(device->WritePng((kContent / "contact_sheet.png").string()));
}

// How each blank layout is laid out: its type, sheets, faces and fold lines.
struct BlankLayoutCase {
    const typ_GUID* type;
    std::int32_t width, height; // the sheet
    std::int16_t across, down;
    std::int32_t faceWidth, faceHeight;
    std::size_t sheets;
    int foldLines; // on all sheets
    // The face names ("resourceid") of the pages in reading order, for the projects that
    // read their faces by "travid".
    std::vector<std::int32_t> readingOrder = {};
};

TEST_F(RepStarterContent, BlankLayoutsOpenAsProjectsOfTheirKind) {
    // The rows are matched to the starter's blank layouts by position, so a new layout needs its
    // row at the same index. The face sizes leave room for the margins: on the quarter-fold card,
    // two faces of 37500 take 75000 of the 85000 across.
    const BlankLayoutCase cases[] = {
        {&guid_SimpleDocType, 110000, 85000, 1, 1, 100000, 75000, 1, 0}, // landscape page
        {&guid_SimpleDocType, 85000, 110000, 1, 1, 75000, 100000, 1, 0}, // portrait page
        {&guid_SimpleDocType,
         85000,
         110000,
         2,
         2,
         37500,
         50000,
         1,
         4,
         {1, 2, 3, 5}},                                                    // quarter-fold
                                                                           // card
        {&guid_CalendarDocType, 85000, 110000, 1, 1, 75000, 100000, 1, 0}, // calendar
        {&guid_SimpleDocType, 720000, 85000, 1, 1, 710000, 75000, 1, 0},   // banner
        {&guid_BookletDocType, 85000, 110000, 1, 1, 75000, 100000, 1, 0},  // booklet
        {&guid_SimpleDocType, 85000, 110000, 3, 10, 26250, 10000, 1, 0},   // labels
        {&guid_CalendarDocType, 85000, 110000, 1, 1, 75000, 100000, 1, 0}, // year calendar
        {&guid_SimpleDocType, 85000, 110000, 2, 5, 35000, 20000, 1, 0},    // business cards
        {&guid_BookletDocType, 110000, 85000, 2, 1, 50000, 75000, 2, 2, {1, 2, 3, 5}}, // half-fold
                                                                                       // card
        {&guid_SimpleDocType, 85000, 110000, 2, 2, 40000, 52500, 1, 0},                // postcards
    };
    const auto& blanks = testdata::StarterBlankLayouts();
    // Guards the indexing below. It notices a missing row, but two rows in the wrong order show up
    // only as wrong sizes or types.
    ASSERT_EQ(std::size(cases), blanks.size());
    // Called for its registration only, since the layouts are then loaded through the repository.
    Repository();
    flt_QN6Filter filter;
    for (std::size_t n = 0; n < blanks.size(); ++n) {
        SCOPED_TRACE(blanks[n].name);
        const BlankLayoutCase& c = cases[n];
        // Each layout gets a temporary project file of its own, new0.qnp, new1.qnp and so on, so
        // that no load meets the file of the one before.
        const std::string temporary = (m_folder / ("new" + std::to_string(n) + ".qnp")).string();
        auto document =
            rep_LoadLayoutDocument(typ_GUID(blanks[n].id), temporary, filter, kFltModeRead);
        ASSERT_NE(document, nullptr);
        const auto settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
        typ_String type;
        xtp_GetStringProperty(settings, pk_templateid, type);
        // Compared as GUIDs and not as texts, so the spelling in the file does not matter.
        EXPECT_EQ(typ_GUID(type), *c.type);
        tpl_LayoutInfo layout;
        ASSERT_NE(document->GetTemplate().GetObject(), nullptr);
        document->GetTemplate().GetObject()->GetLayoutInfo(*document, layout, false);
        EXPECT_EQ(layout.canvas.width, c.width);
        EXPECT_EQ(layout.canvas.height, c.height);
        EXPECT_EQ(layout.facesAcross, c.across);
        EXPECT_EQ(layout.facesDown, c.down);
        EXPECT_EQ(layout.faceWidth, c.faceWidth);
        EXPECT_EQ(layout.faceHeight, c.faceHeight);
        // The prototypes match the sheets, so that pages added later are laid out alike.
        const auto canvases = prs_GetChildHandles(settings);
        // The children of the settings are the sheets, and the loop further down descends from
        // them.
        EXPECT_EQ(canvases.size(), c.sheets);
        // Pages can be added to every layout but a folded card, which keeps its sheets.
        std::int16_t most = 0;
        prs_GetShortByProxy(settings, pk_maxcanvas, most);
        // The half-fold card has 2 sheets and a limit of 2, the quarter-fold card 1 and 1. The
        // layouts without fold lines have a limit of 999.
        EXPECT_EQ(most, c.foldLines > 0 ? std::int16_t(c.sheets) : std::int16_t(999));
        EXPECT_EQ(
            prs_GetChildHandles(tpl_GetRootChild(*document, tpl_RootChildKind::PrototypeHolder))
                .size(),
            c.sheets);
        // Counted over the whole layout and not for each sheet: the quarter-fold card has 4 on its
        // one sheet, and the half-fold card has 2 on two sheets.
        int folds = 0;
        for (const auto& canvas : canvases) {
            const auto faces = prs_GetChildHandles(canvas);
            // Each sheet carries the full grid, so the label sheet has 3 * 10 = 30 faces.
            EXPECT_EQ(faces.size(), std::size_t(c.across * c.down));
            for (const auto& face : faces) {
                // Every face lies on the sheet inside its margins.
                std::int32_t x = -1, y = -1, width = 0, height = 0;
                // A position missing from the face keeps its starting value of -1 and then fails
                // against a margin of 0 or more.
                prs_GetLongByProxy(face, pk_xpos, x);
                prs_GetLongByProxy(face, pk_ypos, y);
                prs_GetLongByProxy(face, pk_width, width);
                prs_GetLongByProxy(face, pk_height, height);
                EXPECT_GE(x, layout.canvas.leftMargin);
                EXPECT_GE(y, layout.canvas.topMargin);
                EXPECT_LE(x + width, c.width - layout.canvas.rightMargin);
                EXPECT_LE(y + height, c.height - layout.canvas.bottomMargin);
                for (const auto& layer : prs_GetChildHandles(face))
                    for (const auto& site : prs_GetChildHandles(layer)) {
                        // A site on a blank layout may hold one thing only, and that has to be the
                        // fold line. Any other content placed in a starter layout makes this test
                        // fail.
                        const auto content = prs_GetChildHandles(site);
                        ASSERT_EQ(content.size(), 1u);
                        EXPECT_EQ(content.front().GetGUID(), guid_FoldLineGraphic);
                        const auto object = content.front().GetObject();
                        const auto* line = dynamic_cast<const rep_GraphicObject*>(object.get());
                        ASSERT_NE(line, nullptr);
                        EXPECT_EQ(line->GetElementCount(), 1);
                        ++folds;
                    }
            }
        }
        EXPECT_EQ(folds, c.foldLines);
        // The thumbnail shows the sheet in proportion, to the pixel.
        const imk_Bitmap thumbnail = Thumbnail(blanks[n].id);
        ASSERT_GT(thumbnail.Width(), 0);
        // One is taken off each side because the edges of the sheet lie on the first and last
        // pixel. A portrait sheet shown 65 wide expects 64 * 110000 / 85000 = 82.8, so a height of
        // 83 or 84 passes.
        EXPECT_NEAR(thumbnail.Height() - 1, (thumbnail.Width() - 1) * double(c.height) / c.width,
                    1.0);
        if (!c.readingOrder.empty()) {
            typ_String traversal;
            // The query that puts the pages in order is itself stored as text in the settings. It
            // is read from there and run on the document, so this checks both the stored text and
            // the order it gives.
            xtp_GetStringProperty(settings, pk_doctraversal, traversal);
            prs_PersistentObjectSet pages;
            ASSERT_TRUE(document->ExecuteQuery(pages, traversal, {}));
            std::vector<std::int32_t> names;
            for (auto list = pages.GetIterator(); !list.IsDone(); list.Next()) {
                // A page without the property adds -1 to the list and so breaks the comparison,
                // instead of repeating the name of the page before.
                std::int32_t name = -1;
                prs_GetLongByProxy(list.GetCurrent(), pk_resourceid, name);
                names.push_back(name);
            }
            EXPECT_EQ(names, c.readingOrder);
        }
        // The same filter object serves all the layouts, so each document is closed before the
        // next is loaded.
        filter.Close(document.get());
    }
}

TEST_F(RepStarterContent, UserCatalogueIsCreatedAndNamedAlikeByPackAndPaths) {
    rep_Repository& repository = Repository();
    const fs::path catalogue = m_data / testdata::kUserCatalogueFile;
    EXPECT_TRUE(fs::exists(catalogue));
    typ_String resolved;
    // The name is the one the pack's store reports at the end of this test. Path lookup and pack
    // therefore have to agree on it, or imports would be saved in one file and looked for in
    // another.
    ASSERT_TRUE(rep_Paths::Instance()->ResolvePath("ReadWriteGraphicsDatastore", resolved, false));
    // Both sides are normalised, since the resolved path may contain redundant parts and still
    // mean the same file.
    EXPECT_EQ(fs::path(resolved).lexically_normal(), catalogue.lexically_normal());

    auto entry = std::make_unique<rep_IndexObject>(guid_IndexType, false);
    entry->SetObjectID(typ_GUID("0E000000-0000-0000-0000-000000000001"));
    // No file of this name is created here. Only the index entry is saved, and saving it does not
    // depend on the picture being present.
    entry->m_fileName = (m_folder / "imported.png").string();
    entry->m_objectName = "imported";
    // SaveObject reports success as 0.
    EXPECT_EQ(repository.SaveObject(*entry), 0);
    const prs_ObjectProxy saved =
        repository.LocateObject(guid_IndexType.GetString(), "0E000000-0000-0000-0000-000000000001");
    ASSERT_NE(saved.GetBroker(), nullptr);
    // Follows the located entry back to its store, which shows where the save really went and not
    // merely that the entry can be found.
    const auto* store = dynamic_cast<rep_Datastore*>(saved.GetBroker()->GetServer()->GetStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Getname(), "ReadWriteGraphicsDatastore");
}

TEST_F(RepStarterContent, SeedsTheSpellingSettingsAndKeepsAChangedLexicon) {
    reg_Registry& registry = *reg_Registry::Instance();
    const char* key = "Settings\\SpellCheck";
    typ_String text;
    // Both variables are reused from one read to the next. The result of each read is checked too,
    // so a value left over from an earlier read cannot pass unnoticed.
    std::uint32_t value = 0;
    EXPECT_TRUE(registry.ReadString(key, "LexPath", text, 2));
    EXPECT_EQ(text, "/usr/share/hunspell");
    EXPECT_TRUE(registry.ReadDWord(key, "LexFileCount", value, 2));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(registry.ReadString(key, "Lex2", text, 2));
    EXPECT_EQ(text, "userdic.tlx");
    EXPECT_TRUE(registry.ReadDWord(key, "IgnoreNumbers", value, 2));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(registry.ReadString(key, "Lex1", text, 2));
    EXPECT_EQ(text, "en_US.dic");
    // Stands for a change made by the user. Installing the content a second time may add what is
    // missing but must not put "en_US.dic" back.
    ASSERT_TRUE(registry.WriteString(key, "Lex1", "en_GB.dic", false, 2));
    testdata::InstallStarterContent(kContent, kProductKey);
    EXPECT_TRUE(registry.ReadString(key, "Lex1", text, 2));
    EXPECT_EQ(text, "en_GB.dic");
}

TEST_F(RepStarterContent, SeedingAgainKeepsEveryValue) {
    // The product key already ends in a separator, so the name of the subkey is simply appended.
    const std::string key = std::string(kProductKey) + "Settings";
    registry_Key settings;
    ASSERT_EQ(
        registry_Key::Open(registry_Root::LocalMachine, key, registry_Access::ReadWrite, settings),
        registry_Status::Ok);
    // The number 7 as the four bytes of a DWORD, lowest byte first. It is written through the
    // low-level key and read back below through the registry class.
    const std::uint8_t threshold[] = {7, 0, 0, 0};
    ASSERT_EQ(settings.SetValue("DefragThreshold", kRegistryTypeDWord, threshold),
              registry_Status::Ok);
    // The text of the whole hive is compared, so a value that the second installation added,
    // changed or removed anywhere would show, not just the one written above.
    const std::string before = HiveText(registry_Root::LocalMachine);
    testdata::InstallStarterContent(kContent, kProductKey);
    EXPECT_EQ(HiveText(registry_Root::LocalMachine), before);
    std::uint32_t value = 0;
    EXPECT_TRUE(reg_Registry::Instance()->ReadDWord("Settings", "DefragThreshold", value, 2));
    EXPECT_EQ(value, 7u);
}

// The graphics the five built-in Insert commands submit, as a project saved and opened again
// reads them: the same drawing, inside the box the view maps onto the site, in a colour the
// palette shows.
TEST_F(RepStarterContent, InsertedShapesKeepAVisibleDrawingThroughSaveAndOpen) {
    const char* const inserted[] = {
        "6a18f853-d0f7-11d2-a547-00105aaa114d", // background rectangle (built in)
        "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E", // frame
        "7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E", // line
        "87f28f6c-0fa4-11d3-ba4e-00104bc9b67e", // rectangle, replaced
        "8c9efcc5-0fa4-11d3-ba4e-00104bc9b67e", // ellipse, replaced
    };
    rep_Repository& repository = Repository();
    const mre_ColorVector* palette = mre_GetBuiltInPalette();
    ASSERT_NE(palette, nullptr);
    flt_QN6Filter filter;
    auto document = filter.CreateDefault();
    std::vector<prs_ObjectProxy> copies;
    for (const char* id : inserted) {
        const prs_ObjectProxy found = repository.LocateObject(guid_GraphicType.GetString(), id);
        ASSERT_NE(found.GetBroker(), nullptr) << id;
        // The proxies are kept in the order of the id list. After the document is closed only
        // their GUIDs are used, to find the same graphics in the saved file.
        copies.push_back(doc_CopyIntoDocument(*document, found));
        ASSERT_NE(copies.back().GetBroker(), nullptr) << id;
    }
    // What each drawing is before saving: its element bounds and records.
    struct Drawing {
        std::vector<doc_RectF> bounds;
        std::vector<gel_ElementRecord> records;
    };
    // Collects the bounds and the record of an element at the same index. The result holds copies,
    // so it stays valid after the graphic and its document are gone.
    const auto drawingOf = [](rep_GraphicObject& graphic) {
        Drawing drawing;
        auto& body = dynamic_cast<rep_GraphicObjectImpl&>(graphic);
        for (std::int32_t n = 0; n < graphic.GetElementCount(); ++n) {
            doc_RectF bounds{};
            EXPECT_TRUE(body.GetElement(n)->GetBounds(bounds));
            drawing.bounds.push_back(bounds);
            const gel_ElementRecord* record = body.GetElement(n)->GetRecord();
            drawing.records.push_back(record ? *record : gel_ElementRecord{});
        }
        return drawing;
    };
    std::vector<Drawing> before;
    // Taken before saving and closing, while the copies can still be read from the document. The
    // object from GetObject lives until the end of this statement, which is long enough because
    // drawingOf returns values.
    for (const auto& copy : copies)
        before.push_back(drawingOf(dynamic_cast<rep_GraphicObject&>(*copy.GetObject())));
    const std::string path = (m_folder / "shapes.qn").string();
    ASSERT_TRUE(filter.Save(path, *document));
    filter.Close(document.get());

    // A separate server opens the file, so what is compared below comes from the disk and not from
    // objects still held in memory.
    flt_QN6DocBrokerServer server(false);
    ASSERT_TRUE(server.OpenStore(path, kFltModeRead));
    prs_Broker* broker = server.FindBroker(guid_GraphicType);
    ASSERT_NE(broker, nullptr);
    for (std::size_t n = 0; n < copies.size(); ++n) {
        SCOPED_TRACE(inserted[n]);
        // The GUID is joined to the new server's broker, because the old proxy refers to the
        // broker of the closed document.
        const auto object = broker->GetObject(prs_ObjectProxy(copies[n].GetGUID(), broker));
        auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
        ASSERT_NE(graphic, nullptr);
        ASSERT_GT(graphic->GetElementCount(), 0);
        const Drawing after = drawingOf(*graphic);
        ASSERT_EQ(after.bounds.size(), before[n].bounds.size());
        std::int32_t x = -1, y = -1, width = 0, height = 0;
        prs_GetLong(*graphic, pk_xpos, x);
        prs_GetLong(*graphic, pk_ypos, y);
        prs_GetLong(*graphic, pk_originalwidth, width);
        prs_GetLong(*graphic, pk_originalheight, height);
        // Also keeps the divisions by width and height at the end of the loop valid.
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        // Starting values far outside the drawing, so that the first element replaces all four. At
        // least one element is certain from the check on the element count above.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (std::size_t e = 0; e < after.bounds.size(); ++e) {
            const doc_RectF& b = after.bounds[e];
            // Exact equality on purpose: saving and opening must not round or shift the
            // coordinates.
            EXPECT_EQ(b.left, before[n].bounds[e].left);
            EXPECT_EQ(b.top, before[n].bounds[e].top);
            EXPECT_EQ(b.right, before[n].bounds[e].right);
            EXPECT_EQ(b.bottom, before[n].bounds[e].bottom);
            EXPECT_EQ(after.records[e], before[n].records[e]);
            left = std::min(left, b.left);
            top = std::min(top, b.top);
            right = std::max(right, b.right);
            bottom = std::max(bottom, b.bottom);
            // The outline is drawn in a colour the palette shows (entry 0 is no colour).
            const gel_ElementRecord& record = after.records[e];
            // These two checks come before the lookup, because front() needs a colour to be there
            // and the index must lie within the palette.
            ASSERT_FALSE(record.colors.empty());
            ASSERT_LT(record.colors.front().penIndex, palette->size());
            EXPECT_GT((*palette)[record.colors.front().penIndex].alpha, 0);
        }
        // The drawing lies in the graphic's box and fills it in one direction at least.
        EXPECT_GE(left, float(x));
        // Position and size are those stored with the graphic. A drawing that reached beyond this
        // box would also reach beyond the site it is mapped onto.
        EXPECT_GE(top, float(y));
        EXPECT_LE(right, float(x + width));
        EXPECT_LE(bottom, float(y + height));
        // The larger of the two ratios counts, because a straight line fills its box in one
        // direction and hardly at all in the other. A drawing 3900 wide in a box of 4096 gives
        // 0.95 and passes whatever its height.
        EXPECT_GE(std::max((right - left) / float(width), (bottom - top) / float(height)), 0.9f);
    }
    server.Close();
}

} // namespace
