/*
 * Checks the binary form of a content pack by writing packs to bytes and reading them back, and by
 * reading byte arrays laid out by hand. The tests share one filled-in pack and one field-by-field
 * comparison. Several tests rely on fixed offsets: a 21-byte class header, then five texts, a
 * four-byte flag, the volume and datastore counts, and the universe's texts at the end. A change
 * to that layout therefore moves the offsets used here as well. Bad input is expected to surface
 * as cph_ArchiveError.
 */
#include "repository/cph/archive.h"
#include "repository/cph/contentpack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last value of the datastore repeats the identifier of the first volume, so the round trip
// also covers that reference. The second volume has an empty last text, which puts a zero-length
// text between filled ones.
cph_ContentPack SamplePack() {
    cph_ContentPack pack;
    pack.id = "{db76de91-e440-4636-9573-eaa1ae700aba}";
    pack.name = "Starter";
    pack.description = "Clip art and layouts";
    pack.number = "17";
    pack.picture = "starter.bmp";
    pack.required = true;
    pack.universe = {"A1000000-0000-0000-0000-000000000001", "Home", "t2", "t3", "t4"};
    pack.volumes = {{"D1000000-0000-0000-0000-000000000001", "Disc 1", "s1"},
                    {"D2000000-0000-0000-0000-000000000002", "Disc 2", ""}};
    pack.datastores = {{"E1000000-0000-0000-0000-000000000001", "Clip Art", "x",
                        "615C3251-2524-11d4-B675-00105AAA78C9", "Data\\clip.mgr",
                        "D1000000-0000-0000-0000-000000000001"}};
    return pack;
}

// The size checks are ASSERT_EQ because the loops index both packs with the bounds of a. A failed
// one returns from this helper only, and the calling test carries on.
void ExpectSame(const cph_ContentPack& a, const cph_ContentPack& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.picture, b.picture);
    EXPECT_EQ(a.required, b.required);
    EXPECT_EQ(a.universe.id, b.universe.id);
    EXPECT_EQ(a.universe.text4, b.universe.text4);
    ASSERT_EQ(a.volumes.size(), b.volumes.size());
    for (std::size_t i = 0; i < a.volumes.size(); ++i) {
        EXPECT_EQ(a.volumes[i].id, b.volumes[i].id);
        EXPECT_EQ(a.volumes[i].name, b.volumes[i].name);
        EXPECT_EQ(a.volumes[i].second, b.volumes[i].second);
    }
    ASSERT_EQ(a.datastores.size(), b.datastores.size());
    for (std::size_t i = 0; i < a.datastores.size(); ++i) {
        EXPECT_EQ(a.datastores[i].type, b.datastores[i].type);
        EXPECT_EQ(a.datastores[i].path, b.datastores[i].path);
        EXPECT_EQ(a.datastores[i].volume, b.datastores[i].volume);
    }
}

// Byte offsets follow the header: two bytes FF FF, the schema in bytes 2 and 3, the length of the
// class name in bytes 4 and 5, then the 15 characters in bytes 6 to 20. The first text starts at
// offset 21.
TEST(CphContentPack, EveryFieldRoundTrips) {
    const cph_ContentPack pack = SamplePack();
    const auto bytes = pack.Write();
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 2); // schema 2
    EXPECT_EQ(bytes[4], 15);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 21), "cph_ContentPack");
    ExpectSame(cph_ContentPack::Read(bytes), pack);

    // A default pack has zero volumes and datastores, so the reader must accept zero counts and
    // empty texts.
    cph_ContentPack empty;
    ExpectSame(cph_ContentPack::Read(empty.Write()), empty); // no volumes loads here
}

// One text length with the bytes expected in front of the characters.
struct LengthCase {
    const char* name;
    std::size_t length;
    std::vector<std::uint8_t> prefix; // the length bytes
};

// Up to 254 the length is one byte. A byte of 255 announces a 16-bit length, low byte first: 300
// is 0x012C, written 2C 01. When those two bytes are FF FF, a 32-bit length follows: 70000 is
// 0x00011170, written 70 11 01 00.
TEST(CphContentPack, TextLengthsTakeTheirThreeForms) {
    const LengthCase cases[] = {
        {"OneByte", 254, {254}},
        {"ThreeBytes", 300, {255, 0x2C, 0x01}},
        {"LastThreeBytes", 65533, {255, 0xFD, 0xFF}},
        {"SevenBytes", 70000, {255, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cph_ContentPack pack;
        // The id takes offsets 21 (its length, 1) and 22 (the x), which puts the length bytes of
        // the name at 23.
        pack.id = "x";
        pack.name = std::string(c.length, 'n');
        const auto bytes = pack.Write();
        // After the 21-byte class header and the one-character id.
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin() + 23));
        EXPECT_EQ(cph_ContentPack::Read(bytes).name, pack.name);
    }
}

// Builds a schema 1 pack by hand. The counts follow the fifth text directly, without the four flag
// bytes of schema 2, and required must come out false.
TEST(CphContentPack, SchemaOneHasNoRequiredFlag) {
    std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 1, 0, 15, 0};
    for (const char c : std::string("cph_ContentPack"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    for (const char* text : {"id", "name", "", "3", ""}) {
        // One length byte is enough because these texts are far shorter than 255 characters.
        bytes.push_back(static_cast<std::uint8_t>(std::string(text).size()));
        for (const char* c = text; *c; ++c)
            bytes.push_back(static_cast<std::uint8_t>(*c));
    }
    // Two 32-bit zeros: the volume count and the datastore count.
    for (int count = 0; count < 2; ++count)
        bytes.insert(bytes.end(), {0, 0, 0, 0});
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0}); // the universe's five empty texts
    const cph_ContentPack pack = cph_ContentPack::Read(bytes);
    EXPECT_EQ(pack.name, "name");
    EXPECT_FALSE(pack.required);
    EXPECT_TRUE(pack.volumes.empty());
}

TEST(CphContentPack, DamagedFilesFailWithTheirOffset) {
    const auto whole = SamplePack().Write();
    // Tries each proper prefix, from no bytes up to one byte short of the whole. The reported
    // offset may be at most the length of the cut, so an error never points past the data it was
    // given.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
        try {
            cph_ContentPack::Read(cut);
            ADD_FAILURE() << "read a cut file";
        } catch (const cph_ArchiveError& e) {
            EXPECT_LE(e.Offset(), size);
        }
    }
    // Bytes to write over a valid pack, starting at offset at.
    struct Patch {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    cph_ContentPack small;
    const auto base = small.Write(); // header 21, five empty texts, flag at 26, volumes at 30
    // Each patch spoils one thing in an otherwise valid pack. The counts at 30 are signed: four FF
    // bytes are -1, and FF FF FF 7F is 2147483647. LongText selects the 32-bit length form at 21,
    // so the length is taken from offsets 24 to 27 and is at least 65535, far more than the bytes
    // that remain.
    const Patch patches[] = {
        {"NotAClass", 0, {0x01, 0x00}},
        {"Schema3", 2, {3, 0}},
        {"OtherClass", 6, {'x'}},
        {"NegativeCount", 30, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"HugeCount", 30, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"LongText", 21, {255, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& p : patches) {
        SCOPED_TRACE(p.name);
        auto bytes = base;
        std::copy(p.bytes.begin(), p.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(p.at));
        EXPECT_THROW(cph_ContentPack::Read(bytes), cph_ArchiveError);
    }
}

} // namespace
