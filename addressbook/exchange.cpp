/*
 * Moves address book entries to and from delimited text. Export starts from the field list of
 * ab_GetExchangeFields, turns each entry into one line of quoted cells, and replaces the target
 * file only once the new content is complete. Import reads a file into column names and records,
 * pairs columns with fields by name, reduces that pairing to a plan of column numbers, and creates
 * one entry per record that has a last name. Simple fields and phone types share one index range,
 * simple fields first, and both ab_MakeTargetMap and ab_MakeImportPlan depend on that order.
 * Problems go to the caller's report callback or come back as numbers or flags.
 */
#include "addressbook/exchange.h"

#include "addressbook/texts.h"
#include "interchange/umm/delimitedtext.h"
#include "platform/com/error.h"
#include "platform/os/tempfile.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <unistd.h>

namespace {

// The cell of a simple field: its text, with line breaks as spaces for the address and notes.
std::string SimpleCell(IPropertySet* values, const std::string& name) {
    // A value that is missing or not text becomes an empty cell, so the cells after it stay under
    // their headers.
    std::string text = ab_GetText(values, name).value_or("");
    if (name == "AddressText" || name == "NoteText")
        text = ab_LineBreaksToSpaces(text);
    return text;
}

// The first number of each phone type of the entry; nothing when a phone cannot be read.
std::optional<std::map<std::int32_t, std::string>> FirstPhones(IAddressEntry* entry,
                                                                const ab_Report& report) {
    std::map<std::int32_t, std::string> numbers;
    bool found = false;
    const ab_Ref<IIDCollection> ids = ab_GetMultiIDs(entry, "Telephone", found);
    if (!found) {
        report(345, nullptr);
        return std::nullopt;
    }
    for (std::int32_t i = 1, n = ab_Count(ids.Get()); i <= n; ++i) {
        const ab_Ref<IMultiProperty> record =
            ab_GetMultiProperty(entry, "Telephone", ab_Item(ids.Get(), i));
        if (!record) {
            report(345, nullptr);
            break;
        }
        const ab_Ref<IPropertySet> values = ab_GetProperties(record.Get());
        const std::string number = ab_GetText(values.Get(), "TelephoneNumber").value_or("");
        const std::optional<std::int32_t> type = ab_GetInt32(values.Get(), "TelephoneDescriptionID");
        // Without a type the number cannot be assigned to a column, so the whole entry is given
        // up; ab_CollectExportLines then skips it and its final count check fails.
        if (!type)
            return std::nullopt;
        // emplace leaves an existing key alone, which is what makes the first number win: types 1,
        // 2, 1 with numbers A, B, C give 1 = A and 2 = B.
        numbers.emplace(*type, number);
    }
    return numbers;
}

} // namespace

// Only the separator in use, a quote or a line break forces quoting, so a,b stays bare in a
// tab-separated file. Quotes inside are doubled: the cell 5" pipe becomes "5"" pipe".
std::string ab_QuoteCell(std::string_view cell, char separator) {
    if (cell.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(cell);
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Empty cells keep their place: a, an empty cell and b,c joined with a comma give a,,"b,c"
// followed by CR LF. The line end is included, so the file writer adds none.
std::string ab_JoinCells(const std::vector<std::string>& cells, char separator) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        line += ab_QuoteCell(cells[i], separator);
    }
    return line + "\r\n";
}

// A dot counts as the start of an extension only inside the file name: /a.b/list becomes
// /a.b/list.csv, and list.old.txt becomes list.old.csv. An empty path stays empty, and
// ab_WriteExportFile refuses it.
std::string ab_FixExtension(const std::string& path, char separator) {
    if (path.empty())
        return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    std::string fixed = dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
    return fixed + (separator == '\t' ? ".txt" : ".csv");
}

