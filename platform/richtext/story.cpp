/*
 * Keeps formatted text as one string that ends in a final paragraph mark, beside two run lists
 * that give stretches of characters an index into a table of distinct character or paragraph
 * formats. Both run lists must add up to the length of the string, so an edit changes all three,
 * then evens out paragraph formats and shifts the live ranges. Insertions go through InsertRaw,
 * which merges the incoming text's format tables into the story's. A range is a pair of positions
 * linked into its story's list; the story moves it on edits and cuts it loose when destroyed,
 * after which the range's calls refuse.
 */
#include "platform/richtext/story.h"

#include <algorithm>
#include <new>

namespace {

// The no-break space 0xA0 also passes IsWordCharacter, so callers that need both answers must ask
// for a space first, as IsBoundary does.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == u'\n';
}

// The apostrophe counts as a word character so that "don't" stays one word.
bool IsWordCharacter(char16_t c) {
    if (c >= 0x80)
        return true; // letters of other scripts; their punctuation is rare in stories
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'_' || c == u'\'';
}

bool EndsSentence(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?';
}

// When high is below low, low wins: Clamp(5, 3, 1) gives 3.
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return std::max(low, std::min(value, high));
}

std::int32_t Size(const std::u16string_view text) {
    return static_cast<std::int32_t>(text.size());
}

} // namespace

// rtx_RunList

std::int32_t rtx_RunList::FormatAt(std::int32_t position) const {
    // Runs store lengths only, so positions are found by adding lengths from the front. With runs
    // of 4 and 6, position 4 is not below 4 but is below 10, so it belongs to the second run.
    std::int32_t start = 0;
    for (const Run& run : m_runs) {
        if (position < start + run.length)
            return run.format;
        start += run.length;
    }
    // A position at or past the end takes the last run's format, and an empty list answers index
    // 0.
    return m_runs.empty() ? 0 : m_runs.back().format;
}

// Makes a run begin exactly at position and returns its index, or the run count when position is
// at or past the end. Splitting a run of 10 at 4 leaves runs of 4 and 6 with the same format, so
// callers must merge again afterwards.
std::size_t rtx_RunList::SplitAt(std::int32_t position) {
    std::int32_t start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (start == position)
            return i;
        // Copied, because the insert below may reallocate the vector while the old length and
        // format are still needed.
        const Run run = m_runs[i];
        if (position < start + run.length) {
            m_runs[i].length = position - start;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          Run{start + run.length - position, run.format});
            return i + 1;
        }
        start += run.length;
    }
    return m_runs.size();
}

// Restores the rule that neighbouring runs differ in format and none is empty, looking only at
// runs first to last. Callers pass one run more on each side of what they changed, since a changed
// run may now match its neighbour.
void rtx_RunList::MergeAround(std::size_t first, std::size_t last) {
    // An empty list is handled apart because size() - 1 would wrap round to a huge index.
    last = std::min(last, m_runs.size() == 0 ? 0 : m_runs.size() - 1);
    std::size_t i = std::max<std::size_t>(first, 1);
    while (i <= last && i < m_runs.size()) {
        if (m_runs[i].length == 0 || m_runs[i].format == m_runs[i - 1].format) {
            m_runs[i - 1].length += m_runs[i].length;
            m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moves the next run into slot i, so i stays put to compare that one too,
            // and last shrinks with the list.
            --last;
        } else {
            ++i;
        }
    }
    if (!m_runs.empty() && m_runs.front().length == 0)
        m_runs.erase(m_runs.begin());
}

void rtx_RunList::Insert(std::int32_t position, std::int32_t count, std::int32_t format) {
    if (count <= 0)
        return;
    const std::size_t at = SplitAt(position);
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at), Run{count, format});
    // Inserting 3 characters of the same format at 4 in a run of 10 gives runs of 4, 3 and 6,
    // which this folds back into one run of 13.
    MergeAround(at == 0 ? 0 : at - 1, at + 1);
}

void rtx_RunList::Erase(std::int32_t start, std::int32_t end) {
    if (start >= end)
        return;
    const std::size_t first = SplitAt(start);
    // Splitting at end after start keeps first valid, because the second split can only add a run
    // behind it.
    const std::size_t last = SplitAt(end);
    m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(first),
                 m_runs.begin() + static_cast<std::ptrdiff_t>(last));
    // Only the seam needs a look: the run now at first may have the same format as the one before
    // the gap.
    MergeAround(first == 0 ? 0 : first - 1, first);
}

