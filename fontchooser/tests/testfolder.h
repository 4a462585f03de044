// A temporary folder of font groups for the picker's tests.
#pragma once

#include "testdata/tempfolder.h"

#include <string>

class FontGroupFolder : public testdata::TempFolder {
public:
    // Writes text as "FontGroup.ini".
    void WriteIni(const std::string& text) const;
    // A white picture of that size whose rows from y on are black, written as a BMP.
    void WritePicture(const std::string& name, int width, int height, int blackFrom) const;
    // The file as it is now; empty when missing.
    std::string ReadIni() const;
    // FontsSelected of [Data] as written.
    std::string FontsSelected() const;
};
