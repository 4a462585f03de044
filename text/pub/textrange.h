// A position range in a story, over a live range of the rich-text store, that copes with
// positions past the end of the story.
#pragma once

#include <cstdint>
#include <memory>

class rtx_Range;

// A value: copies duplicate the store range and share nothing but the story. Failures read as
// -1 or false; nothing throws.
class pub_TextRange {
public:
    pub_TextRange();
    explicit pub_TextRange(std::unique_ptr<rtx_Range> range);
    pub_TextRange(const pub_TextRange& other);
    pub_TextRange& operator=(const pub_TextRange& other);
    ~pub_TextRange();

    void Release();
    // Adopts range (past end cleared); the stamp stays.
    void SetEngineRange(std::unique_ptr<rtx_Range> range);
    rtx_Range* GetEngineRange() const { return m_range.get(); }
    bool IsPastEnd() const { return m_pastEnd; }
    std::int32_t GetStamp() const { return m_stamp; }
    void SetStamp(std::int32_t stamp) { m_stamp = stamp; }

    // The end while past the end; -1 without a range.
    std::int32_t GetStart() const;
    std::int32_t GetEnd() const;
    // 0 while past the end.
    std::int32_t GetLength() const;
    // A start beyond the story sets past end and puts both ends at the story's end.
    bool SetStart(std::int32_t position);
    // Past end stays only while position is the story length.
    bool SetEnd(std::int32_t position);

    // Ranges without store ranges are never equal; past-end ranges equal only each other.
    friend bool operator==(const pub_TextRange& a, const pub_TextRange& b);
    friend bool operator!=(const pub_TextRange& a, const pub_TextRange& b) { return !(a == b); }
    // By start, then by end.
    friend bool operator<(const pub_TextRange& a, const pub_TextRange& b);

private:
    std::unique_ptr<rtx_Range> m_range;
    bool m_pastEnd = false;
    std::int32_t m_stamp = 0; // of the content that made the range
};
