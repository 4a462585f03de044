/*
 * Wraps a SQLite connection and its prepared statements in objects that release them on
 * destruction and turn engine failures into db_Error. Opening proves the file is a database before
 * the constructor returns. From then on SQL runs whole through Execute, or is compiled into a
 * statement that is bound, stepped and read by name. A statement borrows the connection handle for
 * its error texts, and a transaction guard rolls back on scope exit unless its commit succeeded.
 */
#include "platform/db/database.h"

#include <sqlite3.h>

#include <strings.h>

namespace {

// Bytes in one text or blob value: far over any thumbnail or text a catalogue keeps.
constexpr int kMaxValueLength = 64 * 1024 * 1024;

db_Action ToAction(int code) {
    switch (code) {
    case SQLITE_READ:
        return db_Action::Read;
    case SQLITE_SELECT:
        return db_Action::Select;
    case SQLITE_INSERT:
        return db_Action::Insert;
    case SQLITE_UPDATE:
        return db_Action::Update;
    case SQLITE_DELETE:
        return db_Action::Delete;
    case SQLITE_FUNCTION:
        return db_Action::Function;
    case SQLITE_TRANSACTION:
        return db_Action::Transaction;
    default:
        return db_Action::Other;
    }
}

// For these codes the engine passes the table as the first text argument; for other codes that
// argument means something else.
bool NamesTable(int code) {
    return code == SQLITE_READ || code == SQLITE_INSERT || code == SQLITE_UPDATE ||
           code == SQLITE_DELETE;
}

// The low byte is the primary code, so an extended 517 is thrown as 5 (busy). The text is copied
// because the engine's buffer changes with the next call.
[[noreturn]] void Throw(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw db_Error(rc & 0xff, text);
}

} // namespace

db_Database::db_Database(const std::filesystem::path& path, db_OpenMode mode,
                         std::chrono::milliseconds openWait) {
    int flags = SQLITE_OPEN_READONLY;
    if (mode == db_OpenMode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == db_OpenMode::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the error text, so the text is
        // read before the handle is closed.
        std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw db_Error(rc & 0xff, text + ": " + path.string());
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, static_cast<int>(openWait.count()));
    // A file from elsewhere may hold any SQL: statements cannot corrupt the file through its
    // schema, FTS3 hands out no native pointers, and no value grows past what the system stores.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxValueLength);
    // The destructor does not run when a constructor throws, so the handler must close the handle
    // itself.
    try {
        // The engine reads the header lazily; reading the schema proves the file is a database.
        Execute("SELECT count(*) FROM sqlite_master");
        // Up to here lock waits used openWait; later statements get the normal timeout.
        sqlite3_busy_timeout(m_db, static_cast<int>(db_kBusyTimeout.count()));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

db_Database::~db_Database() {
    // Statements still alive keep the closed connection in memory until the last of them is
    // finalized.
    sqlite3_close_v2(m_db);
}

void db_Database::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Throw(m_db, rc);
}

db_Statement db_Database::Prepare(std::string_view sql) {
    return db_Statement(m_db, sql);
}

void db_Database::Begin() {
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not at
    // the first write, after reads have already been made.
    Execute("BEGIN IMMEDIATE");
}
void db_Database::Commit() {
    Execute("COMMIT");
}
void db_Database::Rollback() {
    // Some failures make the engine roll back by itself. Autocommit is then on again, and a
    // further ROLLBACK would fail for lack of a transaction.
    if (!sqlite3_get_autocommit(m_db))
        Execute("ROLLBACK");
}

void db_Database::SetAuthorizer(db_Authorizer authorizer) {
    m_authorizer = std::move(authorizer);
    // The engine keeps this pointer, which holds because the object can be neither copied nor
    // moved. An empty function unregisters the callback, so Authorize never calls an empty one.
    sqlite3_set_authorizer(m_db, m_authorizer ? &db_Database::Authorize : nullptr, this);
}

int db_Database::Authorize(void* self, int action, const char* a, const char* b, const char*,
                           const char*) {
    auto* db = static_cast<db_Database*>(self);
    // For a function call the name comes in the second text argument; for table actions the table
    // comes in the first. Other actions, such as a transaction with "BEGIN", pass an empty name.
    const char* name = action == SQLITE_FUNCTION ? b : NamesTable(action) ? a : nullptr;
    return db->m_authorizer(ToAction(action), name ? name : "") ? SQLITE_OK : SQLITE_DENY;
}

std::int32_t db_Database::GetUserVersion() {
    db_Statement statement(m_db, "PRAGMA user_version");
    statement.Step();
    return static_cast<std::int32_t>(statement.GetInt("user_version"));
}

void db_Database::SetUserVersion(std::int32_t version) {
    // A pragma takes no parameters; the value is a number the program chose, never outside text.
    Execute("PRAGMA user_version = " + std::to_string(version));
}

std::int64_t db_Database::GetLastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}
int db_Database::GetChanges() const {
    return sqlite3_changes(m_db);
}
std::string db_Database::GetErrorText() const {
    return sqlite3_errmsg(m_db);
}

void db_Database::VacuumInto(const std::filesystem::path& target) {
    // VACUUM INTO accepts an expression, so the path can be bound and quotes in it need no
    // escaping. The engine refuses to vacuum inside an open transaction.
    db_Statement statement(m_db, "VACUUM INTO :target");
    statement.Bind("target", std::string_view(target.native()));
    statement.Run();
}

