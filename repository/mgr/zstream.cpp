/*
 * Turns a plain or chunk-compressed file, or one entry of a container, into a stream of bytes
 * addressed by logical position. Open reads the file header, picks the form and, for chunks, loads
 * the offset table; after that the reads branch on m_form. Plain reads go straight to the file,
 * while chunked ones take bytes from the expanded chunk m_data points to and move on through
 * NextChunk. Close gives up only the file handle: name, tables and expanded chunks stay for the
 * next Open of the same name, and Forget drops them after a failed one.
 */
#include "repository/mgr/zstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int16_t kContainerKind = -2;
constexpr std::int16_t kChunkedKind = -1;
constexpr std::int64_t kFirstPosition = 8; // the first byte after the logical header

std::int32_t Signed32(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}
// The bytes FF FE arrive as 65534 and become -2, which is how the negative kinds are recognised.
std::int16_t Signed16(std::uint32_t bits) {
    return static_cast<std::int16_t>(bits & 0xFFFF);
}

} // namespace

mgr_ZStream::mgr_ZStream() = default;

mgr_ZStream::~mgr_ZStream() {
    Close();
}

bool mgr_ZStream::Open(const typ_String& name, std::int32_t entry) {
    return Open(name.c_str(), entry);
}

bool mgr_ZStream::Open(const char* name, std::int32_t entry) {
    Close();
    if (!name)
        return false;
    m_file = std::fopen(name, "rb");
    if (!m_file)
        return false;
    try {
        OpenFile(name, entry);
    } catch (const mgr_ZStreamException&) {
        Close();
        // A half-read table must not pass for the cached one at the next open.
        Forget();
        return false;
    }
    // The mode changes last, so IsOpen is still false inside OpenFile; the helpers it calls test
    // or use m_file directly.
    m_mode = 1;
    return true;
}

void mgr_ZStream::OpenFile(const char* name, std::int32_t entry) {
    // Compared before m_name is replaced. A match skips the tables, but the header words are read
    // again because they decide the form.
    const bool cached = !m_name.empty() && m_name == name;
    m_fileFirst = Signed32(ReadRawEndian(4));
    m_fileChunkSize = Signed16(ReadRawEndian(2));
    m_kind = Signed16(ReadRawEndian(2));

    if (m_kind == kContainerKind) {
        if (entry == -1)
            throw mgr_ZStreamException("Recursive combining error");
        if (!cached) {
            // The table may announce more entries than the file can hold.
            const std::int64_t held = (FileSize() - kFirstPosition) / 4;
            // A 100-byte file has room for (100 - 8) / 4 = 23 offsets, so a count of 24 is refused
            // before anything is stored.
            if (m_fileFirst < 0 || m_fileFirst > held)
                throw mgr_ZStreamException("ReadRawEndian EOF found");
            m_entries.clear();
            for (std::int32_t i = 0; i < m_fileFirst; ++i)
                m_entries.push_back(ReadRawEndian(4));
            // The cast turns a negative entry into a huge number, so one comparison covers both
            // ends of the range.
            if (m_entries.empty() || static_cast<std::uint32_t>(entry) >= m_entries.size())
                throw mgr_ZStreamException("No such Entry");
            m_entryOffset = m_entries[static_cast<std::size_t>(entry)];
        }
        // A cached open comes here with the m_entryOffset found the first time. The entry starts
        // with a header of its own, which replaces the container's.
        if (fseeko(m_file, m_entryOffset, SEEK_SET) != 0)
            throw mgr_ZStreamException("ReadRawEndian EOF found");
        m_fileFirst = Signed32(ReadRawEndian(4));
        m_fileChunkSize = Signed16(ReadRawEndian(2));
        m_kind = Signed16(ReadRawEndian(2));
    } else if (!cached) {
        m_entryOffset = 0;
        m_entries.clear();
    }

    if (m_kind == kChunkedKind) {
        m_form = Form::Chunked;
        // The chunk and position of the last use stay in place, so after a reopen the stream is
        // not back at its start; callers Seek first.
        if (cached)
            return;
        m_name = name;
        ResetChunkState();
        ReadChunkTable();
        LoadChunkFor(kFirstPosition); // an empty stream has no chunk; it still opens
        return;
    }
    if (cached && m_form == Form::Plain)
        return;
    m_name = name;
    m_form = Form::Plain;
    m_count = m_fileFirst;
    m_second = m_fileChunkSize;
    m_formWord = m_kind;
}