// Reduces a name to its letters and digits in lower case, code point by code point, so "E-mail
// Address" and "email address" both become "emailaddress". A name made of punctuation alone
// becomes empty.
std::string ab_NormalizeFieldName(std::string_view name) {
    std::string normalized;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for a malformed sequence and has already moved on, so bad
        // bytes are dropped and the loop still ends.
        if (c < 0 || !u_isalnum(c))
            continue;
        c = u_tolower(c);
        char encoded[U8_MAX_LENGTH];
        std::int32_t at = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(encoded), at, c);
        normalized.append(encoded, static_cast<std::size_t>(at));
    }
    return normalized;
}

// Names that differ only in case, spaces or punctuation are equivalent here; a map ordered by this
// function treats them as one key.
bool ab_CompareFieldNames(const std::string& a, const std::string& b) {
    return ab_NormalizeFieldName(a) < ab_NormalizeFieldName(b);
}

// A simple field carries an engine name and phone ID 0, a phone field an empty name and its type's
// ID. A field without a localized name is left out and noted in simpleFailed, and the rest are
// still collected.
ab_ExchangeFields ab_GetExchangeFields(IAddressBook* book) {
    ab_ExchangeFields fields;
    for (const char* name : ab_kExchangeFieldNames) {
        if (const auto uiName = ab_GetUIField(book, name))
            fields.simple.push_back({name, 0, *uiName});
        else
            fields.simpleFailed = true;
    }
    const ab_Ref<IStaticMap> map = ab_GetStaticMap(book, "TelephoneDescription",
                                                   "TelephoneDescriptionUIText",
                                                   fields.phonesFound);
    if (fields.phonesFound)
        for (std::int32_t i = 1, n = ab_Count(map.Get()); i <= n; ++i)
            fields.phones.push_back({{}, ab_MapID(map.Get(), i), ab_MapField(map.Get(), i).value_or("")});
    return fields;
}

// The result is all or nothing. An entry that cannot be read leaves the line count short, and the
// check at the end then discards the lines already built.
std::vector<std::string> ab_CollectExportLines(IAddressBook* book,
                                               const std::vector<ab_ExchangeField>& fields,
                                               char separator, const ab_Report& report) {
    std::vector<std::string> lines;
    bool found = false;
    const ab_Ref<IIDCollection> ids = ab_Find(book, std::string(), ftALL, ffLASTNAME, found);
    if (!found) {
        report(345, nullptr);
        return lines;
    }
    const bool withPhones = std::ranges::any_of(fields, &ab_ExchangeField::IsPhone);
    const std::int32_t count = ab_Count(ids.Get());
    for (std::int32_t i = 1; i <= count; ++i) {
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(book, ab_Item(ids.Get(), i));
        if (!entry) {
            report(345, nullptr);
            break;
        }
        const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
        std::optional<std::map<std::int32_t, std::string>> phones;
        // The assignment inside the condition runs only when a phone column was asked for, which
        // saves reading phone records otherwise.
        if (withPhones && !(phones = FirstPhones(entry.Get(), report)))
            continue;
        std::vector<std::string> cells;
        for (const ab_ExchangeField& field : fields) {
            if (!field.IsPhone()) {
                cells.push_back(SimpleCell(values.Get(), field.name));
                continue;
            }
            // The optional is filled here, because a phone field in the list makes withPhones true
            // and an entry whose phones failed was skipped above.
            const auto number = phones->find(field.phoneId);
            cells.push_back(number != phones->end() ? number->second : std::string());
        }
        lines.push_back(ab_JoinCells(cells, separator));
    }
    // With 10 entries found and one skipped there are 9 lines, so 350 is reported and nothing is
    // returned. The max keeps a negative count from turning into a huge unsigned number. An empty
    // book passes and gives an empty list without a report.
    if (lines.size() != static_cast<std::size_t>(std::max(count, 0))) {
        report(350, nullptr);
        lines.clear();
    }
    return lines;
}

