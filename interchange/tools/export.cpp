// qn-export: exports the objects of one page of a project as the export dialog's file types do.
//
//   qn-export PROJECT.qn --page N --row R [--compression J] [--quality Q] --out FILE
//
// Pages count from 1; R is the row of the file-type table (0 to 28), J the entry of its
// compression list (0 when the row has one and none is given), Q the quality factor (2 best to
// 255 smallest, 2 when none is given). Bad input exits 1 with a message and writes nothing.
#include "interchange/flt/exportformat.h"
#include "interchange/flt/graphicexport.h"

#include "view/tools/openproject.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "resources/resourcedll.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Built during static initialisation, so it exists before main looks at its arguments.
const QN_ResourceDLL g_resources;

// Page 0, row -1 and compression -1 mean "not given". Pages count from 1 while rows and
// compression entries count from 0, so none of the three can be a real choice.
struct Options {
    std::string project;
    std::string out;
    int page = 0;
    int row = -1;
    int compression = -1;
    int quality = 2;
};

int Fail(const std::string& message) {
    std::cerr << "qn-export: " << message << '\n';
    return 1;
}

// The whole text has to be one int. "12" gives 12; "12x" stops before the x, an empty text has no
// digits and a number too large for int overflows, and all three give nullopt.
std::optional<int> Integer(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The list ends at an entry whose textId is 0, which is not counted. A row with a null list has 0
// compressions.
int CompressionCount(const flt_ExportFormat& row) {
    int count = 0;
    while (row.compressions && row.compressions[count].textId != 0)
        ++count;
    return count;
}

// Fills options; an error message for bad arguments.
std::optional<std::string> Parse(int argc, char** argv, Options& options) {
    constexpr const char* kUsage = "usage: qn-export PROJECT.qn --page N --row R "
                                   "[--compression J] [--quality Q] --out FILE";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--")) {
            if (!options.project.empty())
                return "unexpected argument " + std::string(arg);
            options.project = arg;
            continue;
        }
        // Each option is a pair and the ++i below takes its value, even one that begins with two
        // dashes; this test keeps that step inside argv.
        if (i + 1 >= argc)
            return "missing value after " + std::string(arg);
        const std::string_view value = argv[++i];
        // Tried for --out too, where the result is ignored. A numeric option whose value does not
        // parse or is out of range fails its own branch and ends in the "bad option" message.
        const auto number = Integer(value);
        if (arg == "--out") {
            options.out = value;
        } else if (arg == "--page" && number && *number >= 1) {
            options.page = *number;
        } else if (arg == "--row" && number && *number >= 0 && *number < flt_kExportFormatCount) {
            options.row = *number;
        } else if (arg == "--compression" && number && *number >= 0) {
            options.compression = *number;
        } else if (arg == "--quality" && number && *number >= 2 && *number <= 255) {
            options.quality = *number;
        } else {
            return "bad option " + std::string(arg) + " " + std::string(value);
        }
    }
    if (options.project.empty() || options.out.empty() || options.page == 0 || options.row < 0)
        return std::string(kUsage);
    // The row was held below flt_kExportFormatCount in the loop and is not negative past the check
    // above, so it can index the table.
    const int count = CompressionCount(flt_ExportFormatTable[options.row]);
    if (count == 0 && options.compression >= 0)
        return "row " + std::to_string(options.row) + " has no compressions";
    // With 3 compressions, entry 2 passes and 3 is refused. The -1 of an omitted option passes for
    // every row.
    if (options.compression >= count)
        return "row " + std::to_string(options.row) + " has " + std::to_string(count) +
               " compressions";
    return std::nullopt;
}

// Every object on the layers of the current page.
prs_HandleList PageObjects(doc_CursorManager& cursors) {
    prs_HandleList objects;
    const auto page = prs_Resolve(cursors.GetCurrent(guid_PageType));
    if (!page)
        return objects;
    // Goes two levels down, from page to layer to object. An object's own children are not listed
    // separately.
    for (auto layers = page->GetChildren(); !layers.IsDone(); layers.Next()) {
        const auto layer = prs_Resolve(layers.GetCurrent());
        if (!layer || layer->GetTypeID() != guid_LayerType)
            continue;
        for (auto children = layer->GetChildren(); !children.IsDone(); children.Next())
            objects.push_back(children.GetCurrent());
    }
    return objects;
}

std::int16_t DocumentUnits(doc_DocDocument& document) {
    std::int16_t units = 0;
    if (prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, units) && units > 0)
        return units;
    return xtp_kDefaultDocumentUnits;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = Parse(argc, argv, options))
        return Fail(*error);
    const flt_ExportFormat& row = flt_ExportFormatTable[options.row];
    // Where the row has a compression list, the chosen entry supplies the format code instead of
    // the row. An omitted option is still -1 here, and max turns it into entry 0.
    const int code = row.compressions ? row.compressions[std::max(options.compression, 0)].formatCode
                                      : row.formatCode;
    flt_QN6Filter filter;
    std::string error;
    const std::unique_ptr<doc_DocDocument> document =
        tool_OpenProject(filter, options.project, error);
    if (!document)
        return Fail(error);
    // Failures from here on are kept in result rather than returned, so that the cursor reset and
    // the Close below still run.
    int result = 0;
    {
        // The inner scope destroys the cursors while the document they are attached to is still
        // open.
        doc_CursorManager cursors;
        cursors.AttachDocument(*document);
        auto& pages = cursors.GetPageIterator();
        const int count = pages.GetCount();
        if (options.page > count) {
            result = Fail("page " + std::to_string(options.page) +
                          " is out of range (the project has " + std::to_string(count) + ")");
        } else {
            // The iterator counts from 0, so --page 3 moves to 2. The move has to precede
            // PageObjects, which reads whichever page is current.
            pages.MoveTo(static_cast<std::int16_t>(options.page - 1));
            cursors.Reset(doc_CursorReason::Moved, false);
            prs_HandleList list = PageObjects(cursors);
            // The iterator is given the list's address, so the list is a named local that outlives
            // the export.
            prs_PersistentObjectIterator objects(&list);
            flt_GraphicObjectExport exporter;
            const int exported = exporter.SaveObjects(options.out, objects, DocumentUnits(*document),
                                                      code, row.bitsPerPixel, options.quality);
            if (exported != 0)
                result = Fail("cannot export " + options.out + " (result " +
                              std::to_string(exported) + ")");
        }
        cursors.Reset(doc_CursorReason::Destroying, false);
    }
    // Close gets a plain pointer; the unique_ptr still owns the document and destroys it when main
    // returns, before the filter declared ahead of it.
    filter.Close(document.get());
    return result;
}
