/*
 * Holds one address book entry in memory and moves it to and from the book's tables. An entry
 * keeps its own columns and those of its one-to-one tables in a single property set, and caches
 * rows of the multi-property tables by key, loading them on demand. Cross-reference tables tie
 * these rows to the entry. Changes stay in memory until Save writes them in one transaction, entry
 * row first because the links need its key. Objects register with the book that made them and stop
 * using it once detached.
 */
#include "addressbook_engine/entry.h"

#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/recordset.h"

#include <new>

namespace {

// Declares each table's key column along with its fields, because loading, updating and deleting a
// row all go through the key held in the set.
std::unique_ptr<abe_DBPropertySet> MakeSet(abe_DBAddressBook* owner,
                                           std::initializer_list<const abe_TableSchema*> tables) {
    auto set = std::make_unique<abe_DBPropertySet>(owner);
    for (const auto* table : tables) {
        set->AddField(table->IDName);
        for (const auto& field : table->fields)
            set->AddField(field);
    }
    return set;
}

VARIANT Number(std::int32_t number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

// Logs an allocation failure as such and anything else as an unknown exception.
void LogConstructionFailure(abe_DBAddressBook* owner, std::string_view method,
                            const std::exception_ptr& failure) {
    // Without an owner there is no log to write to, so the failure shows only in the object being
    // invalid.
    if (owner == nullptr)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        owner->LogBadAlloc(method);
    } catch (...) {
        owner->LogUnknownException(method);
    }
}

} // namespace

// The book receives the pointer while only this base part is built, so RegisterObject can keep it
// but cannot yet rely on the derived class.
abe_DBObject::abe_DBObject(abe_DBAddressBook* owner) : m_owner(owner) {
    if (m_owner != nullptr)
        m_owner->RegisterObject(this);
}

abe_DBObject::~abe_DBObject() {
    if (m_owner != nullptr)
        m_owner->UnregisterObject(this);
}

// Clearing the owner also stops the destructor from calling UnregisterObject on a book that may no
// longer exist.
void abe_DBObject::Detach() {
    m_owner = nullptr;
}

abe_DBMultiProperty::abe_DBMultiProperty(abe_DBAddressBook* owner,
                                         const abe_LinkedTableSchema& table, std::int32_t parent)
    : abe_DBObject(owner), m_table(table), m_parent(parent) {
    // A failure here does not leave the constructor; m_values stays null and IsValid answers
    // false, which CreateMulti checks before handing the object out.
    try {
        m_values = MakeSet(owner, {&m_table});
    } catch (...) {
        LogConstructionFailure(owner, "abe_DBMultiProperty::abe_DBMultiProperty",
                               std::current_exception());
    }
}

void abe_DBMultiProperty::Detach() {
    abe_DBObject::Detach();
    // The value set holds an owner pointer of its own, so it must be cut off separately.
    if (m_values)
        m_values->SetOwner(nullptr);
}

bool abe_DBMultiProperty::IsValid() const {
    return abe_DBObject::IsValid() && m_values != nullptr;
}

// The key goes into the set first because Restore is given no key of its own. A true result does
// not prove that the row exists; found reports that, and GetMulti checks both.
bool abe_DBMultiProperty::Load(std::int32_t key, bool* found) {
    if (!IsValid())
        return false;
    m_values->SetValue(m_table.IDName, Number(key));
    return m_values->Restore(m_table, found);
}

// Chooses the statement from two facts: whether the row has a key, meaning it is already stored,
// and whether it was marked removed. Stored and removed deletes the row and then its link, stored
// alone updates, and a new row is inserted and linked to the parent. The caller supplies the
// transaction and must have set the parent.
bool abe_DBMultiProperty::Save() {
    if (!IsValid())
        return false;
    const bool hasKey = m_values->HasValue(m_table.IDName);
    if (hasKey && m_removed) {
        if (!m_values->Delete(m_table.TableName, m_table.IDName))
            return false;
        m_values->Delete(m_table.XRefTableName, m_table.IDName);
        return true;
    }
    if (hasKey)
        return m_values->Update(m_table);
    // A row created and removed before it was ever saved has nothing in the database to delete.
    if (m_removed)
        return true;
    // A new row with no field set is not stored and answers false, which makes the enclosing
    // entry's Save roll back.
    if (!m_values->HasAnyValue(m_table.fields) || !m_values->Insert(m_table))
        return false;
    const auto key = m_values->GetKey(m_table.IDName);
    return key && m_owner->InsertXRef(m_table, m_parent, *key);
}

