// A small catalogue of every registered resource type, shared by the tests of the typed
// resource files and the generator of the fuzz seeds.
#pragma once

#include "testdata/mrf/fixturewriter.h"

namespace testdata {

inline constexpr const char* kMrfGraphicType = "{E31868C4-E7C2-11D2-9F44-00A0C985351D}";
inline constexpr const char* kMrfGrobType = "{E31868C3-E7C2-11D2-9F44-00A0C985351D}";
inline constexpr const char* kMrfJpegType = "{17A3D2D6-4F99-11D5-B4E7-00B0D0209757}";
inline constexpr const char* kMrfPngType = "{17A3D2A4-4F99-11D5-B4E7-00B0D0209757}";
inline constexpr const char* kMrfLayoutType = "{9CF16413-144E-11D3-BA50-00104BC9B67E}";
// A type that no record class is registered for.
inline constexpr const char* kMrfUnknownType = "{0BADF00D-0000-4000-8000-00000000CAFE}";

inline constexpr const char* kMrfGraphicA = "{1A2B3C4D-0001-11D2-9F44-00A0C985351D}";
inline constexpr const char* kMrfGraphicB = "{5E6F7A8B-0002-11D2-9F44-00A0C985351D}";
inline constexpr const char* kMrfGraphicWide = "{9C0D1E2F-0003-11D2-9F44-00A0C985351D}";
inline constexpr const char* kMrfGrobFirst = "{D0000000-0000-0000-0000-000000000001}";
inline constexpr const char* kMrfGrobMiddle = "{20000000-0000-0000-0000-000000000002}";
inline constexpr const char* kMrfGrobLast = "{A0000000-0000-0000-0000-000000000003}";
inline constexpr const char* kMrfJpegPhoto = "{00000001-4F99-11D5-B4E7-00B0D0209757}";
inline constexpr const char* kMrfJpegEmpty = "{00000002-4F99-11D5-B4E7-00B0D0209757}";
inline constexpr const char* kMrfPngIcon = "{ABCDEF01-4F99-11D5-B4E7-00B0D0209757}";
inline constexpr const char* kMrfLayoutCard = "{7F000000-144E-11D3-BA50-00104BC9B67E}";
inline constexpr const char* kMrfUnknownItem = "{0BADF00D-0000-4000-8000-000000000001}";

// The data of a resource of the catalogue: size bytes counting from seed.
Bytes MrfSampleData(std::uint8_t seed, std::size_t size);

// Graphic objects (the wide one has Width 0x8000), grobs in unsorted order with kMrfGrobLast
// standing last, a JPEG with and one without data, a PNG, a layout and an unknown type.
MrfFile MrfSampleCatalogue();

} // namespace testdata