// Replaces formats by run rather than by character, so map is called once for each run in the
// stretch, after the splits at its ends.
void rtx_RunList::Transform(std::int32_t start, std::int32_t end,
                            const std::function<std::int32_t(std::int32_t)>& map) {
    if (start >= end)
        return;
    const std::size_t first = SplitAt(start);
    const std::size_t last = SplitAt(end);
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].format = map(m_runs[i].format);
    MergeAround(first == 0 ? 0 : first - 1, last);
}

void rtx_RunList::Visit(std::int32_t start, std::int32_t end,
                        const std::function<void(std::int32_t, std::int32_t)>& visit) const {
    std::int32_t runStart = 0;
    for (const Run& run : m_runs) {
        const std::int32_t runEnd = runStart + run.length;
        // Runs that straddle an end of the stretch are reported with only the part inside it. Runs
        // of 4 and 6 visited from 2 to 7 give lengths 2 and 3.
        const std::int32_t from = std::max(start, runStart);
        const std::int32_t to = std::min(end, runEnd);
        if (from < to)
            visit(to - from, run.format);
        if (runEnd >= end)
            return;
        runStart = runEnd;
    }
}

// rtx_Story

rtx_Story::rtx_Story()
    : m_text(1, rtx_ParagraphMark), m_charFormats{rtx_CharFormat()}, m_paraFormats{
                                                                         rtx_ParaFormat()} {
    // Both lists start with one character of format 0 to match the lone final mark and the single
    // default entry in each table.
    m_charRuns.Insert(0, 1, 0);
    m_paraRuns.Insert(0, 1, 0);
}

// Ranges are owned by their callers and may outlive the story. Clearing m_story makes their later
// calls return early and keeps their destructors from detaching from a list that is gone.
rtx_Story::~rtx_Story() {
    for (rtx_Range* range = m_ranges; range;) {
        rtx_Range* next = range->m_next;
        range->m_story = nullptr;
        range->m_prev = range->m_next = nullptr;
        range = next;
    }
}

std::unique_ptr<rtx_Range> rtx_Story::Range(std::int32_t start, std::int32_t end) {
    start = Clamp(start, 0, GetLength());
    end = Clamp(end, start, GetLength());
    // The range's constructor takes its positions as they are, so they must be clamped here.
    return std::unique_ptr<rtx_Range>(new rtx_Range(*this, start, end));
}

void rtx_Story::Attach(rtx_Range& range) {
    range.m_next = m_ranges;
    if (m_ranges)
        m_ranges->m_prev = &range;
    m_ranges = &range;
}

// The range's own links give its neighbours, so no search of the list is needed. Without a
// previous range it must be the head.
void rtx_Story::Detach(rtx_Range& range) {
    if (range.m_prev)
        range.m_prev->m_next = range.m_next;
    else
        m_ranges = range.m_next;
    if (range.m_next)
        range.m_next->m_prev = range.m_prev;
    range.m_prev = range.m_next = nullptr;
}

void rtx_Story::MoveRangesForInsert(std::int32_t position, std::int32_t count) {
    for (rtx_Range* range = m_ranges; range; range = range->m_next) {
        // An empty range at the insertion point moves behind the new text as a caret would. It is
        // treated apart because the tests below would move its start but not its end, leaving them
        // crossed.
        if (range->m_start == range->m_end) {
            if (range->m_start >= position)
                range->m_start = range->m_end += count;
            continue;
        }
        // Text inserted at either edge of a non-empty range stays outside it. For a range from 2
        // to 5 and 3 new characters, inserting at 2 gives 5 to 8, at 5 changes nothing, and at 3
        // gives 2 to 8.
        if (range->m_start >= position)
            range->m_start += count;
        if (range->m_end > position)
            range->m_end += count;
    }
}

void rtx_Story::MoveRangesForDelete(std::int32_t start, std::int32_t end) {
    // Positions inside the deleted stretch collapse to its start and later ones move left by its
    // length. Deleting 4 to 9 sends 6 to 4 and 12 to 7.
    const auto moved = [&](std::int32_t x) {
        if (x <= start)
            return x;
        return x <= end ? start : x - (end - start);
    };
    for (rtx_Range* range = m_ranges; range; range = range->m_next) {
        range->m_start = moved(range->m_start);
        range->m_end = moved(range->m_end);
    }
}

