// Importing picture and vector-drawing files into a graphic object. The interchange subsystem
// installs its importer when it starts; until one is installed every import fails.
#pragma once

#include <cstdint>
#include <span>

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class rep_GraphicObject;

class flt_GraphicObjectImport {
public:
    virtual ~flt_GraphicObjectImport() = default;

    // Imports the file into graphic: with vectorFirst a vector drawing first, and, when that
    // fails with error 1 or 2 and retryAsPicture allows it, the file as a picture into the
    // cleared object. vectorError2IsSuccess lets error 2 of the vector import count as success.
    // 0 on success, an error code otherwise.
    virtual std::int32_t ImportFile(const typ_String& path, rep_GraphicObject& graphic,
                                    bool& vectorFirst, bool retryAsPicture,
                                    bool vectorError2IsSuccess, std::int32_t reserved) = 0;
    // As ImportFile into the graphic that is the first child of item, a site of the item type;
    // 3 when item is no such site.
    virtual std::int32_t ImportIntoItem(const typ_String& path, const prs_ObjectProxy& item,
                                        bool& vectorFirst, bool retryAsPicture,
                                        bool vectorError2IsSuccess) = 0;
    // Imports a picture held in memory; 0 on success.
    virtual std::int32_t ImportMemory(std::span<const std::uint8_t> data,
                                      rep_GraphicObject& graphic) = 0;

    // The installed importer; null before one is. Not owned.
    static flt_GraphicObjectImport* Get();
    // Answers the importer installed before.
    static flt_GraphicObjectImport* Install(flt_GraphicObjectImport* importer);
};
