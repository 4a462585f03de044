/*
 * Copies a data source's table and reads single names and cells, answering false and leaving the
 * output untouched for an index out of range.
 */
#include "interchange/umm/datasource.h"

void umm_DataSource::Assign(const umm_DataSource& other) {
    m_fieldNames = other.m_fieldNames;
    m_records = other.m_records;
}

bool umm_DataSource::GetFieldName(std::size_t index, typ_String& name) const {
    if (index >= m_fieldNames.size())
        return false;
    name = m_fieldNames[index];
    return true;
}

bool umm_DataSource::GetValue(std::size_t record, std::size_t field, typ_String& value) const {
    // The row's own length is tested too, in case it is shorter than the field list.
    if (field >= m_fieldNames.size() || record >= m_records.size() ||
        field >= m_records[record].size())
        return false;
    value = m_records[record][field];
    return true;
}

void umm_DataSource::Clear() {
    m_fieldNames.clear();
    m_records.clear();
}
