// The rich-text store: a UTF-16 story with character and paragraph format runs, live ranges that
// follow its edits, moves by text units and find. It keeps no undo; its owner records changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/richtext/format.h"

class rtx_Range;

constexpr char16_t rtx_ParagraphMark = 13;

enum class rtx_Result {
    Ok,
    False,           // did less than asked: moved less, not found, nothing to delete
    InvalidArgument, // unknown unit, empty search text, positions out of order
    OutOfMemory,
    Released,   // the range's story is gone
    MediumFull, // the text limit would be passed; nothing changed
};

enum class rtx_Unit { Character, Word, Sentence, Paragraph, Story };

// A format runs over a stretch of characters; the store keeps runs as indices into a pool of
// distinct formats.
class rtx_RunList {
public:
    struct Run {
        std::int32_t length;
        std::int32_t format;
    };

    std::int32_t FormatAt(std::int32_t position) const;
    // Inserts count characters of one format at position.
    void Insert(std::int32_t position, std::int32_t count, std::int32_t format);
    void Erase(std::int32_t start, std::int32_t end);
    // Gives every stretch of a run in [start, end) the format map(old format).
    void Transform(std::int32_t start, std::int32_t end,
                   const std::function<std::int32_t(std::int32_t)>& map);
    // Calls visit(length, format) for every stretch of a run in [start, end), in order.
    void Visit(std::int32_t start, std::int32_t end,
               const std::function<void(std::int32_t, std::int32_t)>& visit) const;
    void Clear() { m_runs.clear(); }

private:
    // Index of a run starting exactly at position, splitting the run that holds it.
    std::size_t SplitAt(std::int32_t position);
    void MergeAround(std::size_t first, std::size_t last);

    std::vector<Run> m_runs;
};

// One story. Ranges made from it stay valid after it is destroyed; they then answer Released.
// Positions run from 0 to the length, which counts the final paragraph mark.
class rtx_Story {
public:
    static constexpr std::int32_t kDefaultLimit = 65536; // characters, the final mark not counted

    rtx_Story();
    ~rtx_Story();
    rtx_Story(const rtx_Story&) = delete;
    rtx_Story& operator=(const rtx_Story&) = delete;

    std::unique_ptr<rtx_Range> Range(std::int32_t start, std::int32_t end);

    std::int32_t GetLength() const { return static_cast<std::int32_t>(m_text.size()); }
    std::u16string_view GetText() const { return m_text; }
    std::int32_t GetLimit() const { return m_limit; }
    // 0 restores the default limit.
    void SetLimit(std::int32_t limit) { m_limit = limit > 0 ? limit : kDefaultLimit; }

    // Inserts plain text at position (at most before the final mark) in the insertion format.
    rtx_Result InsertText(std::int32_t position, std::u16string_view text);
    // Inserts formatted text; its paragraph marks bring their paragraph formats, and its text
    // after the last mark joins the paragraph it lands in.
    rtx_Result Insert(std::int32_t position, const rtx_FormattedText& text);
    // Replaces the whole story; the final paragraph takes the text's last paragraph format, and
    // a paragraph mark ending the text becomes the story's final mark.
    rtx_Result ReplaceAll(const rtx_FormattedText& text);
    // Deletes [start, end) but never the final mark; False when nothing was deleted.
    rtx_Result Delete(std::int32_t start, std::int32_t end);

    // The common format of [start, end); for an empty range the insertion format there, which is
    // that of the character before unless a format was set at that point.
    rtx_CharFormat GetCharFormat(std::int32_t start, std::int32_t end) const;
    // Writes the defined properties of change; on an empty range it sets the insertion format.
    void SetCharFormat(std::int32_t start, std::int32_t end, const rtx_CharFormat& change);
    // Over every paragraph that [start, end) touches.
    rtx_ParaFormat GetParaFormat(std::int32_t start, std::int32_t end) const;
    void SetParaFormat(std::int32_t start, std::int32_t end, const rtx_ParaFormat& change);
    rtx_FormattedText GetFormatted(std::int32_t start, std::int32_t end) const;

    // The next (count > 0) or previous boundary of unit from position, count times; moved gets
    // the units actually moved. False when fewer than |count| units were available.
    rtx_Result Move(rtx_Unit unit, std::int32_t position, std::int32_t count, std::int32_t& result,
                    std::int32_t& moved) const;
    // The first match of what starting at from or later and ending at limit or earlier (count
    // > 0), or the last one ending at from or earlier and starting at limit or later (count < 0).
    // Code units compare exactly. -1 without a match.
    std::int32_t Find(std::u16string_view what, std::int32_t from, std::int32_t count) const;

private:
    friend class rtx_Range;

