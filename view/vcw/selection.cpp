/*
 * Keeps a selection in two stores, a list of entries with matrices and an object set, and changes
 * them together so that the newest object is first in both. Adding, removing and clearing touch
 * only these stores and raise no events. Selecting by ids and restoring a memento go through the
 * view context, whose SetSelection replaces the view's selection.
 */
#include "view/vcw/selection.h"

#include "view/vcw/framemanagerinterface.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/typ/guids.h"

#include <algorithm>

vcw_Selection::vcw_Selection(vcw_ViewContext* view) : m_view(view), m_type(guid_PageType) {}

std::unique_ptr<vcw_Selection> vcw_Selection::Clone() const {
    return std::make_unique<vcw_Selection>(*this);
}

// Leaves m_view as it is, so a selection owned by a view stays bound to it when it takes over a
// copy's contents.
void vcw_Selection::Assign(const vcw_Selection& other) {
    m_type = other.m_type;
    m_entries = other.m_entries;
    m_objects = other.m_objects;
}

void vcw_Selection::GetIterator(prs_PersistentObjectIterator& out) {
    out = m_objects.GetIterator();
}

std::int16_t vcw_Selection::GetCount() const {
    return static_cast<std::int16_t>(m_entries.size());
}

void vcw_Selection::Clear() {
    m_entries.clear();
    m_objects.GetIterator().RemoveAll();
}

const prs_ObjectProxy* vcw_Selection::Find(const prs_ObjectProxy& handle) const {
    const vcw_SelectionEntry* entry = FindEntryById(handle);
    return entry ? &entry->handle : nullptr;
}

void vcw_Selection::Add(const prs_ObjectProxy& handle) {
    AddEntry({handle, mat_Matrix2d{}});
}

void vcw_Selection::SelectByIdSet(prs_PersistentObjectSet& ids) {
    if (!m_view)
        return;
    // Each object found goes to the front; objects not on the current page are left out.
    vcw_Selection found;
    // The last argument is false, so hidden objects are looked up as well.
    for (auto list = ids.GetIterator(); !list.IsDone(); list.Next())
        m_view->SelectObjectsById(list.GetCurrent().GetGUID().GetString(), found, false);
    m_view->SetSelection(found);
}

std::unique_ptr<vcw_SelectionMemento> vcw_Selection::CreateMemento() const {
    return std::make_unique<vcw_SelectionMemento>(*this);
}

void vcw_Selection::RestoreMemento(const vcw_SelectionMemento& memento) {
    if (!m_view) {
        Assign(memento.GetSelection());
        return;
    }
    // When the frames show exactly the remembered objects, only their gestures are dropped.
    vcw_FrameManager& frames = m_view->GetFrameManager();
    const vcw_Selection& saved = memento.GetSelection();
    // An empty saved selection passes this test at once; the count below then decides.
    const bool framed = std::ranges::all_of(saved.GetEntries(), [&](const auto& entry) {
        return frames.FindFrameFor(entry.handle) != nullptr;
    });
    // With each saved object framed, equal counts rule out extra frames: two saved objects against
    // three frames go on to SetSelection.
    if (framed && frames.GetFrameCount() == saved.GetEntries().size()) {
        frames.ResetFrames();
        return;
    }
    m_view->SetSelection(saved);
}

void vcw_Selection::AddEntry(const vcw_SelectionEntry& entry) {
    // Entries and set stay in step: a handle the set refuses (no broker, or the set is full)
    // is not selected at all.
    if (m_objects.GetIterator().InsertAt(entry.handle, 0))
        m_entries.push_front(entry);
}

bool vcw_Selection::RemoveEntry(const prs_ObjectProxy& handle) {
    const auto found = std::ranges::find_if(
        m_entries, [&](const vcw_SelectionEntry& e) { return e.handle == handle; });
    if (found == m_entries.end())
        return false;
    // The set is searched before the entry is erased, because handle may refer to the entry's own
    // handle, which the erase destroys.
    auto objects = m_objects.GetIterator();
    if (objects.Find(handle.GetGUID().GetString()))
        objects.RemoveCurrent();
    m_entries.erase(found);
    return true;
}

const vcw_SelectionEntry* vcw_Selection::FindEntry(const typ_GUID& id) const {
    const auto found = std::ranges::find_if(
        m_entries, [&](const vcw_SelectionEntry& e) { return e.handle.GetGUID() == id; });
    return found == m_entries.end() ? nullptr : &*found;
}
