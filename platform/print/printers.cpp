// Printers and print jobs over libcups' IPP requests and destination-job calls.
#include "platform/print/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Listing printers and sending jobs run on the window thread: a scheduler that does not
// connect or answer at once is given up on soon.
constexpr int kConnectMilliseconds = 1000;
// Applies to each wait on an open connection, in seconds, unlike the limit for connecting above.
constexpr double kRequestSeconds = 3.0;
// Sizes and margins come in hundredths of a millimetre: 21590 / 2540 is 8.5 inches.
constexpr double kHundredthsOfMmPerInch = 2540.0;

// The deleters below let each early return release what it holds.
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
    // cupsGetNamedDest hands out a single destination, which is freed as an array of one.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

// Gives up on a request that has waited longer than the connection's timeout.
int GiveUp(http_t*, void*) {
    // Zero tells libcups to stop; any other answer would make it wait for another period.
    return 0;
}

// A connection to the scheduler; null, with error set, when none answers.
HttpPtr Connect(std::string& error) {
    // Forget the server chosen before, so that CUPS_SERVER is read again.
    cupsSetServer(nullptr);
    const std::string server = cupsServer();
    const int port = ippPort();
    HttpPtr http(httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr));
    if (!http) {
        // A server name starting with "/" is the path of a local socket, which has no port to
        // show.
        error = "no print scheduler answers at " + server +
                (server.starts_with("/") ? "" : ":" + std::to_string(port));
        return nullptr;
    }
    httpSetTimeout(http.get(), kRequestSeconds, GiveUp, nullptr);
    return http;
}