// Only sets a flag; the row stays in the database until Save runs, and the cached object stays in
// place to carry the flag there.
bool abe_DBMultiProperty::MarkRemoved() {
    m_removed = true;
    return true;
}

abe_DBAddressEntry::abe_DBAddressEntry(abe_DBAddressBook* owner, const abe_BookSchema* schema)
    : abe_DBObject(owner), m_schema(schema) {
    try {
        auto set = MakeSet(owner, {&schema->entryTable});
        for (const auto& [name, table] : schema->oneToOneTables) {
            set->AddField(table.IDName);
            for (const auto& field : table.fields)
                set->AddField(field);
        }
        // Gives every multi-property table an empty cache up front; CreateMulti, GetMulti and
        // GetMultiIDs refuse a table that has none.
        for (const auto& [name, table] : schema->multiPropertyTables)
            m_multi[name];
        // Set last, so that an exception in any earlier step leaves m_values null and the entry
        // invalid instead of half described.
        m_values = std::move(set);
    } catch (...) {
        LogConstructionFailure(owner, "abe_DBAddressEntry::abe_DBAddressEntry",
                               std::current_exception());
    }
}

abe_DBAddressEntry::~abe_DBAddressEntry() {
    m_values.reset();
    m_multi.clear();
}

void abe_DBAddressEntry::Detach() {
    abe_DBObject::Detach();
    // The schema pointer is dropped together with the book; IsValid then answers false, and the
    // methods that check it stop before using either.
    m_schema = nullptr;
    if (m_values)
        m_values->SetOwner(nullptr);
}

bool abe_DBAddressEntry::IsValid() const {
    return abe_DBObject::IsValid() && m_values != nullptr && m_schema != nullptr;
}

std::optional<std::int32_t> abe_DBAddressEntry::EntryKey() const {
    return m_values->GetKey(m_schema->entryTable.IDName);
}

bool abe_DBAddressEntry::Load(std::int32_t key) {
    if (!IsValid())
        return false;
    m_values->SetValue(m_schema->entryTable.IDName, Number(key));
    return Reload();
}

// Reads the entry again by the key in its set, discarding unsaved changes to multi-properties.
// Pointers handed out earlier by GetMulti or NewMulti are invalid afterwards.
bool abe_DBAddressEntry::Reload() {
    if (!IsValid())
        return false;
    ReleaseMultiProperties();
    if (!m_values->Restore(m_schema->entryTable, &m_rowFound))
        return false;
    for (const auto& [name, table] : m_schema->oneToOneTables) {
        std::vector<std::int32_t> keys;
        if (!GetXRefIDs(table, keys))
            return false;
        // A one-to-one row is read only when exactly one link exists. With none, or with two or
        // more, there is no single key to load, and the table is passed over.
        if (keys.size() != 1)
            continue;
        m_values->SetValue(table.IDName, Number(keys.front()));
        if (!m_values->Restore(table))
            return false;
    }
    return true;
}

// Appends the keys of the rows in table that are linked to this entry. False means that the entry
// has no key or a key could not be read as a number; a query that fails gives true with nothing
// appended, so Reload treats it like a table without links.
bool abe_DBAddressEntry::GetXRefIDs(const abe_LinkedTableSchema& table,
                                    std::vector<std::int32_t>& keys) {
    if (!IsValid())
        return false;
    const auto entryKey = EntryKey();
    if (!entryKey)
        return false;
    std::unique_ptr<abe_Recordset> rows;
    if (!m_owner->Execute("SELECT " + abe_Quoted(table.IDName) + " FROM " +
                              abe_Quoted(table.XRefTableName) + " WHERE " +
                              abe_Quoted(m_schema->entryTable.IDName) + " = :key",
                          {{"key", std::int64_t{*entryKey}}}, rows))
        return true; // the query has logged its failure
    return m_owner->Guard("abe_DBAddressEntry::GetXRefIDs", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            com_Variant value = rows->GetValue(table.IDName);
            VARIANT key;
            if (com_Failed(com_VariantChangeType(&key, &value.Get(), VT_I4)))
                throw com_Error(DISP_E_TYPEMISMATCH, "A cross-reference key is not a number",
                                "addressbook_engine");
            keys.push_back(key.lVal);
        }
        return true;
    });
}