// Returns the index of an equal format, adding it only when none exists. Entries are not removed
// one by one, so indexes held in runs stay valid until ReplaceAll rebuilds the tables.
std::int32_t rtx_Story::Intern(const rtx_CharFormat& format) {
    const auto found = std::ranges::find(m_charFormats, format);
    if (found != m_charFormats.end())
        return static_cast<std::int32_t>(found - m_charFormats.begin());
    m_charFormats.push_back(format);
    return static_cast<std::int32_t>(m_charFormats.size() - 1);
}

std::int32_t rtx_Story::Intern(const rtx_ParaFormat& format) {
    const auto found = std::ranges::find(m_paraFormats, format);
    if (found != m_paraFormats.end())
        return static_cast<std::int32_t>(found - m_paraFormats.begin());
    m_paraFormats.push_back(format);
    return static_cast<std::int32_t>(m_paraFormats.size() - 1);
}

// The format that text typed at position would take: the one set for an empty range there, else
// that of the character before, or of the first character at position 0.
std::int32_t rtx_Story::InsertionFormat(std::int32_t position) const {
    if (m_insertion.position == position)
        return m_insertion.format;
    return m_charRuns.FormatAt(position > 0 ? position - 1 : 0);
}

std::int32_t rtx_Story::ParagraphStart(std::int32_t position) const {
    while (position > 0 && m_text[static_cast<std::size_t>(position) - 1] != rtx_ParagraphMark)
        --position;
    return position;
}

// The end is exclusive and counts the mark, so a position on a mark gives the position just after
// it.
std::int32_t rtx_Story::ParagraphEnd(std::int32_t position) const {
    if (position >= GetLength())
        return GetLength();
    const auto mark = m_text.find(rtx_ParagraphMark, static_cast<std::size_t>(position));
    return static_cast<std::int32_t>(mark) + 1; // the story always ends in a mark
}

// Gives every character of a paragraph the format held at its mark. An edit therefore only has to
// get the marks right, and a paragraph joined by a deletion takes the format of the mark that
// survives. start must be the start of a paragraph, or the characters before it keep their old
// format.
void rtx_Story::NormalizeParagraphs(std::int32_t start, std::int32_t end) {
    for (std::int32_t position = start; position < end;) {
        const std::int32_t paragraphEnd = ParagraphEnd(position);
        const std::int32_t format = m_paraRuns.FormatAt(paragraphEnd - 1);
        m_paraRuns.Transform(position, paragraphEnd, [format](std::int32_t) { return format; });
        position = paragraphEnd;
    }
}

// fillFormat is an index into the story's own table and covers characters that the text's runs
// leave out or give a bad index.
rtx_Result rtx_Story::InsertRaw(std::int32_t position, const rtx_FormattedText& text,
                                std::int32_t fillFormat) {
    const std::int32_t count = Size(text.text);
    // Text can go no further than just before the final mark, which keeps that mark last.
    position = Clamp(position, 0, GetLength() - 1);
    if (count == 0)
        return rtx_Result::Ok;
    // The limit leaves out the final mark, and the sum is made in 64 bits so that a large count
    // cannot overflow it.
    if (static_cast<std::int64_t>(GetLength()) - 1 + count > m_limit)
        return rtx_Result::MediumFull;
    try {
        m_text.insert(static_cast<std::size_t>(position), text.text);
        // Each of the text's formats is interned once; its runs then map by index.
        std::vector<std::int32_t> charMap(text.charFormats.size(), -1);
        const auto charFormat = [&](std::int32_t index) {
            if (index < 0 || static_cast<std::size_t>(index) >= charMap.size())
                return fillFormat;
            std::int32_t& mapped = charMap[static_cast<std::size_t>(index)];
            if (mapped < 0)
                mapped = Intern(text.charFormats[static_cast<std::size_t>(index)]);
            return mapped;
        };
        std::int32_t at = position;
        for (const auto& run : text.charRuns) {
            // Runs may cover more than the text, as when ReplaceAll drops the closing mark but
            // passes the runs unchanged, so each is cut to what remains.
            const std::int32_t length = std::min(run.length, position + count - at);
            if (length <= 0)
                continue;
            m_charRuns.Insert(at, length, charFormat(run.format));
            at += length;
        }
        // Fills whatever the runs did not reach; when they covered everything the count is 0 and
        // Insert does nothing.
        m_charRuns.Insert(at, position + count - at, fillFormat);

        // New characters first join the paragraph they land in, which also serves marks that come
        // without a usable format.
        m_paraRuns.Insert(position, count, m_paraRuns.FormatAt(position));
        std::vector<std::int32_t> paraMap(text.paraFormats.size(), -1);
        std::size_t paragraph = 0;
        // Paragraph entries are paired with marks in order, so an entry for a tail without a mark
        // is not used. Inserting "a", a mark and "b" into "xy" at 1 puts "xa" under the new mark's
        // format, while "by" keeps the old one.
        for (std::int32_t i = 0; i < count && paragraph < text.paragraphs.size(); ++i) {
            if (text.text[static_cast<std::size_t>(i)] != rtx_ParagraphMark)
                continue;
            const std::int32_t index = text.paragraphs[paragraph++];
            if (index < 0 || static_cast<std::size_t>(index) >= paraMap.size())
                continue;
            std::int32_t& format = paraMap[static_cast<std::size_t>(index)];
            if (format < 0)
                format = Intern(text.paraFormats[static_cast<std::size_t>(index)]);
            m_paraRuns.Transform(position + i, position + i + 1,
                                 [format](std::int32_t) { return format; });
        }
        // The stretch begins at the start of the paragraph that was split, since the characters
        // before the insertion may now belong to a new mark.
        NormalizeParagraphs(ParagraphStart(position), ParagraphEnd(position + count));
    } catch (const std::bad_alloc&) {
        return rtx_Result::OutOfMemory;
    }
    m_insertion = {};
    MoveRangesForInsert(position, count);
    return rtx_Result::Ok;
}

