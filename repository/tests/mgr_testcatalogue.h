// The sample catalogues of the catalogue reader tests, described for the builder in testdata.
#pragma once

#include "testdata/catalogue/builder.h"
#include "testdata/tempfolder.h"

#include "repository/mgr/fileset.h"
#include "repository/mgr/rawguid.h"

#include <string>

namespace mgrtest {

// Categories: Nature (sky, Water (Lakes, Rivers), Animals), Objects.
inline constexpr const char* kNature = "C1000000-0000-0000-0000-000000000001";
// The last digit numbers the categories in tree order, while the leading digits sort differently:
// Nature, Rivers, Water, Lakes, Objects, Animals, sky. A reader that mixes up tree order and GUID
// order therefore gives a visibly different result.
inline constexpr const char* kSky = "C7000000-0000-0000-0000-000000000002";
inline constexpr const char* kWater = "C3000000-0000-0000-0000-000000000003";
inline constexpr const char* kLakes = "C4000000-0000-0000-0000-000000000004";
inline constexpr const char* kRivers = "C2000000-0000-0000-0000-000000000005";
inline constexpr const char* kAnimals = "C6000000-0000-0000-0000-000000000006";
inline constexpr const char* kObjects = "C5000000-0000-0000-0000-000000000007";

// GUID order is red, blue, round, which differs from the order in which Graphics() lists them.
inline constexpr const char* kRed = "A1000000-0000-0000-0000-000000000001";
inline constexpr const char* kRound = "A3000000-0000-0000-0000-000000000002";
inline constexpr const char* kBlue = "A2000000-0000-0000-0000-000000000003";

// Graphics, in GUID order: apple, Banana, cherry, _x, Sky blue.
inline constexpr const char* kApple = "B1000000-0000-0000-0000-000000000001";
inline constexpr const char* kBanana = "B2000000-0000-0000-0000-000000000002";
inline constexpr const char* kCherry = "B3000000-0000-0000-0000-000000000003";
inline constexpr const char* kUnderscore = "B4000000-0000-0000-0000-000000000004";
inline constexpr const char* kSkyBlue = "B5000000-0000-0000-0000-000000000005";
// Belongs to no item. It sorts between cherry (B3000000) and _x (B4000000), so a search for it
// ends inside the list and not at one of its ends.
inline constexpr const char* kMissing = "B3500000-0000-0000-0000-000000000000";

inline constexpr const char* kVolumeOne = "D1000000-0000-0000-0000-000000000001";
inline constexpr const char* kVolumeTwo = "D2000000-0000-0000-0000-000000000002";

// Takes the plain 36-character form; braces would give the zero GUID without a sign of failure.
inline mgr_RawGuid Raw(const char* text) {
    mgr_RawGuid guid;
    guid.FromString(text);
    return guid;
}

// Byte i is seed + 13 * i, cut to 8 bits: with seed 1 the bytes run 1, 14, 27, and byte 20 is 261
// - 256 = 5. As 13 is odd, the pattern repeats after 256 bytes and no sooner, so a shifted read
// shows.
inline testdata::Bytes Thumbnail(std::size_t size, std::uint8_t seed) {
    testdata::Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// Fields other than these three keep the defaults of CatalogueItem; Graphics() then sets just what
// an item is meant to differ in.
inline testdata::CatalogueItem Item(const char* id, const char* name, const char* file) {
    testdata::CatalogueItem item;
    item.id = id;
    item.name = name;
    item.file = file;
    return item;
}

// 204 characters, well above the 63 that ReadLine keeps in a 127-byte buffer.
inline std::string LongFolder() {
    return std::string(200, 'f') + "\\end";
}

// Expected contents, to be kept in step with the tests: sky holds apple, Banana and Sky blue;
// Objects holds apple and cherry; Animals holds _x; the other categories hold no graphics
// directly. Red marks apple and cherry, round apple and Banana, blue Banana and Sky blue.
inline testdata::CatalogueDescription Graphics() {
    testdata::CatalogueDescription d;
    d.categories = {{kNature,
                     "Nature",
                     {{kSky, "sky", {}},
                      {kWater, "Water", {{kLakes, "Lakes", {}}, {kRivers, "Rivers", {}}}},
                      {kAnimals, "Animals", {}}}},
                    {kObjects, "Objects", {}}};
    d.keywords = {{kRed, "red", {}}, {kRound, "round", {}}, {kBlue, "blue", {}}};
    d.volumes = {{1, kVolumeOne}, {2, kVolumeTwo}};
    testdata::CatalogueItem apple = Item(kApple, "apple", "clip\\apple.wmf");
    apple.format = 3;
    apple.fileValue = 41;
    apple.thumbnail = Thumbnail(1200, 1);
    apple.folder = "Fruit";
    apple.categories = {kObjects, kSky};
    apple.keywords = {kRed, kRound};
    testdata::CatalogueItem banana = Item(kBanana, "Banana", "clip\\banana.wmf");
    banana.licence = 'N';
    banana.volume = 2;
    // Banana has no thumbnail bytes of its own and refers to apple by GUID, so apple has to stay
    // in d.items.
    banana.shareWith = kApple;
    banana.folder = "Shared";
    banana.categories = {kSky};
    banana.keywords = {kRound, kBlue};
    testdata::CatalogueItem cherry = Item(kCherry, "cherry", "cherry.png");
    cherry.categories = {kObjects};
    cherry.keywords = {kRed};
    testdata::CatalogueItem underscore = Item(kUnderscore, "_x", "x.png");
    underscore.volume = 2;
    underscore.thumbnail = Thumbnail(20, 7);
    underscore.folder = LongFolder();
    underscore.categories = {kAnimals};
    testdata::CatalogueItem skyBlue = Item(kSkyBlue, "Sky blue", "sky.png");
    // The volume list has 1 and 2 alone, so this graphic's volume number has no entry.
    skyBlue.volume = 9;
    skyBlue.categories = {kSky};
    skyBlue.keywords = {kBlue};
    d.items = {skyBlue, cherry, apple, underscore, banana}; // the builder sorts
    return d;
}

// Writes the description into folder and parses its group file.
inline bool Load(const testdata::CatalogueDescription& d, const testdata::TempFolder& folder,
                 mgr_FileSet& files, bool layout = false) {
    testdata::WriteCatalogue(d, folder.Path().string());
    // Folder and name must be set before Parse, which takes no path itself. The name has to agree
    // with the one WriteCatalogue gives its files.
    files.SetFolder(folder.Path().string() + "/");
    files.SetName("catalogue");
    return files.Parse(false, layout);
}

} // namespace mgrtest
