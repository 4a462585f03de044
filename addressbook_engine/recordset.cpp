/*
 * Binds values to a statement and reads its rows forward as tagged VARIANTs. abe_Prepare binds
 * without stepping; the constructor takes the statement over and steps once, so IsEOF holds an
 * answer before the first read. GetValue picks a tag from the value's stored type, then consults
 * the column's declared type for dates.
 */
#include "addressbook_engine/recordset.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <new>

namespace {

// Matches anywhere in the declaration and in either case, so "datetime" counts as well as "DATE".
bool IsDeclaredDate(std::string declared) {
    std::ranges::transform(declared, declared.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return declared.find("DATE") != std::string::npos;
}

void SetText(VARIANT& value, const std::string& text) {
    value.bstrVal = com_BstrFromUtf8(text);
    if (value.bstrVal == nullptr)
        throw std::bad_alloc();
    // Tagged last, so value never claims VT_BSTR while holding a null string.
    value.vt = VT_BSTR;
}

} // namespace

abe_Recordset::abe_Recordset(db_Statement statement) : m_statement(std::move(statement)) {
    m_atEnd = !m_statement.Step();
}

void abe_Recordset::MoveNext() {
    // Once the end is reached the statement is not stepped again.
    if (!m_atEnd)
        m_atEnd = !m_statement.Step();
}

com_Variant abe_Recordset::GetValue(std::string_view column) const {
    VARIANT value;
    switch (m_statement.GetType(column)) {
    case db_ColumnType::Null:
        // Returns before the date conversion, so a NULL in a DATE column stays VT_NULL.
        value.vt = VT_NULL;
        return com_Variant::Adopt(value);
    case db_ColumnType::Integer: {
        const std::int64_t number = m_statement.GetInt(column);
        // 2147483647 still fits VT_I4; 2147483648 becomes the double 2147483648.0.
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            value.vt = VT_I4;
            value.lVal = static_cast<std::int32_t>(number);
        } else {
            value.vt = VT_R8;
            value.dblVal = static_cast<double>(number);
        }
        break;
    }
    case db_ColumnType::Float:
        value.vt = VT_R8;
        value.dblVal = m_statement.GetDouble(column);
        break;
    default: // texts, and blobs read as their bytes
        SetText(value, m_statement.GetText(column));
        break;
    }
    com_Variant result = com_Variant::Adopt(value);
    if (IsDeclaredDate(m_statement.GetDeclaredType(column)))
        com_VariantChangeType(&result.Get(), &result.Get(), VT_DATE); // a text no date stays text
    return result;
}

db_Statement abe_Prepare(db_Database& db, std::string_view sql, const abe_Parameters& parameters) {
    db_Statement statement = db.Prepare(sql);
    for (const auto& parameter : parameters) {
        if (const auto* number = std::get_if<std::int64_t>(&parameter.value))
            statement.Bind(parameter.name, *number);
        else
            statement.Bind(parameter.name,
                           std::string_view(std::get<std::string>(parameter.value)));
    }
    return statement;
}
