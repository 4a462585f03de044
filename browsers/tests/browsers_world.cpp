/*
 * Builds content packs on disk and in the settings, then runs the real repository over them. A
 * test writes its packs first, calls Start, and may then put a CountingRepository in front to log
 * queries or make one fail. A pack's catalogue, pack file and registry entries must name the same
 * volume, so all of them derive its GUID from the pack's id. TearDown undoes the registrations
 * before the temporary roots go.
 */
#include "browsers/tests/browsers_world.h"

#include "repository/cph/contentpack.h"
#include "repository/rep/objectset.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "testdata/catalogue/builder.h"

#include "core/aim/addin.h"
#include "core/reg/registry.h"
#include "document/doc/registration.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace browserstest {

namespace {

constexpr const char* kGraphicKind = "615C3251-2524-11d4-B675-00105AAA78C9";
constexpr const char* kUserCatalogueKind = "615C3251-2524-11d4-B675-00105AAA78C7";
constexpr const char* kQuotesKind = "615C3251-2524-11d4-B675-00105AAA78C8";

std::string Braced(const std::string& id) {
    return "{" + id + "}";
}

// The pack's GUID with its first digit changed: a GUID of its own for a volume or datastore.
std::string Derived(const std::string& id, char first) {
    // With 'D', "A1000000-..." becomes "D1000000-...". The id must not be empty, and two packs
    // whose ids differ only in the first digit would get the same derived GUIDs.
    std::string derived = id;
    derived[0] = first;
    return derived;
}

std::string Derived(const std::string& id, char first);

testdata::CatalogueDescription Catalogue(const PackDescription& pack,
                                         const PackContents& contents) {
    testdata::CatalogueDescription d;
    d.categories = contents.categories;
    // Categories given by the test replace both defaults, yet the pack's graphics below are still
    // filed under kNature.
    if (d.categories.empty())
        d.categories = {{kNature, "Nature", {}}, {kObjects, "Objects", {}}};
    d.keywords = {{kRed, "red", {}}};
    // The same 'D' GUID that WritePack enters in the pack file and the registry; changing it in
    // one place alone would part the catalogue from its volume.
    d.volumes = {{1, Derived(pack.id, 'D')}};
    for (const auto& [id, name] : pack.graphics) {
        testdata::CatalogueItem item;
        item.id = id;
        item.name = name;
        item.file = "clip.wmf";
        item.categories = {kNature};
        // Compares the text, not the pointer, since id is a std::string.
        if (id == kBanana)
            item.keywords = {kRed};
        d.items.push_back(item);
    }
    d.items.insert(d.items.end(), contents.items.begin(), contents.items.end());
    return d;
}

} // namespace

void BrowsersWorld::TearDown() {
    // The repository leaves first, while the paths and the temporary roots it was set up over are
    // still in place.
    rep_UnregisterRepository();
    rep_Paths::ResetForTesting();
    aim_addin::Instance().Reset();
    RegTempRoots::TearDown();
}

// Leaves three things behind for a pack named "One": the folder "One" with the catalogue, the file
// "One.cp" beside it, and registry entries that lead to both.
void BrowsersWorld::WritePack(const PackDescription& pack, const PackContents& contents) {
    const std::filesystem::path folder = m_folder / pack.name;
    std::filesystem::create_directories(folder);
    testdata::WriteCatalogue(Catalogue(pack, contents), folder.string());
    if (!contents.quotes.quotes.empty()) {
        testdata::CatalogueDescription quotes = contents.quotes;
        quotes.kind = testdata::CatalogueKind::Quotes;
        // Without volumes of its own the quotes catalogue shares the pack's volume, as its
        // datastore entry below expects.
        if (quotes.volumes.empty())
            quotes.volumes = {{1, Derived(pack.id, 'D')}};
        std::filesystem::create_directories(folder / "quotes");
        testdata::WriteCatalogue(quotes, (folder / "quotes").string(), "quotes");
    }

    cph_ContentPack file;
    file.id = Braced(pack.id);
    file.name = pack.name;
    file.description = pack.description;
    file.number = "1";
    file.picture = pack.picture;
    file.required = pack.required;
    file.universe = {pack.universe.empty() ? "" : Braced(pack.universe), "World", "", "", ""};
    const std::string volume = Braced(Derived(pack.id, 'D'));
    file.volumes.push_back({volume, "Disc " + pack.name, ""});
    // Each datastore gets its own first digit (E, F or 9) so that its GUID differs from the others
    // and from the volume's D. The file names are relative to the pack's folder, which is
    // registered below as the volume's location.
    file.datastores.push_back({Braced(Derived(pack.id, 'E')), "CoreDatastore", "", kGraphicKind,
                               "catalogue.mgr", volume});
    // Only the entry is made; no "user.db" is written here.
    if (contents.userCatalogue)
        file.datastores.push_back({Braced(Derived(pack.id, 'F')), "ReadWriteGraphicsDatastore", "",
                                   kUserCatalogueKind, "user.db", volume});
    if (!contents.quotes.quotes.empty())
        file.datastores.push_back({Braced(Derived(pack.id, '9')), "QuotesDatastore", "",
                                   kQuotesKind, "quotes/quotes.mgr", volume});
    const auto bytes = file.Write();
    const std::filesystem::path path = m_folder / (pack.name + ".cp");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the registry names it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    auto* registry = reg_Registry::Instance();
    registry->WriteString("ContentPacks", "CPDatabase", (m_folder / "CPDatabase").string(), true,
                          2);
    // The pack's key uses the GUID without braces, while the volume's key beneath it has them.
    const std::string key = "ContentPacks\\" + pack.id;
    registry->WriteString(key, "CPData", path.string(), true, 2);
    // The files are written in either case; an uninstalled pack differs only in this flag.
    registry->WriteDWord(key + "\\" + volume, "InstallFlag", pack.installed ? 1 : 0, true, 2);
    registry->WriteString(key + "\\" + volume, "Location", folder.string(), true, 2);
}

