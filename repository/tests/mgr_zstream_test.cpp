/*
 * Tests mgr_ZStream, which reads one logical stream from a plain file, a file of compressed
 * chunks, or a numbered entry of a container. The tests build the logical bytes in memory, wrap
 * them in one of these forms, write them to a temporary folder and compare what the stream returns
 * with the original. Logical positions count from the start of the 8-byte header, so the body
 * begins at 8 whatever the form. Later tests damage or shorten the files and expect a refused Open
 * or a correct leading part of the data.
 */
#include "repository/mgr/zstream.h"

#include "testdata/catalogue/streamwriter.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

using testdata::Bytes;
using testdata::StreamBytes;

constexpr std::int16_t kSmallChunk = 64;
constexpr std::int32_t kBodySize = 200; // three whole chunks of 64 and a last one of 8

// The body bytes are 3, 10, 17 and so on, modulo 256. As 7 is odd, no value comes twice within 200
// bytes, so a byte from a wrong position cannot pass for the right one.
Bytes PatternStream() {
    StreamBytes s(kBodySize, 1, 0);
    for (std::int32_t i = 0; i < kBodySize; ++i)
        s.Byte(static_cast<std::uint8_t>(i * 7 + 3));
    return s.Data();
}

Bytes Chunked(const Bytes& logical, std::int16_t chunkSize = kSmallChunk) {
    testdata::ChunkedOptions options;
    options.chunkSize = chunkSize;
    return testdata::WriteChunkedStream(logical, options);
}

// Asks for n bytes and shrinks the result to the number ReadBytes reports, so a short read shows
// as a short vector. The default is far larger than the streams read with it, which makes it a
// read to the end.
Bytes ReadAll(mgr_ZStream& stream, std::int32_t n = 100000) {
    Bytes out(static_cast<std::size_t>(n));
    out.resize(static_cast<std::size_t>(stream.ReadBytes(out.data(), n)));
    return out;
}

class MgrZStream : public ::testing::Test {
protected:
    // Calls without a name reuse one file and overwrite it. Two streams that are open together
    // need names of their own.
    std::string Write(const Bytes& bytes, const std::string& name = "stream.bin") {
        const std::string path = m_folder.File(name);
        testdata::WriteBytes(path, bytes);
        return path;
    }

    testdata::TempFolder m_folder;
};

TEST_F(MgrZStream, PlainStreamTakesItsHeaderFromTheFirstEightBytes) {
    const Bytes logical = PatternStream();
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(logical), -1));
    std::int32_t count = 0;
    std::int16_t second = 0;
    std::int16_t form = 0;
    stream.GetHeader(count, second, form);
    EXPECT_EQ(count, kBodySize);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(form, 0);
    // Open has already consumed the header, so reading starts at the body without a Seek.
    EXPECT_EQ(stream.Tell(), 8);
    EXPECT_EQ(ReadAll(stream), Bytes(logical.begin() + 8, logical.end()));
}

TEST_F(MgrZStream, ChunkedStreamEndsAtItsLogicalLength) {
    const Bytes logical = PatternStream();
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(Chunked(logical)), -1));
    std::int32_t count = 0;
    std::int16_t second = 0;
    std::int16_t form = 0;
    stream.GetHeader(count, second, form);
    EXPECT_EQ(count, kBodySize);
    EXPECT_EQ(ReadAll(stream), Bytes(logical.begin() + 8, logical.end()));
    EXPECT_EQ(stream.Tell(), 8 + kBodySize);
    // At the end a chunked stream returns 0xFFFF from GetChar, where a plain one throws; see
    // EndOfDataRaisesTheReadersTexts.
    EXPECT_EQ(stream.GetChar(), 0xFFFF);

    // Back into the short last chunk: only its valid bytes come back.
    const std::int64_t lastChunk = 8 + 3 * kSmallChunk;
    // The last chunk covers 200 to 207, so 204 leaves four bytes to read.
    ASSERT_TRUE(stream.Seek(lastChunk + 4));
    EXPECT_EQ(ReadAll(stream), Bytes(logical.begin() + lastChunk + 4, logical.end()));
    // Position 220 lies within the 64 bytes a full fourth chunk would span but behind its 8 real
    // ones. The seek succeeds and the read delivers nothing.
    ASSERT_TRUE(stream.Seek(lastChunk + 20));
    EXPECT_TRUE(ReadAll(stream).empty());
    EXPECT_FALSE(stream.Seek(8 + 4 * kSmallChunk)); // no fifth chunk
    // Positions below 8 belong to the header and cannot be sought.
    EXPECT_FALSE(stream.Seek(7));
}

