// A typed resource file opened for reading, the process-wide registry of its record classes,
// and the folder setting of the resource files.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "core/mrf/objectfactory.h"
#include "core/mrf/resource.h"
#include "core/obs/subject.h"
#include "core/per/server.h"

class mrf_PersistentPeer;
class mrf_PersistentSetPeer;
class mrf_ResourceFileStore;
class mrf_ResourceHeader;
class mrf_ResourceSet;
class mrf_ResourceType;
class mrf_ResourceTypeSet;

// Reads one typed resource file: register the record classes (mrf_RegisterResourceTypes and
// the graphic and layout registrations), construct the file object on the path, FindResource,
// copy the data, destroy the file object. Every record that a lookup loaded lives as long as the
// file object. Opening reads the file only: it creates no file and changes no folder. A file
// that is missing, shorter than 4 bytes or damaged finds nothing.
class mrf_ResourceFile : public per_PersistentServer, public obs_Observer {
public:
    // Takes its record classes from the registry as it is now.
    explicit mrf_ResourceFile(const typ_String& path);
    ~mrf_ResourceFile() override;

    // The header, read on first use; null when the file has none.
    mrf_ResourceHeader* GetHeader();
    mrf_ResourceTypeSet* GetTypeSet();
    // Type and resource texts are GUID texts, braced or plain, in either case.
    mrf_ResourceType* GetType(std::string_view typeText);
    mrf_ResourceSet* GetResourceSet(std::string_view typeText);
    mrf_Resource* FindResource(const typ_String& typeText, const typ_String& resourceText) override;

    mrf_ObjectFactory& GetFactory() override { return m_factory; }
    // Adds a closed file store on path unless a store of that name exists.
    void AddFileStore(const typ_String& name, const typ_String& path) override;
    // A new record or set of the class, equipped with this file and its peer; null for a class
    // that is not registered.
    std::unique_ptr<per_PersistentSet> CreateSetObject(const typ_String& classId) override;
    std::unique_ptr<per_Persistent> CreateObject(const typ_String& classId) override;
    // From the registry as it ends: the file object no longer detaches from it.
    void Update(obs_Subject& subject) override;

    const typ_String& GetPath() const { return m_path; }
    mrf_ResourceFileStore& GetMainStore() const { return *m_mainStore; }

private:
    typ_String m_path;
    mrf_ResourceFileStore* m_mainStore = nullptr; // owned by the server's stores
    mrf_ObjectFactory m_factory;
    std::unique_ptr<mrf_ResourceHeader> m_header;
    bool m_attached = false;
};

// Process-wide registry of the record and set classes, created on first use and destroyed at
// exit. Every file object that attaches gets its own prototypes and peers of the classes
// registered at that time. It never deletes a file object.
class mrf_ResourceFileServer : public obs_Subject {
public:
    static mrf_ResourceFileServer& Instance();
    ~mrf_ResourceFileServer() override;

    // Takes ownership; an identifier that is registered already keeps its first registration
    // and the given prototype and peer are deleted.
    void RegisterType(const typ_String& classId, std::unique_ptr<mrf_Persistent> prototype,
                      std::unique_ptr<mrf_PersistentPeer> peer);
    void RegisterSetType(const typ_String& classId, std::unique_ptr<mrf_PersistentSet> prototype,
                         std::unique_ptr<mrf_PersistentSetPeer> peer);

    // Equips a file object with fresh prototypes and peers. Throws exc_Exception -4 when memory
    // runs out.
    void Attach(obs_Observer& observer) override;

private:
    mrf_ResourceFileServer();

    std::map<typ_String,
             std::pair<std::unique_ptr<mrf_Persistent>, std::unique_ptr<mrf_PersistentPeer>>>
        m_objectTypes;
    std::map<typ_String,
             std::pair<std::unique_ptr<mrf_PersistentSet>, std::unique_ptr<mrf_PersistentSetPeer>>>
        m_setTypes;
};

// Registers the header, the type record, the plain resource record and their sets. Repeating
// it changes nothing.
void mrf_RegisterResourceTypes();

// The folder of the typed resource files, with a trailing "/" added to a folder that lacks one;
// the empty text means none. Reading a file does not use it.
void mrf_SetResourceDirectory(const typ_String& folder);
const typ_String& mrf_GetResourceDirectory();
