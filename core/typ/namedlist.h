// A list of values by name, in name order: the named parameters of repository and catalogue
// queries.
#pragma once

#include <map>

#include "core/typ/string.h"

template <class T>
class typ_TNamedListIterator;

// Names order byte-wise (typ_String's order); one value per name.
template <class T>
class typ_TNamedList {
public:
    typ_TNamedList() = default;
    typ_TNamedList(const typ_TNamedList&) = default;
    typ_TNamedList& operator=(const typ_TNamedList&) = default;
    virtual ~typ_TNamedList() = default;

    // The value stored under name, created empty on first access.
    T& operator[](const typ_String& name) { return m_entries[name]; }
    // Stores value under name, replacing what was stored there.
    void Set(const typ_String& name, const T& value) { m_entries.insert_or_assign(name, value); }

    // An iterator on the first entry in name order (at the end when the list is empty). It stays
    // valid while the list lives and no entry is removed.
    typ_TNamedListIterator<T> GetIterator() const { return typ_TNamedListIterator<T>(*this); }

private:
    friend class typ_TNamedListIterator<T>;
    std::map<typ_String, T> m_entries;
};

template <class T>
class typ_TNamedListIterator {
public:
    explicit typ_TNamedListIterator(const typ_TNamedList<T>& list)
        : m_list(&list), m_current(list.m_entries.begin()) {}
    virtual ~typ_TNamedListIterator() = default;

    // Makes the entry of that name current; false, keeping the position, when there is none.
    bool Seek(const typ_String& name);
    // Steps to the next entry in name order; no move at the end.
    void Next() {
        if (!IsDone())
            ++m_current;
    }
    bool IsDone() const { return m_current == m_list->m_entries.end(); }

    // Copies the current entry's value; false, leaving value unchanged, at the end.
    bool GetValue(T& value) const;
    // The current entry's name; empty at the end.
    typ_String GetName() const { return IsDone() ? typ_String() : m_current->first; }

private:
    const typ_TNamedList<T>* m_list; // not owned; outlives the iterator
    typename std::map<typ_String, T>::const_iterator m_current;
};

template <class T>
bool typ_TNamedListIterator<T>::Seek(const typ_String& name) {
    const auto found = m_list->m_entries.find(name);
    if (found == m_list->m_entries.end())
        return false;
    m_current = found;
    return true;
}

template <class T>
bool typ_TNamedListIterator<T>::GetValue(T& value) const {
    if (IsDone())
        return false;
    value = m_current->second;
    return true;
}
