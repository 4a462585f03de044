/*
 * Checks that a project stored as a layout resource comes back out as a project that opens with
 * the same objects. The fixture saves a small project, packs it and wraps the packed bytes as the
 * single entry of a resource file. The tests then extract that entry directly, or reach it through
 * a catalogue, a content pack and registry keys. The object count taken before saving is what both
 * round trips are measured against. The document model must be registered before a document is
 * made, and the registry keys must be written before the repository is registered.
 */
#include "repository/rep/layout.h"

#include "repository/cph/contentpack.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/register.h"

#include "document/tpl/templatebroker.h"
#include "testdata/catalogue/builder.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/mrf/catalogue.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/flt/storageconverter.h"
#include "core/flt/structuredstorage.h"
#include "core/tests/reg_temp_roots.h"
#include "document/doc/registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLayout = "7F000000-144E-11D3-BA50-00104BC9B67E";
// No resource is ever stored under this id. It stands for a layout that a caller, or even a
// catalogue, can name but whose data is absent.
constexpr const char* kOther = "7F000001-144E-11D3-BA50-00104BC9B67E";
constexpr const char* kCategory = "C1000000-0000-0000-0000-000000000001";
constexpr const char* kKeyword = "A1000000-0000-0000-0000-000000000001";
constexpr const char* kVolume = "D1000000-0000-0000-0000-000000000001";

TEST(RepIsLayoutFile, TestsTheLastExtensionInAnyCase) {
    // The last extension of the last path part decides: "x.mrb.bak" ends in .bak, and in
    // "a.mrb/file" the extension belongs to the folder. A bare ".mrb" counts as a layout file,
    // although std::filesystem would report no extension for that name.
    const std::pair<const char*, bool> cases[] = {
        {"X.MRB", true},       {"dir/a.mrb", true}, {"x.mrb.bak", false}, {"plain", false},
        {"a.mrb/file", false}, {"a.mr", false},     {".mrb", true},       {"a.Mrb", true},
    };
    for (const auto& [path, layout] : cases)
        EXPECT_EQ(rep_IsLayoutFile(path), layout) << path;
}

// A one-page project with one graphic, packed into a layout resource of a typed resource file.
class RepLayout : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        const std::string project = Path("source.qnp");
        {
            // The inner scope closes and releases the document before its file is packed, so the
            // packer reads a finished file.
            auto document = m_filter.CreateDefault();
            document->SetTemplate(tpl_TemplateProxy(
                guid_SimpleDocType,
                aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
            tpl_CreateRootChildren(*document);
            const auto settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
            prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
            prs_ObjectProxy face;
            prs_ObjectProxy layer;
            tpl_Templates::AddCanvas(*document, settings, &face, &layer);
            const auto graphic = document->CreateObject(guid_GraphicType);
            doc_test::FillElement(
                *static_cast<rep_GraphicObject&>(*graphic.GetObject()).AddElement(), false, 0);
            tpl_CreateSite(*document, layer, graphic, -1);
            // Counted while the project is still in memory, so that the tests compare reopened
            // files with the original tree and not with another loaded copy.
            m_objects = Objects(*document);
            ASSERT_TRUE(m_filter.Save(project, *document));
            m_filter.Close(document.get());
        }
        ASSERT_TRUE(flt_StorageConverter().PackFile(project, Path("source.pack")));
        std::ifstream packed(Path("source.pack"), std::ios::binary);
        const testdata::Bytes bytes{std::istreambuf_iterator<char>(packed),
                                    std::istreambuf_iterator<char>()};
        testdata::MrfFile file;
        // The resource is named by its GUID in braces and is the only one in the file, so a lookup
        // of kLayout can succeed while one of kOther cannot.
        file.types.push_back({testdata::kMrfLayoutType,
                              "Layouts",
                              24,
                              {{std::string("{") + kLayout + "}", bytes, {}, {}}},
                              false,
                              {}});
        testdata::WriteBytes(Path("layouts.mrb"), testdata::WriteMrfVersion1(file));
    }
    // Runs after each test, including those that never registered a repository, so unregistering
    // must cope with there being none. The repository goes before the factories and the temporary
    // roots are taken away.
    void TearDown() override {
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
        RegTempRoots::TearDown();
    }
    std::string Path(const char* name) const { return (m_folder / name).string(); }
    // Makes an index entry in memory that carries nothing but its id, which lets extraction be
    // tested without a catalogue. The caller owns it.
    static std::unique_ptr<rep_IndexObject> Entry(const char* id) {
        auto entry = std::make_unique<rep_IndexObject>(guid_IndexType, false);
        entry->SetObjectID(typ_GUID(id));
        return entry;
    }
    // The objects below the project's settings, counted through the whole tree.
    static std::size_t Descendants(const prs_ObjectProxy& parent) {
        std::size_t count = 0;
        // Each child counts as one plus all that lies below it, and the parent itself is left out:
        // one child with two leaves gives 1 + 2 = 3. The recursion stops only at objects without
        // children, so the tree must hold no cycle.
        for (const auto& child : prs_GetChildHandles(parent))
            count += 1 + Descendants(child);
        return count;
    }
    static std::size_t Objects(const doc_DocDocument& document) {
        return Descendants(tpl_GetRootChild(document, tpl_RootChildKind::Settings));
    }

    doc_test::ClassMakers m_makers;
    flt_QN6Filter m_filter;
    std::size_t m_objects = 0;
};