rtx_Result rtx_Story::InsertText(std::int32_t position, std::u16string_view text) {
    rtx_FormattedText plain;
    plain.text = text;
    position = Clamp(position, 0, GetLength() - 1);
    return InsertRaw(position, plain, InsertionFormat(position));
}

rtx_Result rtx_Story::Insert(std::int32_t position, const rtx_FormattedText& text) {
    // Clamped before the format is looked up, so that the format comes from the place where the
    // text will really go.
    position = Clamp(position, 0, GetLength() - 1);
    return InsertRaw(position, text, InsertionFormat(position));
}

// Resets the story to a lone final mark that already carries the new text's last formats, then
// inserts the body before it.
rtx_Result rtx_Story::ReplaceAll(const rtx_FormattedText& text) {
    std::u16string body = text.text;
    std::vector<std::int32_t> paragraphs = text.paragraphs;
    if (!body.empty() && body.back() == rtx_ParagraphMark) {
        body.pop_back(); // that mark becomes the final one, with its paragraph's format
        if (!paragraphs.empty())
            paragraphs.pop_back();
    }
    // Tested before anything is cleared, so a text that is too long leaves the story as it was.
    if (Size(body) > m_limit)
        return rtx_Result::MediumFull;
    const std::int32_t oldLength = GetLength();
    try {
        // Copied by value because the tables they may come from are rebuilt below. Without
        // character runs the old final mark's format is kept.
        const rtx_CharFormat finalFormat =
            text.charRuns.empty()
                ? m_charFormats[static_cast<std::size_t>(m_charRuns.FormatAt(oldLength - 1))]
                : text.RunFormat(text.charRuns.size() - 1);
        // The last entry belongs to the text's last paragraph, the one the final mark will close;
        // a missing or bad index gives the default format.
        const bool knownFinal =
            !paragraphs.empty() && paragraphs.back() >= 0 &&
            static_cast<std::size_t>(paragraphs.back()) < text.paraFormats.size();
        const rtx_ParaFormat finalParagraph =
            knownFinal ? text.paraFormats[static_cast<std::size_t>(paragraphs.back())]
                       : rtx_ParaFormat();
        m_text.assign(1, rtx_ParagraphMark);
        m_charRuns.Clear();
        m_paraRuns.Clear();
        m_charFormats.assign(1, finalFormat);
        m_paraFormats.assign(1, finalParagraph);
        m_charRuns.Insert(0, 1, 0);
        m_paraRuns.Insert(0, 1, 0);
        // A pending insertion format holds an index into the old table, so it must go along with
        // it.
        m_insertion = {};
        // Positions up to the old final mark become 0 and the one after it becomes 1, which fits
        // the one-character story before InsertRaw moves them again.
        MoveRangesForDelete(0, oldLength - 1);
        rtx_FormattedText rest{body, text.charFormats, text.charRuns, text.paraFormats,
                               paragraphs};
        return InsertRaw(0, rest, 0);
    } catch (const std::bad_alloc&) {
        return rtx_Result::OutOfMemory;
    }
}