// Writes to a temporary file beside the target and renames it over the target at the end, so a
// failed write leaves an existing export as it was. Being in the same directory keeps the rename
// within one file system.
bool ab_WriteExportFile(const std::string& path, const std::string& header,
                        const std::vector<std::string>& lines) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::absolute(path, error);
    if (error || path.empty())
        return false;
    os_RemoveStaleTemporaries(target);
    std::string temporary;
    const int fd = os_CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return false;
    os_TakeTargetMode(fd, target);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // No stream took over the descriptor, so it is closed by hand here; on the paths below
        // fclose closes it.
        std::filesystem::remove(temporary, error);
        ::close(fd);
        return false;
    }
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    for (std::size_t i = 0; written && i < lines.size(); ++i)
        written = std::fwrite(lines[i].data(), 1, lines[i].size(), file) == lines[i].size();
    // The data is pushed from the stream to the system and then to disk before the rename, so the
    // target name is not given to content that is still unwritten.
    written = written && std::fflush(file) == 0 && ::fsync(fd) == 0;
    // Renamed while the temporary is still open, so its lock lasts until it is in place.
    if (written) {
        std::filesystem::rename(temporary, target, error);
        written = !error;
    }
    // Also covers a failed rename. The outcome is already in written, so reusing error for the
    // removal does not change the result.
    if (!written)
        std::filesystem::remove(temporary, error);
    std::fclose(file);
    return written;
}

// Returns 0 on success, 358 when the file cannot be opened, 360 when it has no lines, and 375 when
// it cannot be read or parsed. The table is emptied first, so these failures leave no old data in
// it.
std::uint32_t ab_ReadImportFile(const std::string& path, char separator, ab_ImportTable& table) {
    table = {};
    typ_String text;
    const std::int32_t read = umm_ReadTextFile(path, umm_TextEncoding::Utf8, text);
    if (read == umm_CannotOpen)
        return 358;
    if (read != umm_Loaded)
        return 375;
    const std::vector<typ_String> lines = umm_CutLines(text, umm_kLineLimit);
    if (lines.empty())
        return 360;
    umm_FileDataSource source; // its parses and table, without its own reading
    umm_Table cells;
    bool loaded =
        umm_DelimitedTextDataSource::ParseLinesWithSeparator(lines, separator, cells) == umm_Loaded;
    // A single cell that the other separator splits: the wrong separator was chosen.
    if (loaded && cells.size() == 1) {
        std::vector<typ_String> other;
        umm_SplitDelimitedLine(lines.front(), other, separator == ',' ? '\t' : ',');
        // Two or more pieces with the other separator reject the line-by-line result, and the text
        // then goes through ParseText below.
        loaded = other.size() < 2;
    }
    // The line-by-line parse is preferred; the parse of the whole text with the same separator is
    // the second attempt, and only its failure ends the import.
    if (loaded)
        source.StoreTable(cells);
    else if (source.ParseText(umm_WholeText(text), separator) != umm_Loaded)
        return 375;
    for (std::size_t f = 0; f < source.GetFieldCount(); ++f) {
        typ_String name;
        source.GetFieldName(f, name);
        table.names.push_back(name);
    }
    for (std::size_t r = 0; r < source.GetRecordCount(); ++r) {
        // Each record gets one value per field, so its cells line up with table.names by index.
        std::vector<std::string>& record = table.records.emplace_back();
        for (std::size_t f = 0; f < source.GetFieldCount(); ++f) {
            typ_String value;
            source.GetValue(r, f, value);
            record.push_back(value);
        }
    }
    return 0;
}

// Phone indexes follow the simple ones: with 12 simple fields, the third phone type gets 12 + 2 =
// 14. Since emplace keeps the first entry, a simple field wins over a phone type of the same name.
ab_TargetMap ab_MakeTargetMap(const ab_ExchangeFields& fields) {
    ab_TargetMap targets;
    for (std::size_t i = 0; i < fields.simple.size(); ++i)
        targets.emplace(fields.simple[i].uiName, i);
    for (std::size_t i = 0; i < fields.phones.size(); ++i)
        targets.emplace(fields.phones[i].uiName, fields.simple.size() + i);
    return targets;
}

