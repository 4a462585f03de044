/*
 * Keeps formatted text in an rtx_Story and lets callers edit, search, format and stream it through
 * pub_TextRange objects. Init must succeed first. An edit checks its range, changes the story,
 * raises m_changeCounter, brings the caches up to date through Changed, tells the observers, and
 * hands back a state object. ApplyState undoes the edit from that object by running the opposite
 * operation through the same methods. Attribute reads go through two shortcuts, a cache of single
 * values by position and a cache of runs with equal formatting.
 */
#include "text/pub/tomcontent.h"

#include "text/pub/contentattributes.h"
#include "text/pub/contentstate.h"
#include "text/pub/textrange.h"

#include "core/dia/logger.h"
#include "core/prs/store.h"
#include "platform/os/beep.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/story.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <optional>

namespace {

constexpr char kInterfaceId[] = "F2807C33-B8B4-11D3-B674-00A0CC349055";
// Byte 0 holds the format version, bytes 4 to 7 the length of the text in bytes, lowest byte
// first; the others are written as zero.
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kReadChunk =
    64 * 1024; // a stored length is trusted only as far as data arrives
// Stands in for a count of 0 in the two forward searches, so that they are not cut short.
constexpr std::int32_t kFindToEnd = 1073741823;

std::int32_t s_contentCount = 0; // contents built, less those shut down; gives the stamps

// An unknown unit answers false and leaves out unset, so callers must test the answer before using
// it.
bool UnitOf(std::int32_t unit, rtx_Unit& out) {
    switch (unit) {
    case pub_UnitCharacter:
        out = rtx_Unit::Character;
        return true;
    case pub_UnitParagraph:
        out = rtx_Unit::Paragraph;
        return true;
    case pub_UnitSentence:
        out = rtx_Unit::Sentence;
        return true;
    case pub_UnitWord:
        out = rtx_Unit::Word;
        return true;
    case pub_UnitStory:
        out = rtx_Unit::Story;
        return true;
    default:
        return false;
    }
}

// Results without a case of their own become pub_Failed.
pub_Result ResultOf(rtx_Result result) {
    switch (result) {
    case rtx_Result::Ok:
        return pub_Ok;
    case rtx_Result::False:
        return pub_False;
    case rtx_Result::InvalidArgument:
        return pub_InvalidArgument;
    case rtx_Result::OutOfMemory:
        return pub_OutOfMemory;
    case rtx_Result::Released:
        return pub_NoRange;
    case rtx_Result::MediumFull:
        return pub_LimitReached;
    }
    return pub_Failed;
}

} // namespace

pub_TOMContent::pub_TOMContent() : IPubContent(typ_GUID(kInterfaceId)), m_stamp(++s_contentCount) {}

pub_TOMContent::~pub_TOMContent() {
    if (m_initialised)
        Shutdown();
}

// Clearing m_initialised first makes the public operations refuse from here on. Observers are
// dropped without a last notification.
void pub_TOMContent::Shutdown() {
    m_initialised = false;
    --s_contentCount;
    m_cachedIds.clear();
    m_valueCache.clear();
    m_story.reset(); // ranges still held elsewhere now answer pub_NoRange
    m_observers.clear();
}

// A second call on an initialised content does nothing, so existing text and observers stay.
pub_Result pub_TOMContent::Init() {
    if (m_initialised)
        return pub_Ok;
    try {
        m_story = std::make_unique<rtx_Story>();
        // Bold is the one attribute whose values go into m_valueCache; IsCachedId turns the others
        // away.
        m_cachedIds = {pub_AttributeId::Bold};
    } catch (const std::bad_alloc&) {
        m_story.reset();
        return pub_OutOfMemory;
    }
    // Has to be set before the defaults are written, because GetRange and SetAttribute refuse an
    // uninitialised content.
    m_initialised = true;
    m_valueCache.clear();
    (void)m_runCache.Maintain(1, 0, 0, m_story->GetLength()); // a reset never fails
    // The story's defaults: normal weight, black text on a transparent white ground. A fresh
    // content counts no change.
    pub_TextRange all;
    // The new story already holds its final mark, so the whole range is not empty and SetAttribute
    // accepts it.
    if (const pub_Result result = GetRange(all, pub_RangeWhole); result != pub_Ok) {
        Shutdown();
        return result;
    }
    pub_AttributeValue weight;
    weight.SetWeight(8);
    pub_AttributeValue back;
    back.SetBackColor(typ_RGBA(255, 255, 255, 0));
    pub_AttributeValue fore;
    fore.SetForeColor(typ_RGBA(0, 0, 0, 255));
    for (const pub_AttributeValue* value : {&weight, &back, &fore}) {
        pub_ContentStatePtr discarded;
        (void)SetAttribute(all, *value, discarded); // a default not set reads as undetermined
    }
    // The defaults above went through SetAttribute, which raised the counter once for each that
    // was written.
    m_changeCounter = 0;
    return pub_Ok;
}

// Tells two failures apart: pub_NoRange means there is no store range or it belongs to another
// story, pub_Failed means its positions read negative. Insert, GetText and MoveBy depend on the
// difference. The story is compared by pointer, so a range taken from another content is refused
// here.
pub_Result pub_TOMContent::Ends(const pub_TextRange& range, std::int32_t& start,
                                std::int32_t& end) const {
    const rtx_Range* engine = range.GetEngineRange();
    if (!engine || !m_story || engine->GetStory() != m_story.get())
        return pub_NoRange;
    start = engine->GetStart();
    end = engine->GetEnd();
    return start < 0 || end < 0 ? pub_Failed : pub_Ok;
}

