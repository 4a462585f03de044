/*
 * Checks the path, runs the registrations that reading a project relies on, then reads it through
 * the caller's filter; each failure ends in null with a message in error.
 */
#include "view/tools/openproject.h"

#include "view/vcw/registration.h"

#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "text/pub/textengine.h"

#include <exception>
#include <filesystem>
#include <system_error>

std::unique_ptr<doc_DocDocument> tool_OpenProject(flt_QN6Filter& filter, const std::string& path,
                                                  std::string& error) {
    // With an error_code a failed lookup gives false instead of throwing, and so gets the same
    // message as a missing file.
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "no such project file: " + path;
        return nullptr;
    }
    doc_RegisterDocumentModel();
    rep_RegisterRepository();
    pub_RegisterTextEngine();
    eff_RegisterEffects();
    vcw_RegisterView();

    flt_DocInfo info;
    std::unique_ptr<doc_DocDocument> document;
    try {
        // When the filter does not recognise the file, document stays null and the message after
        // the try block applies.
        if (filter.GetDocInfo(path, info))
            document = filter.Open(path, 0, nullptr, false);
    } catch (const std::exception& e) {
        error = "cannot read " + path + ": " + e.what();
        return nullptr;
    }
    if (!document)
        error = "not a project file this program can read: " + path;
    return document;
}