void mgr_ZStream::ReadChunkTable() {
    m_chunkSize = m_fileChunkSize;
    if (m_chunkSize <= 0)
        throw mgr_ZStreamException("ReadRawEndian EOF found");
    // compressBound is the most zlib needs for one chunk, so Expand can refuse a longer stored
    // length as damaged and never has to grow this buffer.
    m_compressed.assign(compressBound(static_cast<uLong>(m_chunkSize)), 0);
    const std::int64_t here = ftello(m_file);
    if (m_fileFirst < 0 || m_fileFirst > (FileSize() - here) / 4)
        throw mgr_ZStreamException("ReadRawEndian EOF found");
    m_chunks.reserve(static_cast<std::size_t>(m_fileFirst));
    for (std::int32_t i = 0; i < m_fileFirst; ++i)
        m_chunks.push_back(ReadRawEndian(4));
    // The file is now at the logical header. With 3 chunks that is 8 + 3 * 4 = 20 bytes into the
    // entry, and the chunk offsets count from there.
    m_headerSize = ftello(m_file) - m_entryOffset;
    m_count = Signed32(ReadRawEndian(4));
    m_second = Signed16(ReadRawEndian(2));
    m_formWord = Signed16(ReadRawEndian(2));
}

void mgr_ZStream::ResetChunkState() {
    m_position = -1;
    m_chunkOffset = -1;
    m_chunkIndex = -1;
    m_validLength = 0;
    m_headerSize = 0;
    m_chunks.clear();
    m_expanded.clear();
    m_expandedOrder.clear();
    // It pointed into the buffers just released.
    m_data = nullptr;
}

void mgr_ZStream::Forget() {
    m_name.clear();
    m_form = Form::None;
    m_entries.clear();
    m_entryOffset = 0;
    ResetChunkState();
}

bool mgr_ZStream::IsOpen() const {
    return m_mode == 1 && m_file;
}

bool mgr_ZStream::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // Open also calls this while the mode is still 0: the file is closed all the same, and the
    // answer is false.
    if (m_mode != 1)
        return false;
    m_mode = 0;
    return true;
}

void mgr_ZStream::GetHeader(std::int32_t& count, std::int16_t& second, std::int16_t& form) const {
    count = m_count;
    second = m_second;
    form = m_formWord;
}

bool mgr_ZStream::Seek(std::int64_t position) {
    if (!IsOpen())
        return false;
    // A chunked stream refuses positions below 8, since its header is only available through
    // GetHeader; a plain one accepts them.
    if (m_form == Form::Chunked)
        return LoadChunkFor(position);
    if (position < 0)
        return false;
    return fseeko(m_file, position + m_entryOffset, SEEK_SET) == 0;
}

std::int64_t mgr_ZStream::Tell() const {
    if (!IsOpen())
        return -1;
    if (m_form == Form::Chunked)
        return m_position;
    return ftello(m_file) - m_entryOffset;
}