void BrowsersWorld::GraphicPack(const char* id, const char* name,
                                std::vector<std::pair<std::string, std::string>> graphics) {
    // Everything not set here keeps its default: installed, not required, no universe.
    PackDescription pack;
    pack.id = id;
    pack.name = name;
    pack.graphics = std::move(graphics);
    WritePack(pack);
}

void BrowsersWorld::SetPictureFolder(const std::filesystem::path& folder) {
    reg_Registry::Instance()->WriteString("ContentPacks", "ContentPackIcons", folder.string(), true,
                                          2);
}

void BrowsersWorld::Start() {
    // Both resets come before the registration they prepare for, so that nothing from an earlier
    // start is carried over.
    aim_addin::Instance().Reset();
    doc_RegisterDocumentModel();
    rep_Paths::ResetForTesting();
    rep_RegisterRepository();
}

rep_Repository& BrowsersWorld::Real() const {
    // Needs Start to have run. Take the reference before a CountingRepository is installed, as Get
    // then answers the wrapper.
    return *rep_Repository::Get();
}

std::string BrowsersWorld::EnabledFile() const {
    // A missing file reads as empty text, the same as an empty one.
    std::ifstream in(m_folder / "Enabled.cp", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CountingRepository::CountingRepository(rep_Repository& real)
    : m_real(real), m_previous(rep_Repository::Install(this)) {}

CountingRepository::~CountingRepository() {
    // Puts back what was installed at construction, so nested wrappers must be destroyed in
    // reverse order.
    rep_Repository::Install(m_previous);
}

prs_ObjectProxy CountingRepository::LocateObject(std::string_view typeText,
                                                 std::string_view idText) {
    return m_real.LocateObject(typeText, idText);
}

std::unique_ptr<rep_ObjectSet>
CountingRepository::ExecuteQuery(std::string_view name,
                                 const typ_TNamedList<typ_Variant>* parameters) {
    // A query "Q" with parameters a=1 and b=2 is logged as "Q a=1 b=2". It is logged before the
    // failures below, so a query that throws or answers no set still appears in Calls.
    std::string call(name);
    if (parameters)
        for (auto it = parameters->GetIterator(); !it.IsDone(); it.Next()) {
            typ_Variant value;
            it.GetValue(value);
            call += " " + it.GetName() + "=" + value.GetString();
        }
    m_calls.push_back(call);
    // Each flag is cleared as it is read and so spoils one query. With both set the throw comes
    // first, and the missing set waits for the query after it.
    if (std::exchange(m_throwNext, false))
        throw std::runtime_error("the catalogue went away");
    if (std::exchange(m_noSetNext, false))
        return nullptr;
    return m_real.ExecuteQuery(name, parameters);
}

bool CountingRepository::ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                                               const typ_TNamedList<typ_Variant>* parameters,
                                               rep_ObjectSet& result) {
    // Not logged and not touched by the two flags, which concern ExecuteQuery alone.
    return m_real.ExecuteDatastoreQuery(datastore, name, parameters, result);
}

bool CountingRepository::ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                                             prs_PersistentObject& object, bool* failed) {
    return m_real.ReadDatastoreObject(datastore, idText, object, failed);
}

prs_ObjectProxy CountingRepository::GetObjectRef(const typ_GUID& type, const typ_GUID& id) {
    return m_real.GetObjectRef(type, id);
}

bool CountingRepository::ResolveVolumePath(const typ_GUID& volume, const typ_String& relative,
                                           typ_String& path, bool ask) {
    return m_real.ResolveVolumePath(volume, relative, path, ask);
}

std::unique_ptr<rep_GUIDList> CountingRepository::GetContentPackIds() {
    return m_real.GetContentPackIds();
}

typ_GUID CountingRepository::GetContentPackUniverseId(const typ_GUID& pack) {
    return m_real.GetContentPackUniverseId(pack);
}

bool CountingRepository::IsVolumeInstalled(const typ_GUID& volume, bool& installed) {
    return m_real.IsVolumeInstalled(volume, installed);
}

rep_ContentPackDatabase* CountingRepository::GetContentPackDatabase() {
    return m_real.GetContentPackDatabase();
}

bool CountingRepository::GetContentPackIcon(const typ_GUID& pack, typ_String& folder) {
    return m_real.GetContentPackIcon(pack, folder);
}

bool CountingRepository::EnableContentPack(const typ_GUID& pack, bool on) {
    // The switch is made in the wrapped repository, so it is not undone when this wrapper goes.
    return m_real.EnableContentPack(pack, on);
}

bool CountingRepository::IsContentPackEnabled(const typ_GUID& pack) {
    return m_real.IsContentPackEnabled(pack);
}

} // namespace browserstest
