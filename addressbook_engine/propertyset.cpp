/*
 * Keeps a record's column values in a map by name and builds the SQL that inserts, updates,
 * reloads and deletes its row through the owning book. AddField has to name a column first,
 * because setting and loading fill only names already in the map. Values leave through ValueText,
 * escaped and bound as parameters, and come back through abe_UnescapeVariant. Update, Delete and
 * the keyed Restore locate the row by the key held in the set, which Insert and the Restore from a
 * row store there. Without an owner the row statements answer false, while the values stay usable.
 */
#include "addressbook_engine/propertyset.h"

#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/escape.h"
#include "addressbook_engine/recordset.h"
#include "addressbook_engine/schema.h"

#include <algorithm>
#include <new>

namespace {

bool IsPresent(const VARIANT& value) {
    if (value.vt == VT_EMPTY)
        return false;
    return value.vt != VT_BSTR || com_SysStringLen(value.bstrVal) > 0;
}

// Empty text has no lines at all, but text ending in CR LF has a last empty one: "a\r\n" gives "a"
// and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

com_Variant Text(const std::string& text) {
    VARIANT value;
    value.bstrVal = com_BstrFromUtf8(text);
    if (value.bstrVal == nullptr)
        throw std::bad_alloc();
    value.vt = VT_BSTR;
    return com_Variant::Adopt(value);
}

// Names by position, v0, v1 and so on, keep column names out of the parameter syntax and cannot
// clash with the "key" parameter that Update adds.
std::string Parameter(std::size_t index) {
    return "v" + std::to_string(index);
}

} // namespace

// Adding a name again keeps its present value, so tables that share a column name share one slot.
void abe_DBPropertySet::AddField(std::string_view name) {
    if (!m_values.contains(name))
        m_values.emplace(std::string(name), com_Variant());
}

const com_Variant* abe_DBPropertySet::Find(std::string_view name) const {
    const auto found = m_values.find(name);
    return found != m_values.end() ? &found->second : nullptr;
}

// Casting const away is sound because this method is not const itself, so the map it reaches can
// be modified.
com_Variant* abe_DBPropertySet::Slot(std::string_view name) {
    return const_cast<com_Variant*>(Find(name));
}

bool abe_DBPropertySet::GetValue(std::string_view name, VARIANT& out) const {
    com_VariantClear(&out);
    const com_Variant* value = Find(name);
    return value != nullptr && com_Succeeded(com_VariantCopy(&out, &value->Get()));
}

// An unknown name is refused, not added.
bool abe_DBPropertySet::SetValue(std::string_view name, const VARIANT& value) {
    com_Variant* stored = Slot(name);
    return stored != nullptr && com_Succeeded(com_VariantCopy(&stored->Get(), &value));
}

bool abe_DBPropertySet::HasValue(std::string_view name) const {
    const com_Variant* value = Find(name);
    return value != nullptr && IsPresent(value->Get());
}

bool abe_DBPropertySet::HasAnyValue(const std::vector<std::string>& names) const {
    return std::ranges::any_of(names, [&](const std::string& name) { return HasValue(name); });
}

