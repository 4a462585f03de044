// The delimited-text reader: cells of comma- or tab-separated lines and records, the line-wise
// and whole-text tables built from them, and the data source over a text file.
#pragma once

#include "interchange/umm/datasource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A table held by columns, each column one cell per row.
using umm_Table = std::vector<std::vector<typ_String>>;

// Appends the cells of the line up to its first line feed to row (a line without a line feed
// gives none). separator is ',' or '\t'. Spaces before a cell and after it are dropped; a quoted
// cell keeps its separators and gives each doubled quote as one. umm_Loaded when row holds a
// non-empty cell afterwards, else umm_NothingToRead.
std::int32_t umm_SplitDelimitedLine(std::string_view line, std::vector<typ_String>& row,
                                    char separator);

// Appends the cells of the record that starts at position in text and moves position past it.
// Tab records end at their line feed; comma records consist of quoted cells, which may hold
// line feeds, and empty cells. umm_Loaded, or umm_Inconsistent when the record is malformed.
std::int32_t umm_SplitDelimitedRecord(std::string_view text, std::size_t& position,
                                      std::vector<typ_String>& row, char separator);

// The text with each carriage return before a line feed dropped.
typ_String umm_DropCarriageReturns(typ_String text);

// The text cut after each line feed, a line longer than limit characters in pieces of limit;
// a line feed is added to the last piece when it lacks one.
std::vector<typ_String> umm_CutLines(std::string_view text,
                                     std::size_t limit = std::string_view::npos);

// How a text file's bytes are handed on: UTF-8 when the whole file is valid UTF-8 (a leading
// byte-order mark dropped), else read as Windows-1252; either way converted to the encoding
// asked for.
enum class umm_TextEncoding { Cp1252, Utf8 };

// The longest piece a line is read in.
inline constexpr std::size_t umm_kLineLimit = 65534;

// The text file at path, each carriage return before a line feed dropped. umm_Loaded;
// umm_CannotOpen for an empty path or a file that cannot be opened; umm_Inconsistent for a
// read error.
std::int32_t umm_ReadTextFile(const typ_String& path, umm_TextEncoding encoding, typ_String& text);

// The text as reads of umm_kLineLimit + 1 bytes give it, each block ending at its first zero
// byte, with a line feed at the end: the input of the whole-text parse.
typ_String umm_WholeText(std::string_view text);

// A source whose table comes from delimited text; each parse empties the source first.
class umm_DelimitedTextDataSource : public umm_DataSource {
public:
    // The line-wise table of lines (each ending in a line feed) with the comma and with the tab;
    // the wider one is stored, the comma winning a tie, and a single one-column table is not
    // taken. umm_NothingToRead without lines, or when both parses met a line without content.
    std::int32_t ParseLines(const std::vector<typ_String>& lines);
    // The line-wise table for one separator: every line must give as many cells as the first.
    static std::int32_t ParseLinesWithSeparator(const std::vector<typ_String>& lines,
                                                char separator, umm_Table& table);
    // The whole-text table of text (ending in a line feed): a header line, then records split
    // with umm_SplitDelimitedRecord and padded to the header's width. The separator is detected
    // from the header, or given.
    std::int32_t ParseText(std::string_view text);
    std::int32_t ParseText(std::string_view text, char separator);
    // Stores the rows and columns of table that hold a non-empty cell; the first row stays
    // record 0, and each field is named by its column's first non-empty cell.
    void StoreTable(const umm_Table& table);

private:
    std::int32_t ParseRecords(std::string_view text, std::size_t position, char separator,
                              const std::vector<typ_String>& header);
};

// The text file at a path. Its bytes are read as UTF-8, or as Windows-1252 when they are not
// valid UTF-8; a carriage return before a line feed is dropped.
class umm_FileDataSource : public umm_DelimitedTextDataSource {
public:
    umm_FileDataSource() = default;
    explicit umm_FileDataSource(typ_String path) : m_path(std::move(path)) {}

    // The line-wise parse, and the whole-text parse when that fails. umm_CannotOpen for an
    // empty path or a file that cannot be opened, umm_NothingToRead for an empty file,
    // umm_Inconsistent for a read error.
    std::int32_t Load() override;

    const typ_String& GetPath() const { return m_path; }
    void SetPath(typ_String path) { m_path = std::move(path); }
    // The encoding of the table's texts; Windows-1252 unless set.
    void SetEncoding(umm_TextEncoding encoding) { m_encoding = encoding; }

private:
    typ_String m_path; // the file system's bytes
    umm_TextEncoding m_encoding = umm_TextEncoding::Cp1252;
};
