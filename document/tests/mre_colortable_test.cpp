// The colour-table resource with the built-in palette, and the resource factory that makes it.

#include "document/mre/colortable.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The palette as the colour reference lists it, sixteen entries a row.
constexpr std::array<std::uint32_t, 255> kExpected = {
    0xFFFFFF, 0xFFFFFF, 0xF0F0F0, 0xE1E1E1, 0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0,
    0x909090, 0x808080, 0x707070, 0x606060, 0x505050, 0x404040, 0x303030, 0x202020, // 0-15
    0x101010, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, // 16-31
    0x000000, 0x000000, 0x000000, 0xF3EFF5, 0xE7DFEB, 0xDBCFE1, 0xCFBFD7, 0xC3AFCD,
    0xB79FC3, 0xAB8FB9, 0xA080B0, 0x9470A6, 0x88609C, 0x7C5092, 0x704088, 0x64307E, // 32-47
    0x582074, 0x4C106A, 0x400060, 0x300048, 0x200030, 0xEFF7FF, 0xDFEFFF, 0xCFE8FF,
    0xBFE0FF, 0xAFD8FF, 0x9FD0FF, 0x8FC8FF, 0x80C1FF, 0x70B9FF, 0x60B1FF, 0x50A9FF, // 48-63
    0x40A1FF, 0x3099FF, 0x2092FF, 0x108AFF, 0x0082FF, 0x0072FF, 0x0062BF, 0xEFF7EF,
    0xDFEFDF, 0xCFE7CF, 0xBFDFBF, 0xAFD7AF, 0x9FCF9F, 0x8FC78F, 0x80C080, 0x70B870, // 64-79
    0x60B060, 0x50A850, 0x40A040, 0x309830, 0x209020, 0x108810, 0x008000, 0x007000,
    0x006000, 0xFFFFEF, 0xFFFFDF, 0xFFFFCF, 0xFFFFBF, 0xFFFFAF, 0xFFFF9F, 0xFFFF8F, // 80-95
    0xFFFF80, 0xFFFF70, 0xFFFF60, 0xFFFF50, 0xFFFF40, 0xFFFF30, 0xFFFF20, 0xFFFF10,
    0xFFFF00, 0xDFDF00, 0xBFBF00, 0xFFF1EF, 0xFFE3DF, 0xFFD5CF, 0xFFC7BF, 0xFFB9AF, // 96-111
    0xFFAB9F, 0xFF9D8F, 0xFF9080, 0xFF8270, 0xFF7460, 0xFF6650, 0xFF5840, 0xFF4A30,
    0xFF3C20, 0xFF2E10, 0xFF2000, 0xDF1C00, 0xBF1800, 0xFFEFF7, 0xFFDFEF, 0xFFCFE7, // 112-127
    0xFFBFDF, 0xFFAFD7, 0xFF9FCF, 0xFF8FC7, 0xFF80C0, 0xFF70B8, 0xFF60B0, 0xFF50A8,
    0xFF40A0, 0xFF3098, 0xFF2090, 0xFF1088, 0xFF0080, 0xDF0070, 0xBF0060, 0xE7007C, // 128-143
    0xCF0078, 0xB70074, 0xA00070, 0x88006C, 0x700068, 0x580064, 0x1B0F67, 0x302188,
    0x28319F, 0x2041B0, 0x1851C3, 0x1062D7, 0x0872EB, 0x0082DF, 0x0082BF, 0x00819F, // 144-159
    0x008180, 0x008160, 0x008140, 0x008020, 0x209000, 0x40A000, 0x60B000, 0x80C000,
    0x9FCF00, 0xBFDF00, 0xDFEF00, 0xFFE300, 0xFFC700, 0xFFAB00, 0xFF9000, 0xFF7400, // 160-175
    0xFF5800, 0xFF3C00, 0xFF1C10, 0xFF1820, 0xFF1430, 0xFF1030, 0xFF0C50, 0xFF0860,
    0xFF0470, 0x381054, 0x302048, 0x28303C, 0x204030, 0x185024, 0x106018, 0x08700C, // 176-191
    0x207400, 0x406800, 0x605C00, 0x805000, 0x9F4400, 0xBF3800, 0xDF2C00, 0xE71C0C,
    0xCF1818, 0xB71424, 0xA01030, 0x880C3C, 0x700848, 0x580454, 0x2092DF, 0x40A1BF, // 192-207
    0x60B19F, 0x80C180, 0x9FD060, 0xBFE040, 0xDFEF20, 0xFFDF10, 0xFFBF20, 0xFF9F30,
    0xFF8040, 0xFF6050, 0xFF4060, 0xFF2070, 0xDF1090, 0xBF20A0, 0x9F31B0, 0x8041C0, // 208-223
    0x6051CF, 0x4062DF, 0x2072EF, 0x943326, 0x7A0000, 0xFFCFD9, 0xFFCCC2, 0xF2C2A6,
    0xE3A68F, 0x0003B8, 0x309E47, 0x69B87A, 0x9ECFA8, 0x2973CC, 0x1233FF, 0x91A3E0, // 224-239
    0x4061B8, 0x26479E, 0xFFF091, 0xFFD966, 0xFFB83D, 0x9E8F7F, 0x876157, 0x704A29,
    0xB86961, 0x007D00, 0xB8C2E8, 0xB29C94, 0xE3A83D, 0xD93829, 0x6E0000, // 240-254
};