rtx_Result rtx_Story::Delete(std::int32_t start, std::int32_t end) {
    start = Clamp(start, 0, GetLength() - 1);
    end = Clamp(end, start, GetLength() - 1); // the final mark stays
    // False tells that nothing changed, which includes a stretch that held only the final mark.
    if (start == end)
        return rtx_Result::False;
    m_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    m_charRuns.Erase(start, end);
    m_paraRuns.Erase(start, end);
    // Deleting a mark joins two paragraphs, so the characters before the cut must take the format
    // of the mark that now ends them.
    NormalizeParagraphs(ParagraphStart(start), ParagraphEnd(start));
    m_insertion = {};
    MoveRangesForDelete(start, end);
    return rtx_Result::Ok;
}

rtx_CharFormat rtx_Story::GetCharFormat(std::int32_t start, std::int32_t end) const {
    start = Clamp(start, 0, GetLength());
    end = Clamp(end, start, GetLength());
    // An empty stretch reports what typing there would give, including a pending format set by
    // SetCharFormat.
    if (start == end)
        return m_charFormats[static_cast<std::size_t>(InsertionFormat(start))];
    std::optional<rtx_CharFormat> common;
    // Begins with the first run's format and narrows it by each later one through rtx_Intersect.
    m_charRuns.Visit(start, end, [&](std::int32_t, std::int32_t format) {
        const rtx_CharFormat& next = m_charFormats[static_cast<std::size_t>(format)];
        if (common)
            rtx_Intersect(*common, next);
        else
            common = next;
    });
    return common.value_or(rtx_CharFormat::Undefined());
}

void rtx_Story::SetCharFormat(std::int32_t start, std::int32_t end, const rtx_CharFormat& change) {
    start = Clamp(start, 0, GetLength());
    end = Clamp(end, start, GetLength());
    const auto changed = [&](std::int32_t format) {
        // A copy rather than a reference, because Intern may grow the table and move its entries.
        rtx_CharFormat next = m_charFormats[static_cast<std::size_t>(format)];
        rtx_Apply(next, change);
        return Intern(next);
    };
    if (start == end) {
        // Nothing in the text changes; the format waits for an insertion at this position.
        // Starting from InsertionFormat lets successive changes at one spot add up. The next
        // insertion, deletion or change to a non-empty stretch drops it.
        m_insertion = {start, changed(InsertionFormat(start))};
        return;
    }
    m_insertion = {};
    m_charRuns.Transform(start, end, changed);
}

rtx_ParaFormat rtx_Story::GetParaFormat(std::int32_t start, std::int32_t end) const {
    start = Clamp(start, 0, GetLength() - 1);
    end = Clamp(end, start, GetLength());
    std::optional<rtx_ParaFormat> common;
    // Widened to at least one character so that an empty stretch still reports the paragraph it
    // stands in.
    m_paraRuns.Visit(start, std::max(end, start + 1), [&](std::int32_t, std::int32_t format) {
        const rtx_ParaFormat& next = m_paraFormats[static_cast<std::size_t>(format)];
        if (common)
            rtx_Intersect(*common, next);
        else
            common = next;
    });
    return common.value_or(rtx_ParaFormat::Undefined());
}

void rtx_Story::SetParaFormat(std::int32_t start, std::int32_t end, const rtx_ParaFormat& change) {
    start = Clamp(start, 0, GetLength() - 1);
    end = Clamp(end, start, GetLength());
    const std::int32_t first = ParagraphStart(start);
    // A stretch that ends just after a mark must not touch the next paragraph. With paragraphs 0
    // to 3 and 3 to 6, the stretch 0 to 3 looks up position 2 and ends at 3, where looking up 3
    // would end at 6.
    const std::int32_t last = ParagraphEnd(end > start ? end - 1 : start);
    m_paraRuns.Transform(first, last, [&](std::int32_t format) {
        rtx_ParaFormat next = m_paraFormats[static_cast<std::size_t>(format)];
        rtx_Apply(next, change);
        return Intern(next);
    });
}

