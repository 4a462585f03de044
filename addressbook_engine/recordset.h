// The rows of one engine query, read forward by column name into tagged values, and the values
// bound to its statement.
#pragma once

#include "platform/com/variant.h"
#include "platform/db/database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct abe_Parameter {
    std::string name; // without its ':' mark
    std::variant<std::int64_t, std::string> value;
};
using abe_Parameters = std::vector<abe_Parameter>;

// A statement that has run: positioned on its first row, or at the end when it returned none.
// Reads throw db_Error (a column the row lacks, a failing step).
class abe_Recordset {
public:
    explicit abe_Recordset(db_Statement statement);

    bool IsEOF() const { return m_atEnd; }
    void MoveNext();
    // Columns declared DATE read as VT_DATE, whole numbers as VT_I4 (VT_R8 beyond its range),
    // other numbers as VT_R8, texts as VT_BSTR and a database NULL as VT_NULL.
    com_Variant GetValue(std::string_view column) const;

private:
    db_Statement m_statement;
    bool m_atEnd = false;
};

// Prepares sql and binds the parameters. Throws db_Error.
db_Statement abe_Prepare(db_Database& db, std::string_view sql, const abe_Parameters& parameters);