db_Transaction::db_Transaction(db_Database& db) : m_db(db) {
    // If this throws, no guard exists and its destructor does not run.
    m_db.Begin();
}

db_Transaction::~db_Transaction() {
    if (m_open) {
        try {
            m_db.Rollback();
        } catch (const db_Error&) {
            // The engine has already rolled back what it could; nothing more to undo here.
        }
    }
}

void db_Transaction::Commit() {
    m_db.Commit();
    // Reached only when COMMIT succeeded; after a busy failure the flag stays set and the
    // destructor rolls back.
    m_open = false;
}

db_Statement::db_Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    // The length is passed, so sql needs no terminating zero. Just the first statement in the text
    // is compiled; Execute runs several.
    int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        Throw(m_db, rc);
    }
    // Blank text or a lone comment compiles without error but gives no statement.
    if (!m_stmt)
        throw db_Error(SQLITE_MISUSE, "empty statement");
}

db_Statement::~db_Statement() {
    sqlite3_finalize(m_stmt);
}

db_Statement::db_Statement(db_Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
    // Finalizing null does nothing, so the emptied source can be destroyed as usual.
    other.m_stmt = nullptr;
}

// The engine counts the mark as part of the name, so "id" is tried as ":id", "@id" and "$id".
// Indexes start at 1, and 0 means not found.
int db_Statement::ParameterIndex(std::string_view name) const {
    for (char mark : {':', '@', '$'}) {
        std::string full = mark + std::string(name);
        if (int index = sqlite3_bind_parameter_index(m_stmt, full.c_str()))
            return index;
    }
    throw db_Error(SQLITE_RANGE, "no parameter named " + std::string(name));
}

void db_Statement::Check(int rc) const {
    if (rc != SQLITE_OK)
        Throw(m_db, rc);
}

void db_Statement::Bind(std::string_view name, std::int64_t value) {
    Check(sqlite3_bind_int64(m_stmt, ParameterIndex(name), value));
}

void db_Statement::Bind(std::string_view name, double value) {
    Check(sqlite3_bind_double(m_stmt, ParameterIndex(name), value));
}

// SQLITE_TRANSIENT makes the engine copy the bytes during the call, so the caller's buffer may go
// away before Step. A statement that has been stepped must be Reset before it is bound again, or
// the engine reports misuse.
void db_Statement::Bind(std::string_view name, std::string_view text) {
    Check(sqlite3_bind_text(m_stmt, ParameterIndex(name), text.data(),
                            static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void db_Statement::BindBlob(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    Check(sqlite3_bind_blob(m_stmt, ParameterIndex(name), bytes.data(),
                            static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

void db_Statement::BindNull(std::string_view name) {
    Check(sqlite3_bind_null(m_stmt, ParameterIndex(name)));
}

std::vector<std::string> db_Statement::GetParameterNames() const {
    std::vector<std::string> names;
    int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        // Parameters written as a plain "?" have no name and are left out.
        if (name && *name)
            names.emplace_back(name + 1);
    }
    return names;
}

bool db_Statement::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run, so the statement can be bound and stepped again.
    sqlite3_reset(m_stmt);
    Throw(m_db, rc);
}

void db_Statement::Run() {
    while (Step()) {
    }
}

void db_Statement::Reset() {
    // The result is ignored because it only repeats a failure that Step has already thrown.
    sqlite3_reset(m_stmt);
}

std::vector<std::string> db_Statement::GetColumnNames() const {
    std::vector<std::string> names;
    int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i)
        names.emplace_back(sqlite3_column_name(m_stmt, i));
    return names;
}

// Column indexes start at 0, unlike those of parameters. Of several columns with the same name the
// first wins. Lengths are compared first, since otherwise "id" would also match "idx".
int db_Statement::ColumnIndex(std::string_view column) const {
    int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(m_stmt, i);
        // Column names compare without regard to ASCII case, as the engine's own names do.
        if (std::string_view(name).size() == column.size() &&
            strncasecmp(name, column.data(), column.size()) == 0)
            return i;
    }
    throw db_Error(SQLITE_RANGE, "no column named " + std::string(column));
}

bool db_Statement::HasColumn(std::string_view column) const {
    try {
        ColumnIndex(column);
        return true;
    } catch (const db_Error&) {
        return false;
    }
}

bool db_Statement::IsNull(std::string_view column) const {
    // Ask this before reading the value: the engine leaves the type undefined once a getter has
    // converted it.
    return sqlite3_column_type(m_stmt, ColumnIndex(column)) == SQLITE_NULL;
}

std::int64_t db_Statement::GetInt(std::string_view column) const {
    // The engine converts other types: NULL reads as 0 and the text "12abc" as 12.
    return sqlite3_column_int64(m_stmt, ColumnIndex(column));
}

double db_Statement::GetDouble(std::string_view column) const {
    return sqlite3_column_double(m_stmt, ColumnIndex(column));
}

std::string db_Statement::GetText(std::string_view column) const {
    int index = ColumnIndex(column);
    const auto* text = sqlite3_column_text(m_stmt, index);
    if (!text)
        return {};
    // The size is asked after the text, since fetching the text may convert the value and change
    // its length. Passing it keeps embedded zeros, and the copy outlives the next Step.
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_stmt, index));
}

std::vector<std::uint8_t> db_Statement::GetBlob(std::string_view column) const {
    int index = ColumnIndex(column);
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, index));
    int size = sqlite3_column_bytes(m_stmt, index);
    // The engine gives a null pointer for an empty blob as well as for NULL; IsNull tells them
    // apart.
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{};
}
