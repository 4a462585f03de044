/*
 * Implements the engine's address book over one SQLite database file. Opening it reads the
 * metadata tables into m_schema, which says what the entry, linked and lookup tables and their
 * columns are called; entries and the lookup methods then build their SQL from those names and
 * bind the values as parameters. Both Execute overloads take the connection from Connection(),
 * which throws while no database is open. Failures are counted in m_failures and written to the
 * log file if one is set. Entry objects borrow the book and its schema, so the book keeps a list
 * of live objects and detaches them before it goes away.
 */
#include "addressbook_engine/addressbook.h"

#include "addressbook_engine/entry.h"
#include "addressbook_engine/escape.h"
#include "platform/db/database.h"
#include "platform/db/unicodelike.h"

#include <algorithm>
#include <cinttypes>
#include <new>

namespace {

constexpr std::string_view kSource = "addressbook_engine";

// SQLite's primary result codes, and the result codes they are reported with.
HRESULT ResultOf(int code) {
    // SQLite's extended result codes keep the primary code in their low byte, so the mask handles
    // both forms: 776 & 0xFF is 8, which gives E_ACCESSDENIED.
    switch (code & 0xFF) {
    case 3:  // permission denied
    case 8:  // read-only database
    case 23: // not authorised
        return E_ACCESSDENIED;
    case 7: // out of memory
        return E_OUTOFMEMORY;
    case 20: // datatype mismatch
        return DISP_E_TYPEMISMATCH;
    case 25: // no such column or parameter
        return E_INVALIDARG;
    default:
        return E_FAIL;
    }
}

// The format must hold exactly one conversion for a 32-bit unsigned value. A result longer than 39
// characters would be cut by snprintf.
std::string Format(const char* format, std::uint32_t value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The message text of a code, with the fallbacks of the error log.
std::string ErrorMessage(HRESULT code) {
    std::string text;
    if (com_GetMessageText(code, text)) {
        // Removes a single CR LF, since the log message adds its own line end after this text.
        if (text.ends_with("\r\n"))
            text.resize(text.size() - 2);
        return text;
    }
    const auto value = static_cast<std::uint32_t>(code);
    // The lower bound belongs to the range here: 0x80040200 gives "IDispatch error #0", and
    // 0x80040205 gives "IDispatch error #5".
    if (value >= 0x80040200u && value <= 0x8004FFFFu)
        return Format("IDispatch error #%" PRIu32, value - 0x80040200u);
    return Format("Unknown error 0x%0" PRIX32, value);
}

// Answers no text for a database null or a number; nothing is converted, so callers can tell a
// missing text from an empty one.
std::optional<std::string> TextOf(const com_Variant& value) {
    if (value.Type() != VT_BSTR)
        return std::nullopt;
    return com_BstrToUtf8(value.Get().bstrVal);
}

com_Error SchemaError(const std::string& description) {
    return com_Error(E_FAIL, description, std::string(kSource));
}

// Table and column names cannot be bound as SQL parameters and are put into the statement text.
// They are therefore checked here, while the schema is loaded, and a bad one stops the load with
// an error that quotes it.
std::string RequireName(const com_Variant& value, std::string_view what) {
    auto text = TextOf(value);
    if (!text || !abe_IsValidName(*text))
        throw SchemaError("The metadata gives " + std::string(what) +
                          " that is no plain name: " + (text ? *text : std::string("(no text)")));
    return *text;
}

// A value that does not convert throws with the conversion's own result code. The converted number
// owns no memory, so there is nothing to clear.
std::int32_t IntOf(const com_Variant& value) {
    VARIANT number;
    const HRESULT hr = com_VariantChangeType(&number, &value.Get(), VT_I4);
    if (com_Failed(hr))
        throw com_Error(hr, "A key is not a 32-bit number", std::string(kSource));
    return number.lVal;
}

// The names carry their table because Find may join Person with the address tables. They are
// constants, so the caller's field number never reaches the SQL text itself.
const char* ColumnOf(std::int32_t field) {
    switch (field) {
    case ffLASTNAME:
        return "Person.Lastname";
    case ffEMAILADDRESS:
        return "Person.EmailAddress";
    case ffADDRESS:
        return "Address.AddressText";
    case ffFIRSTNAME:
        return "Person.Firstname";
    case ffMIDDLENAMES:
        return "Person.Middlename";
    default:
        return "";
    }
}

// The address as one line: trailing CR, LF and spaces removed, lines joined by single spaces.
std::string Flattened(std::string text) {
    // "1 Main St\r\nSpringfield\r\n" becomes "1 Main St Springfield". Without this trimming the
    // final line break would leave a space at the end, and the comparison in FindExactAddress
    // would fail.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    std::string flat;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        // Testing the result instead of the position keeps an empty first line from putting a
        // space at the front.
        if (!flat.empty())
            flat += ' ';
        flat += text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos)
            return flat;
        start = end + 2;
    }
}

} // namespace

