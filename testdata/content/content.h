// The starter content the program ships: the core graphics catalogue, the layout catalogue with
// the blank layouts, the required content pack that names both and the user's catalogue, and
// the machine-wide settings that make the repository find them. Output is reproducible: fixed
// GUIDs and no time stamps.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testdata {

inline constexpr const char* kStarterPack = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B01";
inline constexpr const char* kStarterContentVolume = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B02";
inline constexpr const char* kStarterUserVolume = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B03";
inline constexpr const char* kLayoutRootCategory = "87ba6ff8-38bc-11d3-ba54-00104bc9b67e";
inline constexpr const char* kLayoutUniverseCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B10";
// The one category under the universe: the Blank Projects page lists a category's layouts.
inline constexpr const char* kBlankPagesCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B11";
inline constexpr const char* kHiddenLayoutCategory = "dc9413e9-367b-11d4-b4db-00d0b7694790";
inline constexpr const char* kColorSwatchLayout = "B129384B-54DF-11D3-BA5B-00104BC9B67E";
inline constexpr const char* kUserCatalogueFile = "rwdatastore.db";

struct StarterItem {
    std::string id;
    std::string name;
    std::string category; // GUID text
};

// The eleven blank layouts, in the order of their strings 28033 to 28043.
const std::vector<StarterItem>& StarterBlankLayouts();
// The core graphics: the named objects, the insert ids and their replacements, the 36 shapes and
// the balloon artwork.
const std::vector<StarterItem>& StarterGraphics();

// Writes core.mgr (and its index files), layouts.mgr, layouts.mrb and starter.cp into folder.
// Needs the document model registered. Throws std::runtime_error on a failure.
void WriteStarterContent(const std::filesystem::path& folder);

// The program's key below the roots of the settings hives.
inline constexpr const char* kStarterProductKey = "Software\\Halvorn\\Quillan 2003\\";

// Writes the settings that name the content in folder into the machine-wide hive under the
// product key, keeping every value that is there already. Per-user files are named on the drive
// "U:", which the program maps onto its data folder.
void InstallStarterContent(const std::filesystem::path& folder,
                           const std::string& productKey = kStarterProductKey);

} // namespace testdata