TEST_F(MgrZStream, TellAfterCrossingAChunkBoundary) {
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(Chunked(PatternStream())), -1));
    ASSERT_TRUE(stream.Seek(8 + 60));
    // Starts at offset 60 of chunk 0: four bytes come from there and six from chunk 1, which puts
    // Tell at 8 + 64 + 6 = 78.
    EXPECT_EQ(ReadAll(stream, 10).size(), 10u);
    EXPECT_EQ(stream.Tell(), 8 + 1 * kSmallChunk + 6);
    // The remaining 58 bytes of chunk 1, 64 of chunk 2 and 8 of the last chunk make 130, so this
    // read ends exactly at the end of the data.
    EXPECT_EQ(ReadAll(stream, 130).size(), 130u);
    EXPECT_EQ(stream.Tell(), 8 + 3 * kSmallChunk + 8);
}

TEST_F(MgrZStream, RandomSeeksReadWhatThePlainFormHolds) {
    const Bytes logical = PatternStream();
    mgr_ZStream plain;
    mgr_ZStream chunked;
    ASSERT_TRUE(plain.Open(Write(logical, "plain.bin"), -1));
    ASSERT_TRUE(chunked.Open(Write(Chunked(logical), "chunked.bin"), -1));
    // The fixed seed repeats the same sequence in each run, so a failing position can be found
    // again.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(random() % kBodySize);
        // Lengths run from 0 to 149 on a 200-byte body, so empty reads and reads past the end can
        // occur; both forms must cut them short alike.
        const auto n = static_cast<std::int32_t>(random() % 150);
        SCOPED_TRACE("position " + std::to_string(at) + ", " + std::to_string(n) + " bytes");
        ASSERT_TRUE(plain.Seek(at));
        ASSERT_TRUE(chunked.Seek(at));
        EXPECT_EQ(ReadAll(chunked, n), ReadAll(plain, n));
        EXPECT_EQ(chunked.Tell(), plain.Tell());
    }
}

TEST_F(MgrZStream, IncompressibleChunkReadsBack) {
    StreamBytes s(0, 0, 0);
    std::mt19937 random(11);
    Bytes noise(5000);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    s.Raw(noise);
    // The 5000 bytes make one chunk of 4096 and one of 904. The stored length read below has its
    // high byte first.
    const Bytes file = Chunked(s.Data(), 4096);
    // File header 8, two chunk offsets 8, logical header 8: the first chunk's length at 24.
    const std::uint32_t firstLength = std::uint32_t{file[24]} << 24 |
                                      std::uint32_t{file[25]} << 16 | std::uint32_t{file[26]} << 8 |
                                      file[27];
    // Random bytes do not compress, so the stored chunk is longer than its contents. A reader's
    // limit on stored lengths has to leave room for this growth.
    EXPECT_GT(firstLength, 4096u); // grown by compressing, and stored as it is

    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(file), -1));
    EXPECT_EQ(ReadAll(stream), noise);
}

