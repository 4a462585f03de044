// The header record of a typed resource file: its version and the number of its types.
#pragma once

#include <memory>

#include "core/mrf/persistent.h"

class mrf_ResourceTypeSet;

// Properties Version and TypeCount (shorts); the identity is the Version. Owned by its file
// object; owns the type set.
class mrf_ResourceHeader : public mrf_Persistent {
public:
    mrf_ResourceHeader();
    ~mrf_ResourceHeader() override;

    bool SetKeyFromProperties(const pro_PropertySet& properties) override;
    std::unique_ptr<per_Persistent> CreateNew() const override;

    // Made and opened on first use; null when the type-set class is not registered.
    mrf_ResourceTypeSet* GetTypeSet();

private:
    std::unique_ptr<mrf_ResourceTypeSet> m_typeSet;
};

// Reads the 4 bytes at physical offset 0.
class mrf_ResourceHeaderPeer : public mrf_PersistentPeer {
public:
    typ_String GetClassID() const override { return typ_String(kMrfHeaderClassID); }
    bool Read(per_Persistent& object) override;
    std::unique_ptr<mrf_PersistentPeer> CreateNew() const override;
    std::int64_t GetOffset(mrf_Persistent&) override { return 0; }
};
