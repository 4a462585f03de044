// The file types of graphic export: the table the export dialog lists, the codes that pass
// between the dialog, the command and the writer, and the encoder each code stands for.
#pragma once

#include "platform/imaging/codec.h"

#include <cstdint>
#include <optional>

// One entry of a row's compression list; the list ends with an entry whose text id is 0.
struct flt_ExportCompression {
    int textId;      // string id of the description
    int formatCode;  // used instead of the row's code
    bool quality;    // the JPEG quality control applies
};

// One file type; the table ends with a row whose text id is 0. Where a row has compressions its
// own code is never passed on: the chosen entry's code is.
struct flt_ExportFormat {
    int textId;     // string id of the description in the file-type list
    int patternId;  // string id of the file pattern
    int formatCode;
    int bitsPerPixel;
    const flt_ExportCompression* compressions; // null when the row has none
};

// The two metafile codes; every other code is a raster file.
inline constexpr int flt_kEnhancedMetafileCode = 116;
inline constexpr int flt_kWindowsMetafileCode = 15;
// The memory bitmap the renderer draws into for callers that take the picture itself.
inline constexpr int flt_kMemoryBitmapCode = 5;
// TIFF with JPEG compression at 24 bits.
inline constexpr int flt_kTiffJpegCode = 94;

inline constexpr int flt_kExportFormatCount = 29;
extern const flt_ExportFormat flt_ExportFormatTable[flt_kExportFormatCount + 1];

// The encoder's quality (1 to 100) for the kit's inverted quality factor: 2 gives 100, 255
// gives 1, linear between; factors outside that range count as its nearer end.
int flt_EncoderQuality(int qualityFactor);

// The encoder a raster code stands for at that depth, with the factor's quality; none for the
// metafile codes and for codes of no row.
std::optional<imk_EncodeOptions> flt_EncoderFor(int formatCode, int bitsPerPixel,
                                                int qualityFactor);
