/*
 * Wraps a store range and adds a flag for a start set beyond the story's end. While the flag is
 * set, the range reads as empty at its end position; SetEnd or a newly adopted store range can
 * clear it.
 */
#include "text/pub/textrange.h"

#include "platform/richtext/story.h"

pub_TextRange::pub_TextRange() = default;

pub_TextRange::pub_TextRange(std::unique_ptr<rtx_Range> range) : m_range(std::move(range)) {}

pub_TextRange::pub_TextRange(const pub_TextRange& other)
    : m_range(other.m_range ? other.m_range->Duplicate() : nullptr), m_pastEnd(other.m_pastEnd),
      m_stamp(other.m_stamp) {}

pub_TextRange& pub_TextRange::operator=(const pub_TextRange& other) {
    if (this == &other)
        return *this;
    m_range.reset();
    m_range = other.m_range ? other.m_range->Duplicate() : nullptr;
    m_pastEnd = other.m_pastEnd;
    m_stamp = other.m_stamp;
    return *this;
}

pub_TextRange::~pub_TextRange() = default;

// The past-end flag and the stamp survive, so a released range that was past the end still answers
// length 0 rather than -1.
void pub_TextRange::Release() {
    m_range.reset();
}

void pub_TextRange::SetEngineRange(std::unique_ptr<rtx_Range> range) {
    m_range = std::move(range);
    m_pastEnd = false;
}

std::int32_t pub_TextRange::GetStart() const {
    if (!m_range)
        return -1;
    return m_pastEnd ? m_range->GetEnd() : m_range->GetStart();
}

std::int32_t pub_TextRange::GetEnd() const {
    return m_range ? m_range->GetEnd() : -1;
}

std::int32_t pub_TextRange::GetLength() const {
    if (m_pastEnd)
        return 0;
    if (!m_range)
        return -1;
    const std::int32_t start = m_range->GetStart();
    const std::int32_t end = m_range->GetEnd();
    if (start < 0 || end < 0)
        return -1;
    return end - start;
}

bool pub_TextRange::SetStart(std::int32_t position) {
    if (!m_range || m_range->SetStart(position) != rtx_Result::Ok)
        return false;
    // The story length itself is still a valid start; with length 10, position 11 is the first to
    // set the flag. The end then follows, so that both ends agree.
    m_pastEnd = position > m_range->GetStoryLength();
    if (m_pastEnd)
        return m_range->SetEnd(position) == rtx_Result::Ok;
    return true;
}

bool pub_TextRange::SetEnd(std::int32_t position) {
    if (!m_range || m_range->SetEnd(position) != rtx_Result::Ok)
        return false;
    if (m_pastEnd)
        m_pastEnd = position == m_range->GetStoryLength();
    return true;
}

bool operator==(const pub_TextRange& a, const pub_TextRange& b) {
    if (&a == &b)
        return true;
    if (!a.m_range || !b.m_range)
        return false;
    // Two past-end ranges are equal whatever their positions, and one never equals an ordinary
    // range. Below, only positions are compared, not the stories.
    if (a.m_pastEnd || b.m_pastEnd)
        return a.m_pastEnd && b.m_pastEnd;
    const std::int32_t start = a.GetStart();
    const std::int32_t end = a.GetEnd();
    return start >= 0 && end >= 0 && start == b.GetStart() && end == b.GetEnd();
}

// A range without a store range reads as -1 and so sorts before those with valid positions.
bool operator<(const pub_TextRange& a, const pub_TextRange& b) {
    const std::int32_t start = a.GetStart();
    const std::int32_t otherStart = b.GetStart();
    if (start != otherStart)
        return start < otherStart;
    return a.GetEnd() < b.GetEnd();
}
