// qn-render-page: renders one page of a project into a PNG file, the way the editing view draws
// it (the page walk and the object renderers in screen mode), into a back buffer that fits the
// page.
//
//   qn-render-page PROJECT.qn --page N [--zoom P] [--dpi D] --out FILE.png
//
// Pages count from 1. The picture is written to a temporary file beside the target and renamed
// over it, so that a failed run leaves an existing file as it was.
#include "view/tools/openproject.h"
#include "view/tools/pageimage.h"
#include "view/vcw/registration.h"

#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "text/pub/textengine.h"

#include "platform/gfx/cairodevice.h"
#include "platform/storage/compoundfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

const QN_ResourceDLL g_resources;

struct Options {
    std::string project;
    std::string out;
    int page = 0;
    double zoom = 100.0;
    double dpi = 96.0;
};

int Fail(const std::string& message) {
    std::cerr << "qn-render-page: " << message << '\n';
    return 1;
}

std::optional<double> Number(std::string_view text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(std::string(text), &used);
        if (used != text.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Fills options; an error message for bad arguments.
std::optional<std::string> Parse(int argc, char** argv, Options& options) {
    bool hasPage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--")) {
            if (i + 1 >= argc)
                return "missing value after " + std::string(arg);
            const std::string_view value = argv[++i];
            const auto number = Number(value);
            if (arg == "--out") {
                options.out = value;
            } else if (arg == "--page" && number && *number >= 1 &&
                       *number == std::floor(*number)) {
                options.page = static_cast<int>(*number);
                hasPage = true;
            } else if (arg == "--zoom" && number && *number > 0) {
                options.zoom = *number;
            } else if (arg == "--dpi" && number && *number > 0) {
                options.dpi = *number;
            } else {
                return "bad option " + std::string(arg) + " " + std::string(value);
            }
        } else if (options.project.empty()) {
            options.project = arg;
        } else {
            return "unexpected argument " + std::string(arg);
        }
    }
    if (options.project.empty() || options.out.empty() || !hasPage)
        return "usage: qn-render-page PROJECT.qn --page N [--zoom P] [--dpi D] --out FILE.png";
    return std::nullopt;
}


// Written beside the target under a name made anew, never through one planted there, and
// renamed over it once whole.
bool WriteOver(const gfx_CairoDevice& image, const std::filesystem::path& target) {
    auto replacement = storage_ReplacementFile::Begin(target);
    return replacement.object && image.WritePng(replacement.object->GetFile()) &&
           !storage_Failed(replacement.object->Finish());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = Parse(argc, argv, options))
        return Fail(*error);
    flt_QN6Filter filter;
    std::string error;
    const std::unique_ptr<doc_DocDocument> document =
        tool_OpenProject(filter, options.project, error);
    if (!document)
        return Fail(error);

    int result = 0;
    {
        tool_PageImage image(*document);
        const int count = image.GetPageCount();
        if (options.page > count) {
            result = Fail("page " + std::to_string(options.page) +
                          " is out of range (the project has " + std::to_string(count) + ")");
        } else {
            const double scale = options.dpi / image.GetDocumentUnits() * options.zoom / 100.0;
            if (!image.Render(static_cast<std::int16_t>(options.page - 1), scale))
                result = Fail("the page is too large to render at that zoom and resolution");
            else if (!WriteOver(image.GetImage(), options.out))
                result = Fail("cannot write " + options.out);
        }
    }
    filter.Close(document.get());
    return result;
}