// Copies every key column an insert could fill in: the entry's, the one-to-one tables' and those
// of the cached multi-properties. Each copy remembers its set, so these sets must outlive the
// list; Save releases the caches only after it has finished with it.
std::vector<abe_DBAddressEntry::SavedKey> abe_DBAddressEntry::SaveKeys() {
    std::vector<SavedKey> keys;
    auto keep = [&](abe_DBPropertySet* set, const std::string& column) {
        if (const com_Variant* value = set->Find(column))
            keys.push_back({set, column, *value});
    };
    keep(m_values.get(), m_schema->entryTable.IDName);
    for (const auto& [name, table] : m_schema->oneToOneTables)
        keep(m_values.get(), table.IDName);
    for (auto& [name, cache] : m_multi) {
        for (auto& [key, multi] : cache) {
            if (multi->GetValues() != nullptr)
                keep(multi->GetValues(), multi->GetTable().IDName);
        }
    }
    return keys;
}

bool abe_DBAddressEntry::Save() {
    if (!IsValid())
        return false;
    std::vector<SavedKey> keys;
    // The keys are copied before the transaction starts, so running out of memory here leaves
    // nothing to undo.
    try {
        keys = SaveKeys();
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!m_owner->BeginTransaction())
        return false;
    // A key in the set means the row is already stored, so its presence decides between updating
    // and inserting.
    const bool saved = m_values->HasValue(m_schema->entryTable.IDName) ? Update() : Insert();
    if (!saved || !m_owner->CommitTransaction()) {
        m_owner->RollbackTransaction();
        // Rolling back undoes the rows but not the keys that inserts put into the sets. Without
        // this step, a new entry that got key 7 before failing would look stored, and the next
        // Save would update a row that does not exist.
        for (auto& key : keys)
            key.set->SetValue(key.column, key.value.Get());
        return false;
    }
    // New rows are cached under temporary negative keys, so the caches are emptied and the rows
    // are found under their database keys next time. Pointers to multi-properties end here.
    ReleaseMultiProperties();
    return true;
}

bool abe_DBAddressEntry::Update() {
    if (!IsValid() || !m_values->Update(m_schema->entryTable))
        return false;
    const auto entryKey = EntryKey();
    for (const auto& [name, table] : m_schema->oneToOneTables) {
        // Key and columns together decide each one-to-one table: both present updates the row, a
        // key with all columns empty deletes the row and its link, columns without a key insert
        // and link a new row, and neither leaves the table alone.
        const bool hasKey = m_values->HasValue(table.IDName);
        const bool hasColumns = m_values->HasAnyValue(table.fields);
        bool done = true;
        if (hasKey && hasColumns) {
            done = m_values->Update(table);
        } else if (hasKey) {
            done = m_values->Delete(table.TableName, table.IDName);
            if (done)
                m_values->Delete(table.XRefTableName, table.IDName);
        } else if (hasColumns) {
            done = m_values->Insert(table);
            const auto rowKey = m_values->GetKey(table.IDName);
            done = done && entryKey && rowKey && m_owner->InsertXRef(table, *entryKey, *rowKey);
        }
        if (!done)
            return false;
    }
    return SaveMultiProperties();
}

bool abe_DBAddressEntry::Insert() {
    // At least one field of the entry table itself must be set; values in one-to-one fields alone
    // do not make an entry.
    if (!IsValid() || !m_values->HasAnyValue(m_schema->entryTable.fields) ||
        !m_values->Insert(m_schema->entryTable))
        return false;
    // Read after the insert, which is what supplies the key that the links below need.
    const auto entryKey = EntryKey();
    for (const auto& [name, table] : m_schema->oneToOneTables) {
        if (!m_values->HasAnyValue(table.fields))
            continue;
        if (!m_values->Insert(table))
            return false;
        const auto rowKey = m_values->GetKey(table.IDName);
        if (!entryKey || !rowKey || !m_owner->InsertXRef(table, *entryKey, *rowKey))
            return false;
    }
    return SaveMultiProperties();
}

