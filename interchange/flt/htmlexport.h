// The project as web pages: every page as a JPEG picture whose longer side is 510 pixels, an
// HTML page showing each picture and, for several pages, an index page linking to them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "document/flt/filters.h"

class doc_DocDocument;
class vcw_ViewContext;

// The exporter the filter broker makes under guid_ExportHtml. Its filter operations answer
// empty; Export does the work.
class flt_ExportHtml : public flt_Filters {
public:
    flt_ExportHtml();

    std::unique_ptr<doc_DocDocument> Create(const typ_GUID& creationTemplate) override;
    std::unique_ptr<doc_DocDocument> CreateDefault() override;

    // A path containing ".htm" gives HTML pages beside the pictures, any other the pictures
    // only. 0 when every page was written; 1 when a page could not be drawn or written, or the
    // pages' folder could not be made.
    int Export(const typ_String& path, doc_DocDocument& document, vcw_ViewContext& view,
               const typ_String& generator);

    // 1 gives "001", 12 "012", 1234 "1234".
    static typ_String PadPageNumber(int number);
    // For "/cards/Party.htm" the folder "/cards/PartyPages"; for any path without ".htm" its
    // directory.
    static typ_String GetOutputFolder(const typ_String& path);
    // The name with "_" and the padded number before its extension, moved into folder.
    static typ_String NumberedName(const typ_String& name, const typ_String& folder, int number);

private:
    bool RenderAndSavePage(const typ_String& path, const typ_String& folder, int index, int count,
                           const prs_ObjectProxy& page, bool content);
    bool WritePage(const typ_String& path, const typ_String& folder, int index, int count,
                   bool content, const typ_String& generator);
    bool WriteIndexPage(const typ_String& path, const typ_String& folder,
                        const typ_String& generator);

    std::int16_t m_documentUnits = 10000;
    std::vector<typ_String> m_pageFiles; // written in page order; emptied by the index page
};

// Runs the exporter on the project (changes nothing). Do throws exc_Exception when there is no
// exporter or the export failed, so that the view can tell the user.
class flt_cmdExportHtml : public cmd_AbstractCommand {
public:
    // The document and the view outlive the command; the filter handle is not used.
    flt_cmdExportHtml(const typ_String& name, doc_DocDocument& document,
                      const flt_FilterProxy& filter, const typ_String& path, vcw_ViewContext& view,
                      const typ_String& generator);

    void Undo() override {}
    void Do() override;

private:
    doc_DocDocument& m_document;
    flt_FilterProxy m_filter;
    typ_String m_path;
    vcw_ViewContext& m_view;
    typ_String m_generator;
};