    struct InsertionPoint {
        std::int32_t position = -1; // -1: none set
        std::int32_t format = 0;
    };

    std::int32_t Intern(const rtx_CharFormat& format);
    std::int32_t Intern(const rtx_ParaFormat& format);
    std::int32_t InsertionFormat(std::int32_t position) const;
    std::int32_t ParagraphStart(std::int32_t position) const;
    std::int32_t ParagraphEnd(std::int32_t position) const; // just after its mark
    // Gives every paragraph in [start, end) the format of its mark.
    void NormalizeParagraphs(std::int32_t start, std::int32_t end);
    rtx_Result InsertRaw(std::int32_t position, const rtx_FormattedText& text,
                         std::int32_t fillFormat);
    bool IsBoundary(rtx_Unit unit, std::int32_t position) const;
    void Attach(rtx_Range& range);
    void Detach(rtx_Range& range);
    void MoveRangesForInsert(std::int32_t position, std::int32_t count);
    void MoveRangesForDelete(std::int32_t start, std::int32_t end);

    std::u16string m_text;
    rtx_RunList m_charRuns;
    rtx_RunList m_paraRuns; // every character of a paragraph has its mark's format
    std::vector<rtx_CharFormat> m_charFormats;
    std::vector<rtx_ParaFormat> m_paraFormats;
    InsertionPoint m_insertion;
    std::int32_t m_limit = kDefaultLimit;
    rtx_Range* m_ranges = nullptr; // live ranges, owned by their holders; they detach themselves
};

// A live range over a story, owned by whoever made it. Its ends follow the story's edits: at an
// insertion point a start moves, the end of a non-empty range stays (no range grows at its
// edges) and a collapsed range moves whole; boundaries inside a deletion fall to its start.
class rtx_Range {
public:
    ~rtx_Range();
    rtx_Range(const rtx_Range&) = delete;
    rtx_Range& operator=(const rtx_Range&) = delete;

    // A new range over the same positions.
    std::unique_ptr<rtx_Range> Duplicate() const;
    bool IsReleased() const { return m_story == nullptr; }
    rtx_Story* GetStory() const { return m_story; }

    // -1 once the story is gone.
    std::int32_t GetStart() const { return m_story ? m_start : -1; }
    std::int32_t GetEnd() const { return m_story ? m_end : -1; }
    std::int32_t GetStoryLength() const { return m_story ? m_story->GetLength() : -1; }

    // Positions are limited to [0, length]; a start past the end moves the end along, an end
    // before the start moves the start along.
    rtx_Result SetStart(std::int32_t position);
    rtx_Result SetEnd(std::int32_t position);
    rtx_Result SetRange(std::int32_t start, std::int32_t end);

    rtx_Result GetText(std::u16string& out) const;
    // Replaces the range's text with plain text in the insertion format; the range then covers it.
    rtx_Result SetText(std::u16string_view text);
    rtx_Result Delete();

    // Collapses towards the direction of count, then moves count units.
    rtx_Result Move(rtx_Unit unit, std::int32_t count, std::int32_t* moved = nullptr);
    rtx_Result MoveStart(rtx_Unit unit, std::int32_t count, std::int32_t* moved = nullptr);
    rtx_Result MoveEnd(rtx_Unit unit, std::int32_t count, std::int32_t* moved = nullptr);

    // Search count characters (0: to the end of the story) forward from the start, or backward
    // from the end; FindTextStart searches from the start, FindTextEnd from the end. On a match
    // the range becomes the match; False leaves it as it was.
    rtx_Result FindText(std::u16string_view what, std::int32_t count);
    rtx_Result FindTextStart(std::u16string_view what, std::int32_t count);
    rtx_Result FindTextEnd(std::u16string_view what, std::int32_t count);

    rtx_Result GetCharFormat(rtx_CharFormat& out) const;
    rtx_Result SetCharFormat(const rtx_CharFormat& change);
    rtx_Result GetParaFormat(rtx_ParaFormat& out) const;
    rtx_Result SetParaFormat(const rtx_ParaFormat& change);

private:
    friend class rtx_Story;
    rtx_Range(rtx_Story& story, std::int32_t start, std::int32_t end);
    rtx_Result FindFrom(std::u16string_view what, std::int32_t origin, std::int32_t count);

    rtx_Story* m_story; // not owned; null once the story is destroyed
    std::int32_t m_start;
    std::int32_t m_end;
    rtx_Range* m_prev = nullptr; // the story's list of live ranges
    rtx_Range* m_next = nullptr;
};
