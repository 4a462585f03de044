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
#include "document/flt/filters.h"
#include "document/flt/graphicbrokers.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templates.h"
#include "platform/gfx/cairodevice.h"
#include "platform/os/storedpath.h"
#include "platform/registry/registry.h"
#include "repository/rep/graphicobject.h"
#include "testdata/mrf/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kContent = QN_CONTENT_DIR;

// The content of the build seeded into temporary hives, the user's data folder on drive "U:".
class RepStarterContent : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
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
    rep_Repository& Repository() {
        rep_RegisterRepository();
        return *rep_Repository::Instance();
    }
    std::vector<std::string> Query(const char* name, const std::string& parameter = {}) {
        rep_QueryParameters list;
        if (!parameter.empty())
            list.Set("p0", typ_Variant(parameter.c_str()));
        std::vector<std::string> answer;
        const auto set = Repository().ExecuteQuery(name, &list);
        for (auto it = set->Begin(); !it.IsDone(); it.Next()) {
            typ_String id = it.GetObjectRef().GetGUID().GetString();
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answer.push_back(id + " " + it.GetName());
        }
        return answer;
    }

    const fs::path m_data = m_folder / "data";
};

TEST_F(RepStarterContent, CataloguesAnswerThroughTheRepository) {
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
    mrf_ResourceFile file((kContent / "core" / "core.mrb").string());
    for (const auto& graphic : testdata::StarterGraphics()) {
        SCOPED_TRACE(graphic.id);
        mrf_Resource* resource =
            file.FindResource(testdata::kMrfGraphicType, "{" + graphic.id + "}");
        ASSERT_NE(resource, nullptr);
        const std::uint8_t* data = resource->GetData();
        ASSERT_NE(data, nullptr);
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
    SheetRender(rta_RenderTarget& target, const mat_Matrix2d& page)
        : m_target(target), m_page(page) {}
    void VisitGraphicElement(gel_GraphicElement& element) override { Draw(element, m_page); }
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& placing) override {
        Draw(element, m_page * placing);
    }

private:
    void Draw(gel_GraphicElement& element, const mat_Matrix2d& matrix) {
        rta_rtTransform placed(&m_target);
        placed.PushTransform(&matrix);
        gel_RenderVisitor renderer(placed);
        renderer.VisitElement(element);
        placed.PopTransform();
    }

    rta_RenderTarget& m_target;
    mat_Matrix2d m_page;
};

// A picture for a person to look at: every core graphic as the repository materialises it, with
// its name under it.
TEST_F(RepStarterContent, ContactSheetShowsEveryCoreGraphicWithItsName) {
    rep_Repository& repository = Repository();
    const auto& graphics = testdata::StarterGraphics();
    constexpr int kColumns = 8, kCell = 150;
    const int rows = static_cast<int>((graphics.size() + kColumns - 1) / kColumns);
    auto device = gfx_CairoDevice::CreateImage(kColumns * kCell, rows * kCell);
    rta_rtGdiPlus target(device.get());
    target.SetFillColor({255, 255, 255, 255});
    target.Rectangle(doc_RectF{0, 0, float(kColumns * kCell), float(rows * kCell)});
    const std::vector<typ_RGBA> ink(18, typ_RGBA{20, 20, 60, 255});
    target.SetColorTable(&ink);
    for (std::size_t n = 0; n < graphics.size(); ++n) {
        SCOPED_TRACE(graphics[n].id);
        const float x = float(n % kColumns) * kCell, y = float(n / kColumns) * kCell;
        const auto object =
            repository.LocateObject(guid_GraphicType.GetString(), graphics[n].id).GetObject();
        auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
        ASSERT_NE(graphic, nullptr);
        mat_Matrix2d page; // the drawings lie in a 100 x 100 box
        page.SetTranslation(x + 25, y + 10);
        SheetRender drawing(target, page);
        graphic->Accept(drawing);

        auto made = mre_DocumentObject().CreateObject(guid_TextType);
        auto* name = dynamic_cast<rep_TextObject*>(made.get());
        ASSERT_NE(name, nullptr);
        prs_SetString(*name, pk_text, graphics[n].name);
        prs_SetString(*name, pk_fontname, "Arial");
        prs_SetShort(*name, pk_pointsize, 12);
        prs_SetShort(*name, pk_resolution, 96);
        prs_SetBool(*name, pk_wordwrap, false);
        name->Compose();
        mat_Matrix2d under;
        under.SetTranslation(x + 10, y + 125);
        SheetRender label(target, under);
        name->Accept(label);
    }
    target.SetColorTable(nullptr);
    EXPECT_TRUE(
        device->WritePng(std::string(QN_REPOSITORY_TEST_OUTPUT) + "/rep_contact_sheet.png"));
}