// Copies a stretch together with only the formats it uses, in the shape that Insert and ReplaceAll
// take.
rtx_FormattedText rtx_Story::GetFormatted(std::int32_t start, std::int32_t end) const {
    start = Clamp(start, 0, GetLength());
    end = Clamp(end, start, GetLength());
    rtx_FormattedText out;
    out.text =
        m_text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    // The story's formats that the stretch uses, renumbered in the order they first appear.
    std::vector<std::int32_t> charMap(m_charFormats.size(), -1);
    m_charRuns.Visit(start, end, [&](std::int32_t length, std::int32_t format) {
        std::int32_t& mapped = charMap[static_cast<std::size_t>(format)];
        if (mapped < 0) {
            mapped = static_cast<std::int32_t>(out.charFormats.size());
            out.charFormats.push_back(m_charFormats[static_cast<std::size_t>(format)]);
        }
        out.charRuns.push_back({length, mapped});
    });
    std::vector<std::int32_t> paraMap(m_paraFormats.size(), -1);
    const auto paragraphAt = [&](std::int32_t position) {
        const std::int32_t format = m_paraRuns.FormatAt(position);
        std::int32_t& mapped = paraMap[static_cast<std::size_t>(format)];
        if (mapped < 0) {
            mapped = static_cast<std::int32_t>(out.paraFormats.size());
            out.paraFormats.push_back(m_paraFormats[static_cast<std::size_t>(format)]);
        }
        out.paragraphs.push_back(mapped);
    };
    for (std::int32_t i = start; i < end; ++i) {
        if (m_text[static_cast<std::size_t>(i)] == rtx_ParagraphMark)
            paragraphAt(i);
    }
    // One entry more than there are marks, for the paragraph the stretch ends in. ReplaceAll reads
    // it as the final paragraph's format, and the bound keeps a stretch that reaches the story's
    // end on the final mark.
    paragraphAt(std::min(end, GetLength() - 1));
    return out;
}

// Tells whether a unit starts at position. Both ends of the story count as boundaries for every
// unit, which stops the scans in Move.
bool rtx_Story::IsBoundary(rtx_Unit unit, std::int32_t position) const {
    if (position <= 0 || position >= GetLength())
        return true;
    const char16_t before = m_text[static_cast<std::size_t>(position) - 1];
    const char16_t at = m_text[static_cast<std::size_t>(position)];
    switch (unit) {
    case rtx_Unit::Character:
        return true;
    case rtx_Unit::Paragraph:
        return before == rtx_ParagraphMark;
    case rtx_Unit::Word:
        // A mark is a word of its own, even after spaces, so this comes before the space tests.
        if (before == rtx_ParagraphMark || at == rtx_ParagraphMark)
            return true;
        // Spaces belong to the word before them, while a change between word characters and
        // punctuation starts a new one. "Hello, big" has boundaries at 5 and 7 but not at 6.
        if (IsSpace(at))
            return false;
        return IsSpace(before) || IsWordCharacter(before) != IsWordCharacter(at);
    case rtx_Unit::Sentence: {
        if (before == rtx_ParagraphMark)
            return true;
        // A sentence starts at the first character after the spaces that follow its end sign. In
        // "Hi. Yes" that is 4, reached by walking back from 3 over the space to the full stop at
        // 2.
        if (IsSpace(at) || !IsSpace(before))
            return false;
        std::int32_t i = position - 1;
        while (i > 0 && IsSpace(m_text[static_cast<std::size_t>(i)]))
            --i;
        return EndsSentence(m_text[static_cast<std::size_t>(i)]);
    }
    case rtx_Unit::Story:
        return false;
    }
    return false;
}

rtx_Result rtx_Story::Move(rtx_Unit unit, std::int32_t position, std::int32_t count,
                           std::int32_t& result, std::int32_t& moved) const {
    position = Clamp(position, 0, GetLength());
    // Worked out in 64 bits because the lowest 32-bit count has no positive counterpart.
    const std::int64_t wanted = count < 0 ? -std::int64_t{count} : std::int64_t{count};
    std::int64_t done = 0;
    for (; done < wanted; ++done) {
        if (count > 0) {
            if (position >= GetLength())
                break;
            // Each step goes at least one character before it looks for a boundary, or a position
            // already on one would never leave it. Going back from inside a unit, the first step
            // therefore ends at that unit's own start.
            ++position;
            while (position < GetLength() && !IsBoundary(unit, position))
                ++position;
        } else {
            if (position <= 0)
                break;
            --position;
            while (position > 0 && !IsBoundary(unit, position))
                --position;
        }
    }
    result = position;
    moved = static_cast<std::int32_t>(count < 0 ? -done : done);
    // False means that the story's end or start came first; moved then holds the signed number of
    // steps really made.
    return done == wanted ? rtx_Result::Ok : rtx_Result::False;
}