TEST_F(MgrZStream, ExpandedChunksAreKeptUpToTheirLimit) {
    constexpr std::int32_t kChunk = 4096;
    constexpr auto kKept = static_cast<std::int32_t>(mgr_ZStream::kCachedBytes / kChunk);
    StreamBytes s(0, 0, 0);
    // One chunk more than the cache holds, so a pass over the whole body has to push one out.
    Bytes body(static_cast<std::size_t>(kChunk) * (kKept + 1));
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i / kChunk + i % 13);
    s.Raw(body);
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(Chunked(s.Data(), kChunk)), -1));
    // Reads one byte at offset 5 of a chunk. The chunk number goes into the value, so neighbours
    // differ: chunk 1 gives 1 + 4101 % 13 = 7, chunk 2 gives 2 + 8197 % 13 = 9.
    const auto chunkAt = [&](std::int32_t chunk) {
        std::uint8_t byte = 0;
        EXPECT_TRUE(stream.Seek(8 + std::int64_t{chunk} * kChunk + 5));
        EXPECT_EQ(stream.ReadBytes(&byte, 1), 1);
        EXPECT_EQ(byte, body[static_cast<std::size_t>(chunk) * kChunk + 5]) << chunk;
    };
    // Counting from here keeps the next check independent of what Open itself expanded.
    const std::int64_t opened = stream.ExpandCount();
    chunkAt(1);
    chunkAt(2);
    chunkAt(1);
    // Chunks 1 and 2 cost one expansion apiece; the return to chunk 1 is served from memory.
    EXPECT_EQ(stream.ExpandCount(), opened + 2);
    // Every chunk once more: the oldest ones make room for the last.
    for (std::int32_t chunk = 0; chunk <= kKept; ++chunk)
        chunkAt(chunk);
    // The total equals the number of chunks, so none was expanded twice so far, the ones read
    // before the loop included.
    EXPECT_EQ(stream.ExpandCount(), kKept + 1);
    // The newest chunk and chunk 3 are still held, so these reads leave the count unchanged.
    chunkAt(kKept);
    chunkAt(3);
    EXPECT_EQ(stream.ExpandCount(), kKept + 1);
    // Chunk 0 was given up for the last one and must be expanded again.
    chunkAt(0);
    EXPECT_EQ(stream.ExpandCount(), kKept + 2);
}

TEST_F(MgrZStream, ContainerOpensItsEntriesByNumber) {
    const Bytes logical = PatternStream();
    StreamBytes second(3, 24, 2);
    second.Line("entry one");
    const std::string path = Write(
        testdata::WriteContainer({Chunked(logical), testdata::WritePlainStream(second.Data())}));

    mgr_ZStream first;
    ASSERT_TRUE(first.Open(path, 0));
    EXPECT_EQ(ReadAll(first), Bytes(logical.begin() + 8, logical.end()));
    ASSERT_TRUE(first.Open(path, 0)); // the same name again keeps the tables
    // An explicit seek, so that the check does not depend on where a repeated Open leaves the
    // position.
    ASSERT_TRUE(first.Seek(8));
    EXPECT_EQ(ReadAll(first, 4), Bytes(logical.begin() + 8, logical.begin() + 12));

    mgr_ZStream plain;
    ASSERT_TRUE(plain.Open(path, 1));
    std::int32_t count = 0;
    std::int16_t size = 0;
    std::int16_t form = 0;
    plain.GetHeader(count, size, form);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(form, 2);
    typ_String line;
    plain.ReadLine(line);
    EXPECT_EQ(line, "entry one");
    // Nine characters and the line feed. Positions count from the start of the entry, not of the
    // container file.
    EXPECT_EQ(plain.Tell(), 8 + 10);

    // The container has entries 0 and 1, so 2 is the first number past them. With -1 the file
    // would have to be a stream itself, which a container is not.
    for (const std::int32_t entry : {2, -1, 1000}) {
        SCOPED_TRACE(entry);
        mgr_ZStream stream;
        EXPECT_FALSE(stream.Open(path, entry));
        EXPECT_FALSE(stream.IsOpen());
    }
}

struct LineCase {
    const char* name;
    const char* data;
    int bufferSize; // 0: the string form
    const char* first;
    const char* rest; // what a string ReadLine reads after the first read
};
// The buffer form keeps at most half the buffer size, rounded down: 9 gives 4 characters and 127
// gives 63. What did not fit stays in the stream for the next read. At the end of the data both
// forms give an empty line and do not throw.
constexpr LineCase kLineCases[] = {
    {"LastLineWithoutFeed", "abc\ndef", 0, "abc", "def"},
    {"EmptyLine", "\nx", 0, "", "x"},
    {"BufferStopsAtFeed", "abc\ndef", 127, "abc", "def"},
    {"BufferKeepsHalf", "abcdefgh", 9, "abcd", "efgh"},
    {"BufferAtEnd", "", 127, "", ""},
    {"StringAtEnd", "", 0, "", ""},
};