// Keeps SQLite's message as the description and names the database layer as the source, which sets
// these errors apart in the log from those the engine raises under kSource.
com_Error abe_ComErrorFromDb(const db_Error& error) {
    return com_Error(ResultOf(error.GetCode()), std::string(error.what()),
                     std::string("platform/db"));
}

abe_DBAddressBook::abe_DBAddressBook() = default;

abe_DBAddressBook::~abe_DBAddressBook() {
    // The loop runs over a copy, so an object that unregisters itself while it is detached cannot
    // invalidate the iteration. Objects are detached before the connection closes, and the log
    // closes last so that the earlier steps can still write to it.
    for (abe_DBObject* object : std::vector(m_liveObjects))
        object->Detach();
    m_liveObjects.clear();
    Close();
    SetLogFile("");
}

// Answers false at once while a database is open. Close must come first, also after an Open whose
// LoadSchema failed, because m_db is already set by then.
bool abe_DBAddressBook::Open(std::string_view path) {
    if (m_db != nullptr)
        return false;
    return Guard("abe_DBAddressBook::Open", [&] {
        if (path.empty())
            throw com_Error(E_INVALIDARG, std::string("No database path was given"),
                            std::string(kSource));
        // The connection stays in a local until LIKE has been set up, so an exception up to that
        // point leaves the book closed. It must be in m_db before LoadSchema, whose queries go
        // through Connection().
        auto db = std::make_unique<db_Database>(std::string(path), db_OpenMode::ReadWrite);
        db->UseUnicodeLike();
        m_db = std::move(db);
        return LoadSchema();
    });
}

void abe_DBAddressBook::Close() {
    // Only the connection goes; m_schema stays in place, since entries hold a pointer to it, and
    // is cleared by the next LoadSchema.
    m_db.reset();
}

// True means that at least one row changed. An UPDATE or DELETE that matches no row answers false
// although nothing failed.
bool abe_DBAddressBook::Execute(std::string_view sql, const abe_Parameters& parameters) {
    return Guard("abe_DBAddressBook::Execute", [&] {
        abe_Prepare(Connection(), sql, parameters).Run();
        return m_db->GetChanges() > 0;
    });
}

bool abe_DBAddressBook::Execute(std::string_view sql, const abe_Parameters& parameters,
                                std::unique_ptr<abe_Recordset>& recordset) {
    // Reset first, so that a failure leaves null and not the rows of an earlier query. A query
    // without rows still succeeds, and callers must test IsEOF before they read a value.
    recordset.reset();
    return Guard("abe_DBAddressBook::Execute (_RecordsetPtr)", [&] {
        recordset = std::make_unique<abe_Recordset>(abe_Prepare(Connection(), sql, parameters));
        return true;
    });
}

db_Database& abe_DBAddressBook::Connection() {
    if (m_db == nullptr)
        throw com_Error(E_FAIL, std::string("The database is not open"), std::string(kSource));
    return *m_db;
}

// Answers 0 while no database is open. SQLite's row IDs have 64 bits and are narrowed to the
// 32-bit keys used throughout the engine, so read it right after the insert it belongs to.
std::int32_t abe_DBAddressBook::GetLastInsertKey() const {
    return m_db != nullptr ? static_cast<std::int32_t>(m_db->GetLastInsertRowId()) : 0;
}

bool abe_DBAddressBook::BeginTransaction() {
    return Guard("abe_DBAddressBook::Execute", [&] {
        Connection().Begin();
        return true;
    });
}

bool abe_DBAddressBook::CommitTransaction() {
    return Guard("abe_DBAddressBook::Execute", [&] {
        Connection().Commit();
        return true;
    });
}

// Meant for the path after a failure: it answers nothing, and a database error here is neither
// logged nor counted.
void abe_DBAddressBook::RollbackTransaction() {
    if (m_db == nullptr)
        return;
    try {
        m_db->Rollback();
    } catch (const db_Error&) {
        // no transaction is open (the failure ended it): nothing to undo
    }
}

