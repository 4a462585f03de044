/*
 * Opens a resource file and answers lookups by walking from the header to the type set, the type,
 * its resource set and the resource, passing null on as soon as one step finds nothing. The
 * process-wide registry keeps one prototype and one peer for each class identifier; attaching a
 * file copies them into it, and the file then builds its records and sets from its own copies.
 * Classes must therefore be registered before the file object is constructed. The folder setting
 * at the end is independent of both.
 */
#include "core/mrf/resourcefile.h"

#include "core/exc/exception.h"
#include "core/mrf/filestore.h"
#include "core/mrf/header.h"
#include "core/mrf/resourcetype.h"

#include <new>

namespace {

typ_String& ResourceDirectory() {
    static typ_String folder;
    return folder;
}

} // namespace

// The order matters: the store must exist before it is opened, and the classes must be attached
// before GetHeader, which creates the header through the factory.
mrf_ResourceFile::mrf_ResourceFile(const typ_String& path) : m_path(path) {
    AddFileStore(path, path);
    // AddFileStore returns nothing, so the store is fetched back by name. The static cast holds
    // because AddFileStore creates an mrf_ResourceFileStore under that name.
    m_mainStore = static_cast<mrf_ResourceFileStore*>(GetStore(path));
    mrf_ResourceFileServer::Instance().Attach(*this);
    m_attached = true;
    m_mainStore->Open();
    mrf_ResourceHeader* header = GetHeader();
    // Version comes from the header, so the block table can be loaded only after the header was
    // read. Without a header, or without a Version, the value stays 1 and no table is loaded.
    std::int32_t version = 1;
    if (header && header->GetLong("Version", version) && version == 2)
        m_mainStore->LoadBlockTable(4);
}

mrf_ResourceFile::~mrf_ResourceFile() {
    // The records hold windows over the main store and pointers to the peers: they go first.
    m_header.reset();
    m_mainStore->Close();
    // Once the registry has ended, Update has cleared the flag and Instance must not be used any
    // more.
    if (m_attached)
        mrf_ResourceFileServer::Instance().Detach(*this);
}

mrf_ResourceHeader* mrf_ResourceFile::GetHeader() {
    if (m_header)
        return m_header.get();
    auto header = mrf_Downcast<mrf_ResourceHeader>(CreateObject(typ_String(kMrfHeaderClassID)));
    // Only a header that loaded is kept. After a failure m_header stays null and the next call
    // creates and loads a new one.
    if (header && header->Load())
        m_header = std::move(header);
    return m_header.get();
}

mrf_ResourceTypeSet* mrf_ResourceFile::GetTypeSet() {
    mrf_ResourceHeader* header = GetHeader();
    return header ? header->GetTypeSet() : nullptr;
}

mrf_ResourceType* mrf_ResourceFile::GetType(std::string_view typeText) {
    mrf_ResourceTypeSet* types = GetTypeSet();
    return types ? types->FindType(typeText) : nullptr;
}

mrf_ResourceSet* mrf_ResourceFile::GetResourceSet(std::string_view typeText) {
    mrf_ResourceType* type = GetType(typeText);
    // The 200 counts only on the first call for a type, since the type keeps the set it made.
    return type ? type->GetResourceSet(200) : nullptr;
}

mrf_Resource* mrf_ResourceFile::FindResource(const typ_String& typeText,
                                             const typ_String& resourceText) {
    mrf_ResourceSet* resources = GetResourceSet(typeText);
    return resources ? resources->FindResource(resourceText) : nullptr;
}

void mrf_ResourceFile::AddFileStore(const typ_String& name, const typ_String& path) {
    // A store that already has this name is left alone, so pointers to it, such as m_mainStore,
    // stay valid.
    if (!GetStore(name))
        AddStore(name, std::make_unique<mrf_ResourceFileStore>(this, name, path));
}

std::unique_ptr<per_PersistentSet> mrf_ResourceFile::CreateSetObject(const typ_String& classId) {
    std::unique_ptr<mrf_PersistentSet> set = m_factory.CreateSetObject(classId);
    // mrf_ResourceType::GetResourceSet relies on this null to fall back to the plain resource set.
    if (!set)
        return nullptr;
    set->SetServer(this);
    set->SetPeer(GetSetPeer(classId));
    return set;
}

std::unique_ptr<per_Persistent> mrf_ResourceFile::CreateObject(const typ_String& classId) {
    auto record = mrf_Downcast<mrf_Persistent>(m_factory.CreateObject(classId));
    if (!record)
        return nullptr;
    // The factory's object gets its server and peer here; GetData, for one, returns null when
    // either is missing.
    record->SetServer(this);
    record->SetPeer(GetPeer(classId));
    return record;
}

