// The editing view's selection as the document model and its commands call it. The view's own
// vcw_Selection fulfils this interface (an empty selection without a view is constructible there).
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"

class vcw_ViewContext;

// A saved selection; owned by whoever asked for it.
class vcw_SelectionMemento {
public:
    virtual ~vcw_SelectionMemento() = default;
};

// The selected objects of one view: an object-type GUID (guid_PageType while objects of every
// layer of the page may be picked, guid_LayerType while only the current layer's may), the
// handles in selection order and the same objects as an object set.
class vcw_Selection {
public:
    virtual ~vcw_Selection() = default;

    // A copy of type, list and set, with the same view context.
    virtual std::unique_ptr<vcw_Selection> Clone() const = 0;
    // Takes over other's type, list and set.
    virtual void Assign(const vcw_Selection& other) = 0;

    // Fills out with the selected objects in selection order.
    virtual void GetIterator(prs_PersistentObjectIterator& out) = 0;
    virtual std::int16_t GetCount() const = 0;
    virtual prs_PersistentObjectSet& GetObjectSet() = 0;
    virtual const typ_GUID& GetTypeGuid() const = 0;
    virtual void SetTypeGuid(const typ_GUID& type) = 0;
    // Null for a selection without a view.
    virtual vcw_ViewContext* GetViewContext() const = 0;

    // Removes every object from list and set; raises no events.
    virtual void Clear() = 0;
    // The selected handle of that object; null when it is not selected.
    virtual const prs_ObjectProxy* Find(const prs_ObjectProxy& handle) const = 0;
    // Adds at the front of the list and at index 0 of the set.
    virtual void Add(const prs_ObjectProxy& handle) = 0;
    // Selects, through the view context, every object whose GUID is in ids, then applies it.
    virtual void SelectByIdSet(prs_PersistentObjectSet& ids) = 0;

    virtual std::unique_ptr<vcw_SelectionMemento> CreateMemento() const = 0;
    // Makes the saved selection current again, keeping the current frames when they already show
    // the memento's objects.
    virtual void RestoreMemento(const vcw_SelectionMemento& memento) = 0;
};