bool abe_DBAddressEntry::SaveMultiProperties() {
    const auto entryKey = EntryKey();
    if (!entryKey)
        return false;
    for (auto& [name, cache] : m_multi) {
        for (auto& [key, multi] : cache) {
            // Objects from CreateMulti start with parent -1, and a new entry has no key until it
            // is inserted, so the real key is set just before saving.
            multi->SetParent(*entryKey);
            if (!multi->Save())
                return false;
        }
    }
    return true;
}

// Drops unsaved changes: a stored entry is read again from the database, while one without a key
// has its fields, one-to-one keys and cached multi-properties emptied.
bool abe_DBAddressEntry::Reset() {
    if (!IsValid())
        return false;
    const com_Variant* key = m_values->Find(m_schema->entryTable.IDName);
    if (key != nullptr && key->Type() != VT_EMPTY)
        return Reload();
    const VARIANT empty{};
    for (const auto& field : m_schema->entryTable.fields)
        m_values->SetValue(field, empty);
    for (const auto& [name, table] : m_schema->oneToOneTables) {
        m_values->SetValue(table.IDName, empty);
        for (const auto& field : table.fields)
            m_values->SetValue(field, empty);
    }
    ReleaseMultiProperties();
    return true;
}

// Deletes the entry row first and goes on only if one was deleted, then removes the linked rows,
// all in one transaction.
bool abe_DBAddressEntry::Remove() {
    if (!IsValid() || !m_owner->BeginTransaction())
        return false;
    // Delete answers false both for a failure and for no matching row, which is normal for an
    // optional table. Comparing the log's failure count before and after tells the two apart.
    const std::uint64_t failures = m_owner->GetFailureCount();
    bool removed = m_values->Delete(m_schema->entryTable.TableName, m_schema->entryTable.IDName);
    if (removed) {
        for (const auto& [name, table] : m_schema->oneToOneTables) {
            if (m_values->Delete(table.TableName, table.IDName))
                m_values->Delete(table.XRefTableName, table.IDName);
        }
        for (const auto& [name, table] : m_schema->multiPropertyTables)
            RemoveMultiRows(table);
    }
    // A statement that failed (rather than found nothing to delete) undoes the whole removal.
    removed = removed && m_owner->GetFailureCount() == failures && m_owner->CommitTransaction();
    if (!removed)
        m_owner->RollbackTransaction();
    return removed;
}

void abe_DBAddressEntry::RemoveMultiRows(const abe_LinkedTableSchema& table) {
    if (const auto entryKey = EntryKey()) {
        const abe_Parameters key{{"key", std::int64_t{*entryKey}}};
        const std::string& entryColumn = m_schema->entryTable.IDName;
        // The rows go before their links because the inner query finds them through the
        // cross-reference table. When no row was deleted, the links are left alone.
        if (m_owner->Execute("DELETE FROM " + abe_Quoted(table.TableName) + " WHERE " +
                                 abe_Quoted(table.IDName) + " IN (SELECT " +
                                 abe_Quoted(table.IDName) + " FROM " +
                                 abe_Quoted(table.XRefTableName) + " WHERE " +
                                 abe_Quoted(entryColumn) + " = :key);",
                             key))
            m_owner->Execute("DELETE FROM " + abe_Quoted(table.XRefTableName) + " WHERE " +
                                 abe_Quoted(entryColumn) + " = :key",
                             key);
    }
    if (const auto cache = m_multi.find(table.TableName); cache != m_multi.end())
        cache->second.clear();
}

std::unique_ptr<abe_DBMultiProperty> abe_DBAddressEntry::CreateMulti(std::string_view table) {
    if (!IsValid())
        return nullptr;
    const auto schema = m_schema->multiPropertyTables.find(std::string(table));
    if (schema == m_schema->multiPropertyTables.end() || !m_multi.contains(table))
        return nullptr;
    try {
        // The parent -1 is a placeholder; loading by key does not need it, and SaveMultiProperties
        // replaces it before anything is linked.
        auto multi = std::make_unique<abe_DBMultiProperty>(m_owner, schema->second, -1);
        return multi->IsValid() ? std::move(multi) : nullptr;
    } catch (...) {
        LogConstructionFailure(m_owner, "abe_DBAddressEntry::CreateMulti",
                               std::current_exception());
        return nullptr;
    }
}