void mrf_ResourceFile::Update(obs_Subject& subject) {
    // Called while the registry is being destroyed, so it is recognised by its class.
    if (dynamic_cast<mrf_ResourceFileServer*>(&subject))
        m_attached = false;
}

mrf_ResourceFileServer::mrf_ResourceFileServer() = default;

mrf_ResourceFileServer& mrf_ResourceFileServer::Instance() {
    static mrf_ResourceFileServer registry;
    return registry;
}

mrf_ResourceFileServer::~mrf_ResourceFileServer() {
    // This has to run in this destructor's body, while the object still has its full class. In the
    // base destructor the dynamic_cast in mrf_ResourceFile::Update would fail and the flag would
    // stay set.
    Notify();
}

void mrf_ResourceFileServer::RegisterType(const typ_String& classId,
                                          std::unique_ptr<mrf_Persistent> prototype,
                                          std::unique_ptr<mrf_PersistentPeer> peer) {
    // For a known identifier try_emplace does not move from its arguments, so the prototype and
    // peer die with the parameters and the first registration stays.
    m_objectTypes.try_emplace(classId, std::move(prototype), std::move(peer));
}

void mrf_ResourceFileServer::RegisterSetType(const typ_String& classId,
                                             std::unique_ptr<mrf_PersistentSet> prototype,
                                             std::unique_ptr<mrf_PersistentSetPeer> peer) {
    m_setTypes.try_emplace(classId, std::move(prototype), std::move(peer));
}

void mrf_ResourceFileServer::Attach(obs_Observer& observer) {
    obs_Subject::Attach(observer);
    // Observers that are not resource files are only subscribed; they receive no classes.
    auto* file = dynamic_cast<mrf_ResourceFile*>(&observer);
    if (!file)
        return;
    try {
        for (const auto& [classId, registered] : m_objectTypes) {
            // Each file gets its own peer because a peer is bound to one server. The classes are
            // copied once, so a later registration does not reach files that are already attached.
            std::unique_ptr<mrf_PersistentPeer> peer = registered.second->CreateNew();
            peer->SetServer(file);
            file->GetFactory().Register(classId, registered.first->CreateNew());
            file->AddPeer(classId, std::move(peer));
        }
        for (const auto& [classId, registered] : m_setTypes) {
            std::unique_ptr<mrf_PersistentSetPeer> peer = registered.second->CreateNew();
            peer->SetServer(file);
            file->GetFactory().RegisterSet(classId, registered.first->CreateNew());
            file->AddSetPeer(classId, std::move(peer));
        }
    } catch (const std::bad_alloc&) {
        // The exception leaves the file's constructor, so its destructor will not run. Detaching
        // here keeps the registry from holding a destroyed observer.
        Detach(observer);
        throw exc_Exception(-4, "Allocation Error", "mrf_ResourceFileServer::Attach");
    }
}

void mrf_RegisterResourceTypes() {
    mrf_ResourceFileServer& registry = mrf_ResourceFileServer::Instance();
    registry.RegisterType(typ_String(kMrfHeaderClassID), std::make_unique<mrf_ResourceHeader>(),
                          std::make_unique<mrf_ResourceHeaderPeer>());
    registry.RegisterType(typ_String(kMrfTypeClassID), std::make_unique<mrf_ResourceType>(),
                          std::make_unique<mrf_ResourceTypePeer>());
    registry.RegisterType(typ_String(kMrfResourceClassID), std::make_unique<mrf_Resource>(),
                          std::make_unique<mrf_ResourcePeer>());
    registry.RegisterSetType(typ_String(kMrfTypeClassID), std::make_unique<mrf_ResourceTypeSet>(),
                             std::make_unique<mrf_ResourceTypeSetPeer>());
    registry.RegisterSetType(typ_String(kMrfResourceClassID), std::make_unique<mrf_ResourceSet>(),
                             std::make_unique<mrf_ResourceSetPeer>());
}

void mrf_SetResourceDirectory(const typ_String& folder) {
    ResourceDirectory() = folder;
    // "data" becomes "data/" and "data/" stays as it is. The empty text is left empty, since a
    // lone "/" would name the root folder.
    if (!folder.empty() && folder.back() != '/')
        ResourceDirectory() += '/';
}

const typ_String& mrf_GetResourceDirectory() {
    return ResourceDirectory();
}
