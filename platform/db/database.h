// SQLite databases: one open file, its prepared statements with named parameters, transactions,
// an authorizer for statements that come from stored text, and compaction into a fresh file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Thrown by every database operation that fails; what() holds the engine's own error text.
class db_Error : public std::runtime_error {
public:
    db_Error(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    // The engine's primary result code (1 error, 5 busy, 11 corrupt, 23 not authorised, 26 not a
    // database, ...).
    int GetCode() const { return m_code; }

private:
    int m_code;
};

enum class db_OpenMode { ReadOnly, ReadWrite, Create };

// How a value of a row is stored, with the engine's numbers.
enum class db_ColumnType { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

// What a statement asks to do, as the authorizer sees it.
enum class db_Action { Read, Select, Insert, Update, Delete, Function, Transaction, Other };

// Answers whether a statement may take action on table, or call the function of that name
// (empty where neither applies). A refused action makes the statement fail to prepare with
// code 23.
using db_Authorizer = std::function<bool(db_Action action, std::string_view table)>;

class db_Statement;

// How long a statement waits for another connection's lock before it fails with code 5.
constexpr std::chrono::milliseconds db_kBusyTimeout{5000};

// One open database. Several programs may hold the same file open; writers wait up to the busy
// timeout for each other.
class db_Database {
public:
    // Throws db_Error when the file cannot be opened, or (checked at once, waiting up to
    // openWait for another program that holds it locked) is no database: code 5 while it stays
    // locked. Afterwards statements wait up to the busy timeout.
    db_Database(const std::filesystem::path& path, db_OpenMode mode,
                std::chrono::milliseconds openWait = db_kBusyTimeout);
    ~db_Database();
    db_Database(const db_Database&) = delete;
    db_Database& operator=(const db_Database&) = delete;

    // Runs statements that take no values (schema, pragmas the program itself writes).
    void Execute(std::string_view sql);
    db_Statement Prepare(std::string_view sql);

    void Begin();
    void Commit();
    void Rollback();

    // Applies to statements prepared from now on; an empty one removes the check.
    void SetAuthorizer(db_Authorizer authorizer);
    // Makes LIKE on this connection compare by Unicode case folding (db_FoldCase) instead of the
    // engine's own, which folds ASCII letters only. Defined in unicodelike.cpp.
    void UseUnicodeLike();

    std::int32_t GetUserVersion();
    void SetUserVersion(std::int32_t version);
    std::int64_t GetLastInsertRowId() const;
    int GetChanges() const;
    // The engine's text for the most recent failure.
    std::string GetErrorText() const;

    // Writes a compacted copy of the whole database to target, which must not exist.
    void VacuumInto(const std::filesystem::path& target);

private:
    static int Authorize(void* self, int action, const char* a, const char* b, const char*,
                         const char*);

    sqlite3* m_db = nullptr;
    db_Authorizer m_authorizer;
};

// Undoes its transaction unless Commit was called.
class db_Transaction {
public:
    explicit db_Transaction(db_Database& db);
    ~db_Transaction();
    db_Transaction(const db_Transaction&) = delete;
    db_Transaction& operator=(const db_Transaction&) = delete;
    void Commit();

private:
    db_Database& m_db;
    bool m_open = true;
};

// A prepared statement. Values reach it only through Bind; rows are read by column name.
class db_Statement {
public:
    db_Statement(sqlite3* db, std::string_view sql);
    ~db_Statement();
    db_Statement(db_Statement&& other) noexcept;
    db_Statement& operator=(db_Statement&&) = delete;
    db_Statement(const db_Statement&) = delete;

    // name is the parameter's name without its ':' mark. Throws db_Error for an unknown name.
    void Bind(std::string_view name, std::int64_t value);
    void Bind(std::string_view name, double value);
    void Bind(std::string_view name, std::string_view text);
    void BindBlob(std::string_view name, const std::vector<std::uint8_t>& bytes);
    void BindNull(std::string_view name);
    // The names of the statement's parameters, without their marks, in order.
    std::vector<std::string> GetParameterNames() const;

    // Moves to the next row; false when there is none. Throws db_Error on failure.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Lets the statement run again; bindings stay.
    void Reset();

    std::vector<std::string> GetColumnNames() const;
    bool HasColumn(std::string_view name) const;
    bool IsNull(std::string_view column) const;
    std::int64_t GetInt(std::string_view column) const;
    double GetDouble(std::string_view column) const;
    std::string GetText(std::string_view column) const;
    std::vector<std::uint8_t> GetBlob(std::string_view column) const;
    // The type of the column's value in the current row, and the type its table declares for it
    // ("" for an expression). Defined in columntype.cpp.
    db_ColumnType GetType(std::string_view column) const;
    std::string GetDeclaredType(std::string_view column) const;

private:
    int ParameterIndex(std::string_view name) const;
    int ColumnIndex(std::string_view column) const;
    void Check(int rc) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};
