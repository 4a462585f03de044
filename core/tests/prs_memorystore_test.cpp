/*
 * Checks the byte layout in which a memory store keeps strings, numbers, quantities, variants and
 * object lists, and how it answers damaged input. Where the layout itself matters the expected
 * bytes are spelled out; elsewhere one store writes, its buffer is loaded into a second, and the
 * values are read back in the same order. That order matters because a read starts where the
 * previous one stopped. The refusal tests feed short or wrongly tagged bytes to the readers and,
 * where they compare a target, expect it unchanged.
 */
#include "core/prs/memorystore.h"

#include "core/dia/capturelog.h"
#include "core/prs/persistentobject.h"
#include "core/tests/prs_testdoubles.h"
#include "core/typ/variant.h"
#include "core/xtp/quantity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace prs_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Joins the parts in order and puts nothing between them, so each length prefix has to be passed
// as a part of its own.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Gives a new store holding a copy of the bytes, with reading at position 0. A failed load is
// reported but does not stop the test, and the store is returned all the same.
std::unique_ptr<prs_MemoryStore> Loaded(const Bytes& bytes) {
    auto store = std::make_unique<prs_MemoryStore>();
    EXPECT_TRUE(store->LoadBuffer(bytes.data(), bytes.size()));
    return store;
}

// Both texts are 36 characters long, which is what the length36 prefix below counts. They are in
// upper case because the written bytes are compared with them exactly.
constexpr std::string_view kObjectText = "4C3F0A10-3333-4000-8000-000000000001";
constexpr std::string_view kPageTypeText = "4C3F0A10-2222-4000-8000-000000000001";

} // namespace

TEST(PrsMemoryStore, WritesTheStoredEncoding) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        bool (*write)(prs_MemoryStore&);
        Bytes bytes;
    };
    // Numbers are stored low byte first. A quantity is a 16-bit tag 2, a 32-bit type, the value,
    // and then its unit as a 16-bit tag 5 and a 32-bit number. The long 0x01020304 thus gives 02
    // 00, 04 00 00 00, 04 03 02 01, 05 00, 01 00 00 00. An unknown quantity has no value bytes,
    // and a variant has tag 6 and no unit at the end.
    const Case cases[] = {
        {"LongQuantity",
         [](prs_MemoryStore& s) { return s.WriteQuantity(xtp_Quantity(std::int32_t{0x01020304})); },
         {0x02, 0x00, 0x04, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x05, 0x00, 0x01, 0, 0, 0}},
        {"UnknownQuantityWithUnit0",
         [](prs_MemoryStore& s) { return s.WriteQuantity(xtp_Quantity::MakeUnknown(0)); },
         {0x02, 0x00, 0x02, 0, 0, 0, 0x05, 0x00, 0, 0, 0, 0}},
        {"String",
         [](prs_MemoryStore& s) { return s.WriteString("Ab"); },
         {0x02, 0, 0, 0, 'A', 'b'}},
        {"ColorTable",
         [](prs_MemoryStore& s) {
             // The leading 2 counts colors, not bytes: eight bytes follow it, and 0x04030201 is
             // stored as 01 02 03 04.
             return s.WriteColorTable({0x04030201, 0xFFEEDDCC});
         },
         {0x02, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0xCC, 0xDD, 0xEE, 0xFF}},
        {"ShortVariant",
         [](prs_MemoryStore& s) { return s.WriteVariant(typ_Variant(std::int16_t{-2})); },
         {0x06, 0x00, 0x05, 0, 0, 0, 0xFE, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own store, because writes append and the whole buffer is compared.
        prs_MemoryStore store;
        EXPECT_TRUE(c.write(store));
        EXPECT_EQ(store.GetBuffer(), c.bytes);
    }
}

TEST(PrsMemoryStore, WritesObjectListsWithTheRegisteredTypeAndReadsThemBack) {
    World world;
    const prs_ObjectProxy handle(typ_GUID(kObjectText), world.pages);
    prs_HandleList list{handle};
    prs_MemoryStore writer;
    ASSERT_TRUE(writer.WriteObjectList(prs_PersistentObjectIterator(&list)));
    const Bytes length36 = {36, 0, 0, 0};
    // The list starts with a 16-bit count. Each entry is then two length-prefixed texts, the
    // object's GUID and the type its broker is registered under, with no terminating zero.
    const Bytes golden =
        Concat({{0x01, 0x00}, length36, Text(kObjectText), length36, Text(kPageTypeText)});
    EXPECT_EQ(writer.GetBuffer(), golden);

    // Older writers named the broker by its own id; such entries still find it. Entries naming
    // no broker of the server are dropped.
    const typ_String brokerIdText = kBrokerId.GetString();
    // Three entries for the same object: the first names the broker by type, the second by the
    // broker's own id, and the third by an id that matches nothing.
    const Bytes legacy = Concat({{0x03, 0x00},
                                 length36,
                                 Text(kObjectText),
                                 length36,
                                 Text(kPageTypeText),
                                 length36,
                                 Text(kObjectText),
                                 length36,
                                 Text(brokerIdText),
                                 length36,
                                 Text(kObjectText),
                                 length36,
                                 Text("4C3F0A10-9999-4000-8000-000000000000")});
    auto reader = Loaded(legacy);
    prs_HandleList read;
    prs_PersistentObjectIterator out(&read);
    // The broker passed in is world.items, yet both surviving entries come back with world.pages,
    // so the stored text decides. The third entry is not handed to world.items either.
    ASSERT_TRUE(reader->ReadObjectList(out, world.items));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], handle);
    EXPECT_EQ(read[0].GetBroker(), world.pages);
    EXPECT_EQ(read[1].GetBroker(), world.pages) << "the first broker in type order with that id";
    // The dropped entry is still read to its end. Otherwise whatever followed the list would be
    // read from the wrong place.
    EXPECT_EQ(reader->GetReadPosition(), reader->GetLength());
}

