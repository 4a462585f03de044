/*
 * Passes repository calls to the one manager that the object creates in its constructor and
 * destroys in its destructor. Most calls go straight through, with arguments and answer unchanged.
 * GetObjectRef does more: it locates an object, makes sure that it can be read, and builds a fresh
 * reference to it. Construction, destruction and the calls that save, delete or rename entries and
 * categories also hold a diagnostic context open while the manager works.
 */
#include "repository/rep/facade.h"

#include "repository/rep/manager.h"
#include "repository/rep/objectset.h"

#include "core/dia/context.h"

namespace {

constexpr std::int32_t kContextLevel = 5;

} // namespace

rep_RepositoryImpl::rep_RepositoryImpl() {
    // The context is a local declared ahead of the manager's creation, so it lasts until the
    // manager is fully built.
    dia_DiagnosticContext context("rep_Repository::rep_Repository()", kContextLevel);
    m_manager = std::make_unique<rep_RepositoryManager>();
}

rep_RepositoryImpl::~rep_RepositoryImpl() {
    dia_DiagnosticContext context("rep_Repository::~rep_Repository()", kContextLevel);
    // Destroys the manager while the context is still alive. Left to the member's own destruction,
    // this would happen after the body, when the context is already gone.
    m_manager.reset();
}

prs_ObjectProxy rep_RepositoryImpl::GetObjectRef(const typ_GUID& type, const typ_GUID& id) {
    // The manager searches by text, so both GUIDs are turned into strings first.
    const prs_ObjectProxy found = m_manager->LocateObject(type.GetString(), id.GetString());
    // A reference without a broker means that nothing was located.
    if (!found.GetBroker())
        return {};
    // Fetching the object proves that it can be read; a located object that yields null gives an
    // empty reference, just like one not found.
    const auto object = found.GetObject();
    if (!object)
        return {};
    // The new reference takes the id the object itself reports, not the id asked for, and keeps
    // the broker that found it.
    return prs_ObjectProxy(object->GetID(), found.GetBroker());
}

prs_ObjectProxy rep_RepositoryImpl::LocateObject(std::string_view typeText,
                                                 std::string_view idText) {
    return m_manager->LocateObject(typeText, idText);
}

bool rep_RepositoryImpl::ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                                             prs_PersistentObject& object, bool* failed) {
    // The failed pointer may be null, which is its default, and is handed on unchecked.
    return m_manager->ReadDatastoreObject(datastore, idText, object, failed);
}

std::unique_ptr<rep_ObjectSet>
rep_RepositoryImpl::ExecuteQuery(std::string_view name,
                                 const typ_TNamedList<typ_Variant>* parameters) {
    // The caller owns the returned set, unlike ExecuteDatastoreQuery, which fills a set the caller
    // already has.
    return m_manager->ExecuteQuery(name, parameters);
}

bool rep_RepositoryImpl::ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                                               const typ_TNamedList<typ_Variant>* parameters,
                                               rep_ObjectSet& result) {
    return m_manager->ExecuteDatastoreQuery(datastore, name, parameters, result);
}

std::int16_t rep_RepositoryImpl::SaveObject(rep_IndexObject& entry) {
    dia_DiagnosticContext context("short rep_Repository::SaveObject(rep_IndexObject &)",
                                  kContextLevel);
    // The return value is computed before the context is destroyed, so the whole save runs inside
    // it.
    return m_manager->SaveObject(entry);
}

bool rep_RepositoryImpl::DeleteObject(std::string_view idText) {
    dia_DiagnosticContext context("bool rep_Repository::DeleteObject(const typ_String &)",
                                  kContextLevel);
    return m_manager->DeleteObject(idText);
}

rep_Repository::eCreateCategoryResult rep_RepositoryImpl::CreateCategory(const typ_String& name) {
    dia_DiagnosticContext context(
        "rep_Repository::eCreateCategoryResult rep_Repository::CreateCategory(const typ_String &)",
        kContextLevel);
    return m_manager->CreateCategory(name);
}

bool rep_RepositoryImpl::DeleteCategory(const typ_String& name) {
    dia_DiagnosticContext context("bool rep_Repository::DeleteCategory(const typ_String &)",
                                  kContextLevel);
    return m_manager->DeleteCategory(name);
}

rep_Repository::eCreateCategoryResult
rep_RepositoryImpl::RenameCategory(const typ_String& oldName, const typ_String& newName) {
    dia_DiagnosticContext context("rep_Repository::eCreateCategoryResult "
                                  "rep_Repository::RenameCategory(const typ_String &, const "
                                  "typ_String &)",
                                  kContextLevel);
    return m_manager->RenameCategory(oldName, newName);
}

std::unique_ptr<rep_IResolvePath>
rep_RepositoryImpl::SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler) {
    // Ownership moves both ways: the new handler goes to the manager, and the caller owns whatever
    // handler comes back.
    return m_manager->SetResolvePathHandler(std::move(handler));
}

bool rep_RepositoryImpl::ResolveVolumePath(const typ_GUID& volume, const typ_String& relative,
                                           typ_String& path, bool ask) {
    return m_manager->ResolveVolumePath(volume, relative, path, ask);
}

std::unique_ptr<rep_GUIDList> rep_RepositoryImpl::GetContentPackIds() {
    return m_manager->GetContentPackIds();
}

bool rep_RepositoryImpl::EnableContentPack(const typ_GUID& pack, bool on) {
    return m_manager->EnableContentPack(pack, on);
}

bool rep_RepositoryImpl::IsContentPackEnabled(const typ_GUID& pack) {
    return m_manager->IsContentPackEnabled(pack);
}

typ_GUID rep_RepositoryImpl::GetContentPackUniverseId(const typ_GUID& pack) {
    return m_manager->GetContentPackUniverseId(pack);
}

bool rep_RepositoryImpl::IsVolumeInstalled(const typ_GUID& volume, bool& installed) {
    // There are two separate answers here: the returned bool and the installed flag, which the
    // manager sets through the reference.
    return m_manager->IsVolumeInstalled(volume, installed);
}

bool rep_RepositoryImpl::GetVolumeName(const typ_GUID& volume, typ_String& name) {
    return m_manager->GetVolumeName(volume, name);
}

bool rep_RepositoryImpl::GetInstalledVolumeLocation(const typ_GUID& volume, typ_String& location) {
    return m_manager->GetInstalledVolumeLocation(volume, location);
}

rep_ContentPackDatabase* rep_RepositoryImpl::GetContentPackDatabase() {
    // The facade hands on a plain pointer and gives up no ownership, so the caller must not delete
    // it.
    return m_manager->GetContentPackDatabase();
}

bool rep_RepositoryImpl::AddContentPackKey(const typ_String& key) {
    return m_manager->AddContentPackKey(key);
}

bool rep_RepositoryImpl::GetContentPackIcon(const typ_GUID& pack, typ_String& folder) {
    return m_manager->GetContentPackIcon(pack, folder);
}

std::vector<typ_String> rep_RepositoryImpl::GetShortcutBarIcons() {
    return m_manager->GetShortcutBarIcons();
}

bool rep_RepositoryImpl::GetUniverseData(const typ_GUID& universe, rep_UniverseData& data) {
    return m_manager->GetUniverseData(universe, data);
}
