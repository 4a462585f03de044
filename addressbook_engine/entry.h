// Entries of an address book and their multi-property rows, as engine objects registered with
// the book that made them, so that the book can cut them loose when it goes.
#pragma once

#include "addressbook_engine/propertyset.h"
#include "addressbook_engine/schema.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class abe_DBAddressBook;

// Registers with its owner for its lifetime; once detached it no longer reaches the database.
class abe_DBObject {
public:
    explicit abe_DBObject(abe_DBAddressBook* owner);
    virtual ~abe_DBObject();
    abe_DBObject(const abe_DBObject&) = delete;
    abe_DBObject& operator=(const abe_DBObject&) = delete;

    // Forgets the owner (the book is going).
    virtual void Detach();
    virtual bool IsValid() const { return m_owner != nullptr; }

protected:
    abe_DBAddressBook* m_owner; // the book; null once detached
};

// One row of a multi-property table, owned by its entry's cache.
class abe_DBMultiProperty : public abe_DBObject {
public:
    abe_DBMultiProperty(abe_DBAddressBook* owner, const abe_LinkedTableSchema& table,
                        std::int32_t parent);

    void Detach() override;
    bool IsValid() const override;

    // Stores the key and reloads the row; found tells whether a row had it.
    bool Load(std::int32_t key, bool* found = nullptr);
    bool Save();
    bool MarkRemoved();

    bool IsRemoved() const { return m_removed; }
    void SetParent(std::int32_t parent) { m_parent = parent; }
    // Null when making the set failed.
    abe_DBPropertySet* GetValues() { return m_values.get(); }
    const abe_LinkedTableSchema& GetTable() const { return m_table; }

private:
    std::unique_ptr<abe_DBPropertySet> m_values;
    abe_LinkedTableSchema m_table; // a copy: the book's schema is rebuilt by every open
    std::int32_t m_parent;         // the entry's key; -1 until known
    bool m_removed = false;        // deleted by the next save
};

// One person: the entry row and its one-to-one rows in one property set, and the multi-property
// rows it has touched, cached until the next successful save.
class abe_DBAddressEntry : public abe_DBObject {
public:
    // schema is the book's and must outlive the entry while it is attached.
    abe_DBAddressEntry(abe_DBAddressBook* owner, const abe_BookSchema* schema);
    ~abe_DBAddressEntry() override;

    void Detach() override;
    bool IsValid() const override;

    bool Load(std::int32_t key);
    bool Reload();
    // Writes the entry, its one-to-one rows and its cached multi-properties in one transaction;
    // on failure nothing is written and the keys are as they were.
    bool Save();
    bool Update();
    bool Insert();
    bool Reset();
    // Deletes the entry row, then its one-to-one and multi-property rows, in one transaction;
    // nothing is deleted when the entry row is not.
    bool Remove();
    bool GetXRefIDs(const abe_LinkedTableSchema& table, std::vector<std::int32_t>& keys);

    // Owned by the entry; valid until the next successful save, reset, reload or removal of
    // the table's rows. Null for a key no row has and for a removed one.
    abe_DBMultiProperty* GetMulti(std::string_view table, std::int32_t key);
    abe_DBMultiProperty* NewMulti(std::string_view table);
    // False when no row has the key.
    bool RemoveMulti(std::string_view table, std::int32_t key);
    bool GetMultiIDs(std::string_view table, std::vector<com_Variant>& keys);
    void ReleaseMultiProperties();

    // Null when making the set failed.
    abe_DBPropertySet* GetValues() { return m_values.get(); }
    // Whether the last load found the entry row.
    bool IsRowFound() const { return m_rowFound; }

private:
    using Cache = std::map<std::int32_t, std::unique_ptr<abe_DBMultiProperty>>;
    struct SavedKey {
        abe_DBPropertySet* set;
        std::string column;
        com_Variant value;
    };

    bool LoadMultiProperties(const abe_LinkedTableSchema& table, Cache& cache);
    std::unique_ptr<abe_DBMultiProperty> CreateMulti(std::string_view table);
    void RemoveMultiRows(const abe_LinkedTableSchema& table);
    bool SaveMultiProperties();
    std::vector<SavedKey> SaveKeys();
    std::optional<std::int32_t> EntryKey() const;

    std::map<std::string, Cache, std::less<>> m_multi; // one cache per multi-property table
    std::unique_ptr<abe_DBPropertySet> m_values;
    const abe_BookSchema* m_schema; // the book's; null once detached
    bool m_rowFound = false;
};
