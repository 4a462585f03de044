/*
 * Keeps the process-wide repository pointer and gives the facade's base class its do-nothing
 * answers. Get reads the pointer and Install swaps it, so that whoever installs a repository can
 * put the former one back later. The other methods hold no state: they return at once and ignore
 * their arguments, apart from the failed flag and the path handler.
 */
#include "repository/rep/repository.h"

#include "repository/rep/objectset.h"

#include <utility>

namespace {

// A plain pointer without a lock, so it has to be installed before other threads call Get.
rep_Repository* g_instance = nullptr; // installed by the repository; not owned

} // namespace

rep_Repository* rep_Repository::Get() {
    return g_instance;
}

rep_Repository* rep_Repository::Install(rep_Repository* repository) {
    // Passing null uninstalls; the caller must keep the returned pointer if it means to restore
    // it.
    return std::exchange(g_instance, repository);
}

prs_ObjectProxy rep_Repository::GetObjectRef(const typ_GUID&, const typ_GUID&) {
    return {};
}

bool rep_Repository::ReadDatastoreObject(rep_Datastore&, std::string_view, prs_PersistentObject&,
                                         bool* failed) {
    // Written although nothing was tried, so that a caller's uninitialised flag is not taken for a
    // repository exception.
    if (failed)
        *failed = false;
    return false;
}

std::unique_ptr<rep_ObjectSet> rep_Repository::ExecuteQuery(std::string_view,
                                                            const typ_TNamedList<typ_Variant>*) {
    // An empty set, not null: null is kept for running out of memory.
    return std::make_unique<rep_ObjectSet>();
}

bool rep_Repository::ExecuteDatastoreQuery(rep_Datastore&, std::string_view,
                                           const typ_TNamedList<typ_Variant>*, rep_ObjectSet&) {
    return false;
}

std::int16_t rep_Repository::SaveObject(rep_IndexObject&) {
    return -1;
}

bool rep_Repository::DeleteObject(std::string_view) {
    return false;
}

rep_Repository::eCreateCategoryResult rep_Repository::CreateCategory(const typ_String&) {
    return eFailed;
}

bool rep_Repository::DeleteCategory(const typ_String&) {
    return false;
}

rep_Repository::eCreateCategoryResult rep_Repository::RenameCategory(const typ_String&,
                                                                     const typ_String&) {
    return eFailed;
}

std::unique_ptr<rep_IResolvePath>
rep_Repository::SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler) {
    // Nothing is stored, so the handler goes straight back and the caller still owns it.
    return handler;
}

bool rep_Repository::ResolveVolumePath(const typ_GUID&, const typ_String&, typ_String&, bool) {
    return false;
}

std::unique_ptr<rep_GUIDList> rep_Repository::GetContentPackIds() {
    return std::make_unique<rep_GUIDList>();
}

bool rep_Repository::EnableContentPack(const typ_GUID&, bool) {
    return false;
}

bool rep_Repository::IsContentPackEnabled(const typ_GUID&) {
    return false;
}

typ_GUID rep_Repository::GetContentPackUniverseId(const typ_GUID&) {
    return {};
}

bool rep_Repository::IsVolumeInstalled(const typ_GUID&, bool&) {
    // The flag is left unwritten; it means something only when the answer is true.
    return false;
}

bool rep_Repository::GetVolumeName(const typ_GUID&, typ_String&) {
    return false;
}

bool rep_Repository::GetInstalledVolumeLocation(const typ_GUID&, typ_String&) {
    return false;
}

rep_ContentPackDatabase* rep_Repository::GetContentPackDatabase() {
    return nullptr;
}

bool rep_Repository::AddContentPackKey(const typ_String&) {
    return false;
}

bool rep_Repository::GetContentPackIcon(const typ_GUID&, typ_String&) {
    return false;
}

std::vector<typ_String> rep_Repository::GetShortcutBarIcons() {
    return {};
}

bool rep_Repository::GetUniverseData(const typ_GUID&, rep_UniverseData&) {
    return false;
}
