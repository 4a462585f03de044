// The object stream of a project file: how one persistent object is written into the stream its
// store has open, and read back into an object made from its type's defaults.
//
// Layout, little-endian: object GUID and type GUID (16 bytes each, standard binary layout), a
// short count N, N quantities without names in the byte order of the property names, then the
// child, parent and link lists (a short count and per handle the object and type GUIDs). Graphic
// objects and body texts append their own data after the lists.
#pragma once

#include <cstdint>

#include "core/xtp/property.h"

class prs_PersistentObject;
class prs_PersistentStore;
class typ_GUID;

// Writes the 16 bytes of a GUID in the standard binary layout, and reads them back.
bool flt_WriteGUID(prs_PersistentStore& store, const typ_GUID& id);
bool flt_ReadGUID(prs_PersistentStore& store, typ_GUID& out);

// Writes and reads whole objects through a store it does not own; the store must outlive it.
class flt_PersistentObjectSerializer {
public:
    explicit flt_PersistentObjectSerializer(prs_PersistentStore* store) : m_store(store) {}
    virtual ~flt_PersistentObjectSerializer() = default;
    flt_PersistentObjectSerializer(const flt_PersistentObjectSerializer&) = delete;
    flt_PersistentObjectSerializer& operator=(const flt_PersistentObjectSerializer&) = delete;

    // The GUIDs, the properties and the three lists; false without a store or when a step
    // answers false. Store failures and values that cannot be stored throw.
    virtual bool Write(prs_PersistentObject& object);
    // Reads into an object made with the wanted GUID from its type's defaults: false without a
    // store, when the stored GUIDs are not the object's, or when a step answers false.
    virtual bool Read(prs_PersistentObject& object);
    virtual bool WriteProperties(prs_PersistentObject& object);
    virtual bool ReadProperties(prs_PersistentObject& object);

protected:
    prs_PersistentStore* GetStore() const { return m_store; }

private:
    prs_PersistentStore* m_store; // owned by the broker server or the caller
};

// Writes the count of a group's members, then each member's value. A value the store refuses
// throws a standard exception.
class flt_QN6WritePropertiesVisitor : public xtp_PropertyVisitor {
public:
    explicit flt_QN6WritePropertiesVisitor(prs_PersistentStore& store) : m_store(store) {}

    void VisitGroup(xtp_PropertyGroup& group) override;
    void VisitProperty(xtp_Property& property) override;

private:
    prs_PersistentStore& m_store;
};

// Reads stored values into a group of default values, in the group's name order.
//
// Files written before some properties existed store fewer values. When the group has a
// "universe" and the stored count differs from the group's size, the properties "universe",
// "originalPaperCode", "currentPaperCode", "copyrightRequired" and "importedGraphic" keep their
// defaults and take no stored value; so does "calendarobjecttype" when the count is 27 (the
// raster sites of those files).
//
// At most the stored count of values is read; properties beyond it keep their defaults, and
// stored values beyond the group's properties are read and dropped (Finish), so the stream stays
// in step for the lists. A stored value of another kind than the default's is converted when both
// kinds are numeric (float, long, short, int, bool) and otherwise dropped, the default staying.
class flt_QN6ReadPropertiesVisitor : public xtp_PropertyVisitor {
public:
    explicit flt_QN6ReadPropertiesVisitor(prs_PersistentStore& store) : m_store(store) {}

    // Reads the stored count; false for a negative one.
    void VisitGroup(xtp_PropertyGroup& group) override;
    void VisitProperty(xtp_Property& property) override;
    // Reads and drops the stored values no property took. Answers whether every read succeeded.
    bool Finish();

    bool AreCountsEqual() const { return m_countsEqual; }
    bool IsShortFile() const { return m_shortFile; }

private:
    bool TakesStoredValue(const xtp_Property& property) const;

    prs_PersistentStore& m_store;
    bool m_countsEqual = false;
    bool m_shortFile = false;
    bool m_ok = true;
    std::int32_t m_remaining = 0; // stored values not read yet
};

// The stored value converted to the kind of wanted: the value itself when the kinds agree, a
// numeric conversion when both are numeric (clamped to the target's range, NaN as 0); false
// otherwise.
bool flt_ConvertQuantity(const xtp_Quantity& stored, const xtp_Quantity& wanted, xtp_Quantity& out);
