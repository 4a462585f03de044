// qn-print-pdf: prints every page of a project onto sheets of a PDF or PostScript file, the way
// the program prints to a file.
//
//   qn-print-pdf PROJECT.qn --out FILE.pdf [--ps] [--paper letter|a4|WxHin] [--dpi N]
//                [--margins IN] [--zoom P] [--tile] [--no-overlap] [--fit] [--crop-marks]
//                [--landscape]
//
// Bad input prints a message and exits 1 without writing anything.
#include "view/print/pagerenderer.h"
#include "view/tools/openproject.h"
#include "view/vcw/registration.h"

#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "effects/eff/registration.h"
#include "platform/print/printerdevice.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "text/pub/textengine.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Stays alive through main, so it is there while the project is read and printed.
const QN_ResourceDLL g_resources;

constexpr const char* kUsage =
    "usage: qn-print-pdf PROJECT.qn --out FILE.pdf [--ps] [--paper letter|a4|WxHin] [--dpi N] "
    "[--margins IN] [--zoom P] [--tile] [--no-overlap] [--fit] [--crop-marks] [--landscape]";

// The defaults describe a letter sheet at 300 dots per inch. Paper and margins are in inches, and
// zoom is a percentage.
struct Options {
    std::string project;
    std::string out;
    bool postScript = false;
    double paperWidth = 8.5; // inches
    double paperHeight = 11.0;
    int dpi = 300;
    double margins = 0.25;
    double zoom = 100.0;
    bool tile = false;
    bool noOverlap = false;
    bool fit = false;
    bool cropMarks = false;
    bool landscape = false;
};

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "qn-print-pdf: " << message << '\n';
    return 1;
}

// Accepts the text only when all of it is one finite number. std::stod stops at the first
// character it cannot use, so "12x" gives used = 2 against a size of 3 and is refused. It also
// reads "inf" and "nan", which the finite check turns away, and it throws on text with no number
// or one out of range.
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

// letter, a4 or WxHin.
bool Paper(std::string_view text, Options& options) {
    if (text == "letter") {
        options.paperWidth = 8.5;
        options.paperHeight = 11.0;
        return true;
    }
    if (text == "a4") {
        // A4 is 210 x 297 mm; at 25.4 mm to the inch that is about 8.27 x 11.69.
        options.paperWidth = 210.0 / 25.4;
        options.paperHeight = 297.0 / 25.4;
        return true;
    }
    if (!text.ends_with("in"))
        return false;
    // For "11x17in" this leaves "11x17"; the x at index 2 splits it into 11 and 17. The options
    // change only after both numbers pass, so a refused size leaves the paper as it was.
    text.remove_suffix(2);
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = Number(text.substr(0, x));
    const auto h = Number(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 200 || *h > 200)
        return false;
    options.paperWidth = *w;
    options.paperHeight = *h;
    return true;
}

// Fills options; an error message for bad arguments.
std::optional<std::string> Parse(int argc, char** argv, Options& options) {
    // Starts at 1 to skip the program's name. The options without a value are matched first, so
    // whatever else begins with two dashes takes the next argument as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--ps") {
            options.postScript = true;
        } else if (arg == "--tile") {
            options.tile = true;
        } else if (arg == "--no-overlap") {
            options.noOverlap = true;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--crop-marks") {
            options.cropMarks = true;
        } else if (arg == "--landscape") {
            options.landscape = true;
        } else if (arg.starts_with("--")) {
            if (i + 1 >= argc)
                return "missing value after " + std::string(arg);
            const std::string_view value = argv[++i];
            // Tried on each value, also on a path or a paper name, where an empty result does no
            // harm because those branches do not look at it.
            const auto number = Number(value);
            // The paper branch has an empty body because Paper stores the size while the condition
            // is tested. A value that fails its own condition falls through to the final else and
            // is reported with its option.
            if (arg == "--out") {
                options.out = value;
            } else if (arg == "--paper" && Paper(value, options)) {
            } else if (arg == "--dpi" && number && *number >= 1 && *number <= 2400 &&
                       *number == std::floor(*number)) {
                // The condition has already required a whole number from 1 to 2400, so the cast
                // loses nothing.
                options.dpi = static_cast<int>(*number);
            } else if (arg == "--margins" && number && *number >= 0) {
                options.margins = *number;
            } else if (arg == "--zoom" && number && *number > 0 && *number <= 10000) {
                options.zoom = *number;
            } else {
                return "bad option " + std::string(arg) + " " + std::string(value);
            }
        } else if (options.project.empty()) {
            options.project = arg;
        } else {
            return "unexpected argument " + std::string(arg);
        }
    }
    if (options.project.empty() || options.out.empty())
        return std::string(kUsage);
    // Checked after the loop so that the order of --paper and --margins does not matter. On letter
    // paper, margins of 4.25 are refused because 2 * 4.25 reaches the width of 8.5, while 4 leaves
    // half an inch.
    if (2 * options.margins >= std::min(options.paperWidth, options.paperHeight))
        return "the margins leave nothing printable on the paper";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = Parse(argc, argv, options))
        return Fail(*error);
    // Declared before the document so that it is destroyed after it; it is also needed at the end
    // to close the document.
    flt_QN6Filter filter;
    std::string error;
    const std::unique_ptr<doc_DocDocument> document =
        tool_OpenProject(filter, options.project, error);
    if (!document)
        return Fail(error);

    doc_PrintSettings settings;
    settings.SetDocument(document.get());
    // Loads the project's stored settings first. The six fields set below are then overwritten
    // whether or not their option was given, so a project saved with tiling prints untiled without
    // --tile. Other settings keep the project's values.
    settings.Load();
    settings.SetDocument(nullptr); // the tool changes nothing in the project
    settings.percentZoom = options.zoom;
    settings.landscape = options.landscape;
    settings.tile = options.tile;
    settings.noOverlap = options.noOverlap;
    settings.fitToPage = options.fit;
    settings.cropMarks = options.cropMarks;

    prn_Paper paper;
    paper.width = options.paperWidth;
    paper.height = options.paperHeight;
    paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = options.margins;
    // An empty result means success; otherwise it is the message to show. It is kept in a variable
    // so that the document is closed on both outcomes before the exit code is chosen.
    const std::string result =
        app_PrintToFile(*document, settings, paper, options.dpi, options.out,
                        options.postScript ? app_PrintFormat::PostScript : app_PrintFormat::Pdf);
    filter.Close(document.get());
    return result.empty() ? 0 : Fail(result);
}
