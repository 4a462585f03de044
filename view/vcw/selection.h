// The editing view's selection: the selected objects, newest first, each with the transform of its
// ancestors at the time it was found. What the document model and its commands call is virtual, so
// their test doubles can stand in for it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "core/mat/transform.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"

class vcw_SelectionMemento;
class vcw_ViewContext;

// One selected object and the transform from its parent's coordinates to page units.
struct vcw_SelectionEntry {
    prs_ObjectProxy handle;
    mat_Matrix2d matrix;
};

// The selected objects of one view: an object-type GUID (guid_PageType while objects of every
// layer of the page may be picked, guid_LayerType while only the current layer's may), the
// entries newest first and the same objects as an object set. The first entry is the primary
// object.
class vcw_Selection {
public:
    using Entries = std::list<vcw_SelectionEntry>;

    // No view context (mementos, temporaries) or the view that owns it; type guid_PageType.
    explicit vcw_Selection(vcw_ViewContext* view = nullptr);
    vcw_Selection(const vcw_Selection& other) = default;
    vcw_Selection& operator=(const vcw_Selection& other) = default;
    virtual ~vcw_Selection() = default;

    // A copy of type, entries and set, with the same view context.
    virtual std::unique_ptr<vcw_Selection> Clone() const;
    // Takes over other's type, entries and set.
    virtual void Assign(const vcw_Selection& other);

    // Fills out with the selected objects in selection order.
    virtual void GetIterator(prs_PersistentObjectIterator& out);
    virtual std::int16_t GetCount() const;
    virtual prs_PersistentObjectSet& GetObjectSet() { return m_objects; }
    virtual const typ_GUID& GetTypeGuid() const { return m_type; }
    virtual void SetTypeGuid(const typ_GUID& type) { m_type = type; }
    // Null for a selection without a view.
    virtual vcw_ViewContext* GetViewContext() const { return m_view; }
    void SetViewContext(vcw_ViewContext* view) { m_view = view; }

    // Removes every object from entries and set; raises no events.
    virtual void Clear();
    // The selected handle of that object; null when it is not selected.
    virtual const prs_ObjectProxy* Find(const prs_ObjectProxy& handle) const;
    // Adds an entry with the identity matrix.
    virtual void Add(const prs_ObjectProxy& handle);
    // Makes the view's selection the objects of the current page whose GUIDs are in ids, the
    // last found first. Without a view context nothing happens.
    virtual void SelectByIdSet(prs_PersistentObjectSet& ids);

    // A copy of this selection; raises no events.
    virtual std::unique_ptr<vcw_SelectionMemento> CreateMemento() const;
    // Makes the saved selection current again: a view whose frames show exactly its objects
    // only drops their gestures, otherwise the view's selection is replaced. A selection without
    // a view takes it over.
    virtual void RestoreMemento(const vcw_SelectionMemento& memento);

    // Inserts at the front of the entries and at index 0 of the set; nothing when the set refuses
    // the handle.
    void AddEntry(const vcw_SelectionEntry& entry);
    // False, changing nothing, when the object is not selected.
    bool RemoveEntry(const prs_ObjectProxy& handle);
    // The first entry of that object, or null.
    const vcw_SelectionEntry* FindEntry(const typ_GUID& id) const;
    const vcw_SelectionEntry* FindEntryById(const prs_ObjectProxy& handle) const {
        return FindEntry(handle.GetGUID());
    }
    const Entries& GetEntries() const { return m_entries; }

private:
    vcw_ViewContext* m_view; // not owned; may be null
    typ_GUID m_type;
    Entries m_entries;
    prs_PersistentObjectSet m_objects;
};

// A saved selection, its view context included; owned by whoever asked for it.
class vcw_SelectionMemento {
public:
    vcw_SelectionMemento() = default;
    explicit vcw_SelectionMemento(const vcw_Selection& saved) : m_saved(saved) {}
    virtual ~vcw_SelectionMemento() = default;

    const vcw_Selection& GetSelection() const { return m_saved; }

private:
    vcw_Selection m_saved;
};
