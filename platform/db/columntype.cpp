// The stored and declared types of a statement's columns.
#include "platform/db/database.h"

#include <sqlite3.h>

db_ColumnType db_Statement::GetType(std::string_view column) const {
    return static_cast<db_ColumnType>(sqlite3_column_type(m_stmt, ColumnIndex(column)));
}

std::string db_Statement::GetDeclaredType(std::string_view column) const {
    const char* type = sqlite3_column_decltype(m_stmt, ColumnIndex(column));
    return type != nullptr ? type : "";
}