bool abe_DBAddressBook::LoadSchema() {
    // Cleared first, so that loading again does not add to the names of an earlier load.
    m_schema.Clear();
    return Guard("abe_DBAddressBook::LoadSchema", [&] {
        std::unique_ptr<abe_Recordset> rows;
        if (!Execute("SELECT * FROM TableNames WHERE (TableTypeID = 7);", {}, rows))
            return false;
        if (rows->IsEOF())
            throw SchemaError("TableNames has no row of kind 7 (the entry table)");
        if (!LoadSchema(m_schema.entryTable, *rows))
            return false;
        // The entry table must be unique: its key column names one side of every cross-reference
        // row, so a second row of this kind fails the load.
        rows->MoveNext();
        if (!rows->IsEOF())
            throw SchemaError("TableNames has more than one row of kind 7 (the entry table)");
        // The first kind that fails stops the rest. Each call passes just one map, and the null
        // one tells LoadTables which sort of table it is reading.
        return LoadTables(kAbeOneToOneTable, &m_schema.oneToOneTables, nullptr) &&
               LoadTables(kAbeMultiPropertyTable, &m_schema.multiPropertyTables, nullptr) &&
               LoadTables(kAbeLookupTable, nullptr, &m_schema.lookupTables);
    });
}

// Exactly one of linked and lookup must be non-null. RequireName can throw here, and the Guard in
// the calling LoadSchema surrounds this method.
bool abe_DBAddressBook::LoadTables(int kind, std::map<std::string, abe_LinkedTableSchema>* linked,
                                   std::map<std::string, abe_TableSchema>* lookup) {
    std::unique_ptr<abe_Recordset> rows;
    if (!Execute("SELECT * FROM TableNames WHERE (TableTypeID = :kind);",
                 {{"kind", std::int64_t{kind}}}, rows))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        abe_LinkedTableSchema table;
        if (!LoadSchema(table, *rows))
            return false;
        if (lookup != nullptr) {
            // The cast passes only the base part on. Lookup tables belong to no entry, so the loop
            // continues before the cross-reference name is read and required.
            lookup->try_emplace(table.TableName, static_cast<const abe_TableSchema&>(table));
            continue;
        }
        table.XRefTableName =
            RequireName(rows->GetValue("XRefTableName"), "a cross-reference table");
        linked->try_emplace(table.TableName, std::move(table)); // the first row of a name stays
    }
    return true;
}

// Reads the row the recordset stands on and does not move it; the callers advance it themselves.
bool abe_DBAddressBook::LoadSchema(abe_TableSchema& table, const abe_Recordset& row) {
    return Guard("abe_DBAddressBook::LoadSchema (_RecordsetPtr)", [&] {
        if (row.IsEOF())
            return false;
        table.IDName = RequireName(row.GetValue("IDName"), "a key column");
        table.TableName = RequireName(row.GetValue("TableName"), "a table");
        const std::int32_t tableId = IntOf(row.GetValue("TableID"));
        std::unique_ptr<abe_Recordset> fields;
        // The column names come from a second query through the cross-reference of tables and
        // fields. If that query fails the table is still accepted, with its key and name but no
        // fields.
        if (!Execute("SELECT FieldName FROM FieldNames INNER JOIN Table_Field_XRef ON "
                     "FieldNames.FieldID = Table_Field_XRef.FieldID WHERE (TableID = :id);",
                     {{"id", std::int64_t{tableId}}}, fields))
            return true;
        for (; !fields->IsEOF(); fields->MoveNext()) {
            std::string name = RequireName(fields->GetValue("FieldName"), "a column");
            // The key column is kept in IDName alone, so code that walks the fields does not meet
            // the key among the data columns.
            if (name != table.IDName)
                table.fields.push_back(std::move(name));
        }
        return true;
    });
}

// A column without a display name is no failure: the answer is true and the name is empty. If the
// query itself fails, name keeps its old value.
bool abe_DBAddressBook::GetUIField(std::string_view field, std::string& name) {
    std::unique_ptr<abe_Recordset> rows;
    // The searched name is escaped to match the form in which texts are stored, and the value
    // found is unescaped before it is handed out.
    if (!Execute("SELECT UIName FROM Field_UIField WHERE (DBName = :name);",
                 {{"name", abe_EscapeText(field)}}, rows))
        return false;
    return Guard("abe_DBAddressBook::GetUIField", [&] {
        name.clear();
        if (rows->IsEOF())
            return true;
        com_Variant value = rows->GetValue("UIName");
        abe_UnescapeVariant(value.Get());
        const auto text = TextOf(value);
        if (!text)
            return false;
        name = *text;
        return true;
    });
}

