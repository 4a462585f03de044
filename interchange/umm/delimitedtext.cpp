/*
 * Turns comma- or tab-separated text into field names and records. A file is first parsed line by
 * line under both separators; if that does not succeed, the whole text is parsed again by record,
 * where a quoted comma-separated cell may span lines. Both ways fill a umm_Table, which is stored
 * by column with the header as row 0, and StoreTable turns it into the row-wise lists. The
 * splitters need a line feed at the end of their input, which umm_CutLines and umm_WholeText
 * supply for the last line.
 */
#include "interchange/umm/delimitedtext.h"

#include "platform/os/codepage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The file is read through one buffer of this size: a line read takes at most two bytes less
// (room for the line feed and the terminator), a block of the whole text one byte less.
constexpr std::size_t kBufferSize = 65536;
constexpr std::size_t kLineLimit = umm_kLineLimit;
// Stops the build when the limit from the header and the buffer size drift apart: 65536 - 2 =
// 65534.
static_assert(kLineLimit == kBufferSize - 2);
constexpr std::size_t kBlockSize = kBufferSize - 1;

// The first occurrence of c in text[from, to), or npos.
std::size_t FindIn(std::string_view text, char c, std::size_t from, std::size_t to) {
    // The search is confined to the range, so it never scans the rest of a long text; the hit is
    // then counted from the start of text again, so a hit at 3 with from 10 gives 13.
    const std::size_t found = text.substr(from, to - from).find(c);
    return found == npos ? npos : from + found;
}

bool HasContent(const std::vector<typ_String>& cells) {
    return std::ranges::any_of(cells, [](const typ_String& cell) { return !cell.empty(); });
}

// A row whose cells are all empty counts as nothing to read, so a line such as ",," does not give
// umm_Loaded.
std::int32_t ResultOf(const std::vector<typ_String>& row) {
    return HasContent(row) ? umm_Loaded : umm_NothingToRead;
}

// text with each doubled quote made one.
typ_String Unquote(std::string_view text) {
    typ_String out;
    out.reserve(text.size());
    // Writes the first quote of a pair and steps over the second: a""b becomes a"b, and a single
    // quote is kept as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
            ++i;
    }
    return out;
}

std::string_view TrimTrailingSpaces(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == npos ? std::string_view() : text.substr(0, last + 1);
}

// Appends a cell of one line: trailing spaces dropped, doubled quotes of a quoted cell made one.
void AppendLineCell(std::vector<typ_String>& row, std::string_view text, bool quoted) {
    // Trimming comes before unquoting, so spaces just before the closing quote go as well. Only
    // spaces are dropped, not tabs.
    text = TrimTrailingSpaces(text);
    row.push_back(quoted ? Unquote(text) : typ_String(text));
}

// Splits at every tab up to the next line feed, even inside quotes, so a cell here can hold
// neither. A cell containing a quote must be wrapped in quotes as a whole: "b""c" reads as b"c,
// while b"c gives umm_Inconsistent. On success position is just past the line feed.
std::int32_t SplitTabRecord(std::string_view text, std::size_t& position,
                            std::vector<typ_String>& row) {
    const std::size_t feed = text.find('\n', position);
    if (feed == npos)
        return umm_Inconsistent;
    for (;;) {
        std::size_t end = FindIn(text, '\t', position, feed);
        if (end == npos)
            end = feed;
        const std::string_view cell = text.substr(position, end - position);
        if (cell.find('"') == npos) {
            row.emplace_back(cell);
        } else if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
            row.push_back(Unquote(cell.substr(1, cell.size() - 2)));
        } else {
            return umm_Inconsistent;
        }
        position = end + 1;
        // The cell that ends at the line feed is the last one; an empty cell before it or between
        // two tabs has already been added.
        if (end == feed)
            return umm_Loaded;
    }
}