// Answers from the cache first, so unsaved changes are seen and a row marked removed counts as
// missing. The cache owns the result; the caller must not keep it past a Save, Reload or Reset.
abe_DBMultiProperty* abe_DBAddressEntry::GetMulti(std::string_view table, std::int32_t key) {
    const auto cache = m_multi.find(table);
    if (cache == m_multi.end())
        return nullptr;
    if (const auto cached = cache->second.find(key); cached != cache->second.end())
        return cached->second->IsRemoved() ? nullptr : cached->second.get();
    auto multi = CreateMulti(table);
    bool found = false;
    if (multi == nullptr || !multi->Load(key, &found) || !found)
        return nullptr;
    try {
        return cache->second.emplace(key, std::move(multi)).first->second.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

abe_DBMultiProperty* abe_DBAddressEntry::NewMulti(std::string_view table) {
    auto multi = CreateMulti(table);
    if (multi == nullptr)
        return nullptr;
    // CreateMulti has already checked that this table has a cache, so the lookup cannot miss.
    Cache& cache = m_multi.find(table)->second;
    // Temporary keys count down from -1 to stay apart from the non-negative keys of stored rows.
    // An empty cache, or one starting at 5, gives -1; one starting at -1 gives -2.
    const std::int32_t key =
        cache.empty() || cache.begin()->first >= 0 ? -1 : cache.begin()->first - 1;
    try {
        return cache.emplace(key, std::move(multi)).first->second.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Going through GetMulti loads the row if needed, so there is a cached object to carry the mark
// until Save.
bool abe_DBAddressEntry::RemoveMulti(std::string_view table, std::int32_t key) {
    abe_DBMultiProperty* multi = GetMulti(table, key);
    return multi != nullptr && multi->MarkRemoved();
}

bool abe_DBAddressEntry::GetMultiIDs(std::string_view table, std::vector<com_Variant>& keys) {
    if (!IsValid())
        return false;
    const auto schema = m_schema->multiPropertyTables.find(std::string(table));
    const auto cache = m_multi.find(table);
    if (schema == m_schema->multiPropertyTables.end() || cache == m_multi.end())
        return false;
    // The result is not checked because an entry without a key loads nothing yet may hold new
    // rows. After two calls to NewMulti it lists -2 and -1.
    LoadMultiProperties(schema->second, cache->second);
    try {
        for (const auto& [key, multi] : cache->second) {
            if (multi->IsRemoved())
                continue;
            VARIANT value = Number(key);
            keys.push_back(com_Variant::Adopt(value));
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Adds the linked rows to the cache without replacing what is there, so it can run repeatedly
// between edits.
bool abe_DBAddressEntry::LoadMultiProperties(const abe_LinkedTableSchema& table, Cache& cache) {
    const auto entryKey = EntryKey();
    if (!entryKey)
        return false;
    std::unique_ptr<abe_Recordset> rows;
    if (!m_owner->Execute("SELECT * FROM " + abe_Quoted(table.TableName) + " WHERE " +
                              abe_Quoted(table.IDName) + " IN (SELECT " + abe_Quoted(table.IDName) +
                              " FROM " + abe_Quoted(table.XRefTableName) + " WHERE " +
                              abe_Quoted(m_schema->entryTable.IDName) + " = :key)",
                          {{"key", std::int64_t{*entryKey}}}, rows))
        return false;
    return m_owner->Guard("abe_DBAddressEntry::LoadMultiProperties", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            auto multi = std::make_unique<abe_DBMultiProperty>(m_owner, table, *entryKey);
            if (!multi->IsValid() || !multi->GetValues()->Restore(table, *rows))
                return false;
            const auto key = multi->GetValues()->GetKey(table.IDName);
            if (!key)
                return false;
            // A row marked removed keeps its mark as well, so GetMultiIDs goes on leaving it out
            // until Save deletes it.
            cache.try_emplace(*key, std::move(multi)); // a cached one keeps its unsaved changes
        }
        return true;
    });
}

// Empties each cache but keeps the table names, which later lookups still need.
void abe_DBAddressEntry::ReleaseMultiProperties() {
    for (auto& [name, cache] : m_multi)
        cache.clear();
}
