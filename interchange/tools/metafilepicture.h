// A comparison picture of metafiles: each one played into a bitmap beside its converted graphic
// elements drawn through the view's render target, one row per metafile.
#pragma once

#include <string>
#include <vector>

class wmf_File;

// Each panel is size by size pixels. False, writing nothing, when a metafile neither plays nor
// converts, or when the PNG cannot be written.
bool qn_WriteMetafileComparison(const std::vector<const wmf_File*>& files, int size,
                                const std::string& pngPath);