// Moves from quote to quote: each comma before the next quote adds an empty cell, then the quoted
// cell is read, then the comma or line feed after it decides whether the record goes on. For
// "a",,"b" and a line feed, the first quoted cell ends at 2 and position becomes 4, the comma at 4
// adds an empty cell, and b follows, leaving position at 9. Line feeds inside the quotes belong to
// the cell.
std::int32_t SplitCommaRecord(std::string_view text, std::size_t& position,
                              std::vector<typ_String>& row) {
    std::size_t open = 0; // the next quote, sought again only once the position passed it
    for (bool known = false;;) {
        if (!known || open < position) {
            open = text.find('"', position);
            known = true;
        }
        if (open == npos)
            return umm_Inconsistent;
        const std::size_t comma = FindIn(text, ',', position, open);
        if (comma != npos) {
            row.emplace_back(); // an unquoted cell reads as empty
            position = comma + 1;
            continue;
        }
        // The closing quote is the first one not followed by another; pairs are skipped.
        std::size_t close = open + 1;
        for (;;) {
            close = text.find('"', close);
            // A closing quote as the very last character leaves no room for the line feed that
            // must end the record.
            if (close == npos || close + 1 == text.size())
                return umm_Inconsistent;
            if (text[close + 1] != '"')
                break;
            // Steps over both quotes of a pair. In "a""b" the pair at 2 and 3 moves close to 4,
            // and the next search finds the real end at 5.
            close += 2;
        }
        row.push_back(Unquote(text.substr(open + 1, close - open - 1)));
        // A comma before the line feed continues the record. Seeking both at once keeps long
        // lines linear; without a line feed ahead every path ends in umm_Inconsistent anyway.
        const std::size_t next = text.find_first_of(",\n", close + 1);
        if (next == npos)
            return umm_Inconsistent;
        position = next + 1;
        if (text[next] == '\n')
            return umm_Loaded;
    }
}

// The row must not have more cells than the table has columns. A shorter one would leave columns
// of unequal length, which StoreTable cannot index. The cells are moved out, so callers clear the
// row before using it again.
void AppendRow(umm_Table& table, std::vector<typ_String>& row) {
    for (std::size_t i = 0; i < row.size(); ++i)
        table[i].push_back(std::move(row[i]));
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The whole file; false on a read error.
bool ReadBytes(std::FILE* file, std::string& bytes) {
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
        bytes.append(buffer.data(), read);
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes needs a second read that returns nothing.
        if (read < buffer.size())
            return std::ferror(file) == 0;
    }
}

// The file's text as a text-mode read gives it, in the encoding asked for: the bytes are UTF-8
// when valid UTF-8 (a leading byte-order mark dropped), else Windows-1252; each carriage
// return before a line feed dropped.
typ_String TextOf(const std::string& bytes, umm_TextEncoding encoding) {
    const bool utf8 = os_IsUtf8(bytes);
    std::string_view text = bytes;
    if (utf8 && text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // True when the bytes already have the wanted encoding, so only the line ends change.
    // Otherwise they are converted in the one direction left. Plain ASCII counts as UTF-8.
    if (utf8 == (encoding == umm_TextEncoding::Utf8))
        return umm_DropCarriageReturns(typ_String(text));
    return umm_DropCarriageReturns(utf8 ? os_Utf8ToCp1252(text) : os_Cp1252ToUtf8(text));
}

} // namespace

std::int32_t umm_ReadTextFile(const typ_String& path, umm_TextEncoding encoding, typ_String& text) {
    if (path.empty())
        return umm_CannotOpen;
    // Opened in binary so that the bytes arrive unchanged and TextOf alone decides about line
    // ends. The pointer closes the file on every return.
    const FilePtr file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return umm_CannotOpen;
    std::string bytes;
    if (!ReadBytes(file.get(), bytes))
        return umm_Inconsistent;
    text = TextOf(bytes, encoding);
    return umm_Loaded;
}

// Copies the text in blocks of 65535 bytes, each only up to its first null byte; copying resumes
// at the next block. The result always ends in a line feed, so an empty text becomes a single one.
typ_String umm_WholeText(std::string_view text) {
    typ_String whole;
    whole.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size(); pos += kBlockSize) {
        const std::string_view block = text.substr(pos, kBlockSize);
        whole.append(block.substr(0, block.find('\0')));
    }
    if (whole.empty() || whole.back() != '\n')
        whole += '\n';
    return whole;
}

// Compacts the text in place; out never overtakes i, so no unread character is overwritten. Of
// "\r\r\n" only the second carriage return is dropped.
typ_String umm_DropCarriageReturns(typ_String text) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
    return text;
}

// Cuts after each line feed, or after limit characters when none comes sooner. With a limit of 4,
// "abcdef\ng" gives "abcd", "ef\n" and "g\n". limit must be above zero, or pos would not advance.
std::vector<typ_String> umm_CutLines(std::string_view text, std::size_t limit) {
    std::vector<typ_String> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view rest = text.substr(pos, limit);
        const std::size_t feed = rest.find('\n');
        const std::size_t length = feed == npos ? rest.size() : feed + 1;
        lines.emplace_back(rest.substr(0, length));
        pos += length;
    }
    if (!lines.empty() && lines.back().back() != '\n')
        lines.back() += '\n';
    return lines;
}