bool abe_DBAddressBook::GetUIFieldMap(std::vector<std::pair<com_Variant, com_Variant>>& map) {
    std::unique_ptr<abe_Recordset> rows;
    // The IN subquery yields each Field_UIField row once even when several tables share a field; a
    // plain join would repeat it. The pairs are added to whatever the map already holds.
    if (!Execute("SELECT * FROM Field_UIField WHERE DBName IN ("
                 "SELECT FieldNames.FieldName FROM FieldNames "
                 "INNER JOIN (Table_Field_XRef INNER JOIN TableNames "
                 "ON Table_Field_XRef.TableID = TableNames.TableID) "
                 "ON FieldNames.FieldID = Table_Field_XRef.FieldID "
                 "WHERE (TableNames.TableTypeID IN (1, 7)));",
                 {}, rows))
        return false;
    Guard("abe_DBAddressBook::GetUIFieldMap", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            com_Variant dbName = rows->GetValue("DBName");
            com_Variant uiName = rows->GetValue("UIName");
            abe_UnescapeVariant(dbName.Get());
            abe_UnescapeVariant(uiName.Get());
            map.emplace_back(std::move(dbName), std::move(uiName));
        }
        return true;
    });
    return true; // the pairs read before a failure stay
}

bool abe_DBAddressBook::GetStaticField(std::string_view table, std::string_view column,
                                       std::int32_t id, VARIANT& value) {
    // Only lookup tables found in the metadata are accepted, and the SQL below uses the names
    // stored in the schema, not the text the caller passed.
    const auto lookup = m_schema.lookupTables.find(std::string(table));
    if (lookup == m_schema.lookupTables.end())
        return false;
    std::unique_ptr<abe_Recordset> rows;
    if (!Execute("SELECT * FROM " + abe_Quoted(lookup->second.TableName) + " WHERE " +
                     abe_Quoted(lookup->second.IDName) + " = :id",
                 {{"id", std::int64_t{id}}}, rows))
        return false;
    return Guard("abe_DBAddressBook::GetStaticField", [&] {
        // An ID without a row answers true and leaves value untouched, so the caller should set it
        // beforehand to tell this case apart.
        if (rows->IsEOF())
            return true;
        com_Variant found = rows->GetValue(column); // by name: a client's column never enters SQL
        abe_UnescapeVariant(found.Get());
        return com_Succeeded(com_VariantCopy(&value, &found.Get()));
    });
}

bool abe_DBAddressBook::GetStaticMap(std::vector<std::pair<std::int32_t, com_Variant>>& map,
                                     std::string_view table, std::string_view column) {
    const auto lookup = m_schema.lookupTables.find(std::string(table));
    if (lookup == m_schema.lookupTables.end())
        return false;
    std::unique_ptr<abe_Recordset> rows;
    // The statement has no ORDER BY, so callers must not rely on the order of the pairs. They are
    // added to the map without clearing it.
    if (!Execute("SELECT * FROM " + abe_Quoted(lookup->second.TableName), {}, rows))
        return false;
    Guard("abe_DBAddressBook::GetStaticMap", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const std::int32_t id = IntOf(rows->GetValue(lookup->second.IDName));
            com_Variant value = rows->GetValue(column);
            abe_UnescapeVariant(value.Get());
            map.emplace_back(id, std::move(value));
        }
        return true;
    });
    return true; // the pairs read before a failure stay
}

// Links a row of a linked table to an entry. The cross-reference table must name its two columns
// like the key columns of the tables it joins: with the keys PersonID and AddressID, entry 5 and
// row 9 give one row (5, 9).
bool abe_DBAddressBook::InsertXRef(const abe_LinkedTableSchema& table, std::int32_t entryId,
                                   std::int32_t rowId) {
    return Execute("INSERT INTO " + abe_Quoted(table.XRefTableName) + " (" +
                       abe_Quoted(m_schema.entryTable.IDName) + ", " + abe_Quoted(table.IDName) +
                       ") VALUES (:entry, :row)",
                   {{"entry", std::int64_t{entryId}}, {"row", std::int64_t{rowId}}});
}

