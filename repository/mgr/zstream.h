// The reader of every binary file of the read-only catalogues: one logical stream stored plainly
// or in zlib-compressed chunks, alone or as an entry of a container file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <vector>

#include "core/typ/string.h"

// The stream's error; its text is one of the fixed messages of the reader.
class mgr_ZStreamException : public std::exception {
public:
    explicit mgr_ZStreamException(const char* text) : m_text(text) {}
    const char* what() const noexcept override { return m_text; }
    const char* GetMessage() const noexcept { return m_text; }

private:
    const char* m_text; // a string literal
};

// A 16-byte field read in file order (identifiers).
using mgr_Field16 = std::array<std::uint8_t, 16>;

// Reads one logical stream by logical position: position 0 is the first byte of its 8-byte
// header. Big-endian integers. Expanded chunks are kept, up to kCachedBytes of them per stream
// (the oldest expanded goes first), so lookups that return to a chunk do not inflate it again;
// reopening the same name keeps the chunk table and the chunks in memory. Each object is bound to
// one file and one entry number for its life, so the name alone is the cache key. Read only: the
// program writes no catalogue files.
class mgr_ZStream {
public:
    mgr_ZStream();
    ~mgr_ZStream();
    mgr_ZStream(const mgr_ZStream&) = delete;
    mgr_ZStream& operator=(const mgr_ZStream&) = delete;

    // Entry -1 opens a stand-alone file, n >= 0 entry n of a container. On failure the stream
    // is closed and false returned; no exception leaves.
    bool Open(const typ_String& name, std::int32_t entry);
    bool Open(const char* name, std::int32_t entry);
    bool IsOpen() const;
    // False when nothing was open.
    bool Close();

    void GetHeader(std::int32_t& count, std::int16_t& second, std::int16_t& form) const;
    bool Seek(std::int64_t position);
    // -1 when closed.
    std::int64_t Tell() const;

    // Answers how many bytes arrived; a chunk that cannot be loaded ends the read.
    std::int32_t ReadBytes(std::uint8_t* buffer, std::int32_t n);
    // 0xFFFF at the end of a chunked stream; throws "GetChar EOF found" at the end of a plain one.
    std::uint16_t GetChar();
    // Replaces text with the bytes up to the next line feed (not stored) or the end of the data;
    // answers the number of characters stored.
    std::int32_t ReadLine(typ_String& text);
    // Stores at most n div 2 characters and a terminating zero; the rest of a longer line stays
    // unread.
    std::int32_t ReadLine(char* buffer, std::int32_t n);
    // Throws "operator >> read error" when fewer than 16 bytes arrive.
    mgr_ZStream& operator>>(mgr_Field16& field);
    // Leave 0 when the stream is not open; throw when the data ends early.
    void ReadInt32(std::int32_t& value);
    void ReadInt16(std::int16_t& value);

    // Every read operation called on the stream counts one; tests see which reads happen.
    std::int64_t ReadCount() const { return m_readCount; }
    // How many chunks were inflated.
    std::int64_t ExpandCount() const { return m_expandCount; }

    static constexpr std::int64_t kCachedBytes = 1 << 20;

private:
    enum class Form { None = 0, Chunked = 1, Plain = 2 };

    void OpenFile(const char* name, std::int32_t entry);
    void ReadChunkTable();
    void ResetChunkState();
    void Forget();
    // Reads size (<= 4) big-endian bytes from the file, throwing "ReadRawEndian EOF found".
    std::uint32_t ReadRawEndian(int size);
    // The same from the logical stream, throwing "ReadCookedEndian EOF found".
    std::uint32_t ReadCookedEndian(int size);
    std::uint32_t ReadEndian(int size);
    bool LoadChunkFor(std::int64_t position);
    bool LoadChunk(std::int64_t index);
    // Reads and inflates chunk index into chunk.
    bool Expand(std::int64_t index, std::vector<std::uint8_t>& chunk);
    bool NextChunk();
    // Byte at the current position of the chunked stream, or -1 at its end.
    int NextChunkedByte();
    std::int64_t FileSize() const;

    int m_mode = 0; // 0 closed, 1 reading
    Form m_form = Form::None;
    std::FILE* m_file = nullptr; // owned; closed by Close
    typ_String m_name;           // the cache key; empty when nothing is cached

    std::int32_t m_count = 0; // logical header
    std::int16_t m_second = 0;
    std::int16_t m_formWord = 0;
    std::int32_t m_fileFirst = 0; // file header of the opened entry
    std::int16_t m_fileChunkSize = 0;
    std::int16_t m_kind = 0;

    std::int64_t m_position = -1;    // logical position of the next byte (chunked)
    std::int64_t m_chunkOffset = -1; // of the next byte in the chunk in memory
    std::int64_t m_chunkIndex = -1;
    std::int64_t m_headerSize = 0;  // entry start to logical header
    std::int64_t m_validLength = 0; // of the chunk in memory
    std::int64_t m_entryOffset = 0;
    std::vector<std::uint32_t> m_entries;
    std::vector<std::uint32_t> m_chunks;
    std::int32_t m_chunkSize = 4096;
    std::vector<std::uint8_t> m_compressed; // compressBound(chunk size) bytes
    // Expanded chunks by chunk index (empty: not in memory), in the order they were expanded.
    std::vector<std::vector<std::uint8_t>> m_expanded;
    std::deque<std::int64_t> m_expandedOrder;
    std::vector<std::uint8_t> m_spare;    // the buffer of the last chunk dropped
    const std::uint8_t* m_data = nullptr; // the chunk in use
    std::int64_t m_readCount = 0;
    std::int64_t m_expandCount = 0;
};
