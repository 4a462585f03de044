// Mail merge over a project: the "<<name>>" placeholders of its texts, the fields they name mapped
// onto a data source's columns, and the merged project with one copy of the current page per
// selected record.
#pragma once

#include "interchange/umm/addressbookdatasource.h"
#include "interchange/umm/clipboarddatasource.h"
#include "interchange/umm/delimitedtext.h"

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class doc_CommandController;
class doc_DocDocument;
class doc_IRuntimeDocContainer;
class vcw_ViewContext;

// A complete placeholder of a text: the markers "<<" and ">>" around a field name.
struct umm_Placeholder {
    std::size_t start = 0; // of the "<<"
    std::size_t end = 0;   // just after the ">>"
    typ_String name;       // without the spaces (0x20) around it
};

// The next placeholder at or after from: the first "<<", closed by the first ">>" after it. A
// name that is empty once trimmed makes its markers plain text, and the search goes on after
// them. False when no complete placeholder follows.
bool umm_FindPlaceholder(std::string_view text, std::size_t from, umm_Placeholder& found);

// A value as RTF text shows it literally: "\", "{" and "}" escaped, bytes from 0x80 as "\'hh",
// each line feed a paragraph mark "\par ".
typ_String umm_EscapeRtfValue(std::string_view value);

// One field of the project: the data-source column that supplies it and, for display, the
// distinct texts of the objects naming it in byte order, joined by CR LF.
struct umm_FieldMapping {
    std::int32_t column = -1; // none
    typ_String sample;
};

// The source the user chose; the file source is the working source that merges read.
enum class umm_SourceChoice { AddressBook, TextFile, Clipboard };

// The choice as the "SourceMode" setting stores it: 1 clipboard, 2 text file, 3 address book;
// and back, any other value reading as the address book.
std::int32_t umm_SourceModeOf(umm_SourceChoice choice);
umm_SourceChoice umm_SourceChoiceOf(std::int32_t mode);

// The sample with each placeholder of field showing the name sourceField instead; other
// placeholders, the text between them and a "<<" without ">>" stay as written.
typ_String umm_PreviewSubstitution(std::string_view sample, std::string_view field,
                                   std::string_view sourceField);

// The merge of one project: its fields (collected when it is made), their mapping, the chosen
// source and the selected records. The four values it is given outlive it.
class umm_MailMerge {
public:
    umm_MailMerge(doc_CommandController& controller, doc_DocDocument& document,
                  doc_IRuntimeDocContainer& container, vcw_ViewContext& view);

    // Fills the field map, the field order and the samples from the titles and text frames on
    // the view's current page.
    void ScanDocumentFields();

    // Field names in byte order; the wizard's pages set the columns.
    std::map<typ_String, umm_FieldMapping>& GetFieldMap() { return m_fields; }
    const std::map<typ_String, umm_FieldMapping>& GetFieldMap() const { return m_fields; }
    // Field names in the order of their first placeholder.
    const std::vector<typ_String>& GetFieldOrder() const { return m_fieldOrder; }
    // Record indexes of the working source, in the order they were selected.
    std::vector<std::int32_t>& GetSelectedRecords() { return m_selected; }

    umm_AddressBookDataSource& GetAddressBookSource() { return m_addressBook; }
    umm_ClipboardDataSource& GetClipboardSource() { return m_clipboard; }
    umm_FileDataSource& GetFileSource() { return m_file; }
    umm_SourceChoice GetSourceChoice() const { return m_choice; }
    void SetSourceChoice(umm_SourceChoice choice) { m_choice = choice; }

    // Every field's column to none.
    void ResetMapping();
    // Maps each field whose name equals a field name of source (bytes compared) onto that
    // field's index; answers how many of the project's fields are mapped afterwards.
    std::size_t MatchFields(const umm_DataSource& source);
    // A record as the records page lists it: the first two non-empty values of the mapped
    // fields, taken in field order, joined by ", ".
    typ_String GetRecordText(const umm_DataSource& source, std::size_t record) const;

    // The working source, first filled with a copy of the address-book or clipboard source when
    // one of those is chosen; the file source as loaded otherwise.
    umm_DataSource& GetActiveSource();

    // out := text with each placeholder replaced by the record's value of its field from the
    // active source: nothing for a field that is unknown, unmapped or has no such cell. In rich
    // (RTF) text the value is escaped (umm_EscapeRtfValue); plain text takes it unchanged. True
    // when the text holds at least one complete placeholder.
    bool SubstituteFields(const typ_String& text, typ_String& out, std::int32_t record, bool rich);

    // A new project of the project's kind with one page per selected record, in selection order:
    // the page takes copies of the current page's objects, each text with the record's values.
    // Reserved layers are always copied, onto the page's reserved first child; other layers only
    // when their "printable" is true. Null (logged) when no blank project could be made or its
    // pages ran out.
    std::unique_ptr<doc_DocDocument> Merge();

private:
    bool Substitute(const umm_DataSource& source, const typ_String& text, typ_String& out,
                    std::int32_t record, bool rich) const;
    void MergeRecord(const umm_DataSource& source, doc_DocDocument& merged,
                     const prs_ObjectProxy& page, const prs_ObjectProxy& face, std::int32_t record);

    doc_CommandController& m_controller;
    doc_DocDocument& m_document;
    doc_IRuntimeDocContainer& m_container;
    vcw_ViewContext& m_view;

    std::map<typ_String, umm_FieldMapping> m_fields;
    std::vector<typ_String> m_fieldOrder;
    std::vector<std::int32_t> m_selected;
    umm_AddressBookDataSource m_addressBook;
    umm_ClipboardDataSource m_clipboard;
    umm_FileDataSource m_file; // the working source
    umm_SourceChoice m_choice = umm_SourceChoice::AddressBook;
};