// The query behind rows must select PersonID. Keys are added after those already in results.
bool abe_DBAddressBook::ReadKeys(std::vector<com_Variant>& results, abe_Recordset& rows) {
    return Guard("abe_DBAddressBook::Find", [&] {
        for (; !rows.IsEOF(); rows.MoveNext())
            results.push_back(rows.GetValue("PersonID"));
        return true;
    });
}

bool abe_DBAddressBook::Find(std::vector<com_Variant>& results, std::int32_t type,
                             std::int32_t field, std::optional<std::string_view> text) {
    std::unique_ptr<abe_Recordset> rows;
    // An exact address cannot be found by LIKE alone, because stored addresses hold CR LF between
    // lines while the searched text is a single line.
    if (field == ffADDRESS && type == ftEXACT && text && !text->empty())
        return FindExactAddress(results, *text);
    // Non-empty texts have left above, so this is the search for an empty address: it finds the
    // people with no row in Person_Address_XRef.
    if (field == ffADDRESS && type == ftEXACT && text) {
        if (!Execute("SELECT PersonID, Lastname FROM Person WHERE PersonID NOT IN"
                     " (SELECT PersonID FROM Person_Address_XRef) ORDER BY Person.Lastname ASC;",
                     {}, rows))
            return false;
        return ReadKeys(results, *rows);
    }
    std::string sql = "SELECT Person.PersonID, Person.Lastname FROM Person";
    abe_Parameters parameters;
    // Without a text, or with ftALL, there is no condition and everyone is listed by last name.
    if (type != ftALL && text) {
        // Only an address search needs the join, since Address.AddressText is not in the Person
        // table. People without an address drop out of it.
        if (field == ffADDRESS)
            sql += " INNER JOIN (Person_Address_XRef INNER JOIN Address ON"
                   " Person_Address_XRef.AddressID = Address.AddressID)"
                   " ON Person.PersonID = Person_Address_XRef.PersonID";
        const bool leading = type == ftCONTAINS || type == ftENDSWITH;
        const bool trailing = type == ftCONTAINS || type == ftBEGINSWITH;
        // A field outside the list leaves the column out: the statement fails and is logged.
        sql += std::string(" WHERE (((") + ColumnOf(field) + ") LIKE :pattern))";
        // With "ann" as the escaped text, the pattern is "%ann%" for ftCONTAINS, "ann%" for
        // ftBEGINSWITH, "%ann" for ftENDSWITH and plain "ann" for ftEXACT. The wildcards are added
        // after escaping, so that they keep their meaning.
        parameters.push_back(
            {"pattern", (leading ? "%" : "") + abe_EscapeText(*text) + (trailing ? "%" : "")});
    }
    sql += " ORDER BY Person.Lastname ASC;";
    if (!Execute(sql, parameters, rows))
        return false;
    return ReadKeys(results, *rows);
}

// Works in two steps: SQL picks the addresses that begin with the first word, then each is folded,
// flattened and compared whole. "1 Main St Springfield" gives the pattern "1%" and matches a
// stored "1 Main St\r\nSpringfield". The keys come without an order by last name.
bool abe_DBAddressBook::FindExactAddress(std::vector<com_Variant>& results, std::string_view text) {
    std::string key;
    try {
        key = db_FoldCase(text);
    } catch (const std::bad_alloc&) {
        LogBadAlloc("abe_DBAddressBook::Find");
        return false;
    }
    // Without a space the whole key is the word. The word is already case-folded, so this step
    // needs a LIKE that ignores case beyond ASCII, which SQLite's own does not; Open therefore
    // calls UseUnicodeLike.
    const std::string firstWord = key.substr(0, key.find(' '));
    std::unique_ptr<abe_Recordset> rows;
    if (!Execute(
            "SELECT PersonID, AddressText FROM Person_Address_XRef INNER JOIN Address ON"
            " Person_Address_XRef.AddressID = Address.AddressID WHERE (AddressText LIKE :word);",
            {{"word", abe_EscapeText(firstWord) + "%"}}, rows))
        return false;
    return Guard("abe_DBAddressBook::Find", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            com_Variant address = rows->GetValue("AddressText");
            // Unescaped before folding, because the key was made from the caller's plain text.
            abe_UnescapeVariant(address.Get());
            const auto addressText = TextOf(address);
            if (addressText && Flattened(db_FoldCase(*addressText)) == key)
                results.push_back(rows->GetValue("PersonID"));
        }
        return true;
    });
}

