// A folder of font groups for trying the picker out: "FontGroup.ini" and one picture per group
// showing text set in installed faces.
#pragma once

#include <filesystem>

// Writes three groups (serif, sans serif and monospaced faces) into the folder, which must
// exist. Throws std::runtime_error when a file cannot be written.
void QN_WriteFontChooserSample(const std::filesystem::path& folder);