// The first value of the attribute as text, or "" when it is missing or not a string. IPP_TAG_ZERO
// matches any value type, so keywords, names and texts can all be read this way.
std::string Text(ipp_t* response, const char* name) {
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

// The smallest margin the printer supports on one side, in inches; fallback when none is named.
double Margin(ipp_t* printer, const char* name, double fallback) {
    ipp_attribute_t* attr = ippFindAttribute(printer, name, IPP_TAG_INTEGER);
    if (!attr || ippGetCount(attr) == 0)
        return fallback;
    int smallest = ippGetInteger(attr, 0);
    // A printer may list several margins: of 635 and 1270 the first wins and gives 0.25 inch. A
    // negative value counts as 0.
    for (int i = 1; i < ippGetCount(attr); ++i)
        smallest = std::min(smallest, ippGetInteger(attr, i));
    return std::max(0, smallest) / kHundredthsOfMmPerInch;
}

// A named size with the printer's margins; false for a name that gives no size.
bool MediaOf(const char* name, const prn_Paper& margins, prn_Media& out) {
    // Tries the self-describing form first ("na_letter_8.5x11in"), then the older IPP names
    // ("na-letter"), then PPD names ("Letter").
    pwg_media_t* size = pwgMediaForPWG(name);
    if (!size)
        size = pwgMediaForLegacy(name);
    if (!size)
        size = pwgMediaForPPD(name);
    if (!size || size->width <= 0 || size->length <= 0)
        return false;
    out.name = name;
    // Copies the whole margins value, its width and height included, so the real size has to be
    // set after it.
    out.paper = margins;
    out.paper.width = size->width / kHundredthsOfMmPerInch;
    out.paper.height = size->length / kHundredthsOfMmPerInch;
    return true;
}

// Fills the media list and the default. The four margins are read once and given to every size;
// names that yield no size are left out.
void ReadMedia(ipp_t* printer, prn_PrinterInfo& info) {
    const prn_Paper fallback;
    prn_Paper margins;
    margins.marginLeft = Margin(printer, "media-left-margin-supported", fallback.marginLeft);
    margins.marginTop = Margin(printer, "media-top-margin-supported", fallback.marginTop);
    margins.marginRight = Margin(printer, "media-right-margin-supported", fallback.marginRight);
    margins.marginBottom = Margin(printer, "media-bottom-margin-supported", fallback.marginBottom);
    if (ipp_attribute_t* attr = ippFindAttribute(printer, "media-supported", IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(attr); ++i) {
            prn_Media media;
            if (const char* name = ippGetString(attr, i, nullptr);
                name && MediaOf(name, margins, media))
                info.media.push_back(media);
        }
    }
    // Keeps the list from being empty, which front() below relies on.
    if (info.media.empty()) {
        prn_Media letter;
        MediaOf("na_letter_8.5x11in", margins, letter);
        info.media.push_back(letter);
    }
    // The first size stands in until the printer's own default is found in the list; a default
    // that is not listed has no effect.
    info.defaultMedia = info.media.front();
    const std::string preferred = Text(printer, "media-default");
    for (const prn_Media& media : info.media)
        if (media.name == preferred)
            info.defaultMedia = media;
}

std::int32_t DotsPerInch(ipp_attribute_t* attr, int index) {
    ipp_res_t units = IPP_RES_PER_INCH;
    int y = 0;
    const int x = ippGetResolution(attr, index, &y, &units);
    const int dpi = std::min(x, y); // a printer with unequal axes is drawn at the coarser one
    // Per-centimetre values are converted and rounded: 118 becomes 299.72 and then 300.
    return units == IPP_RES_PER_CM ? static_cast<std::int32_t>(dpi * 2.54 + 0.5) : dpi;
}

// Leaves at least one resolution and a default above 0, whatever the printer reports. With only a
// default of 600, the list becomes 600 alone; with only a list, its first entry is the default;
// with neither, both are 300.
void ReadResolutions(ipp_t* printer, prn_PrinterInfo& info) {
    if (ipp_attribute_t* attr =
            ippFindAttribute(printer, "printer-resolution-supported", IPP_TAG_RESOLUTION)) {
        for (int i = 0; i < ippGetCount(attr); ++i)
            if (const std::int32_t dpi = DotsPerInch(attr, i); dpi > 0)
                info.resolutions.push_back(dpi);
    }
    if (ipp_attribute_t* attr =
            ippFindAttribute(printer, "printer-resolution-default", IPP_TAG_RESOLUTION))
        info.defaultResolution = DotsPerInch(attr, 0);
    if (info.resolutions.empty())
        info.resolutions.push_back(info.defaultResolution > 0 ? info.defaultResolution : 300);
    if (info.defaultResolution <= 0)
        info.defaultResolution = info.resolutions.front();
}

// The printer groups of a CUPS-Get-Printers response, one info each.
std::vector<prn_PrinterInfo> ReadPrinters(ipp_t* response) {
    // attr is one cursor through the whole response: the loop skips to the next printer group,
    // copies that group, and stops at the first attribute outside it. Reading the values
    // afterwards uses the copy and does not move the cursor.
    std::vector<prn_PrinterInfo> printers;
    ipp_attribute_t* attr = ippFirstAttribute(response);
    while (attr) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
            attr = ippNextAttribute(response);
        if (!attr)
            break;
        // Copy the group into its own message, so its attributes can be found by name.
        IppPtr group(ippNew());
        for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER; attr = ippNextAttribute(response))
            ippCopyAttribute(group.get(), attr, 0);
        prn_PrinterInfo info;
        info.name = Text(group.get(), "printer-name");
        // A group without a name is dropped; the cursor is already past it, so the loop still
        // moves on.
        if (info.name.empty())
            continue;
        info.description = Text(group.get(), "printer-info");
        info.location = Text(group.get(), "printer-location");
        if (ipp_attribute_t* accepting =
                ippFindAttribute(group.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            info.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
        ReadMedia(group.get(), info);
        ReadResolutions(group.get(), info);
        printers.push_back(std::move(info));
    }
    return printers;
}

std::string DefaultName(http_t* http) {
    const char* name = cupsGetDefault2(http);
    return name ? name : "";
}

} // namespace

// An empty list has two meanings: error is filled in when the request failed, and left untouched
// when the scheduler has no printers. It is not cleared on success, so the caller should pass an
// empty string.
std::vector<prn_PrinterInfo> prn_GetPrinters(std::string* error) {
    std::string failure;
    const HttpPtr http = Connect(failure);
    if (!http) {
        if (error)
            *error = failure;
        return {};
    }
    // Only these attributes are asked for. One that ReadPrinters or its helpers look up must be
    // named here too, or it will seem missing and its fallback will be used.
    static const char* const kAttributes[] = {
        "printer-name",
        "printer-info",
        "printer-location",
        "printer-is-accepting-jobs",
        "media-supported",
        "media-default",
        "media-left-margin-supported",
        "media-top-margin-supported",
        "media-right-margin-supported",
        "media-bottom-margin-supported",
        "printer-resolution-supported",
        "printer-resolution-default",
    };
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
    // cupsDoRequest frees the request itself, which is why that one is a plain pointer.
    const IppPtr response(cupsDoRequest(http.get(), request, "/"));
    // Status codes up to this one are the successful ones, some with attributes ignored or
    // replaced; those above are errors.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
        // A scheduler without printers answers "not found".
        if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND && error)
            *error = cupsLastErrorString();
        return {};
    }
    std::vector<prn_PrinterInfo> printers = ReadPrinters(response.get());
    // With no default this is "", which matches no printer because ReadPrinters drops nameless
    // ones.
    const std::string preferred = DefaultName(http.get());
    for (prn_PrinterInfo& printer : printers)
        printer.isDefault = printer.name == preferred;
    return printers;
}