TEST_F(MgrZStream, ReadLineInBothForms) {
    for (const bool chunked : {false, true}) {
        for (const auto& c : kLineCases) {
            SCOPED_TRACE(std::string(c.name) + (chunked ? " chunked" : " plain"));
            StreamBytes s(1, 0, 0);
            s.Text(c.data);
            mgr_ZStream stream;
            // Chunks of 4 bytes make the lines meet chunk boundaries: "abc" and its feed fill the
            // first chunk exactly, and "abcdefgh" spans two.
            ASSERT_TRUE(stream.Open(Write(chunked ? Chunked(s.Data(), 4) : s.Data()), -1));
            typ_String text;
            if (c.bufferSize == 0) {
                stream.ReadLine(text);
            } else {
                // Filled with 'z' so that a missing terminator shows as extra characters in the
                // text.
                std::vector<char> buffer(static_cast<std::size_t>(c.bufferSize), 'z');
                // The returned length leaves out the line feed, although the stream has moved past
                // it.
                EXPECT_EQ(stream.ReadLine(buffer.data(), c.bufferSize),
                          static_cast<std::int32_t>(std::string_view(c.first).size()));
                text = buffer.data();
            }
            EXPECT_EQ(text, c.first);
            // The string form continues where the first read stopped, which shows that no
            // character was lost or read twice.
            stream.ReadLine(text);
            EXPECT_EQ(text, c.rest);
        }
    }
}

TEST_F(MgrZStream, BufferLineKeepsSixtyThreeOfALongLine) {
    const std::string folder(200, 'f');
    StreamBytes s(1, 0, 0);
    s.Line(folder).Line("next");
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(Write(s.Data()), -1));
    char buffer[127];
    // No line feed was reached, so the other 137 characters remain. The next read returns them and
    // stops before "next".
    EXPECT_EQ(stream.ReadLine(buffer, 127), 63);
    EXPECT_EQ(std::string(buffer), folder.substr(0, 63));
    typ_String rest;
    stream.ReadLine(rest);
    EXPECT_EQ(rest, folder.substr(63));
}

TEST_F(MgrZStream, ReadsOfAClosedStreamLeaveZero) {
    mgr_ZStream stream;
    std::int32_t value = 5;
    std::int16_t shortValue = 5;
    // The start value 5 proves that the read writes a zero. A closed stream does not throw here,
    // unlike an open one at the end of its data.
    stream.ReadInt32(value);
    stream.ReadInt16(shortValue);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(shortValue, 0);
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_FALSE(stream.Close());
    EXPECT_FALSE(stream.Open(m_folder.File("missing.bin"), -1));
}

TEST_F(MgrZStream, EndOfDataRaisesTheReadersTexts) {
    StreamBytes s(0, 0, 0);
    // Three bytes, one fewer than an Int32 needs.
    s.Byte(1).Byte(2).Byte(3);
    const Bytes logical = s.Data();
    struct Form {
        const char* name;
        Bytes file;
        const char* intText;
    };
    // The integer reader's message depends on the form of the file, while operator >> below gives
    // one text for both.
    const Form forms[] = {{"plain", logical, "ReadRawEndian EOF found"},
                          {"chunked", Chunked(logical), "ReadCookedEndian EOF found"}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        mgr_ZStream stream;
        ASSERT_TRUE(stream.Open(Write(f.file), -1));
        std::int32_t value = 0;
        try {
            stream.ReadInt32(value);
            ADD_FAILURE() << "no exception";
        } catch (const mgr_ZStreamException& e) {
            EXPECT_STREQ(e.what(), f.intText);
        }
        // Starts again from the body, since the failed read may have moved the position.
        ASSERT_TRUE(stream.Seek(8));
        mgr_Field16 field{};
        try {
            stream >> field;
            ADD_FAILURE() << "no exception";
        } catch (const mgr_ZStreamException& e) {
            EXPECT_STREQ(e.what(), "operator >> read error");
        }
    }
    mgr_ZStream plain;
    ASSERT_TRUE(plain.Open(Write(logical), -1));
    // 8 + 3 is the end of the data: seeking there is allowed, and the read that follows throws.
    ASSERT_TRUE(plain.Seek(11));
    EXPECT_THROW(plain.GetChar(), mgr_ZStreamException);
}

// One kind of damage and its outcome. When opens is false, readable is not looked at.
struct DamageCase {
    const char* name;
    testdata::ChunkedOptions options;
    bool opens;
    std::size_t readable; // bytes a read from position 8 delivers
};