std::int64_t mgr_ZStream::FileSize() const {
    const std::int64_t here = ftello(m_file);
    // A failure gives 0, which makes the room computed by the callers negative, so they refuse
    // every count. On success the old position is restored, because the callers are in the middle
    // of reading.
    if (fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    const std::int64_t size = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return size;
}

bool mgr_ZStream::LoadChunkFor(std::int64_t position) {
    if (position < kFirstPosition)
        return false;
    // With chunks of 4096 bytes, position 5000 is 4992 bytes into the data: chunk 1, offset 896.
    const std::int64_t index = (position - kFirstPosition) / m_chunkSize;
    const std::int64_t offset = (position - kFirstPosition) % m_chunkSize;
    if (index != m_chunkIndex && !LoadChunk(index))
        return false;
    m_position = position;
    m_chunkOffset = offset;
    return true;
}

bool mgr_ZStream::LoadChunk(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(m_chunks.size()))
        return false;
    // From here on a failure leaves no current chunk, and reads report the end until a Seek
    // succeeds. An index outside the table returned earlier and left the current chunk usable.
    m_chunkIndex = -1;
    m_validLength = 0;
    m_data = nullptr;
    if (m_expanded.size() != m_chunks.size())
        m_expanded.resize(m_chunks.size());
    std::vector<std::uint8_t>& kept = m_expanded[static_cast<std::size_t>(index)];
    if (kept.empty()) {
        std::vector<std::uint8_t> chunk = std::move(m_spare);
        if (!Expand(index, chunk))
            return false;
        // It must not enter m_expandedOrder, because an empty slot in m_expanded means that the
        // chunk is not in memory.
        if (chunk.empty()) { // an empty last chunk: nothing to keep or read
            m_spare = std::move(chunk);
            m_chunkIndex = index;
            return true;
        }
        kept = std::move(chunk);
        m_expandedOrder.push_back(index);
        // Chunks of 4096 bytes give a limit of 256.
        const auto limit =
            static_cast<std::size_t>(std::max<std::int64_t>(1, kCachedBytes / m_chunkSize));
        // The new chunk is at the back and the limit is at least 1, so the one dropped is never
        // the chunk about to be used. Its buffer becomes the spare that the next expansion reuses.
        if (m_expandedOrder.size() > limit) {
            m_spare = std::move(m_expanded[static_cast<std::size_t>(m_expandedOrder.front())]);
            m_spare.clear();
            m_expandedOrder.pop_front();
        }
    }
    m_chunkIndex = index;
    m_validLength = static_cast<std::int64_t>(kept.size());
    m_data = kept.data();
    return true;
}

bool mgr_ZStream::Expand(std::int64_t index, std::vector<std::uint8_t>& chunk) {
    const std::int64_t at =
        m_chunks[static_cast<std::size_t>(index)] + m_entryOffset + m_headerSize;
    if (fseeko(m_file, at, SEEK_SET) != 0)
        return false;
    std::uint8_t lengthBytes[4];
    if (std::fread(lengthBytes, 1, 4, m_file) != 4)
        return false;
    // Each chunk is stored as a 4-byte big-endian length followed by its zlib data. A set top bit
    // makes the length negative, which the next test refuses.
    const std::int64_t length =
        Signed32(std::uint32_t{lengthBytes[0]} << 24 | std::uint32_t{lengthBytes[1]} << 16 |
                 std::uint32_t{lengthBytes[2]} << 8 | lengthBytes[3]);
    if (length < 0 || length > static_cast<std::int64_t>(m_compressed.size()))
        return false;
    if (std::fread(m_compressed.data(), 1, static_cast<std::size_t>(length), m_file) !=
        static_cast<std::size_t>(length))
        return false;
    chunk.resize(static_cast<std::size_t>(m_chunkSize));
    uLongf expanded = static_cast<uLongf>(chunk.size());
    ++m_expandCount;
    if (uncompress(chunk.data(), &expanded, m_compressed.data(), static_cast<uLong>(length)) !=
        Z_OK)
        return false;
    // Only the last chunk may be short: LoadChunkFor and NextChunk compute positions as if all
    // chunks before it were full.
    const bool last = index + 1 == static_cast<std::int64_t>(m_chunks.size());
    if (!last && expanded != chunk.size())
        return false;
    chunk.resize(static_cast<std::size_t>(expanded));
    return true;
}

bool mgr_ZStream::NextChunk() {
    const std::int64_t index = m_chunkIndex + 1;
    // Without the first test a stream that has no current chunk would start again at chunk 0. Past
    // the last chunk LoadChunk changes nothing, so repeated reads keep finding the end.
    if (m_chunkIndex < 0 || !LoadChunk(index))
        return false;
    m_chunkOffset = 0;
    m_position = kFirstPosition + index * m_chunkSize;
    return true;
}

int mgr_ZStream::NextChunkedByte() {
    // A loop, since the chunk just loaded may be empty.
    while (m_chunkIndex >= 0 && m_chunkOffset >= m_validLength) {
        if (!NextChunk())
            return -1;
    }
    if (m_chunkIndex < 0)
        return -1;
    ++m_position;
    return m_data[m_chunkOffset++];
}