// Appends the cells of one line to row, which the caller must have emptied, as the result is
// judged on the whole row. Spaces around cells are dropped and separators inside quotes are kept:
// a , "b,c" , gives a, then b,c, then an empty cell.
std::int32_t umm_SplitDelimitedLine(std::string_view line, std::vector<typ_String>& row,
                                    char separator) {
    const std::size_t end = line.find('\n');
    // A piece cut from an overlong line has no line feed and adds no cells, which ends the
    // line-wise parse with umm_NothingToRead.
    if (end == npos)
        return ResultOf(row);
    line = line.substr(0, end);
    // The next quote at or after pos, kept between cells so that a far quote is sought once.
    std::size_t quote = 0;
    bool quoteKnown = false;
    for (std::size_t pos = 0;;) {
        while (pos < end && line[pos] == ' ')
            ++pos;
        const std::size_t sep = line.find(separator, pos);
        if (!quoteKnown || (quote != npos && quote < pos)) {
            quote = line.find('"', pos);
            quoteKnown = true;
        }
        if (sep == npos && quote == npos) {
            AppendLineCell(row, line.substr(pos), false);
            break;
        }
        std::size_t next = sep; // the separator ending the cell, or npos at the line's end
        // The cell is unquoted only if its separator comes before the next quote; otherwise the
        // separator found may lie inside the quotes and is sought again behind the closing one.
        if (sep != npos && (quote == npos || sep < quote)) {
            AppendLineCell(row, line.substr(pos, sep - pos), false);
        } else {
            std::size_t start = quote + 1;
            while (start < end && line[start] == ' ')
                ++start;
            std::size_t close = line.find('"', start);
            // A doubled quote is part of the cell, not its end.
            while (close != npos && close + 1 < end && line[close + 1] == '"')
                close = line.find('"', close + 2);
            if (close == npos)
                break; // a broken line: the cells so far remain
            next = line.find(separator, close + 1);
            // The cell runs to the last quote before the separator, so "a" x "b" reads as a" x "b.
            // That quote is never before close, so the length cannot go below zero.
            const std::size_t last = line.rfind('"', next == npos ? npos : next - 1);
            AppendLineCell(row, line.substr(start, last - start), true);
        }
        if (next == npos)
            break;
        pos = next + 1;
        if (pos == end) {
            row.emplace_back(); // a separator before the line feed ends in an empty cell
            break;
        }
    }
    return ResultOf(row);
}

// position is both input and output: after umm_Loaded it is the start of the next record, but
// after a failure it may stand inside one.
std::int32_t umm_SplitDelimitedRecord(std::string_view text, std::size_t& position,
                                      std::vector<typ_String>& row, char separator) {
    if (position >= text.size())
        return umm_Inconsistent;
    return separator == '\t' ? SplitTabRecord(text, position, row)
                             : SplitCommaRecord(text, position, row);
}

std::int32_t umm_DelimitedTextDataSource::ParseLines(const std::vector<typ_String>& lines) {
    Clear();
    if (lines.empty())
        return umm_NothingToRead;
    umm_Table comma;
    umm_Table tab;
    const std::int32_t commaResult = ParseLinesWithSeparator(lines, ',', comma);
    const std::int32_t tabResult = ParseLinesWithSeparator(lines, '\t', tab);
    const bool haveComma = commaResult == umm_Loaded;
    bool haveTab = tabResult == umm_Loaded;
    // A single one-column table says nothing about the separator.
    if (haveComma != haveTab && (haveComma ? comma : tab).size() == 1)
        return umm_Inconsistent;
    if (!haveComma && !haveTab) {
        return commaResult == umm_NothingToRead && tabResult == umm_NothingToRead
                   ? umm_NothingToRead
                   : umm_Inconsistent;
    }
    // The parse with more columns wins and a tie goes to the comma, so text with neither separator
    // becomes a one-column table.
    haveTab = haveTab && (!haveComma || tab.size() > comma.size());
    StoreTable(haveTab ? tab : comma);
    return umm_Loaded;
}

std::int32_t
umm_DelimitedTextDataSource::ParseLinesWithSeparator(const std::vector<typ_String>& lines,
                                                     char separator, umm_Table& table) {
    table.clear();
    std::vector<typ_String> row;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        row.clear();
        const std::int32_t result = umm_SplitDelimitedLine(lines[i], row, separator);
        // A blank line also stops the parse here, since its single empty cell gives
        // umm_NothingToRead. The table is emptied on each failure, so no partial one is left.
        if (result != umm_Loaded) {
            table.clear();
            return result;
        }
        if (i == 0) {
            // The first line sets the number of columns, and every later line must match it
            // exactly.
            table.resize(row.size());
        } else if (row.size() != table.size()) {
            table.clear();
            return umm_Inconsistent;
        }
        AppendRow(table, row);
    }
    return umm_Loaded;
}

