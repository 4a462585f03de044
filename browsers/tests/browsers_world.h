// What the browsers' tests share: content packs written into temporary settings roots, each
// with one graphics catalogue, read by the real repository; and a wrapper of the repository
// that records the queries it is asked.
#pragma once

#include "core/tests/reg_temp_roots.h"
#include "repository/rep/repository.h"
#include "testdata/catalogue/builder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class rep_RepositoryImpl;

namespace browserstest {

inline constexpr const char* kPackOne = "A1000000-0000-0000-0000-00000000000A";
inline constexpr const char* kPackTwo = "A2000000-0000-0000-0000-00000000000B";
inline constexpr const char* kPackThree = "A3000000-0000-0000-0000-00000000000C";
inline constexpr const char* kPackFour = "A4000000-0000-0000-0000-00000000000D";
inline constexpr const char* kUniverseOne = "E5000000-0000-0000-0000-000000000001";
inline constexpr const char* kUniverseTwo = "E6000000-0000-0000-0000-000000000002";

// The catalogues' categories (top level, in every pack), keyword and graphics.
inline constexpr const char* kNature = "C1000000-0000-0000-0000-000000000001";
inline constexpr const char* kObjects = "C5000000-0000-0000-0000-000000000007";
inline constexpr const char* kRed = "AA000000-0000-0000-0000-000000000001";
inline constexpr const char* kApple = "B1000000-0000-0000-0000-000000000001";
inline constexpr const char* kBanana = "B2000000-0000-0000-0000-000000000002";
inline constexpr const char* kCherry = "B3000000-0000-0000-0000-000000000003";

struct PackDescription {
    std::string id; // GUID text without braces
    std::string name;
    std::vector<std::pair<std::string, std::string>> graphics; // GUID text, name; in "Nature"
    std::string universe;                                      // GUID text; empty for none
    bool required = false;
    bool installed = true; // its volume's files are on the disk
    std::string description;
    std::string picture; // file name as the pack data holds it
};

// What a pack may hold besides: its own categories, a user catalogue.
struct PackContents {
    std::vector<testdata::CatalogueCategory> categories; // empty: "Nature" and "Objects"
    bool userCatalogue = false; // a user catalogue "user.db" on the pack's volume as well
    std::vector<testdata::CatalogueItem> items; // added to the description's graphics
    // Written as a quotes catalogue "quotes/quotes.mgr" on the pack's volume when it holds
    // quotations.
    testdata::CatalogueDescription quotes;
};

class BrowsersWorld : public RegTempRoots {
public:
    void TearDown() override;

    // Writes the pack file, its catalogue and its settings; the banana carries the keyword.
    void WritePack(const PackDescription& pack, const PackContents& contents = {});
    void GraphicPack(const char* id, const char* name,
                     std::vector<std::pair<std::string, std::string>> graphics);
    // Names the folder that holds the packs' pictures.
    void SetPictureFolder(const std::filesystem::path& folder);
    // Registers the repository over the packs written so far.
    void Start();
    rep_Repository& Real() const;
    // "Enabled.cp" as the repository last wrote it.
    std::string EnabledFile() const;
};

// Installed over the real repository while it lives; forwards everything and records each
// query as its name followed by " name=value" for each parameter.
class CountingRepository : public rep_Repository {
public:
    explicit CountingRepository(rep_Repository& real);
    ~CountingRepository() override;

    prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) override;
    std::unique_ptr<rep_ObjectSet>
    ExecuteQuery(std::string_view name, const typ_TNamedList<typ_Variant>* parameters) override;
    bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                               const typ_TNamedList<typ_Variant>* parameters,
                               rep_ObjectSet& result) override;
    bool ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                             prs_PersistentObject& object, bool* failed = nullptr) override;
    prs_ObjectProxy GetObjectRef(const typ_GUID& type, const typ_GUID& id) override;
    bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative, typ_String& path,
                           bool ask) override;
    std::unique_ptr<rep_GUIDList> GetContentPackIds() override;
    bool EnableContentPack(const typ_GUID& pack, bool on) override;
    bool IsContentPackEnabled(const typ_GUID& pack) override;
    typ_GUID GetContentPackUniverseId(const typ_GUID& pack) override;
    bool IsVolumeInstalled(const typ_GUID& volume, bool& installed) override;
    rep_ContentPackDatabase* GetContentPackDatabase() override;
    bool GetContentPackIcon(const typ_GUID& pack, typ_String& folder) override;

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The next query throws std::runtime_error, or answers no set.
    void ThrowNext() { m_throwNext = true; }
    void AnswerNoSetNext() { m_noSetNext = true; }

private:
    rep_Repository& m_real;
    rep_Repository* m_previous;
    std::vector<std::string> m_calls;
    bool m_throwNext = false;
    bool m_noSetNext = false;
};

} // namespace browserstest