pub_Result pub_TOMContent::RangeEnds(const pub_TextRange& range, std::int32_t& start,
                                     std::int32_t& end) const {
    return m_initialised ? Ends(range, start, end) : pub_InvalidArgument;
}

// Shared frame of the range operations: it checks the range, passes its ends on, and turns
// exhausted memory into a result. Other exceptions pass through to the caller.
template <typename Operation>
pub_Result pub_TOMContent::OnRange(const pub_TextRange& range, Operation&& operation) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (const pub_Result result = RangeEnds(range, start, end); result != pub_Ok)
        return result;
    try {
        return operation(start, end);
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// Positions count the story's final mark. With a length of 12, pub_RangeStart gives 0 to 0,
// pub_RangeEnd gives 11 to 11, just before the mark, and pub_RangeWhole gives 0 to 12 with the
// mark included. The range passed in is replaced only on success.
pub_Result pub_TOMContent::GetRange(pub_TextRange& range, std::int32_t kind) {
    if (!m_initialised)
        return pub_InvalidArgument;
    const std::int32_t end = m_story->GetLength();
    std::int32_t start = 0;
    std::int32_t last = 0;
    switch (kind) {
    case pub_RangeStart:
        break;
    case pub_RangeEnd:
        if (end != 1)
            start = last = end - 1;
        break;
    case pub_RangeWhole:
        last = end;
        break;
    default:
        return pub_InvalidArgument;
    }
    try {
        range.SetEngineRange(m_story->Range(start, last));
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
    range.SetStamp(m_stamp);
    return pub_Ok;
}

// Checks the range against the length of its own story and does not ask whether that story is this
// content's; Ends does that.
pub_Result pub_TOMContent::ValidateRange(const pub_TextRange& range) {
    const rtx_Range* engine = range.GetEngineRange();
    if (!engine)
        return pub_NoRange;
    const std::int32_t start = engine->GetStart();
    const std::int32_t end = engine->GetEnd();
    if (start < 0 || end < 0)
        return pub_Failed;
    if (start > end)
        return pub_OutOfOrder;
    const std::int32_t length = engine->GetStoryLength();
    if (length < 0)
        return pub_Failed;
    return end > length ? pub_OutOfOrder : pub_Ok;
}

pub_Result pub_TOMContent::WriteToStream(const pub_TextRange& range, prs_PersistentStore& store) {
    return OnRange(range, [&](std::int32_t, std::int32_t) -> pub_Result {
        std::u16string rtf;
        // A length of 1 is the final mark alone. Such a story is stored as a header with length 0,
        // which InsertFromStream reads as nothing to insert.
        if (m_story->GetLength() > 1) {
            if (const pub_Result result = GetRtf(range, rtf); result != pub_Ok)
                return result;
        }
        const std::uint32_t bytes = static_cast<std::uint32_t>(rtf.size() * 2);
        std::array<std::uint8_t, kHeaderBytes> header{};
        header[0] = 1; // format version
        // Lowest byte first, to match the reader: 300 UTF-16 units are 600 bytes, so byte 4 holds
        // 0x58 and byte 5 holds 0x02.
        for (int i = 0; i < 4; ++i)
            header[4 + i] = static_cast<std::uint8_t>(bytes >> (8 * i));
        if (!store.WriteBinary(header.data(), header.size()))
            return pub_StreamError;
        if (bytes == 0)
            return pub_Ok;
        std::vector<std::uint8_t> text;
        text.reserve(bytes);
        for (const char16_t unit : rtf) {
            text.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            text.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return store.WriteBinary(text.data(), text.size()) ? pub_Ok : pub_StreamError;
    });
}

// Reads the whole text before it touches the story, so a stream that breaks off leaves both the
// content and the range as they were. The text then goes in through InsertText, which replaces the
// selection.
pub_Result pub_TOMContent::InsertFromStream(pub_TextRange& range, prs_PersistentStore& store,
                                            pub_ContentStatePtr& state) {
    state.reset();
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (const pub_Result result = RangeEnds(range, start, end); result != pub_Ok)
        return result;
    std::array<std::uint8_t, kHeaderBytes> header{};
    if (!store.ReadBinary(header.data(), header.size()))
        return pub_StreamError;
    const std::int32_t bytes =
        static_cast<std::int32_t>(std::uint32_t{header[4]} | std::uint32_t{header[5]} << 8 |
                                  std::uint32_t{header[6]} << 16 | std::uint32_t{header[7]} << 24);
    // A success without a state: the range is left alone, even when it selects text, and there is
    // nothing to undo.
    if (bytes == 0)
        return pub_Ok;
    // A stored length of 2^31 or more turns negative in the cast and is refused here. An odd
    // length could not be split into UTF-16 units.
    if (bytes < 0 || bytes % 2 != 0 || bytes > kMaxStoredBytes)
        return pub_StreamError;
    try {
        std::u16string text;
        std::vector<std::uint8_t> chunk;
        // Both the chunk size and the total are even, so each chunk holds whole units and chunk[i
        // + 1] stays inside it. For 70000 bytes the chunks are 65536 and 4464.
        for (std::size_t left = static_cast<std::size_t>(bytes); left > 0;) {
            const std::size_t size = std::min(left, kReadChunk);
            chunk.resize(size);
            if (!store.ReadBinary(chunk.data(), size))
                return pub_StreamError;
            for (std::size_t i = 0; i < size; i += 2)
                text.push_back(static_cast<char16_t>(chunk[i] | chunk[i + 1] << 8));
            left -= size;
        }
        const pub_Result result = InsertText(range, text, state);
        // The cast holds because Insert creates the state as a pub_TOMContentState. Replay undoes
        // the loaded kind in the same way as inserted text.
        if (result == pub_Ok && state)
            static_cast<pub_TOMContentState&>(*state).m_kind = pub_StateLoaded;
        return result;
    } catch (const std::bad_alloc&) {
        state.reset();
        return pub_OutOfMemory;
    }
}

// The text goes in as it stands, even if it looks like RTF; InsertText would interpret it.
pub_Result pub_TOMContent::InsertPlainText(pub_TextRange& range, const std::u16string& text,
                                           pub_ContentStatePtr& state) {
    return Insert(range, text, Insertion::Plain, pub_StatePlainText, state);
}

pub_Result pub_TOMContent::InsertText(pub_TextRange& range, const std::u16string& text,
                                      pub_ContentStatePtr& state) {
    return Insert(range, text, Insertion::Rich, pub_StateText, state);
}

pub_Result pub_TOMContent::InsertIntoStory(std::int32_t start, const std::u16string& text,
                                           Insertion insertion) {
    // Insert reads this flag afterwards to choose how the run cache is updated, so a value from an
    // earlier insertion must not remain.
    m_replacedAll = false;
    if (insertion == Insertion::Plain || !rtx_IsRtf(text))
        return ResultOf(m_story->InsertText(start, text));
    const rtx_FormattedText formatted = rtx_ReadRtf(text);
    // Into an empty story the text's formatting becomes the story's own.
    if (start == 0 && m_story->GetLength() == 1) {
        m_replacedAll = true; // the final mark's format changes too
        return ResultOf(m_story->ReplaceAll(formatted));
    }
    return ResultOf(m_story->Insert(start, formatted));
}

// Replaces the selection with the text in two steps, a deletion and an insertion, and records both
// in one state. Success leaves the range around the new text. Failure puts the deleted selection
// back, resets the caches and sends a notification over the whole story. A range that is not this
// content's, or a missing Init, returns earlier without any of that.
pub_Result pub_TOMContent::Insert(pub_TextRange& range, const std::u16string& text,
                                  Insertion insertion, std::int32_t kind,
                                  pub_ContentStatePtr& state) {
    state.reset();
    if (!m_initialised)
        return pub_InvalidArgument;
    std::int32_t start = 0;
    std::int32_t end = 0;
    pub_Result result = Ends(range, start, end);
    if (result == pub_NoRange)
        return result;
    std::unique_ptr<pub_TOMContentState> made;
    pub_ContentStatePtr replaced;
    std::int32_t inserted = 0;
    try {
        if (result == pub_Ok && text.empty())
            result = pub_InvalidArgument;
        if (result == pub_Ok) {
            made = std::make_unique<pub_TOMContentState>(kind, 0);
            made->m_startBefore = start;
            made->m_endBefore = end;
            if (start != end) {
                // Works on a copy, since DeleteText collapses the range it is given.
                pub_TextRange selection(range);
                result = DeleteText(selection, replaced);
            }
        }
        if (result == pub_Ok) {
            // Measured after the deletion, so the difference counts the inserted characters alone.
            // Replacing 5 to 8 with ten characters gives inserted = 10 and the new range 5 to 15.
            const std::int32_t before = m_story->GetLength();
            result = InsertIntoStory(start, text, insertion);
            inserted = m_story->GetLength() - before;
            // The store may answer Ok and yet take nothing in; a story that did not grow counts as
            // full.
            if (result == pub_Ok && inserted <= 0)
                result = pub_LimitReached;
        }
    } catch (const std::bad_alloc&) {
        result = pub_OutOfMemory;
    }

    if (result == pub_Ok) {
        ++m_changeCounter;
        range.GetEngineRange()->SetRange(start, start + inserted);
        made->m_stamp = m_changeCounter;
        made->m_startAfter = start;
        made->m_endAfter = start + inserted;
        // There is no deletion state when the range was empty or held just the final mark.
        // Otherwise it is nested here, so that undoing the insertion also brings back the old
        // selection.
        if (replaced)
            made->m_nested.emplace_back(static_cast<pub_TOMContentState*>(replaced.release()));
        // After a replacement of the whole story the run cache starts afresh, because formats
        // outside the inserted span may have changed too.
        result = m_replacedAll
                     ? Changed(1, 0, 0)
                     : Changed(kind == pub_StatePlainText ? 2 : 3, start, start + inserted);
        // Gives the ends from before the edit. When a selection was replaced, observers have
        // already had a deletion notice from DeleteText.
        Notify({start, end, 0});
        if (result != pub_Ok)
            return result;
        state = std::move(made);
        return pub_Ok;
    }
    made.reset();
    if (replaced)
        (void)ApplyState(*replaced); // puts the deleted selection back; the failure is answered
    (void)Changed(1, 0, 0);          // a reset never fails
    Notify({0, m_story->GetLength(), 0});
    if (result == pub_LimitReached)
        os_MessageBeep();
    return result;
}

// Removes the range's characters but not the story's final mark, and collapses the range to its
// start. An empty range is refused, while a range holding just the final mark succeeds without a
// state, so callers must allow for a null state after pub_Ok.
pub_Result pub_TOMContent::DeleteText(pub_TextRange& range, pub_ContentStatePtr& state) {
    state.reset();
    return OnRange(range, [&](std::int32_t start, std::int32_t end) -> pub_Result {
        if (start == end)
            return pub_InvalidArgument;
        const std::int32_t length = m_story->GetLength();
        rtx_Range& engine = *range.GetEngineRange();
        if (end - start == 1 && end == length) {
            engine.SetRange(start, start); // only the final mark: nothing to delete
            return pub_Ok;
        }
        // With a length of 10, the range 4 to 10 deletes 4 to 9, and the state records those ends.
        if (end == length)
            --end; // the final mark stays
        auto made = std::make_unique<pub_TOMContentState>(pub_StateDeleted, 0);
        // The RTF has to be taken before the deletion, as it is the only copy that Replay can put
        // back.
        made->m_text = rtx_WriteRtf(m_story->GetFormatted(start, end));
        made->m_startBefore = start;
        made->m_endBefore = end;
        if (m_story->Delete(start, end) != rtx_Result::Ok)
            return pub_Failed;
        ++m_changeCounter;
        // The counter was raised first, so the stamp is above zero; ApplyState answers pub_False
        // to a state whose stamp is not.
        made->m_stamp = m_changeCounter;
        made->m_startAfter = made->m_endAfter = start;
        engine.SetRange(start, start);
        const pub_Result result = Changed(4, start, end);
        Notify({start, end, 1});
        if (result != pub_Ok)
            return result;
        state = std::move(made);
        return pub_Ok;
    });
}

pub_Result pub_TOMContent::GetText(const pub_TextRange& range, std::u16string& text) {
    if (!m_initialised)
        return pub_InvalidArgument;
    std::int32_t start = 0;
    std::int32_t end = 0;
    // Positions that read negative count as empty text and succeed; a missing or foreign range is
    // still an error.
    if (const pub_Result result = Ends(range, start, end); result != pub_Ok)
        return result == pub_NoRange ? result : (text.clear(), pub_Ok);
    try {
        text = m_story->GetText().substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(end - start));
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
    return pub_Ok;
}

pub_Result pub_TOMContent::GetRtf(const pub_TextRange& range, std::u16string& text) {
    return OnRange(range, [&](std::int32_t start, std::int32_t end) -> pub_Result {
        text = rtx_WriteRtf(m_story->GetFormatted(start, end));
        return pub_Ok;
    });
}

// Searches with a new store range, so the caller's range does not move, and found is replaced only
// on a match. The flags are tested in the order below and the first one set decides; with none of
// the four set the call is refused.
pub_Result pub_TOMContent::Find(const pub_TextRange& range, const std::u16string& text,
                                std::int32_t count, std::int32_t flags, pub_TextRange& found) {
    if (text.empty() || count < 0)
        return pub_InvalidArgument;
    return OnRange(range, [&](std::int32_t start, std::int32_t end) -> pub_Result {
        std::unique_ptr<rtx_Range> search = m_story->Range(start, end);
        rtx_Result result;
        if (flags & pub_FindBackFromStart)
            result = search->FindTextStart(text, count == 0 ? -start : count);
        else if (flags & pub_FindBackFromEnd)
            result = search->FindTextEnd(text, count == 0 ? -end : count);
        else if (flags & pub_FindForward)
            result = search->FindText(text, count == 0 ? kFindToEnd : count);
        else if (flags & pub_FindForwardFromEnd)
            result = search->FindTextEnd(text, count == 0 ? kFindToEnd : count);
        else
            return pub_InvalidArgument;
        if (result != rtx_Result::Ok)
            return result == rtx_Result::False ? pub_False : ResultOf(result);
        found.SetEngineRange(std::move(search));
        found.SetStamp(m_stamp);
        return pub_Ok;
    });
}

// Does the work of the three Move methods: which is 0 for the whole range, negative for its start
// and positive for its end.
pub_Result pub_TOMContent::MoveBy(pub_TextRange& range, std::int32_t unit, std::int32_t count,
                                  int which) {
    if (!m_initialised)
        return pub_InvalidArgument;
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (const pub_Result result = Ends(range, start, end); result == pub_NoRange)
        return result;
    rtx_Unit engineUnit;
    if (!UnitOf(unit, engineUnit))
        return pub_InvalidArgument;
    rtx_Range& engine = *range.GetEngineRange();
    rtx_Result result;
    if (which == 0) {
        result = engine.Move(engineUnit, count);
    } else if (which < 0) {
        // The start may pass the old end and would take it along. The range is then laid between
        // the two: moving the start of 5 to 10 on to 14 gives 10 to 14.
        result = engine.MoveStart(engineUnit, count);
        if (engine.GetStart() > end)
            engine.SetRange(end, engine.GetStart()); // from the former end to the new start
    } else {
        // The mirror case: moving the end of 5 to 10 back to 2 gives 2 to 5.
        result = engine.MoveEnd(engineUnit, count);
        if (engine.GetEnd() < start)
            engine.SetRange(engine.GetEnd(), start);
    }
    return ResultOf(result);
}

pub_Result pub_TOMContent::Move(pub_TextRange& range, std::int32_t unit, std::int32_t count) {
    return MoveBy(range, unit, count, 0);
}

pub_Result pub_TOMContent::MoveStart(pub_TextRange& range, std::int32_t unit, std::int32_t count) {
    return MoveBy(range, unit, count, -1);
}

pub_Result pub_TOMContent::MoveEnd(pub_TextRange& range, std::int32_t unit, std::int32_t count) {
    return MoveBy(range, unit, count, 1);
}

// The pointer is kept but not owned, so the observer has to be removed before it is destroyed. One
// added twice is called twice and needs two removals.
pub_Result pub_TOMContent::AddObserver(pub_ContentObserver* observer) {
    if (!m_initialised || !observer)
        return pub_InvalidArgument;
    try {
        m_observers.push_back(observer);
    } catch (const std::bad_alloc&) {
        // Exhaustion leaves the observer unregistered; the content itself is intact.
    }
    return pub_Ok;
}

// An observer that is not registered is no error.
pub_Result pub_TOMContent::RemoveObserver(pub_ContentObserver* observer) {
    if (!m_initialised || !observer)
        return pub_InvalidArgument;
    const auto found = std::ranges::find(m_observers, observer);
    if (found != m_observers.end())
        m_observers.erase(found);
    return pub_Ok;
}

void pub_TOMContent::Notify(const pub_ContentChange& change) {
    // SetList sets this flag while it applies several values, so that observers hear of the list
    // once.
    if (m_notificationsSuppressed)
        return;
    const std::vector<pub_ContentObserver*> observers = m_observers; // they may detach meanwhile
    for (pub_ContentObserver* observer : observers) {
        try {
            observer->OnContentChanged(change);
        } catch (const std::exception& error) {
            // One failing observer must not leave the others stale.
            dia_DiagnosticLogger::Instance().Log(
                typ_String("A content observer failed: ") + error.what(), 1);
        } catch (...) {
            dia_DiagnosticLogger::Instance().Log("A content observer failed", 1);
        }
    }
}

// Undoes the edit a state describes, once. States of another class are refused as invalid; one
// that was already applied, or has no stamp, answers pub_False, which Replay treats as a reason to
// stop when it comes from a nested state.
pub_Result pub_TOMContent::ApplyState(pub_ContentStateBase& base) {
    if (!m_initialised)
        return pub_InvalidArgument;
    auto* state = dynamic_cast<pub_TOMContentState*>(&base);
    if (!state)
        return pub_InvalidArgument;
    if (state->m_stamp <= 0 || state->m_applied)
        return pub_False;
    // Set before the replay, so a state whose replay fails part way cannot be applied a second
    // time.
    state->m_applied = true;
    return Replay(*state);
}

// Runs the opposite of the recorded edit through the ordinary operations, so the counter, the
// caches and the observers follow as for any edit. States hold plain positions, so later edits
// have to be undone before earlier ones. The states these operations return are discarded, which
// means that an undo cannot itself be undone through them.
pub_Result pub_TOMContent::Replay(pub_TOMContentState& state) {
    pub_TextRange range;
    if (const pub_Result result = GetRange(range, pub_RangeStart); result != pub_Ok)
        return result;
    rtx_Range& engine = *range.GetEngineRange();
    pub_ContentStatePtr discarded;
    switch (state.m_kind) {
    case pub_StateLoaded:
    case pub_StatePlainText:
    case pub_StateText: {
        // The inserted text is found by its position after the edit. It is deleted first, so that
        // the nested deletion can put the old selection back at the same start.
        if (engine.SetRange(state.m_startAfter, state.m_endAfter) != rtx_Result::Ok)
            return pub_Failed;
        if (const pub_Result result = DeleteText(range, discarded); result != pub_Ok)
            return result;
        if (state.m_nested.empty())
            return pub_Ok;
        return ApplyState(*state.m_nested.front());
    }
    case pub_StateDeleted:
        // An empty range at the old start, so the RTF goes in there without replacing anything.
        if (engine.SetRange(state.m_startBefore, state.m_startBefore) != rtx_Result::Ok)
            return pub_Failed;
        return InsertText(range, state.m_text, discarded);
    case pub_StateAttribute:
    case pub_StateTextFormat:
        for (std::size_t i = state.m_ranges.size(); i-- > 0;) {
            const auto [first, last] = state.m_ranges[i];
            pub_Result result;
            if (state.m_kind == pub_StateTextFormat) {
                // The caret form has equal ends, which SetAttribute would refuse as an empty
                // range.
                result = SetAttributeOfText(first, state.m_oldValues[i], discarded);
            } else {
                pub_TextRange pair(m_story->Range(first, last));
                result = SetAttribute(pair, state.m_oldValues[i], discarded);
            }
            if (result != pub_Ok)
                return result;
        }
        return pub_Ok;
    case pub_StateAttributes:
    case pub_StateTextFormats:
        // Newest first matters when a list names an attribute twice: setting A and then B over an
        // old value X records X and A, and going backwards restores A, then X.
        for (auto nested = state.m_nested.rbegin(); nested != state.m_nested.rend(); ++nested) {
            if (const pub_Result result = ApplyState(**nested); result != pub_Ok)
                return result;
        }
        return pub_Ok;
    default:
        return pub_Ok;
    }
}

// Attribute operations

namespace {

// Attributes outside both groups have no place in the story: reading them gives an empty value,
// setting them is refused.
bool ReachesEngine(pub_AttributeId id) {
    return pub_IsCharacterAttribute(id) || pub_IsParagraphAttribute(id);
}

// Reads each value of the list with read, clearing those the engine does not hold; the first
// failure ends the reading and is the answer.
template <typename Read>
pub_Result ReadEach(pub_AttributeList& list, Read read) {
    for (pub_AttributeValue& value : list) {
        if (!ReachesEngine(value.GetId())) {
            value.ClearValue();
            continue;
        }
        if (const pub_Result result = read(value); result != pub_Ok)
            return result;
    }
    return pub_Ok;
}

} // namespace

// An attribute that is not a character attribute is taken for a paragraph attribute, so callers
// must test ReachesEngine first. Equal ends read the format at the caret.
pub_Result pub_TOMContent::ReadAt(std::int32_t start, std::int32_t end,
                                  pub_AttributeValue& attribute) const {
    if (pub_IsCharacterAttribute(attribute.GetId()))
        return pub_ReadAttribute(m_story->GetCharFormat(start, end), rtx_ParaFormat(), attribute);
    return pub_ReadAttribute(rtx_CharFormat(), m_story->GetParaFormat(start, end), attribute);
}

// Both formats start undefined and pub_WriteAttribute fills in the attribute; the one of the
// attribute's kind is then applied. Nothing is recorded or announced here, as WriteRecorded does
// that around the call.
pub_Result pub_TOMContent::WriteAt(std::int32_t start, std::int32_t end,
                                   const pub_AttributeValue& attribute) {
    rtx_CharFormat character = rtx_CharFormat::Undefined();
    rtx_ParaFormat paragraph = rtx_ParaFormat::Undefined();
    if (const pub_Result result = pub_WriteAttribute(attribute, character, paragraph);
        result != pub_Ok)
        return result;
    if (pub_IsCharacterAttribute(attribute.GetId()))
        m_story->SetCharFormat(start, end, character);
    else
        m_story->SetParaFormat(start, end, paragraph);
    return pub_Ok;
}

// To be called after the story has changed, because it passes on the new length, and before
// Notify, so that an observer reading attributes gets fresh values. The single values go
// altogether, since their keys are positions. The operation is 1 for a reset, 2 for plain text, 3
// for other inserted text, 4 for a deletion and 5 for a format change.
pub_Result pub_TOMContent::Changed(std::int32_t operation, std::int32_t a, std::int32_t b) {
    m_valueCache.clear();
    return m_runCache.Maintain(operation, a, b, m_story->GetLength());
}

// Without a story, before Init or after Shutdown, this does nothing.
void pub_TOMContent::ResetRunCache() {
    if (m_story)
        (void)m_runCache.Maintain(1, 0, 0, m_story->GetLength()); // a reset never fails
}

bool pub_TOMContent::IsCachedId(pub_AttributeId id) const {
    return std::ranges::find(m_cachedIds, id) != m_cachedIds.end();
}

// A hit needs exactly the same two ends. An entry without a value is a hit too: it says that the
// range is mixed. Values at a caret are stored under equal ends, which GetAttribute does not
// accept, so the two uses do not collide.
bool pub_TOMContent::CachedValue(std::int32_t start, std::int32_t end,
                                 pub_AttributeValue& value) const {
    if (!IsCachedId(value.GetId()))
        return false;
    const auto found = m_valueCache.find({start, end, value.GetId()});
    if (found == m_valueCache.end())
        return false;
    value = found->second;
    return true;
}

void pub_TOMContent::CacheValue(std::int32_t start, std::int32_t end,
                                const pub_AttributeValue& value) {
    if (!IsCachedId(value.GetId()))
        return;
    try {
        // A full cache is emptied rather than trimmed.
        if (m_valueCache.size() >= kValueCacheSize)
            m_valueCache.clear();
        m_valueCache.insert_or_assign({start, end, value.GetId()}, value);
    } catch (const std::bad_alloc&) {
        // The value is still answered; only the shortcut is lost.
    }
}

// Answers the value at one character and, in next, the first position that still has to be looked
// at. For attributes of the render set a cached run lets the caller jump: in a run from 3 to 9,
// asking at 5 gives next = 10. Otherwise the story is read and next is one further.
pub_Result pub_TOMContent::ValueAt(std::int32_t position, pub_AttributeValue& value,
                                   std::int32_t& next) {
    std::int32_t index = 0;
    pub_RunCache::Run run;
    if (value.IndexInSet(pub_AttributeSetType::Render, index) && m_runCache.Lookup(position, run) &&
        static_cast<std::size_t>(index) < run.values->size()) {
        value = (*run.values)[static_cast<std::size_t>(index)];
        next = run.last + 1;
        return pub_Ok;
    }
    next = position + 1;
    return ReadAt(position, position + 1, value);
}

// Gives the value shared by the whole range. Success with an empty value means that the characters
// differ, that they have none, or that the attribute is not kept in the story, so callers must
// test HasValue as well as the result.
pub_Result pub_TOMContent::GetAttribute(const pub_TextRange& range, pub_AttributeValue& attribute) {
    if (!m_initialised)
        return pub_InvalidArgument;
    std::int32_t start = 0;
    std::int32_t end = 0;
    pub_Result result = Ends(range, start, end);
    if (result == pub_Ok && start == end)
        result = pub_InvalidArgument;
    if (result != pub_Ok)
        return attribute.SetStatus(result), result;
    if (!ReachesEngine(attribute.GetId())) {
        attribute.ClearValue();
        return pub_Ok;
    }
    if (CachedValue(start, end, attribute))
        return pub_Ok;
    try {
        // The value at each character, that is at the caret just after it; mixed values and
        // characters without one give no value.
        pub_AttributeValue first(attribute);
        std::int32_t next = start;
        result = ValueAt(start, first, next);
        pub_AttributeValue later(attribute);
        // Stops at the first difference. A cached run may carry next beyond end, which ends the
        // loop as well. Passing next twice works because the position is taken by value.
        while (result == pub_Ok && first.HasValue() && next < end) {
            result = ValueAt(next, later, next);
            if (result == pub_Ok && !later.Equals(first))
                first.ClearValue();
        }
        if (result == pub_Ok)
            attribute = first;
        else
            attribute.ClearValue();
    } catch (const std::bad_alloc&) {
        result = pub_OutOfMemory;
    }
    // A mixed answer is stored too, which saves the walk next time; a failed read is not.
    if (result == pub_Ok)
        CacheValue(start, end, attribute);
    attribute.SetStatus(result);
    return result;
}

// The story length itself is allowed, as a caret may stand there.
pub_Result pub_TOMContent::CheckPosition(std::int32_t position) const {
    if (!m_initialised)
        return pub_InvalidArgument;
    return position < 0 || position > m_story->GetLength() ? pub_OutOfOrder : pub_Ok;
}

pub_Result pub_TOMContent::GetAttributeOfText(std::int32_t position,
                                              pub_AttributeValue& attribute) {
    pub_Result result = CheckPosition(position);
    if (result == pub_Ok && attribute.GetId() == pub_AttributeId::None)
        result = pub_InvalidArgument;
    if (result != pub_Ok)
        return attribute.SetStatus(result), result;
    if (!ReachesEngine(attribute.GetId())) {
        attribute.ClearValue();
        return pub_Ok;
    }
    if (CachedValue(position, position, attribute))
        return pub_Ok;
    // The run cache holds the characters' values, not the caret's, so it is not asked here.
    result = ReadAt(position, position, attribute);
    if (result == pub_Ok)
        CacheValue(position, position, attribute);
    attribute.SetStatus(result);
    return result;
}

// An empty range is refused here; the format at a caret is set with SetAttributeOfText.
pub_Result pub_TOMContent::SetAttribute(const pub_TextRange& range,
                                        const pub_AttributeValue& attribute,
                                        pub_ContentStatePtr& state) {
    state.reset();
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (const pub_Result result = RangeEnds(range, start, end); result != pub_Ok)
        return result;
    if (start == end || !attribute.HasValue() || !ReachesEngine(attribute.GetId()))
        return pub_InvalidArgument;
    return WriteRecorded(pub_StateAttribute, start, end, attribute, state);
}

pub_Result pub_TOMContent::SetAttributeOfText(std::int32_t position,
                                              const pub_AttributeValue& attribute,
                                              pub_ContentStatePtr& state) {
    state.reset();
    if (const pub_Result result = CheckPosition(position); result != pub_Ok)
        return result;
    if (!attribute.HasValue() || !ReachesEngine(attribute.GetId()))
        return pub_InvalidArgument;
    return WriteRecorded(pub_StateTextFormat, position, position, attribute, state);
}

// Saves the old values, writes the new one, then stamps, updates the caches and notifies. Values
// are saved character by character, so a span of mixed formatting can be restored exactly, at the
// cost of one record per character.
pub_Result pub_TOMContent::WriteRecorded(std::int32_t kind, std::int32_t start, std::int32_t end,
                                         const pub_AttributeValue& attribute,
                                         pub_ContentStatePtr& state) {
    try {
        auto made = std::make_unique<pub_TOMContentState>(kind, 0);
        made->m_startBefore = made->m_startAfter = start;
        made->m_endBefore = made->m_endAfter = end;
        // The old value of each character, or of the caret when the range is empty.
        for (std::int32_t i = start; i < std::max(end, start + 1); ++i) {
            const std::int32_t last = start == end ? start : i + 1;
            pub_AttributeValue old;
            // ReadAt takes the attribute to read from the value's id, so the id has to be set
            // first.
            old.MakeEmpty(attribute.GetId());
            if (const pub_Result result = ReadAt(i, last, old); result != pub_Ok)
                return result;
            made->m_ranges.emplace_back(i, last);
            made->m_oldValues.push_back(std::move(old));
        }
        // Comes after the old values are saved, since the write overwrites them in the story.
        if (const pub_Result result = WriteAt(start, end, attribute); result != pub_Ok)
            return result;
        made->m_stamp = ++m_changeCounter;
        const pub_Result result = Changed(5, start, end);
        Notify({start, end, 2});
        if (result != pub_Ok)
            return result;
        state = std::move(made);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// Any trouble with the range is answered as pub_InvalidArgument here, unlike in GetAttribute.
// Entries the story does not keep come back empty and do not end the reading.
pub_Result pub_TOMContent::GetAttributes(const pub_TextRange& range, pub_AttributeList& list) {
    if (!m_initialised)
        return pub_InvalidArgument;
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (Ends(range, start, end) != pub_Ok || start == end || list.empty())
        return pub_InvalidArgument;
    return ReadEach(list, [&](pub_AttributeValue& value) { return GetAttribute(range, value); });
}

pub_Result pub_TOMContent::GetAttributesOfText(std::int32_t position, pub_AttributeList& list) {
    if (const pub_Result result = CheckPosition(position); result != pub_Ok)
        return result;
    if (list.empty())
        return pub_InvalidArgument;
    return ReadEach(list,
                    [&](pub_AttributeValue& value) { return GetAttributeOfText(position, value); });
}

// Applies the values one by one and gathers their states under a single one. Entries without a
// value are skipped. If one fails, those before it are undone newest first while notifications are
// still off, so observers see nothing of the attempt.
pub_Result pub_TOMContent::SetList(std::int32_t start, std::int32_t end, bool atCaret,
                                   const pub_AttributeList& list, pub_ContentStatePtr& state) {
    auto made = std::make_unique<pub_TOMContentState>(
        atCaret ? pub_StateTextFormats : pub_StateAttributes, 0);
    made->m_startBefore = made->m_startAfter = start;
    made->m_endBefore = made->m_endAfter = end;
    m_notificationsSuppressed = true;
    pub_Result result = pub_Ok;
    pub_TextRange range(m_story->Range(start, end));
    for (const pub_AttributeValue& value : list) {
        if (!value.HasValue())
            continue;
        pub_ContentStatePtr single;
        result =
            atCaret ? SetAttributeOfText(start, value, single) : SetAttribute(range, value, single);
        if (result != pub_Ok)
            break;
        made->m_nested.emplace_back(static_cast<pub_TOMContentState*>(single.release()));
    }
    if (result != pub_Ok) {
        // Take back what was applied, so no change is left that nothing could undo.
        for (auto nested = made->m_nested.rbegin(); nested != made->m_nested.rend(); ++nested)
            (void)ApplyState(**nested); // best effort; the first failure is answered
        m_notificationsSuppressed = false;
        return result;
    }
    m_notificationsSuppressed = false;
    // The counter has moved on with each value set: starting from 7, three values carry 8, 9 and
    // 10, and the list's state carries 10.
    made->m_stamp = m_changeCounter;
    Notify({start, end, 2});
    state = std::move(made);
    return pub_Ok;
}

pub_Result pub_TOMContent::SetAttributes(const pub_TextRange& range, const pub_AttributeList& list,
                                         pub_ContentStatePtr& state) {
    state.reset();
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (const pub_Result result = RangeEnds(range, start, end); result != pub_Ok)
        return result;
    if (start == end)
        return pub_InvalidArgument;
    try {
        return SetList(start, end, false, list, state);
    } catch (const std::bad_alloc&) {
        // The exception left SetList before it could lift the suppression; without this line later
        // changes would go unannounced.
        m_notificationsSuppressed = false;
        return pub_OutOfMemory;
    }
}

pub_Result pub_TOMContent::SetAttributesOfText(std::int32_t position, const pub_AttributeList& list,
                                               pub_ContentStatePtr& state) {
    state.reset();
    if (const pub_Result result = CheckPosition(position); result != pub_Ok)
        return result;
    try {
        return SetList(position, position, true, list, state);
    } catch (const std::bad_alloc&) {
        m_notificationsSuppressed = false;
        return pub_OutOfMemory;
    }
}

// Finds how far the listed attributes keep the same values from the start of the range, and
// answers that stretch, cut off at the range's end, with the values. Characters already covered by
// the run cache are skipped a run at a time.
pub_Result pub_TOMContent::GetAttributeRun(const pub_TextRange& range, pub_TextRange& run,
                                           const pub_AttributeList& ids,
                                           pub_AttributeList& values) {
    return OnRange(range, [&](std::int32_t start, std::int32_t end) -> pub_Result {
        if (start >= m_story->GetLength())
            return pub_False; // checked first: a range at the story length is always empty
        if (start == end || ids.empty())
            return pub_InvalidArgument;
        // Cached runs hold the values of the render set by index, so they can be used or stored
        // only when ids names the same attributes in the same order.
        const auto ids_ = pub_AttributeSetIds(pub_AttributeSetType::Render);
        const bool renderSet = std::ranges::equal(
            ids, ids_, [](const auto& value, auto id) { return value.GetId() == id; });
        const auto read = [&](std::int32_t position, pub_AttributeList& out) {
            out.clear();
            for (const pub_AttributeValue& id : ids) {
                out.emplace_back().MakeEmpty(id.GetId());
                if (ReachesEngine(id.GetId()))
                    (void)ReadAt(position, position + 1, out.back()); // unread stays empty
            }
        };
        const auto same = [](const pub_AttributeList& a, const pub_AttributeList& b) {
            return std::ranges::equal(a, b,
                                      [](const auto& x, const auto& y) { return x.Equals(y); });
        };
        std::optional<pub_AttributeList> accumulated;
        std::int32_t runStart = start;
        std::int32_t done = start + 1; // the positions before it share the accumulated values
        pub_AttributeList next;
        for (std::int32_t p = start;;) {
            pub_RunCache::Run cached;
            if (renderSet && m_runCache.Lookup(p, cached)) {
                if (!accumulated) {
                    accumulated = *cached.values;
                    // The cached run may begin before the range. The earlier start is kept for the
                    // cache, while the caller's run still begins at start.
                    runStart = cached.start;
                } else if (!same(*accumulated, *cached.values)) {
                    break;
                }
                p = done = cached.last + 1;
                if (done >= end)
                    break;
                continue;
            }
            read(p, next);
            if (!accumulated)
                accumulated = next;
            else if (!same(*accumulated, next))
                break;
            done = ++p;
            if (p >= end)
                break;
        }
        run.SetEngineRange(m_story->Range(start, std::min(done, end)));
        run.SetStamp(m_stamp);
        // Stores the joined stretch, which may reach beyond the caller's range. For 5 to 20 with a
        // cached run 2 to 9, equal values at 10 and 11 and a change at 12, the caller gets 5 to 12
        // and the cache 2 to 11, its last position included. The first pass of the loop has filled
        // accumulated in either branch.
        if (renderSet)
            m_runCache.Store(runStart, done - 1, *accumulated);
        values = std::move(*accumulated);
        return pub_Ok;
    });
}