TEST_F(RepLayout, ExtractedLayoutOpensWithItsSourcesObjects) {
    // A lower bound keeps the comparison at the end from passing on two empty trees.
    EXPECT_GE(m_objects, 4u);
    ASSERT_NE(m_filter.Open(Path("source.qnp"), kFltModeRead, nullptr, false), nullptr);
    ASSERT_TRUE(rep_ExtractLayoutToFile(Path("layouts.mrb"), Path("new.qnp"), *Entry(kLayout)));
    auto document = m_filter.Open(Path("new.qnp"), kFltModeRead, nullptr, false);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Objects(*document), m_objects);
}

TEST_F(RepLayout, MissingResourceGivesNoFile) {
    dia_DiagnosticLogger::Instance().Reset();
    // The logger takes ownership of the sink, so this is a borrowed pointer and is last used
    // before the closing Reset.
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    // Two different failures: a resource file that lacks the entry, then a resource file that does
    // not exist. Neither may leave an output file behind.
    EXPECT_FALSE(rep_ExtractLayoutToFile(Path("layouts.mrb"), Path("new.qnp"), *Entry(kOther)));
    EXPECT_FALSE(rep_ExtractLayoutToFile(Path("none.mrb"), Path("new.qnp"), *Entry(kLayout)));
    EXPECT_FALSE(fs::exists(Path("new.qnp")));
    EXPECT_EQ(log->GetLines().size(), 2u) << "each failure is logged once";
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(RepLayout, LoadsALayoutThroughItsCatalogueEntry) {
    // A layout catalogue naming both layouts in layouts.mrb, in a pack on an installed volume.
    testdata::CatalogueDescription d;
    d.kind = testdata::CatalogueKind::Layouts;
    d.categories = {{kCategory, "Blank", {}}};
    d.keywords = {{kKeyword, "blank", {}}};
    d.volumes = {{1, kVolume}};
    // Both ids become catalogue items pointing at the same file, though that file holds data for
    // kLayout alone. This separates "no such entry" from "entry without a resource" below.
    for (const char* id : {kLayout, kOther}) {
        testdata::CatalogueItem item;
        item.id = id;
        item.name = id;
        item.file = "layouts.mrb";
        item.categories = {kCategory};
        item.keywords = {kKeyword};
        d.items.push_back(item);
    }
    testdata::WriteCatalogue(d, m_folder.string(), "layouts");
    cph_ContentPack pack;
    pack.id = "{A1000000-0000-0000-0000-00000000000A}";
    pack.name = "layouts";
    pack.volumes = {{kVolume, "Disc", ""}};
    pack.datastores = {{"E1000000-0000-0000-0000-000000000001", "LayoutDatastore", "",
                        "615C3251-2524-11d4-B675-00105AAA78CA", "layouts.mgr", kVolume}};
    const auto bytes = pack.Write();
    testdata::WriteBytes(Path("layouts.cp"), testdata::Bytes(bytes.begin(), bytes.end()));
    auto* registry = reg_Registry::Instance();
    // The pack's key uses its GUID without braces, while the volume's subkey below it has them.
    // InstallFlag and Location together mark the volume as installed in the test folder.
    const std::string key = "ContentPacks\\A1000000-0000-0000-0000-00000000000A";
    registry->WriteString(key, "CPData", Path("layouts.cp"), true, 2);
    registry->WriteDWord(key + "\\{" + kVolume + "}", "InstallFlag", 1, true, 2);
    registry->WriteString(key + "\\{" + kVolume + "}", "Location", m_folder.string(), true, 2);
    rep_RegisterRepository();

    auto document =
        rep_LoadLayoutDocument(typ_GUID(kLayout), Path("temp.qnp"), m_filter, kFltModeRead);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(fs::exists(Path("temp.qnp")));
    EXPECT_EQ(Objects(*document), m_objects);
    m_filter.Close(document.get());
    // The entry exists but its resource does not: no project, no temporary file.
    EXPECT_EQ(rep_LoadLayoutDocument(typ_GUID(kOther), Path("other.qnp"), m_filter, kFltModeRead),
              nullptr);
    EXPECT_FALSE(fs::exists(Path("other.qnp")));
    // A category's GUID is no layout entry, so the search itself finds nothing and the result is
    // null again.
    EXPECT_EQ(rep_LoadLayoutDocument(typ_GUID(kCategory), Path("x.qnp"), m_filter, kFltModeRead),
              nullptr);
}

} // namespace