// Answers null on failure, after logging it. The entry gets pointers to this book and its schema
// and owns neither.
std::unique_ptr<abe_DBAddressEntry> abe_DBAddressBook::CreateEntry() {
    try {
        return std::make_unique<abe_DBAddressEntry>(this, &m_schema);
    } catch (const std::bad_alloc&) {
        LogBadAlloc("abe_DBAddressBook::CreateEntry");
    } catch (...) {
        LogUnknownException("abe_DBAddressBook::CreateEntry");
    }
    return nullptr;
}

std::unique_ptr<abe_DBAddressEntry> abe_DBAddressBook::GetEntry(std::int32_t key) {
    auto entry = CreateEntry();
    // Load can succeed without finding a row, so IsRowFound is asked too. In each of these cases
    // the caller gets null and the unfinished entry is destroyed.
    if (entry == nullptr || !entry->Load(key) || !entry->IsRowFound())
        return nullptr;
    return entry;
}

std::unique_ptr<abe_DBAddressEntry> abe_DBAddressBook::NewEntry() {
    return CreateEntry();
}

// The entry is loaded first, so an unknown key answers false and nothing is removed; the removal
// itself is left to the entry.
bool abe_DBAddressBook::RemoveEntry(std::int32_t key) {
    auto entry = GetEntry(key);
    return entry != nullptr && entry->Remove();
}

// The list does not own its objects. Each must unregister before it is destroyed, or the book's
// destructor would call Detach on a dead object.
void abe_DBAddressBook::RegisterObject(abe_DBObject* object) {
    m_liveObjects.push_back(object);
}

void abe_DBAddressBook::UnregisterObject(abe_DBObject* object) {
    std::erase(m_liveObjects, object);
}

// Closes the current log before it opens the next; an empty path only closes. An existing file is
// emptied, and if the file cannot be opened m_log stays null and WriteLog does nothing.
void abe_DBAddressBook::SetLogFile(std::string_view path) {
    if (m_log != nullptr) {
        std::fclose(m_log);
        m_log = nullptr;
    }
    if (!path.empty())
        m_log = std::fopen(std::string(path).c_str(), "wb"); // line ends are written as CR LF
}

void abe_DBAddressBook::WriteLog(std::string_view message) {
    if (m_log == nullptr)
        return;
    std::string text;
    for (const char c : message) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    // Messages already end in a line feed, so this second line end leaves a blank line between
    // records: "a\n" is written as "a\r\n\r\n".
    text += "\r\n";
    std::fwrite(text.data(), 1, text.size(), m_log);
    // Flushed after each message, so that the record has left the program's buffer even if the
    // process ends abruptly.
    std::fflush(m_log);
}

void abe_DBAddressBook::LogComError(std::string_view method, const com_Error& error) {
    // Counted before the text is built and whether or not a log file is set, so m_failures also
    // serves callers without a log.
    ++m_failures;
    const std::string message =
        "Database error in " + std::string(method) +
        "\nDescription : " + error.Description().value_or("(null)") +
        "\nErrorMessage : " + ErrorMessage(error.Error()) +
        "\nSource : " + error.Source().value_or("(null)") +
        "\nInterface error : " + Format("%" PRIX32, static_cast<std::uint32_t>(error.Error())) +
        "\n";
    WriteLog(message);
}

void abe_DBAddressBook::LogUnknownException(std::string_view method) {
    ++m_failures;
    WriteLog("Unknown exception in " + std::string(method) + "\n");
}

void abe_DBAddressBook::LogBadAlloc(std::string_view method) {
    ++m_failures;
    WriteLog("bad_alloc exception in " + std::string(method) + "\n");
}

// The failure must hold an exception, since rethrowing a null pointer is undefined. Rethrowing
// lets the catch clauses sort it by type; database errors are first turned into com_Error, so both
// kinds share one log layout.
void abe_DBAddressBook::LogFailure(std::string_view method,
                                   const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const db_Error& error) {
            LogComError(method, abe_ComErrorFromDb(error));
        } catch (const com_Error& error) {
            LogComError(method, error);
        } catch (const std::bad_alloc&) {
            LogBadAlloc(method);
        } catch (...) {
            LogUnknownException(method);
        }
    } catch (...) {
        // Nothing may leave this noexcept method, as that would end the program.
        ++m_failures; // the message itself could not be made
    }
}