// Answers "" both when no default is set and when the scheduler cannot be reached.
std::string prn_GetDefaultPrinter() {
    std::string error;
    const HttpPtr http = Connect(error);
    return http ? DefaultName(http.get()) : std::string();
}

// Checks the copies, the file and the printer before a job is created, so those failures leave
// nothing on the scheduler. It then creates the job, streams the file as its single document and
// finishes it. Once the job exists, a failure to send cancels it, and result.id is set only after
// everything succeeded.
prn_JobResult prn_SendJob(const std::string& printer, const std::string& title,
                          const std::string& file, prn_JobFormat format, int copies) {
    prn_JobResult result;
    if (copies < 1) {
        result.error = "a job needs at least one copy";
        return result;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> input(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!input) {
        result.error = "cannot read " + file;
        return result;
    }
    const HttpPtr http = Connect(result.error);
    if (!http)
        return result;
    const DestPtr dest(cupsGetNamedDest(http.get(), printer.c_str(), nullptr));
    if (!dest) {
        result.error = "no printer named " + printer;
        return result;
    }
    // The calls that create the job and send its document all need this description of the
    // destination.
    const DestInfoPtr info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info) {
        result.error = std::string("printer ") + printer + ": " + cupsLastErrorString();
        return result;
    }
    cups_option_t* options = nullptr;
    // cupsAddOption copies the value, so the temporary string may go at once.
    const int optionCount = cupsAddOption(CUPS_COPIES, std::to_string(copies).c_str(), 0, &options);
    int id = 0;
    const ipp_status_t created = cupsCreateDestJob(http.get(), dest.get(), info.get(), &id,
                                                   title.c_str(), optionCount, options);
    // Freed before the result is looked at, so that the return below does not leak the options.
    cupsFreeOptions(optionCount, options);
    if (created > IPP_STATUS_OK_CONFLICTING || id <= 0) {
        result.error =
            std::string("printer ") + printer + " refused the job: " + cupsLastErrorString();
        return result;
    }
    const char* mime = format == prn_JobFormat::Pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_POSTSCRIPT;
    const std::string name = std::filesystem::path(file).filename().string();
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // scheduler is ready to take the data.
    bool sent = cupsStartDestDocument(http.get(), dest.get(), info.get(), id, name.c_str(), mime, 0,
                                      nullptr, 1) == HTTP_STATUS_CONTINUE;
    char buffer[65536];
    while (sent) {
        // A file of 150000 bytes goes out as 65536, 65536 and 18928, and the next read gives 0. A
        // read error can give 0 as well, so it is told apart after the loop.
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, input.get());
        if (n == 0)
            break;
        sent = cupsWriteRequestData(http.get(), buffer, n) == HTTP_STATUS_CONTINUE;
    }
    // Without this, a read error would pass for the end of the file and a cut-off document would
    // be printed.
    sent = sent && !std::ferror(input.get());
    // Called even when sending broke off, to end the document request before the connection is
    // used to cancel the job.
    const ipp_status_t finished = cupsFinishDestDocument(http.get(), dest.get(), info.get());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        // The message is built before the cancel request, which would replace libcups' last error
        // with its own.
        result.error =
            std::string("cannot send the job to ") + printer + ": " + cupsLastErrorString();
        cupsCancelDestJob(http.get(), dest.get(), id);
        return result;
    }
    result.id = id;
    return result;
}

// Answers an empty string on success, otherwise the reason as text. The job is cancelled through
// its printer's destination, so both the name and the id are needed.
std::string prn_CancelJob(const std::string& printer, int id) {
    std::string error;
    const HttpPtr http = Connect(error);
    if (!http)
        return error;
    const DestPtr dest(cupsGetNamedDest(http.get(), printer.c_str(), nullptr));
    if (!dest)
        return "no printer named " + printer;
    if (cupsCancelDestJob(http.get(), dest.get(), id) > IPP_STATUS_OK_CONFLICTING)
        return std::string("cannot cancel job ") + std::to_string(id) + ": " +
               cupsLastErrorString();
    return {};
}