bool abe_DBPropertySet::GetLine(std::int32_t index, std::string_view name,
                                std::string& line) const {
    const com_Variant* value = Find(name);
    if (value == nullptr || value->Type() != VT_BSTR)
        return false;
    try {
        const auto lines = Lines(com_BstrToUtf8(value->Get().bstrVal));
        // The lower bound is tested first, so the cast never sees a negative index. An empty
        // string fails even for index 1.
        if (index < 1 || static_cast<std::size_t>(index) > lines.size())
            return false;
        line = lines[static_cast<std::size_t>(index) - 1];
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool abe_DBPropertySet::SetLine(std::int32_t index, std::string_view name,
                                std::optional<std::string_view> text) {
    com_Variant* value = Slot(name);
    if (index < 1 || !text || value == nullptr || value->Type() != VT_BSTR)
        return false;
    try {
        const auto lines = Lines(com_BstrToUtf8(value->Get().bstrVal));
        const auto at = static_cast<std::size_t>(index);
        if (at > lines.size() + 1)
            return false;
        std::string result;
        for (std::size_t i = 1; i < at; ++i)
            result += lines[i - 1] + "\r\n";
        result += *text;
        // Starts after the replaced line, so its old text is dropped and later lines keep their
        // order; when appending, the loop does not run.
        for (std::size_t i = at + 1; i <= lines.size(); ++i)
            result += "\r\n" + lines[i - 1];
        *value = Text(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// An empty value, an empty string or one that does not convert to VT_I4 counts as no key, which
// makes Update, Delete and the keyed Restore answer false before any statement runs.
std::optional<std::int32_t> abe_DBPropertySet::GetKey(std::string_view keyColumn) const {
    const com_Variant* value = Find(keyColumn);
    if (value == nullptr || !IsPresent(value->Get()))
        return std::nullopt;
    VARIANT number;
    if (com_Failed(com_VariantChangeType(&number, &value->Get(), VT_I4)))
        return std::nullopt;
    return number.lVal;
}

// The escaped text a statement stores for a value: empty for an empty value, none for a value
// without a text form (a database NULL).
std::optional<std::string> abe_DBPropertySet::ValueText(std::string_view name) const {
    // A name the set does not hold gives the same empty text as an empty value, so neither stops a
    // statement.
    const com_Variant* value = Find(name);
    if (value == nullptr || value->Type() == VT_EMPTY)
        return std::string();
    VARIANT text;
    if (com_Failed(com_VariantChangeType(&text, &value->Get(), VT_BSTR)))
        return std::nullopt;
    // Takes over the converted string so that it is freed on return, also when escaping throws.
    const com_Variant owner = com_Variant::Adopt(text);
    return abe_EscapeText(com_BstrToUtf8(owner.Get().bstrVal));
}

// Builds the column list, the placeholders and the parameters in step, one index for all three:
// fields A and B give the columns A, B, quoted, and the values :v0, :v1. A value without a text
// form ends the insert before anything is executed.
bool abe_DBPropertySet::Insert(const abe_TableSchema& table) {
    if (m_owner == nullptr)
        return false;
    return m_owner->Guard("abe_DBPropertySet::Insert", [&] {
        abe_Parameters parameters;
        std::string columns;
        std::string values;
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            auto text = ValueText(table.fields[i]);
            if (!text)
                throw com_Error(DISP_E_TYPEMISMATCH,
                                "The value of " + table.fields[i] + " has no text form",
                                "addressbook_engine");
            columns += (i > 0 ? ", " : "") + abe_Quoted(table.fields[i]);
            values += (i > 0 ? ", :" : ":") + Parameter(i);
            parameters.push_back({Parameter(i), std::move(*text)});
        }
        // A table without fields needs DEFAULT VALUES, since an empty column list is not valid SQL
        // in common dialects.
        const std::string sql =
            table.fields.empty() ? "INSERT INTO " + abe_Quoted(table.TableName) + " DEFAULT VALUES"
                                 : "INSERT INTO " + abe_Quoted(table.TableName) + " (" + columns +
                                       ") VALUES (" + values + ")";
        if (!m_owner->Execute(sql, parameters))
            return false;
        // The new row's own key, never a row found again by its values.
        VARIANT key;
        // The key has to be fetched right after the insert, before the book inserts another row.
        key.vt = VT_I4;
        key.lVal = m_owner->GetLastInsertKey();
        // The key column must have been added to the set, or this answers false although the
        // statement has run.
        return SetValue(table.IDName, key);
    });
}

// Writes each field of the table, changed or not, so the set should hold the row's current values
// beforehand; a field missing from the set is stored as empty text. A table without fields answers
// false.
bool abe_DBPropertySet::Update(const abe_TableSchema& table) {
    const auto key = GetKey(table.IDName);
    if (m_owner == nullptr || !key || table.fields.empty())
        return false;
    abe_Parameters parameters{{"key", std::int64_t{*key}}};
    std::string assignments;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        auto text = ValueText(table.fields[i]);
        if (!text)
            return false;
        assignments += (i > 0 ? ", " : "") + abe_Quoted(table.fields[i]) + " = :" + Parameter(i);
        parameters.push_back({Parameter(i), std::move(*text)});
    }
    return m_owner->Execute("UPDATE " + abe_Quoted(table.TableName) + " SET " + assignments +
                                " WHERE " + abe_Quoted(table.IDName) + " = :key",
                            parameters);
}

bool abe_DBPropertySet::Restore(const abe_TableSchema& table, bool* found) {
    // Cleared before the first return, so the caller reads false on each failure too.
    if (found != nullptr)
        *found = false;
    const auto key = GetKey(table.IDName);
    if (m_owner == nullptr || !key)
        return false;
    std::unique_ptr<abe_Recordset> rows;
    if (!m_owner->Execute("SELECT * FROM " + abe_Quoted(table.TableName) + " WHERE " +
                              abe_Quoted(table.IDName) + " = :key",
                          {{"key", std::int64_t{*key}}}, rows))
        return false;
    return m_owner->Guard("abe_DBPropertySet::Restore(schema)", [&] {
        // A missing row is no error: the values stay as they were and only found tells the
        // difference.
        if (rows->IsEOF())
            return true;
        // The key column is not reloaded, as its value has just selected the row.
        for (const auto& field : table.fields) {
            com_Variant value = rows->GetValue(field);
            abe_UnescapeVariant(value.Get());
            // A column the set does not hold is skipped, so loading never adds names.
            if (com_Variant* slot = Slot(field))
                *slot = std::move(value);
        }
        if (found != nullptr)
            *found = true;
        return true;
    });
}

bool abe_DBPropertySet::Restore(const abe_TableSchema& table, const abe_Recordset& row) {
    if (m_owner == nullptr)
        return false;
    return m_owner->Guard("abe_DBPropertySet::Restore(schema, pRecordSet)", [&] {
        std::vector<std::string> columns = table.fields;
        // Here the row supplies the key as well, so the set needs none beforehand and later
        // statements can use the one loaded.
        columns.push_back(table.IDName);
        for (const auto& column : columns) {
            com_Variant value = row.GetValue(column);
            abe_UnescapeVariant(value.Get());
            if (com_Variant* slot = Slot(column))
                *slot = std::move(value);
        }
        return true;
    });
}

// Only the database row goes; the set keeps its values, including the old key, afterwards.
bool abe_DBPropertySet::Delete(std::string_view table, std::string_view keyColumn) {
    const auto key = GetKey(keyColumn);
    if (m_owner == nullptr || !key)
        return false;
    return m_owner->Execute("DELETE FROM " + abe_Quoted(table) + " WHERE " + abe_Quoted(keyColumn) +
                                " = :key",
                            {{"key", std::int64_t{*key}}});
}