std::map<std::string, int> ab_AutoMap(const ab_TargetMap& targets,
                                      const std::vector<std::string>& columnNames) {
    std::vector<int> order(columnNames.size());
    std::iota(order.begin(), order.end(), 0);
    // Visiting columns by name and, for equal names, by position makes the choice between
    // duplicates predictable: of the columns Phone, Name, Phone the order is 1, 0, 2, and Phone is
    // mapped to column 0.
    std::ranges::stable_sort(order, [&](int a, int b) { return columnNames[a] < columnNames[b]; });
    std::map<std::string, int> mapping;
    for (const int column : order)
        if (const auto target = targets.find(columnNames[column]); target != targets.end())
            mapping.emplace(target->first, column);
    return mapping;
}

// Turns names into column numbers once, ahead of the record loop. Returns whether a column is
// mapped to the last name, without which ab_ImportRecords would count every record as nameless.
bool ab_MakeImportPlan(const ab_ExchangeFields& fields, const ab_TargetMap& targets,
                       const std::map<std::string, int>& mapping, ab_ImportPlan& plan) {
    plan = {};
    bool lastName = false;
    for (const auto& [uiName, column] : mapping) {
        const auto target = targets.find(uiName);
        // A negative column stands for a field without a column and is left out of the plan.
        if (target == targets.end() || column < 0)
            continue;
        // Undoes the numbering of ab_MakeTargetMap. The second branch is reached only for indexes
        // at or past the simple fields, so the unsigned subtraction cannot wrap.
        if (target->second < fields.simple.size()) {
            const std::string& name = fields.simple[target->second].name;
            plan.simple.emplace_back(name, column);
            lastName = lastName || name == "Lastname";
        } else if (target->second - fields.simple.size() < fields.phones.size()) {
            plan.phones.emplace_back(fields.phones[target->second - fields.simple.size()].phoneId,
                                     column);
        }
    }
    return lastName;
}

// Starts at record first, so a caller can leave out leading records. Each entry is filled in and
// then saved as a whole.
ab_ImportOutcome ab_ImportRecords(IAddressBook* book, const ab_ImportPlan& plan,
                                  const std::vector<std::vector<std::string>>& records,
                                  std::size_t first, const ab_Report& report) {
    ab_ImportOutcome outcome;
    // A short record or an unmapped column reads as an empty cell, so callers need no range check.
    const auto cellOf = [](const std::vector<std::string>& record, int column) {
        return column >= 0 && static_cast<std::size_t>(column) < record.size() ? record[column]
                                                                               : std::string();
    };
    for (std::size_t r = first; r < records.size(); ++r) {
        const std::vector<std::string>& record = records[r];
        // The try block is inside the loop so that an engine error costs one record and the import
        // goes on with the next. A null new entry, by contrast, ends the whole import.
        try {
            const ab_Ref<IAddressEntry> entry = ab_NewEntry(book);
            if (!entry) {
                report(345, nullptr);
                break;
            }
            const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
            bool named = false;
            for (const auto& [name, column] : plan.simple) {
                const std::string cell = cellOf(record, column);
                if (cell.empty())
                    continue;
                ab_SetText(values.Get(), name, cell);
                named = named || name == "Lastname";
            }
            // The last name must come from a non-empty cell; being mapped is not enough. The entry
            // is released without ab_Save.
            if (!named) {
                ++outcome.nameless;
                continue;
            }
            for (const auto& [type, column] : plan.phones) {
                const std::string cell = cellOf(record, column);
                if (cell.empty())
                    continue;
                const ab_Ref<IMultiProperty> phone = ab_NewMultiProperty(entry.Get(), "Telephone");
                if (!phone) {
                    report(345, nullptr);
                    // Leaves only the phone loop: the entry is still saved with the phones added
                    // so far.
                    break;
                }
                const ab_Ref<IPropertySet> phoneValues = ab_GetProperties(phone.Get());
                ab_SetInt32(phoneValues.Get(), "TelephoneDescriptionID", type);
                ab_SetText(phoneValues.Get(), "TelephoneNumber", cell);
            }
            if (ab_Save(entry.Get()))
                ++outcome.imported;
            else
                ++outcome.failed;
        } catch (const com_Error& error) {
            report(344, &error);
        }
    }
    return outcome;
}