TEST(PrsMemoryStore, GrowsInBlocksOf2048KeepingFourBytesSpare) {
    prs_MemoryStore store;
    EXPECT_EQ(store.GetLength(), 0u);
    EXPECT_EQ(store.GetData(), nullptr);
    const std::vector<std::uint8_t> bytes(2045, 0xAB);
    // 2044 bytes and the 4 spare ones fill a block of 2048 exactly. One more byte needs 2049, so
    // the capacity goes up to the next multiple, 4096.
    EXPECT_EQ(store.WriteRaw(bytes.data(), 2044), 2044u);
    EXPECT_EQ(store.GetCapacity(), 2048u);
    EXPECT_EQ(store.WriteRaw(bytes.data(), 1), 1u);
    EXPECT_EQ(store.GetCapacity(), 4096u);
    EXPECT_EQ(store.GetLength(), 2045u);

    // A single write of 2045 bytes reaches the same capacity as the two writes above, so growth
    // depends on the total length and not on the number of writes.
    prs_MemoryStore once;
    EXPECT_EQ(once.WriteRaw(bytes.data(), 2045), 2045u);
    EXPECT_EQ(once.GetCapacity(), 4096u);

    EXPECT_EQ(once.WriteRaw(bytes.data(), 0), 0u);
    EXPECT_EQ(once.WriteRaw(nullptr, 3), 0u);
    EXPECT_EQ(once.GetWriteCount(), 2u) << "an empty write counts, a null source does not";
    EXPECT_TRUE(once.WriteBinary(nullptr, 0));
}