// A positive count searches forward within that many characters, 0 searches to the end, and a
// negative count searches backward. The whole match must lie within the span, and -1 means no
// match or an empty search text.
std::int32_t rtx_Story::Find(std::u16string_view what, std::int32_t from,
                             std::int32_t count) const {
    const std::int64_t size = static_cast<std::int64_t>(what.size());
    const std::u16string_view text = m_text;
    if (size == 0)
        return -1;
    from = Clamp(from, 0, GetLength());
    if (count >= 0) {
        const std::int64_t limit =
            count == 0 ? GetLength()
                       : std::min<std::int64_t>(GetLength(), std::int64_t{from} + count);
        const auto found = text.find(what, static_cast<std::size_t>(from));
        // The first match is the one that ends earliest, so if it passes the limit no later one
        // can fit.
        if (found == std::u16string_view::npos || static_cast<std::int64_t>(found) + size > limit)
            return -1;
        return static_cast<std::int32_t>(found);
    }
    const std::int64_t limit = std::max<std::int64_t>(0, std::int64_t{from} + count);
    if (from - size < 0)
        return -1;
    // The match must end at or before from, so its start is at most from - size. With from 10,
    // size 3 and count -6, starts from 7 down to 4 are accepted.
    const auto found = text.rfind(what, static_cast<std::size_t>(from - size));
    if (found == std::u16string_view::npos || static_cast<std::int64_t>(found) < limit)
        return -1;
    return static_cast<std::int32_t>(found);
}

// rtx_Range

rtx_Range::rtx_Range(rtx_Story& story, std::int32_t start, std::int32_t end)
    : m_story(&story), m_start(start), m_end(end) {
    story.Attach(*this);
}

rtx_Range::~rtx_Range() {
    if (m_story)
        m_story->Detach(*this);
}

std::unique_ptr<rtx_Range> rtx_Range::Duplicate() const {
    if (!m_story)
        return nullptr;
    return m_story->Range(m_start, m_end);
}

