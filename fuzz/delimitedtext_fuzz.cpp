// Reads the input bytes as delimited text: line-wise with the separator detected and with each
// separator given, and as one text with the separator detected and given. A loaded table must be
// rectangular, name every field and hold no empty row; record splits must move forward.
#include "interchange/umm/delimitedtext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckTable(const umm_DataSource& source) {
    typ_String cell;
    for (std::size_t f = 0; f < source.GetFieldCount(); ++f) {
        if (!source.GetFieldName(f, cell) || cell.empty())
            std::abort(); // a field is named by a non-empty cell
    }
    if (source.GetFieldName(source.GetFieldCount(), cell))
        std::abort();
    for (std::size_t r = 0; r < source.GetRecordCount(); ++r) {
        bool content = false;
        for (std::size_t f = 0; f < source.GetFieldCount(); ++f) {
            if (!source.GetValue(r, f, cell))
                std::abort(); // every record has one cell per field
            content = content || !cell.empty();
        }
        if (!content || source.GetValue(r, source.GetFieldCount(), cell))
            std::abort();
    }
}

void Check(umm_DelimitedTextDataSource& source, std::int32_t result) {
    if (result == umm_Loaded)
        CheckTable(source);
    else if (source.GetFieldCount() != 0 || source.GetRecordCount() != 0)
        std::abort(); // a failed parse leaves the source empty
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<typ_String> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t feed = text.find('\n', pos);
        const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }

    umm_FileDataSource source;
    Check(source, source.ParseLines(lines));
    for (const char separator : {',', '\t'}) {
        umm_Table table;
        const std::int32_t result =
            umm_DelimitedTextDataSource::ParseLinesWithSeparator(lines, separator, table);
        for (const auto& column : table) {
            if (column.size() != lines.size())
                std::abort(); // one cell per line in every column
        }
        if (result == umm_Loaded) {
            source.StoreTable(table);
            CheckTable(source);
        }
    }

    if (text.empty() || text.back() != '\n')
        text += '\n';
    Check(source, source.ParseText(text));
    for (const char separator : {',', '\t'}) {
        Check(source, source.ParseText(text, separator));
        std::vector<typ_String> row;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t before = pos;
            if (umm_SplitDelimitedRecord(text, pos, row, separator) != umm_Loaded)
                break;
            if (pos <= before || pos > text.size())
                std::abort(); // a record moves forward and stays inside the text
        }
    }
    return 0;
}
