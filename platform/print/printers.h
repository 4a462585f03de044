// The printers of the print scheduler and the jobs sent to them, through libcups: each printer
// with its media (sizes and printable margins) and resolutions, the default printer, and jobs
// made of a finished PDF or PostScript file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/print/printerdevice.h"

// The largest device coordinate a printer page may have.
inline constexpr std::int32_t prn_kMaxDeviceCoordinate = gfx_kMaxDeviceCoordinate;

// One paper size a printer takes.
struct prn_Media {
    std::string name; // the printer's name for it, "na_letter_8.5x11in"
    prn_Paper paper;  // size and the margins the printer cannot print on, in inches
};

// What the scheduler says of one printer (a queue or a class).
struct prn_PrinterInfo {
    std::string name;
    std::string description;
    std::string location;
    bool isDefault = false;
    bool acceptingJobs = true;
    std::vector<prn_Media> media; // never empty: letter when the printer names none
    prn_Media defaultMedia;
    std::vector<std::int32_t> resolutions; // dots per inch, never empty
    std::int32_t defaultResolution = 300;
};

enum class prn_JobFormat { Pdf, PostScript };

// A job's id, or (id 0) why it could not be sent.
struct prn_JobResult {
    int id = 0;
    std::string error;
};

// The scheduler named by CUPS_SERVER (or the system's) is asked afresh on each call; one that
// does not answer within a few seconds counts as absent.

// The scheduler's printers, the default one marked; empty without a scheduler, and then error
// (when given) says why.
std::vector<prn_PrinterInfo> prn_GetPrinters(std::string* error = nullptr);
// The default printer's name; empty when there is none.
std::string prn_GetDefaultPrinter();
// Sends the file (left in place) to the printer as one document of a new job titled title.
prn_JobResult prn_SendJob(const std::string& printer, const std::string& title,
                          const std::string& file, prn_JobFormat format, int copies);
// Cancels a job; answers an empty string on success, otherwise the error.
std::string prn_CancelJob(const std::string& printer, int id);