TEST(PrsMemoryStore, QuantitiesAndVariantsReadBackAsWritten) {
    const std::vector<xtp_Quantity> quantities = {
        xtp_Quantity(1.5f),
        xtp_Quantity(std::int32_t{-7}),
        xtp_Quantity(std::int16_t{-1}, 0),
        xtp_Quantity::MakeInt(65536),
        xtp_Quantity::MakeBoolByte(2),
        xtp_Quantity("text"),
        xtp_Quantity(""),
        xtp_Quantity(std::vector<std::uint32_t>{0x11223344, 0}),
        xtp_Quantity::MakeRGBA(0x80FF0001),
        xtp_Quantity(typ_ULongList{1, 0xFFFFFFFF}),
    };
    const std::vector<typ_Variant> variants = {typ_Variant(2.5f),
                                               typ_Variant::FromLong(-3),
                                               typ_Variant(std::int16_t{4}),
                                               typ_Variant(5),
                                               typ_Variant(true),
                                               typ_Variant("v"),
                                               typ_Variant::FromData(typ_Variant::kDouble, {}),
                                               typ_Variant()};

    prs_MemoryStore writer;
    // Written apart from the list, because on reading it is checked by type and unit instead of
    // with ==.
    ASSERT_TRUE(writer.WriteQuantity(xtp_Quantity::MakeUnknown(0)));
    for (const auto& quantity : quantities)
        ASSERT_TRUE(writer.WriteQuantity(quantity));
    for (const auto& variant : variants)
        ASSERT_TRUE(writer.WriteVariant(variant));
    // A marker behind everything else. If a read took too few or too many bytes, the reads after
    // it would be shifted and the 99 would not come back here.
    ASSERT_TRUE(writer.WriteLong(99));

    auto reader = Loaded(writer.GetBuffer());
    xtp_Quantity unknown;
    ASSERT_TRUE(reader->ReadQuantity(unknown));
    EXPECT_EQ(unknown.GetType(), xtp_QuantityType::Unknown);
    EXPECT_EQ(unknown.GetUnit(), 0);
    for (const auto& quantity : quantities) {
        SCOPED_TRACE(static_cast<int>(quantity.GetType()));
        // Starts with a long that is not in the list, so a read that returned true without storing
        // anything would be noticed.
        xtp_Quantity read(std::int32_t{12345});
        ASSERT_TRUE(reader->ReadQuantity(read));
        EXPECT_EQ(read, quantity);
        // The data size is compared as well as the value, since a reader could rebuild an equal
        // value with a different stored size.
        std::uint16_t size = 0;
        std::uint16_t wanted = 0;
        read.GetData(size);
        quantity.GetData(wanted);
        EXPECT_EQ(size, wanted);
    }
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.GetType());
        typ_Variant read;
        ASSERT_TRUE(reader->ReadVariant(read));
        EXPECT_EQ(read.GetType(), variant.GetType());
        // Both strings start with the same text, so if ToString leaves its argument alone the two
        // still compare equal.
        typ_String got = "?";
        typ_String want = "?";
        read.ToString(got);
        variant.ToString(want);
        EXPECT_EQ(got, want);
    }
    std::int32_t last = 0;
    ASSERT_TRUE(reader->ReadLong(last));
    EXPECT_EQ(last, 99) << "the reader stays in step with the writer";
}

TEST(PrsMemoryStore, AStoredEmptyStringReadsAsEmpty) {
    prs_MemoryStore writer;
    writer.WriteString("");
    auto reader = Loaded(writer.GetBuffer());
    // Starts with old text to show that a count of 0 clears the target and is a successful read,
    // not a failed one.
    typ_String target = "stale";
    EXPECT_TRUE(reader->ReadString(target));
    EXPECT_EQ(target, "");

    // The count covers all three characters, but the resulting string ends before the zero byte,
    // so the 'b' is lost.
    const Bytes embeddedZero = {0x03, 0, 0, 0, 'a', 0, 'b'};
    auto zero = Loaded(embeddedZero);
    EXPECT_TRUE(zero->ReadString(target));
    EXPECT_EQ(target, "a") << "characters up to the first zero byte";
}

class PrsMemoryStoreErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // The downcast is valid because the sink handed over is a dia_CaptureLog. The pointer is
        // only borrowed, so tests use it before TearDown resets the logger.
        capture = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    }
    void TearDown() override { dia_DiagnosticLogger::Instance().Reset(); }

    dia_CaptureLog* capture = nullptr; // owned by the logger
};

TEST_F(PrsMemoryStoreErrors, UnidentifiedKindsAreRefusedBothWays) {
    prs_MemoryStore writer;
    EXPECT_FALSE(writer.WriteQuantity(xtp_Quantity()));
    EXPECT_FALSE(writer.WriteQuantity(xtp_Quantity::MakeDouble(1.0)));
    // A refused write leaves no bytes behind, not even the tag, so the buffer stays readable up to
    // that point.
    EXPECT_EQ(writer.GetLength(), 0u);

    // Tag 2, type 9 and the eight bytes of the double 1.0. The type is refused even though its
    // value is complete.
    const Bytes doubleQuantity = {0x02, 0x00, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    auto reader = Loaded(doubleQuantity);
    xtp_Quantity target(std::int32_t{3});
    EXPECT_FALSE(reader->ReadQuantity(target));
    EXPECT_EQ(target, xtp_Quantity(std::int32_t{3}));
    const Bytes variant13 = {0x06, 0x00, 0x0D, 0, 0, 0};
    typ_Variant variant;
    EXPECT_FALSE(Loaded(variant13)->ReadVariant(variant));

    // Refused writes are logged with 2 and refused reads with 3. The variant is reported with the
    // same "quantity" text, so the message does not tell the two apart.
    EXPECT_EQ(capture->GetLines(), (std::vector<dia_CaptureLog::Line>{
                                       {"**ERROR** Attempt to write unidentified quantity", 2},
                                       {"**ERROR** Attempt to write unidentified quantity", 2},
                                       {"**ERROR** Attempt to read unidentified quantity", 3},
                                       {"**ERROR** Attempt to read unidentified quantity", 3}}));
}

TEST(PrsMemoryStore, RefusesWrongTagsAndReadsFromAnEmptyStore) {
    // Tag 6 belongs to a variant. A unit needs 5 and a quantity needs 2, so both reads below fail
    // on the first two bytes.
    const Bytes notAUnit = {0x06, 0x00, 0x01, 0, 0, 0};
    std::uint8_t unit = 7;
    EXPECT_FALSE(Loaded(notAUnit)->ReadUnit(unit));
    EXPECT_EQ(unit, 7);
    xtp_Quantity quantity;
    EXPECT_FALSE(Loaded(notAUnit)->ReadQuantity(quantity)) << "a quantity's tag is 2";

    prs_MemoryStore empty;
    float f;
    double d;
    std::int32_t l;
    std::int16_t s;
    bool b;
    typ_String text;
    std::uint32_t color;
    std::vector<std::uint32_t> colors;
    typ_ULongList values;
    typ_Variant variant;
    char byte;
    // The || chain goes on only while reads answer false, so every reader is called as long as the
    // expectation holds. The uninitialized locals serve only as targets.
    EXPECT_FALSE(
        empty.ReadFloat(f) || empty.ReadDouble(d) || empty.ReadLong(l) || empty.ReadShort(s) ||
        empty.ReadBool(b) || empty.ReadString(text) || empty.ReadQuantity(quantity) ||
        empty.ReadUnit(unit) || empty.ReadVariant(variant) || empty.ReadColor(color) ||
        empty.ReadColorTable(colors) || empty.ReadULongList(values) || empty.ReadBinary(&byte, 1));
}

TEST(PrsMemoryStore, CountsBeyondTheBytesLeftAreRefused) {
    // The counts are 0x7FFFFFFF characters with one byte left, -1 colors when taken as signed, 2
    // values with room for one, and 16 handles with 8 bytes left. The last leaves room for just
    // one entry of two empty texts.
    const Bytes hugeString = {0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    const Bytes negativeTable = {0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes longList = {0x02, 0, 0, 0, 1, 0, 0, 0};
    const Bytes manyHandles = {0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    typ_String text = "kept";
    std::vector<std::uint32_t> colors{1};
    typ_ULongList values{1};
    EXPECT_FALSE(Loaded(hugeString)->ReadString(text));
    EXPECT_FALSE(Loaded(negativeTable)->ReadColorTable(colors));
    EXPECT_FALSE(Loaded(longList)->ReadULongList(values));
    prs_HandleList list;
    prs_PersistentObjectIterator it(&list);
    EXPECT_FALSE(Loaded(manyHandles)->ReadObjectList(it, nullptr));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(colors, std::vector<std::uint32_t>{1});
    EXPECT_EQ(values, typ_ULongList{1});
}

TEST(PrsMemoryStore, AStoreCutAtAnyByteAnswersFalseWithoutReadingPastItsEnd) {
    World world;
    prs_HandleList handles{prs_ObjectProxy(typ_GUID(kObjectText), world.pages)};
    prs_MemoryStore writer;
    ASSERT_TRUE(writer.WriteQuantity(xtp_Quantity("name")));
    ASSERT_TRUE(writer.WriteQuantity(xtp_Quantity(std::vector<std::uint32_t>{1, 2})));
    ASSERT_TRUE(writer.WriteQuantity(xtp_Quantity(typ_ULongList{3})));
    ASSERT_TRUE(writer.WriteVariant(typ_Variant("v")));
    ASSERT_TRUE(writer.WriteObjectList(prs_PersistentObjectIterator(&handles)));
    // The double comes last and is read last, so a cut at any place takes away at least one byte
    // that readAll needs.
    ASSERT_TRUE(writer.WriteDouble(2.0));
    const Bytes bytes = writer.GetBuffer();

    const auto readAll = [&](prs_MemoryStore& reader) {
        xtp_Quantity q1, q2, q3;
        typ_Variant v;
        prs_HandleList read;
        prs_PersistentObjectIterator it(&read);
        double d;
        return reader.ReadQuantity(q1) && reader.ReadQuantity(q2) && reader.ReadQuantity(q3) &&
               reader.ReadVariant(v) && reader.ReadObjectList(it, world.pages) &&
               reader.ReadDouble(d);
    };
    EXPECT_TRUE(readAll(*Loaded(bytes)));
    // Stops short of the full size, which is the one length that must succeed. Length 0 is
    // included, and loading it counts as a success.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        prs_MemoryStore reader;
        ASSERT_TRUE(reader.LoadBuffer(bytes.data(), length));
        EXPECT_FALSE(readAll(reader));
        EXPECT_LE(reader.GetReadPosition(), length);
    }
}

TEST(PrsMemoryStore, LoadBufferCopiesAndKeepsTheReadPosition) {
    prs_MemoryStore store;
    store.WriteLong(1);
    store.WriteLong(2);
    std::int32_t value = 0;
    ASSERT_TRUE(store.ReadLong(value));
    const Bytes replacement = {9, 0, 0, 0, 8, 0, 0, 0};
    ASSERT_TRUE(store.LoadBuffer(replacement.data(), replacement.size()));
    EXPECT_EQ(store.GetLength(), 8u);
    // The first ReadLong moved the position to 4, and loading did not set it back. The read
    // therefore takes the second long, 8, and not 9. A reader that has to begin at the start needs
    // a new store.
    ASSERT_TRUE(store.ReadLong(value));
    EXPECT_EQ(value, 8) << "reading goes on where it was";
    EXPECT_EQ(std::memcmp(store.GetData(), replacement.data(), replacement.size()), 0);
    EXPECT_EQ(store.GetBuffer(), replacement);
}