std::int32_t umm_DelimitedTextDataSource::ParseText(std::string_view text) {
    Clear();
    const std::size_t feed = text.find('\n');
    if (feed == npos)
        return umm_Inconsistent;
    // The line feed stays in the header because umm_SplitDelimitedLine adds no cells without it.
    const std::string_view header = text.substr(0, feed + 1);
    std::vector<typ_String> cells;
    char separator = ',';
    std::int32_t result = umm_SplitDelimitedLine(header, cells, ',');
    if (result != umm_Loaded || cells.size() < 2) {
        cells.clear();
        result = umm_SplitDelimitedLine(header, cells, '\t');
        // When neither separator gives two cells, the comma stays and the tab reading supplies the
        // one-column header.
        if (result == umm_Loaded && cells.size() >= 2)
            separator = '\t';
    }
    if (result != umm_Loaded)
        return result;
    return ParseRecords(text, feed + 1, separator, cells);
}

// With the separator given there is nothing to guess, so a header of fewer than two cells is
// refused instead of being read as one column.
std::int32_t umm_DelimitedTextDataSource::ParseText(std::string_view text, char separator) {
    Clear();
    const std::size_t feed = text.find('\n');
    if (feed == npos)
        return umm_Inconsistent;
    std::vector<typ_String> cells;
    if (umm_SplitDelimitedLine(text.substr(0, feed + 1), cells, separator) != umm_Loaded ||
        cells.size() < 2)
        return umm_Inconsistent;
    return ParseRecords(text, feed + 1, separator, cells);
}

std::int32_t umm_DelimitedTextDataSource::ParseRecords(std::string_view text, std::size_t position,
                                                       char separator,
                                                       const std::vector<typ_String>& header) {
    umm_Table table(header.size());
    // Copied because AppendRow moves the cells out and the header is const.
    std::vector<typ_String> row = header;
    AppendRow(table, row);
    while (position < text.size()) {
        row.clear();
        if (umm_SplitDelimitedRecord(text, position, row, separator) != umm_Loaded)
            return umm_Inconsistent;
        // Extra cells are an error, while missing ones are filled with empties: under a header of
        // 4, a record of 2 gets two more and a record of 5 fails the parse.
        if (row.size() > table.size())
            return umm_Inconsistent;
        row.resize(table.size());
        AppendRow(table, row);
    }
    StoreTable(table);
    return umm_Loaded;
}

// Keeps only columns and rows with content. Row 0 is stored as a record like the others, so a
// header and 3 filled rows give 4 records.
void umm_DelimitedTextDataSource::StoreTable(const umm_Table& table) {
    Clear();
    const std::size_t rows = table.empty() ? 0 : table.front().size();
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (HasContent(table[c]))
            columns.push_back(c);
    }
    for (const std::size_t c : columns) {
        // Always finds a cell, as only columns with content are listed. A column with an empty
        // header takes its name from the first filled cell below.
        const auto name =
            std::ranges::find_if(table[c], [](const typ_String& cell) { return !cell.empty(); });
        m_fieldNames.push_back(*name);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        // Only the kept columns are looked at, and a row empty in all of them is left out.
        const bool survives =
            std::ranges::any_of(columns, [&](std::size_t c) { return !table[c][r].empty(); });
        if (!survives)
            continue;
        std::vector<typ_String>& record = m_records.emplace_back();
        record.reserve(columns.size());
        for (const std::size_t c : columns)
            record.push_back(table[c][r]);
    }
}

std::int32_t umm_FileDataSource::Load() {
    typ_String text;
    // A read error returns before anything is cleared, so the lists stay as an earlier load left
    // them.
    if (const std::int32_t read = umm_ReadTextFile(m_path, m_encoding, text); read != umm_Loaded)
        return read;
    const std::vector<typ_String> lines = umm_CutLines(text, kLineLimit);
    if (lines.empty())
        return umm_NothingToRead;
    if (ParseLines(lines) == umm_Loaded)
        return umm_Loaded;
    // Reached for any failed line-wise parse, such as a quoted cell with a line break or rows of
    // unequal length. It works on the uncut text, and its result is the final answer.
    return ParseText(umm_WholeText(text));
}