std::int32_t mgr_ZStream::ReadBytes(std::uint8_t* buffer, std::int32_t n) {
    ++m_readCount;
    if (!IsOpen() || n <= 0)
        return 0;
    if (m_form == Form::Plain)
        return static_cast<std::int32_t>(
            std::fread(buffer, 1, static_cast<std::size_t>(n), m_file));
    std::int32_t done = 0;
    while (done < n && m_chunkIndex >= 0) {
        if (m_chunkOffset >= m_validLength) {
            if (!NextChunk())
                break;
            continue;
        }
        // A read of 16 bytes at offset 4090 of a 4096-byte chunk takes 6 bytes here and the other
        // 10 after NextChunk.
        const std::int64_t take = std::min<std::int64_t>(n - done, m_validLength - m_chunkOffset);
        std::memcpy(buffer + done, m_data + m_chunkOffset, static_cast<std::size_t>(take));
        done += static_cast<std::int32_t>(take);
        m_chunkOffset += take;
        m_position += take;
    }
    return done;
}

std::uint16_t mgr_ZStream::GetChar() {
    ++m_readCount;
    if (!IsOpen())
        return 0xFFFF;
    if (m_form == Form::Chunked) {
        const int c = NextChunkedByte();
        // No byte has the value 0xFFFF, so the end cannot be mistaken for data.
        return c < 0 ? 0xFFFF : static_cast<std::uint16_t>(c);
    }
    const int c = std::fgetc(m_file);
    if (c == EOF)
        throw mgr_ZStreamException("GetChar EOF found");
    return static_cast<std::uint16_t>(c);
}

std::int32_t mgr_ZStream::ReadLine(typ_String& text) {
    ++m_readCount;
    text.clear();
    if (!IsOpen())
        return 0;
    for (;;) {
        const int c = m_form == Form::Chunked ? NextChunkedByte() : std::fgetc(m_file);
        // An empty line and the end of the data both give an empty text and 0.
        if (c < 0 || c == '\n')
            break;
        text.push_back(static_cast<char>(c));
    }
    return static_cast<std::int32_t>(text.size());
}

std::int32_t mgr_ZStream::ReadLine(char* buffer, std::int32_t n) {
    ++m_readCount;
    if (!buffer || n <= 0)
        return 0;
    std::int32_t stored = 0;
    // The budget of n - 1 shrinks by two for every character kept.
    for (std::int32_t budget = n - 1; budget > 0 && IsOpen(); budget -= 2) {
        const int c = m_form == Form::Chunked ? NextChunkedByte() : std::fgetc(m_file);
        if (c < 0 || c == '\n')
            break;
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    return stored;
}

mgr_ZStream& mgr_ZStream::operator>>(mgr_Field16& field) {
    // A closed stream yields 0 bytes and therefore throws here, unlike ReadInt32 and ReadInt16.
    const std::int32_t got = ReadBytes(field.data(), static_cast<std::int32_t>(field.size()));
    if (got != static_cast<std::int32_t>(field.size()))
        throw mgr_ZStreamException("operator >> read error");
    return *this;
}

void mgr_ZStream::ReadInt32(std::int32_t& value) {
    value = 0;
    if (!IsOpen()) {
        ++m_readCount;
        return;
    }
    value = Signed32(ReadEndian(4));
}

void mgr_ZStream::ReadInt16(std::int16_t& value) {
    value = 0;
    if (!IsOpen()) {
        ++m_readCount;
        return;
    }
    value = Signed16(ReadEndian(2));
}

std::uint32_t mgr_ZStream::ReadEndian(int size) {
    // ReadBytes does the counting for the chunked form; counting here as well would make one read
    // two.
    if (m_form == Form::Chunked)
        return ReadCookedEndian(size);
    ++m_readCount;
    return ReadRawEndian(size);
}

std::uint32_t mgr_ZStream::ReadRawEndian(int size) {
    std::uint8_t bytes[4] = {};
    if (!m_file || std::fread(bytes, 1, static_cast<std::size_t>(size), m_file) !=
                       static_cast<std::size_t>(size))
        throw mgr_ZStreamException("ReadRawEndian EOF found");
    std::uint32_t value = 0;
    // The first byte is the highest: 00 00 01 02 gives 258.
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::uint32_t mgr_ZStream::ReadCookedEndian(int size) {
    std::uint8_t bytes[4] = {};
    if (ReadBytes(bytes, size) != size)
        throw mgr_ZStreamException("ReadCookedEndian EOF found");
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}
