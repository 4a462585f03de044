/*
 * Builds the description of six resource types that the file writers turn into bytes. Each
 * resource with data has its own seed, so bytes read back under the wrong id do not match. The
 * position of a type in the list matters: the fixture program picks the grobs as types[1].
 */
#include "testdata/mrf/catalogue.h"

namespace testdata {

// The sum is cut to one byte: seed 1 gives 1, 8, 15 and so on, and index 37 gives 260, stored as
// 4.
Bytes MrfSampleData(std::uint8_t seed, std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 7);
    return data;
}

MrfFile MrfSampleCatalogue() {
    MrfFile file;
    // The cast keeps the bits of 0x8000, which is -32768 as a signed width and is written as the
    // bytes 80 00.
    file.types.push_back({kMrfGraphicType,
                          "Graphic objects",
                          28,
                          {{kMrfGraphicA, MrfSampleData(1, 61), MrfGraphicFields(640, 480), {}},
                           {kMrfGraphicB, MrfSampleData(2, 45), MrfGraphicFields(12, 34), {}},
                           {kMrfGraphicWide,
                            MrfSampleData(3, 9),
                            MrfGraphicFields(static_cast<std::int16_t>(0x8000), 1),
                            {}}},
                          false,
                          {}});
    // Sorted by id, the grob starting with D0 would come last instead of A0, hence keepOrder.
    // Records of 74 bytes leave 50 for the name.
    file.types.push_back(
        {kMrfGrobType,
         "Grobs",
         74,
         {{kMrfGrobFirst, MrfSampleData(4, 20), MrfGrobFields("First grob"), {}},
          {kMrfGrobMiddle, MrfSampleData(5, 30), MrfGrobFields("Middle"), {}},
          {kMrfGrobLast, MrfSampleData(6, 40), MrfGrobFields("The grob that stands last"), {}}},
         true,
         {}});
    file.types.push_back(
        {kMrfJpegType,
         "JPEG pictures",
         24,
         {{kMrfJpegPhoto, MrfSampleData(7, 100), {}, {}}, {kMrfJpegEmpty, {}, {}, {}}},
         false,
         {}});
    file.types.push_back({kMrfPngType,
                          "PNG pictures",
                          24,
                          {{kMrfPngIcon, MrfSampleData(8, 33), {}, {}}},
                          false,
                          {}});
    file.types.push_back({kMrfLayoutType,
                          "Layouts",
                          24,
                          {{kMrfLayoutCard, MrfSampleData(9, 150), {}, {}}},
                          false,
                          {}});
    file.types.push_back({kMrfUnknownType,
                          "Something else",
                          24,
                          {{kMrfUnknownItem, MrfSampleData(10, 5), {}, {}}},
                          false,
                          {}});
    return file;
}

} // namespace testdata