TEST_F(RepStarterContent, BlankLayoutsOpenAsProjectsOfTheirType) {
    Repository();
    flt_QN6Filter filter;
    int n = 0;
    for (const auto& layout : testdata::StarterBlankLayouts()) {
        SCOPED_TRACE(layout.id);
        const std::string temporary = (m_folder / ("new" + std::to_string(n++) + ".qnp")).string();
        auto document =
            rep_LoadLayoutDocument(typ_GUID(layout.id), temporary, filter, kFltModeRead);
        ASSERT_NE(document, nullptr);
        typ_String type;
        xtp_GetStringProperty(tpl_GetRootChild(*document, tpl_RootChildKind::Settings),
                              pk_templateid, type);
        EXPECT_FALSE(typ_GUID(type).IsNull());
        filter.Close(document.get());
    }
}

TEST_F(RepStarterContent, UserCatalogueIsCreatedAndNamedAlikeByPackAndPaths) {
    rep_Repository& repository = Repository();
    const fs::path catalogue = m_data / testdata::kUserCatalogueFile;
    EXPECT_TRUE(fs::exists(catalogue));
    typ_String resolved;
    ASSERT_TRUE(rep_Paths::Instance()->ResolvePath("ReadWriteGraphicsDatastore", resolved, false));
    EXPECT_EQ(fs::path(resolved).lexically_normal(), catalogue.lexically_normal());

    auto entry = std::make_unique<rep_IndexObject>(guid_IndexType, false);
    entry->SetObjectID(typ_GUID("0E000000-0000-0000-0000-000000000001"));
    entry->m_fileName = (m_folder / "imported.png").string();
    entry->m_objectName = "imported";
    EXPECT_EQ(repository.SaveObject(*entry), 0);
    const prs_ObjectProxy saved =
        repository.LocateObject(guid_IndexType.GetString(), "0E000000-0000-0000-0000-000000000001");
    ASSERT_NE(saved.GetBroker(), nullptr);
    const auto* store = dynamic_cast<rep_Datastore*>(saved.GetBroker()->GetServer()->GetStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Getname(), "ReadWriteGraphicsDatastore");
}

TEST_F(RepStarterContent, SeedingAgainKeepsEveryValue) {
    const std::string key = std::string(kProductKey) + "Settings";
    registry_Key settings;
    ASSERT_EQ(
        registry_Key::Open(registry_Root::LocalMachine, key, registry_Access::ReadWrite, settings),
        registry_Status::Ok);
    const std::uint8_t threshold[] = {7, 0, 0, 0};
    ASSERT_EQ(settings.SetValue("DefragThreshold", kRegistryTypeDWord, threshold),
              registry_Status::Ok);
    const std::string before = HiveText(registry_Root::LocalMachine);
    testdata::InstallStarterContent(kContent, kProductKey);
    EXPECT_EQ(HiveText(registry_Root::LocalMachine), before);
    std::uint32_t value = 0;
    EXPECT_TRUE(reg_Registry::Instance()->ReadDWord("Settings", "DefragThreshold", value, 2));
    EXPECT_EQ(value, 7u);
}

} // namespace
