// The engine book: one address book database, the schema its metadata describes, the lookups
// and searches over it, the live entries made over it, and its error log.
#pragma once

#include "addressbook_engine/interfaces.h"
#include "addressbook_engine/recordset.h"
#include "addressbook_engine/schema.h"
#include "platform/com/error.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class abe_DBAddressEntry;
class abe_DBObject;
class db_Database;
class db_Error;

// The error that database failures become: SQLite's text as the description, "platform/db" as
// the source, and the result code its kind of failure maps to.
com_Error abe_ComErrorFromDb(const db_Error& error);

// Every operation answers true or false (or null) and logs what failed; no exception leaves it.
// Owned by its address book object; lives on that object's thread.
class abe_DBAddressBook {
public:
    abe_DBAddressBook();
    // Detaches every live entry and multi-property, closes the database and the log.
    virtual ~abe_DBAddressBook();
    abe_DBAddressBook(const abe_DBAddressBook&) = delete;
    abe_DBAddressBook& operator=(const abe_DBAddressBook&) = delete;

    // Opens an existing database read-write, writing nothing while opening, and loads its
    // schema. False on an open book (nothing changes), and, logged, for a missing, damaged or
    // foreign file or metadata that gives no usable schema.
    bool Open(std::string_view path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs a statement; true when it affected at least one record.
    bool Execute(std::string_view sql, const abe_Parameters& parameters = {});
    // Runs a query; true when it ran, with its rows in recordset.
    bool Execute(std::string_view sql, const abe_Parameters& parameters,
                 std::unique_ptr<abe_Recordset>& recordset);
    std::int32_t GetLastInsertKey() const;

    // One transaction at a time. Begin and Commit log their failures.
    bool BeginTransaction();
    bool CommitTransaction();
    void RollbackTransaction();

    bool LoadSchema();
    bool LoadSchema(abe_TableSchema& table, const abe_Recordset& row);
    const abe_BookSchema& GetSchema() const { return m_schema; }

    bool GetUIField(std::string_view field, std::string& name);
    bool GetUIFieldMap(std::vector<std::pair<com_Variant, com_Variant>>& map);
    // value is written only when the row is found.
    bool GetStaticField(std::string_view table, std::string_view column, std::int32_t id,
                        VARIANT& value);
    bool GetStaticMap(std::vector<std::pair<std::int32_t, com_Variant>>& map,
                      std::string_view table, std::string_view column);
    bool InsertXRef(const abe_LinkedTableSchema& table, std::int32_t entryId, std::int32_t rowId);

    // text may be absent (a null string).
    bool Find(std::vector<com_Variant>& results, std::int32_t type, std::int32_t field,
              std::optional<std::string_view> text);

    std::unique_ptr<abe_DBAddressEntry> CreateEntry();
    // Null when no entry row has the key or it cannot be loaded.
    std::unique_ptr<abe_DBAddressEntry> GetEntry(std::int32_t key);
    std::unique_ptr<abe_DBAddressEntry> NewEntry();
    // False when no entry row has the key or it cannot be removed; nothing is then deleted.
    bool RemoveEntry(std::int32_t key);

    virtual void RegisterObject(abe_DBObject* object);
    virtual void UnregisterObject(abe_DBObject* object);

    // An empty path turns logging off; a file that cannot be opened leaves it off.
    void SetLogFile(std::string_view path);
    void WriteLog(std::string_view message);
    void LogComError(std::string_view method, const com_Error& error);
    void LogUnknownException(std::string_view method);
    void LogBadAlloc(std::string_view method);
    // How many messages were logged (or would have been, with logging off) so far.
    std::uint64_t GetFailureCount() const { return m_failures; }

    // Runs body, which answers a bool, and turns what it throws into false and the message
    // logged under method.
    template <class Body>
    bool Guard(std::string_view method, Body&& body) noexcept;

private:
    // The open database; throws com_Error when there is none.
    db_Database& Connection();
    bool LoadTables(int kind, std::map<std::string, abe_LinkedTableSchema>* linked,
                    std::map<std::string, abe_TableSchema>* lookup);
    bool FindExactAddress(std::vector<com_Variant>& results, std::string_view text);
    bool ReadKeys(std::vector<com_Variant>& results, abe_Recordset& rows);
    void LogFailure(std::string_view method, const std::exception_ptr& failure) noexcept;

    std::FILE* m_log = nullptr;
    std::unique_ptr<db_Database> m_db;
    abe_BookSchema m_schema;
    std::vector<abe_DBObject*> m_liveObjects; // not owned; each unregisters when it goes
    std::uint64_t m_failures = 0;
};

template <class Body>
bool abe_DBAddressBook::Guard(std::string_view method, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        LogFailure(method, std::current_exception());
        return false;
    }
}