// The palette is there without a call to AddTable: asking a new table for the palette's GUID text
// is enough. Size is asserted before the loop because the loop indexes the palette by the length
// of kExpected.
TEST(MreColorTable, BuiltInPaletteHasTheListedColoursAndOneTransparentEntry) {
    mre_ColorTable table;
    const auto* palette = table.GetTable(guid_BuiltInPalette.GetString());
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->size(), kExpected.size());
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        SCOPED_TRACE(i);
        const typ_RGBA& color = (*palette)[i];
        // Expected values are packed as 0xRRGGBB. Entry 35 is 0xF3EFF5, so red is 0xF3 (243),
        // green 0xEF (239) and blue 0xF5 (245). Red needs no mask because nothing is stored above
        // bit 23.
        EXPECT_EQ(color.red, kExpected[i] >> 16);
        EXPECT_EQ(color.green, (kExpected[i] >> 8) & 0xFF);
        EXPECT_EQ(color.blue, kExpected[i] & 0xFF);
        // Entries 0 and 1 are both white, so alpha alone tells them apart: 0 for the first, 255
        // for each other entry.
        EXPECT_EQ(color.alpha, i == 0 ? 0 : 255);
    }
    EXPECT_EQ(table.GetTable(guid_BuiltInPalette.GetString()), palette); // stored once
}

TEST(MreColorTable, OtherNamesAnswerNoneUntilAdded) {
    mre_ColorTable table;
    // A GUID that names no stored table gives null, not an empty table and not the built-in
    // palette as a fallback.
    EXPECT_EQ(table.GetTable(guid_AlternateColorTable.GetString()), nullptr);
    EXPECT_EQ(table.GetTable("daf33345-b6ab-11d2-b40d-00105a272d2a"), nullptr); // not the text form

    // A single colour with four different channel values, so that a swapped or dropped channel
    // would break the comparison below.
    const mre_ColorVector mine{{1, 2, 3, 4}};
    const auto* stored = table.AddTable("mine", mine);
    ASSERT_NE(stored, nullptr);
    // AddTable answers with the stored table, which must equal the input.
    EXPECT_EQ(*stored, mine);
    // Adding under a name already taken leaves the stored table alone and answers with its
    // address. The second table is empty on purpose: the pointer alone would not reveal
    // overwritten contents, so the next line compares the colours again.
    EXPECT_EQ(table.AddTable("mine", mre_ColorVector{}), stored); // the first table stays
    EXPECT_EQ(*table.GetTable("mine"), mine);
}

// The broker makes a resource on request and keeps it: the second request for the document
// resource must give the same pointer. Callers therefore receive a plain pointer that they do not
// delete.
TEST(MreResourceBroker, MakesEachResourceOnceByItsTextForm) {
    mre_ResourceBroker broker;
    EXPECT_EQ(broker.GetId(), guid_ResourceFactory);
    // An unknown identifier yields null and no exception.
    EXPECT_EQ(broker.Create("b08b8c41-6927-11d2-a9e6-00104b369074"), nullptr);
    auto* document = broker.Create(guid_DocumentObjectResource.GetString());
    EXPECT_NE(dynamic_cast<mre_DocumentObject*>(document), nullptr);
    EXPECT_EQ(document->GetName(), "mre_DocumentObject");
    EXPECT_EQ(document->GetDescription(), "document");
    EXPECT_EQ(document->GetCategory(), "resource");
    EXPECT_EQ(broker.Create(guid_DocumentObjectResource.GetString()), document);

    auto* colors = broker.Create(guid_ColorTableResource.GetString());
    EXPECT_NE(dynamic_cast<mre_ColorTable*>(colors), nullptr);
    EXPECT_EQ(colors->GetDescription(), "colortable");
    // List below contains this very text, yet Create answers null for it, so being listed does not
    // mean that a resource can be made.
    EXPECT_EQ(broker.Create("d5f52391-5882-11d2-a9e4-00104b369074"), nullptr);

    // The comparison covers order and letter case as well: the entry ending 93 stands before the
    // one ending 92, and only the last entry is in upper case. Code that sorts or normalises the
    // list would fail here.
    EXPECT_EQ(broker.List(), (std::vector<typ_String>{"d5f52391-5882-11d2-a9e4-00104b369074",
                                                      "d5f52393-5882-11d2-a9e4-00104b369074",
                                                      "d5f52392-5882-11d2-a9e4-00104b369074",
                                                      "DAF33345-B6AB-11d2-B40D-00105A272D2A"}));
}

} // namespace