rtx_Result rtx_Range::SetStart(std::int32_t position) {
    if (!m_story)
        return rtx_Result::Released;
    m_start = Clamp(position, 0, m_story->GetLength());
    // A start set behind the end takes the end along, leaving an empty range rather than a crossed
    // one; SetEnd does the same the other way.
    m_end = std::max(m_end, m_start);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::SetEnd(std::int32_t position) {
    if (!m_story)
        return rtx_Result::Released;
    m_end = Clamp(position, 0, m_story->GetLength());
    m_start = std::min(m_start, m_end);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::SetRange(std::int32_t start, std::int32_t end) {
    if (!m_story)
        return rtx_Result::Released;
    if (start > end)
        std::swap(start, end);
    m_start = Clamp(start, 0, m_story->GetLength());
    m_end = Clamp(end, m_start, m_story->GetLength());
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::GetText(std::u16string& out) const {
    if (!m_story)
        return rtx_Result::Released;
    try {
        out = m_story->GetText().substr(static_cast<std::size_t>(m_start),
                                        static_cast<std::size_t>(m_end - m_start));
    } catch (const std::bad_alloc&) {
        return rtx_Result::OutOfMemory;
    }
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::SetText(std::u16string_view text) {
    if (!m_story)
        return rtx_Result::Released;
    // The final mark cannot be replaced, so a range that covers it is treated as ending before it.
    const std::int32_t start = std::min(m_start, m_story->GetLength() - 1);
    const std::int32_t end = std::min(m_end, m_story->GetLength() - 1);
    // Counts the text as it will be after the replacement and refuses before anything is deleted.
    // With length 10, limit 10, 3 characters replaced and 5 new ones, 9 - 3 + 5 = 11 is too many.
    if (static_cast<std::int64_t>(m_story->GetLength()) - 1 - (end - start) + Size(text) >
        m_story->GetLimit())
        return rtx_Result::MediumFull;
    // Read before the deletion: the first replaced character's format, or the insertion format
    // when the range is empty.
    const rtx_CharFormat format = m_story->GetCharFormat(start, start < end ? start + 1 : start);
    m_story->Delete(start, end);
    // Must follow Delete, which clears the pending format. Set on an empty stretch, it becomes the
    // format InsertText picks up.
    if (start < end)
        m_story->SetCharFormat(start, start, format); // replaced text gives its format
    const rtx_Result result = m_story->InsertText(start, text);
    if (result != rtx_Result::Ok)
        return result;
    // The insertion has pushed this range behind the new text, so it is set again to cover it.
    m_start = start;
    m_end = start + Size(text);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::Delete() {
    if (!m_story)
        return rtx_Result::Released;
    // The story moves this range along with the others. One that covered the whole story is left
    // holding just the final mark, from 0 to 1.
    return m_story->Delete(m_start, m_end);
}

rtx_Result rtx_Range::Move(rtx_Unit unit, std::int32_t count, std::int32_t* moved) {
    if (!m_story)
        return rtx_Result::Released;
    std::int32_t position = 0;
    std::int32_t done = 0;
    const rtx_Result result =
        m_story->Move(unit, count < 0 ? m_start : m_end, count, position, done);
    m_start = m_end = position;
    if (moved)
        *moved = done;
    return result;
}

rtx_Result rtx_Range::MoveStart(rtx_Unit unit, std::int32_t count, std::int32_t* moved) {
    if (!m_story)
        return rtx_Result::Released;
    std::int32_t position = 0;
    std::int32_t done = 0;
    const rtx_Result result = m_story->Move(unit, m_start, count, position, done);
    m_start = position;
    // A start that travels past the end drags it along, so the range becomes empty at the new
    // place.
    m_end = std::max(m_end, m_start);
    if (moved)
        *moved = done;
    return result;
}

rtx_Result rtx_Range::MoveEnd(rtx_Unit unit, std::int32_t count, std::int32_t* moved) {
    if (!m_story)
        return rtx_Result::Released;
    std::int32_t position = 0;
    std::int32_t done = 0;
    const rtx_Result result = m_story->Move(unit, m_end, count, position, done);
    m_end = position;
    m_start = std::min(m_start, m_end);
    if (moved)
        *moved = done;
    return result;
}

// Moves the range onto the match; when there is none the range stays as it was.
rtx_Result rtx_Range::FindFrom(std::u16string_view what, std::int32_t origin, std::int32_t count) {
    if (!m_story)
        return rtx_Result::Released;
    if (what.empty())
        return rtx_Result::InvalidArgument;
    const std::int32_t found = m_story->Find(what, origin, count);
    if (found < 0)
        return rtx_Result::False;
    m_start = found;
    m_end = found + Size(what);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::FindText(std::u16string_view what, std::int32_t count) {
    // Searches from the far edge, so matches inside the range count, including the range itself.
    // After a hit the same forward search finds it again; FindTextEnd goes on past it.
    return FindFrom(what, count < 0 ? m_end : m_start, count);
}

rtx_Result rtx_Range::FindTextStart(std::u16string_view what, std::int32_t count) {
    // With a negative count, matches must end at or before the range's start, so a backward search
    // can be repeated without finding the current match.
    return FindFrom(what, m_start, count);
}

rtx_Result rtx_Range::FindTextEnd(std::u16string_view what, std::int32_t count) {
    return FindFrom(what, m_end, count);
}

rtx_Result rtx_Range::GetCharFormat(rtx_CharFormat& out) const {
    if (!m_story)
        return rtx_Result::Released;
    out = m_story->GetCharFormat(m_start, m_end);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::SetCharFormat(const rtx_CharFormat& change) {
    if (!m_story)
        return rtx_Result::Released;
    m_story->SetCharFormat(m_start, m_end, change);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::GetParaFormat(rtx_ParaFormat& out) const {
    if (!m_story)
        return rtx_Result::Released;
    out = m_story->GetParaFormat(m_start, m_end);
    return rtx_Result::Ok;
}

rtx_Result rtx_Range::SetParaFormat(const rtx_ParaFormat& change) {
    if (!m_story)
        return rtx_Result::Released;
    m_story->SetParaFormat(m_start, m_end, change);
    return rtx_Result::Ok;
}