TEST_F(MgrZStream, DamagedChunkedFilesFailCleanly) {
    const Bytes logical = PatternStream();
    using testdata::StreamPatch;
    // Begins with intact options of 64-byte chunks and applies one change, so a case fails for
    // that one reason.
    const auto with = [](auto change) {
        testdata::ChunkedOptions o;
        o.chunkSize = kSmallChunk;
        change(o);
        return o;
    };
    // A patch names a chunk and the value written for it. Bad lengths and offsets do not stop
    // Open; reading ends at the first bad chunk, so damage in chunk 1 leaves 64 bytes and in chunk
    // 2 leaves 128. Counts or sizes that are huge, zero or negative are refused at Open. A wrong
    // but plausible size (128 or 32) opens, yet yields nothing, because the chunks do not expand
    // to that size.
    const DamageCase cases[] = {
        {"LengthPastBound", with([](auto& o) {
             o.compressedLength = StreamPatch{1, 100000};
         }),
         true, 64},
        {"NegativeLength", with([](auto& o) {
             o.compressedLength = StreamPatch{0, -1};
         }),
         true, 0},
        {"OffsetPastEnd", with([](auto& o) {
             o.chunkOffset = StreamPatch{2, 1 << 30};
         }),
         true, 128},
        {"OffsetIntoAnotherChunk", with([](auto& o) {
             o.chunkOffset = StreamPatch{1, 8};
         }),
         true, 200},
        {"HugeChunkCount", with([](auto& o) { o.writtenChunkCount = INT_MAX; }), false, 0},
        {"NegativeChunkCount", with([](auto& o) { o.writtenChunkCount = -4; }), false, 0},
        {"ZeroChunkSize", with([](auto& o) { o.writtenChunkSize = 0; }), false, 0},
        {"NegativeChunkSize", with([](auto& o) { o.writtenChunkSize = -64; }), false, 0},
        {"LargerChunkSize", with([](auto& o) { o.writtenChunkSize = 128; }), true, 0},
        {"ShorterChunkSize", with([](auto& o) { o.writtenChunkSize = 32; }), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr_ZStream stream;
        ASSERT_EQ(stream.Open(Write(testdata::WriteChunkedStream(logical, c.options)), -1),
                  c.opens);
        if (!c.opens)
            continue;
        // The result is not checked; the bytes that ReadAll delivers decide the case.
        stream.Seek(8);
        const Bytes got = ReadAll(stream);
        // Chunk 1 pointing at chunk 0 reads chunk 0's bytes again, to the same length.
        if (std::string_view(c.name) != "OffsetIntoAnotherChunk")
            EXPECT_EQ(got, Bytes(logical.begin() + 8, logical.begin() + 8 + c.readable));
        else
            EXPECT_EQ(got.size(), c.readable);
    }
}

TEST_F(MgrZStream, EveryTruncationOfAChunkedFileFailsCleanly) {
    const Bytes logical = PatternStream();
    const Bytes file = Chunked(logical);
    // Entry 1 is the one opened, so the cuts pass through the container's table and the whole of
    // entry 0 before they reach its data.
    const Bytes container = testdata::WriteContainer({file, file});
    for (const Bytes* whole : {&file, &container}) {
        // The single file is cut at each length from 0 up; the longer container at every fifth.
        const std::size_t step = whole == &file ? 1 : 5;
        for (std::size_t size = 0; size < whole->size(); size += step) {
            SCOPED_TRACE(size);
            mgr_ZStream stream;
            // A refused Open is a valid outcome for a cut file. The checks below apply to those
            // that still open.
            if (!stream.Open(Write(Bytes(whole->begin(), whole->begin() + size)),
                             whole == &file ? -1 : 1))
                continue;
            const Bytes got = ReadAll(stream);
            // A cut file must not deliver the full 200 bytes, and what it does deliver must be the
            // true beginning of the body.
            ASSERT_LT(got.size(), logical.size() - 8);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), logical.begin() + 8));
        }
    }
}

TEST_F(MgrZStream, DamagedContainerTablesFailCleanly) {
    const Bytes entry = Chunked(PatternStream());
    testdata::ContainerOptions huge;
    huge.writtenEntryCount = INT_MAX;
    testdata::ContainerOptions negative;
    negative.writtenEntryCount = -1;
    testdata::ContainerOptions past;
    past.entryOffset = testdata::StreamPatch{0, 1 << 30};
    // Damage in the container's table is refused by Open itself, even the bad entry offset,
    // whereas a bad chunk offset shows up only when that chunk is read.
    for (const auto* options : {&huge, &negative, &past}) {
        mgr_ZStream stream;
        EXPECT_FALSE(stream.Open(Write(testdata::WriteContainer({entry}, *options)), 0));
    }
}

} // namespace
