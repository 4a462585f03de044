/*
 * Edits the text of one story and keeps the selection, the caret's hint, the active end and the
 * attributes the next typed text will take. Each operation reaches the story's content and
 * presentation afresh through the story's handle, changes the text through the content, and leaves
 * layout, caret and selection drawing to the presentation. An edit notes the selection and typing
 * attributes first, collects the states the content hands back, sets the new selection, and gives
 * the caller a record on success. ApplyUndoRecord plays such a record back in reverse and restores
 * the selection it began with. Selection changes run through SetSelection, which rereads the
 * typing attributes from the text, so code that wants other typing attributes must assign them
 * after it. Nested brackets hold back layout and notification until the outermost operation ends.
 */
#include "text/pub/editor.h"

#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"

#include "core/dia/logger.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr char16_t kParagraphMark = u'\r';
// The overlay is added, applied and cleared by this name, so the three calls in SetSelection must
// agree on it.
const std::u16string kSelectionOverlay = u"Selection";

bool InSet(pub_AttributeSetType set, pub_AttributeId id) {
    const auto ids = pub_AttributeSetIds(set);
    return std::ranges::find(ids, id) != ids.end();
}

// The end lies one past the last character, so in a story with end 10 the last character is {9,
// 10}. A range that cannot be made gives 0, the same answer as a story without characters.
std::int32_t StoryEnd(IPubContent& content) {
    pub_TextRange whole;
    return content.GetRange(whole, pub_RangeWhole) == pub_Ok ? whole.GetEnd() : 0;
}

// The content's move unit for an editor unit; 0 for the presentation's and unknown units.
std::int32_t ContentUnit(std::int32_t unit) {
    switch (unit) {
    case pub_EditUnitCharacter:
        return pub_UnitCharacter;
    case pub_EditUnitWord:
        return pub_UnitWord;
    case pub_EditUnitSentence:
        return pub_UnitSentence;
    case pub_EditUnitParagraph:
        return pub_UnitParagraph;
    case pub_EditUnitStory:
        return pub_UnitStory;
    default:
        return 0;
    }
}

// The presentation's move unit for an editor unit; -1 for none.
std::int32_t PresentationUnit(std::int32_t unit) {
    switch (unit) {
    case pub_EditUnitLine:
        return pub_CaretUnitLine;
    case pub_EditUnitLineEdge:
        return pub_CaretUnitLineEdge;
    case pub_EditUnitFrame:
        return pub_CaretUnitFrame;
    default:
        return -1;
    }
}

// A content state that could not be taken back leaves the text as the failure left it.
void LogUndoFailure(pub_Result result) {
    dia_DiagnosticLogger::Instance().Log(
        "An edit of the text could not be taken back (result " + std::to_string(result) + ")", 1);
}

} // namespace

// Raises PubSelectionSet at the end of the outermost change.
class pub_Editor::ChangeBracket {
public:
    // The count makes brackets nest: MoveBy opens one, SetSelectionSpan a second and SetSelection
    // a third, and the event waits until the count is back at 0. Early returns close their bracket
    // too, through the destructor.
    explicit ChangeBracket(pub_Editor& editor) : m_editor(editor) { ++m_editor.m_depth; }
    // Observers run inside this destructor, so an exception that escapes one of them ends the
    // program.
    ~ChangeBracket() { m_editor.EndChange(); }
    ChangeBracket(const ChangeBracket&) = delete;
    ChangeBracket& operator=(const ChangeBracket&) = delete;

private:
    pub_Editor& m_editor;
};

// The presentation lays out once, at the end. The bracket only defers layout, so its answers
// are not checked: an unbalanced one still lays out at the next change.
class pub_Editor::UpdateBracket {
public:
    // Methods declare this after their ChangeBracket. Locals are destroyed in reverse order, so
    // the presentation's update is closed before observers hear of the selection; swapping the two
    // declarations would notify them while layout is still deferred.
    explicit UpdateBracket(IPubPresentation& presentation) : m_presentation(presentation) {
        (void)m_presentation.BeginUpdate();
    }
    ~UpdateBracket() { (void)m_presentation.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    IPubPresentation& m_presentation;
};

pub_Editor::pub_Editor(typ_Subject* subject, const prs_ObjectProxy& story)
    : m_subject(subject), m_story(story) {}

// The typing attributes, the scratch list and the bracket count are left out on purpose of the
// list: a copy starts with their defaults, so one made while a bracket is open on the source does
// not inherit a count that nobody would bring back to 0.
pub_Editor::pub_Editor(const pub_Editor& other)
    : m_subject(other.m_subject), m_story(other.m_story), m_selection(other.m_selection),
      m_activeEnd(other.m_activeEnd), m_inactive(other.m_inactive), m_overwrite(other.m_overwrite),
      m_hint(other.m_hint) {}

void pub_Editor::EndChange() {
    if (--m_depth > 0)
        return;
    m_depth = 0;
    if (m_selectionSetPending && m_subject) {
        PubSelectionSet event(*this);
        m_subject->Notify(&event);
    }
}

// The pointers are borrowed and looked up again for each operation, so none is kept in the editor
// between calls. Success needs both interfaces; on failure either may be null, and callers must
// return before using them.
pub_Result pub_Editor::Reach(IPubContent*& content, IPubPresentation*& presentation) {
    const auto story = std::dynamic_pointer_cast<pub_PublishingObject>(prs_Resolve(m_story));
    IPubObject* pub = story ? story->GetPubObject() : nullptr;
    content = pub ? pub->GetContent() : nullptr;
    presentation = pub ? pub->GetPresentation() : nullptr;
    return content && presentation ? pub_Ok : pub_Failed;
}

// Makes a range bound to this content at the story's start, then widens it. The end goes first so
// that the start does not pass it: for {3, 5} the range goes from {0, 0} to {0, 5} and then to {3,
// 5}.
pub_Result pub_Editor::RangeOf(IPubContent& content, const pub_Span& span, pub_TextRange& range) {
    if (const pub_Result made = content.GetRange(range, pub_RangeStart); made != pub_Ok)
        return made;
    if (!range.SetEnd(span.end) || !range.SetStart(span.start))
        return pub_Failed;
    return pub_Ok;
}

// Finds the characters whose attributes text typed at p would take. It may also correct p and h,
// which are references: a position at or past the end, or one hinted to the line before a
// paragraph mark, is moved to where the caret can stand. Callers that must not move the caret pass
// copies.
pub_Result pub_Editor::TypingSource(IPubContent& content, std::int32_t& p, std::int32_t& h,
                                    pub_Span& source) {
    const std::int32_t e = StoryEnd(content);
    // The caret cannot stand behind the story's last character. With e = 10, a p of 10 becomes 9,
    // the source is {9, 10} and the hint is cleared.
    if (p >= e) {
        p = e - 1;
        source = {e - 1, e};
        h = 0;
        return pub_Ok;
    }
    // With the hint set, a caret right behind a paragraph mark belongs to the paragraph that mark
    // ends, so it steps back before the mark. In "ab\rcd" p = 3 becomes 2 and the source is {1,
    // 2}, the b. When the mark is the first character there is nothing before it, and the mark
    // itself, {0, 1}, is the source.
    if (p > 0 && h == 1) {
        pub_TextRange before;
        std::u16string text;
        if (RangeOf(content, {p - 1, p}, before) == pub_Ok &&
            content.GetText(before, text) == pub_Ok && text == std::u16string(1, kParagraphMark)) {
            const std::int32_t old = p;
            --p;
            source = old == 1 ? pub_Span{0, 1} : pub_Span{p - 1, p};
            h = 0;
            return pub_Ok;
        }
    }
    // The story holds a single character, so there is no other one to read from.
    if (p == 0 && e == 1) {
        source = {0, 1};
        return pub_Ok;
    }
    // At the start of a paragraph its first character gives the format, else the one before.
    pub_TextRange at;
    bool paragraphStart = false;
    // Going one paragraph forward and one back lands on the start of the paragraph around p, which
    // is then compared with p. In "ab\rcd\r" p = 3 is such a start and reads {3, 4}, while p = 4
    // reads {3, 4} as the character before it. If a move fails, p counts as being inside a
    // paragraph.
    if (RangeOf(content, {p, p}, at) == pub_Ok &&
        content.Move(at, pub_UnitParagraph, 1) == pub_Ok &&
        content.Move(at, pub_UnitParagraph, -1) == pub_Ok)
        paragraphStart = at.GetStart() == p;
    source = paragraphStart || p == 0 ? pub_Span{p, p + 1} : pub_Span{p - 1, p};
    return pub_Ok;
}

// Tells whether the typing attributes differ from what the text at p would give by itself.
// Position and hint are local copies here, so the corrections of TypingSource do not reach the
// selection. The scratch list is overwritten with the text's attributes whenever the sizes match
// and the read succeeds.
pub_Result pub_Editor::TypingDiffers(IPubContent& content, std::int32_t p, bool& differs) {
    differs = false;
    if (m_scratch.empty() && !pub_MakeAttributeSet(pub_AttributeSetType::Render, m_scratch))
        return pub_OutOfMemory;
    // Lists of different length cannot be compared entry by entry, so they count as different;
    // this covers typing attributes that were cleared.
    if (m_typing.size() != m_scratch.size()) {
        differs = true;
        return pub_Ok;
    }
    std::int32_t hint = 0;
    pub_Span source;
    if (const pub_Result found = TypingSource(content, p, hint, source); found != pub_Ok)
        return found;
    pub_TextRange range;
    if (const pub_Result made = RangeOf(content, source, range); made != pub_Ok)
        return made;
    if (const pub_Result read = content.GetAttributes(range, m_scratch); read != pub_Ok)
        return read;
    for (std::size_t i = 0; i < m_typing.size(); ++i)
        if (!m_typing[i].Equals(m_scratch[i]))
            differs = true;
    return pub_Ok;
}

// Must run before the text changes, since it notes the selection as it stands and compares the
// typing attributes with the text around the caret. The typing attributes are stored when they
// differ from the text's own; otherwise setting the selection again on undo reads them back from
// the text. A real selection stores none.
void pub_Editor::Record(pub_EditorMementoState& record, IPubContent& content) {
    record.selection = m_selection;
    record.hint = m_hint;
    record.activeEnd = m_activeEnd;
    if (m_selection.start == m_selection.end) {
        bool differs = false;
        if (TypingDiffers(content, m_selection.start, differs) == pub_Ok && differs)
            record.typing = m_typing;
    }
}

// Takes back a half-done edit, newest state first, because each state was made on the text the
// earlier ones had left. Empty entries come from steps that failed or handed back no state, and
// are skipped. A failure is logged and the remaining states are still tried.
void pub_Editor::Undo(IPubContent& content, pub_EditorMementoState& record) {
    for (auto state = record.states.rbegin(); state != record.states.rend(); ++state) {
        if (!*state)
            continue;
        if (const pub_Result result = content.ApplyState(**state); result >= pub_Failed)
            LogUndoFailure(result);
    }
}

// Checks the range, replaces the drawn selection and rereads the typing attributes at the active
// end. Both arguments are also results: on success the range holds the selection actually set, and
// the hint is the one kept in either case. When any step fails the selection falls back to {0, 0}
// with hint 0.
pub_Result pub_Editor::SetSelection(pub_TextRange& range, std::int32_t& hint) {
    ChangeBracket bracket(*this);
    m_selectionSetPending = true;
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    pub_Result result = Reach(content, presentation);
    if (result == pub_Ok) {
        pub_AttributeList selected(1);
        selected[0].SetSelected(1);
        if (presentation->AddOverlay(kSelectionOverlay, selected) >= pub_Failed)
            result = pub_Failed;
    }
    if (result == pub_Ok)
        result = content->ValidateRange(range);
    const std::int32_t start = range.GetStart();
    const std::int32_t end = range.GetEnd();
    if (result == pub_Ok && (start < 0 || end < 0))
        result = pub_Failed;
    if (result == pub_Ok) {
        // A range past the end collapses to a caret at its end. A caret has no direction, so its
        // active end is set to 1, which ExtendSelection then takes as its starting point.
        const std::int32_t anchor = range.IsPastEnd() ? end : start;
        const bool caret = anchor == end;
        m_hint = hint;
        if (caret)
            m_activeEnd = 1;
        // This must look at the old selection, before m_selection is replaced below, because it
        // decides whether an overlay or a caret has to be taken off the display.
        if (m_selection.start != m_selection.end)
            (void)presentation->ClearOverlay(kSelectionOverlay); // display only; text unchanged
        else
            (void)presentation->HideCaret(); // display only
        // Typing attributes come from the active end. For {3, 8} with active end 1 they are looked
        // up at 8, otherwise at 3. TypingSource may move q, but just a caret follows it; a real
        // selection keeps its own two ends.
        std::int32_t q = m_activeEnd == 1 ? end : anchor;
        pub_Span source;
        result = TypingSource(*content, q, m_hint, source);
        if (result == pub_Ok) {
            m_selection = caret ? pub_Span{q, q} : pub_Span{anchor, end};
            // The three steps keep the end from falling before the start while the range moves
            // back. A range {10, 10} in a story with end 10 becomes {10, 10}, then {9, 10}, then
            // {9, 9}; setting the end to 9 first would put it before the start.
            range.SetEnd(std::max(m_selection.end, range.GetStart()));
            range.SetStart(m_selection.start);
            range.SetEnd(m_selection.end);
            m_typing.clear();
            pub_TextRange from;
            if (!pub_MakeAttributeSet(pub_AttributeSetType::Render, m_typing))
                result = pub_OutOfMemory;
            else if ((result = RangeOf(*content, source, from)) == pub_Ok)
                result = content->GetAttributes(from, m_typing);
        }
        // An inactive editor still keeps its selection and typing attributes up to date but draws
        // neither overlay nor caret. SetInactive relies on this when it sets the selection again.
        if (result == pub_Ok && !m_inactive) {
            if (!caret)
                (void)presentation->ApplyOverlay(range, kSelectionOverlay); // display only
            else
                (void)presentation->PlaceCaret(q, m_hint != 0, m_typing); // display only
        }
    }
    if (result != pub_Ok) {
        m_selection = {0, 0};
        m_hint = 0;
    }
    hint = m_hint;
    return result;
}

// On success the span is rewritten with the selection that was really set, which can differ from
// the one asked for: {10, 10} in a story with end 10 comes back as {9, 9}.
pub_Result pub_Editor::SetSelectionSpan(pub_Span& span, std::int32_t& hint) {
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    pub_TextRange range;
    if (const pub_Result made = RangeOf(*content, span, range); made != pub_Ok)
        return made;
    const pub_Result result = SetSelection(range, hint);
    if (result == pub_Ok)
        span = {range.GetStart(), range.GetEnd()};
    return result;
}

pub_Result pub_Editor::GetSelection(pub_TextRange& range, std::int32_t& hint) {
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    hint = m_hint;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    return RangeOf(*content, m_selection, range);
}

pub_Result pub_Editor::GetSelectionSpan(pub_Span& span, std::int32_t& hint) {
    span = m_selection;
    hint = m_hint;
    return pub_Ok;
}

pub_Result pub_Editor::InsertText(const std::u16string& given, pub_EditorRecordPtr& out) {
    out.reset();
    if (given.empty())
        return pub_InvalidArgument;
    ChangeBracket bracket(*this);
    // Text ending in a paragraph mark gets a temporary X behind it, so that the new paragraph has
    // a character carrying the typing attributes when the caret is set. Inserting "a\r" at 4 puts
    // "a\rX" at {4, 7}; the caret goes to 6, a paragraph start that takes its format from {6, 7},
    // and that X is then deleted.
    const bool placeholder = given.back() == kParagraphMark;
    const std::u16string text = placeholder ? given + u"X" : given;
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    try {
        auto record = std::make_unique<pub_EditorMementoState>(pub_EditTyped);
        Record(*record, *content);
        const pub_Span before = m_selection;
        pub_Result result = pub_Ok;
        pub_Span at = m_selection;
        // Overwriting removes as many characters as are typed but spares the story's last one.
        // With the caret at 7, four characters given and an end of 10, min(11, 9) leaves {7, 9} to
        // delete. A real selection is replaced by the insertion itself and needs no such step.
        if (m_overwrite && at.start == at.end) {
            const auto length = static_cast<std::int32_t>(given.size());
            const pub_Span overwritten{at.start,
                                       std::min(at.start + length, StoryEnd(*content) - 1)};
            pub_TextRange range;
            if (overwritten.end > overwritten.start &&
                (result = RangeOf(*content, overwritten, range)) == pub_Ok) {
                pub_ContentStatePtr state;
                result = content->DeleteText(range, state);
                record->states.push_back(std::move(state));
            }
            at.end = at.start;
        }
        pub_TextRange range;
        if (result == pub_Ok)
            result = RangeOf(*content, at, range);
        pub_Span inserted{at.start, at.start + static_cast<std::int32_t>(text.size())};
        if (result == pub_Ok) {
            pub_ContentStatePtr state;
            result = content->InsertPlainText(range, text, state);
            if (result == pub_Ok)
                record->states.push_back(std::move(state));
        }
        // m_typing still holds the attributes from before the edit, because no selection has been
        // set since. The formatted span includes the temporary X, which is what carries them over
        // to the caret.
        if (result == pub_Ok && !m_typing.empty()) {
            pub_TextRange formatted;
            pub_ContentStatePtr state;
            if ((result = RangeOf(*content, inserted, formatted)) == pub_Ok)
                result = content->SetAttributes(formatted, m_typing, state);
            record->states.push_back(std::move(state));
        }
        if (result == pub_Ok) {
            std::int32_t hint = 0;
            pub_Span caret{inserted.end - (placeholder ? 1 : 0), 0};
            caret.end = caret.start;
            result = SetSelectionSpan(caret, hint);
            // The X lies behind the caret, so deleting it does not shift the position just set.
            // Its state is recorded last and therefore taken back first.
            if (result == pub_Ok && placeholder) {
                pub_TextRange mark;
                pub_ContentStatePtr state;
                if ((result = RangeOf(*content, {inserted.end - 1, inserted.end}, mark)) == pub_Ok)
                    result = content->DeleteText(mark, state);
                record->states.push_back(std::move(state));
            }
        }
        if (result == pub_LimitReached) {
            pub_Span back = before;
            std::int32_t hint = record->hint;
            (void)SetSelectionSpan(back, hint); // the edit's own failure is the answer
        }
        if (result != pub_Ok) {
            Undo(*content, *record);
            return result;
        }
        out = std::move(record);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// Deletes the selection, or for a caret the one character behind it, and leaves a caret at the
// start. The answer is pub_False, with no record, when there is nothing to delete.
pub_Result pub_Editor::DeleteSelection(pub_EditorRecordPtr& out, bool keepFormat) {
    out.reset();
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    const std::int32_t e = StoryEnd(*content);
    pub_Span selection = m_selection;
    // A selection of just the story's last character is refused: with e = 10 that is {9, 10}.
    if (selection.end == e && selection.start + 1 == e)
        return pub_False;
    const bool caret = selection.start == selection.end;
    if (caret) {
        if (selection.start >= e)
            return pub_False;
        ++selection.end;
    }
    try {
        if (keepFormat) {
            pub_TextRange first;
            if (m_scratch.empty() && !pub_MakeAttributeSet(pub_AttributeSetType::Render, m_scratch))
                return pub_OutOfMemory;
            if (const pub_Result made =
                    RangeOf(*content, {selection.start, selection.start + 1}, first);
                made != pub_Ok)
                return made;
            if (const pub_Result read = content->GetAttributes(first, m_scratch); read != pub_Ok)
                return read;
        }
        auto record = std::make_unique<pub_EditorMementoState>(pub_EditDeleted);
        Record(*record, *content);
        // This replaces the caret that Record noted with the span really deleted, so undoing a
        // deletion made with the caret at 4 selects the returned character, {4, 5}.
        record->selection = selection;
        const pub_AttributeList kept = m_scratch;
        pub_TextRange range;
        if (const pub_Result made = RangeOf(*content, selection, range); made != pub_Ok)
            return made;
        pub_ContentStatePtr state;
        if (const pub_Result deleted = content->DeleteText(range, state); deleted != pub_Ok)
            return deleted;
        record->states.push_back(std::move(state));
        pub_Span at{selection.start, selection.start};
        std::int32_t hint = 0;
        if (const pub_Result set = SetSelectionSpan(at, hint); set != pub_Ok) {
            Undo(*content, *record);
            return set;
        }
        // Has to follow SetSelectionSpan, which refills m_typing from the text that is left.
        if (keepFormat)
            m_typing = kept;
        out = std::move(record);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// Format 1 gives RTF and format 0 plain text. A caret answers pub_False before the format is
// looked at, and the caller's text is then left as it was.
pub_Result pub_Editor::CopySelection(std::u16string& text, std::int32_t format) {
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    if (m_selection.start == m_selection.end)
        return pub_False;
    pub_TextRange range;
    if (const pub_Result made = RangeOf(*content, m_selection, range); made != pub_Ok)
        return made;
    if (format == 1)
        return content->GetRtf(range, text);
    if (format == 0)
        return content->GetText(range, text);
    return pub_InvalidArgument;
}

// Copying comes first, so a failed copy leaves the story unchanged. A caret stops here with
// CopySelection's pub_False, unlike DeleteSelection, which would take the next character.
pub_Result pub_Editor::CutSelection(std::u16string& text, std::int32_t format,
                                    pub_EditorRecordPtr& record) {
    record.reset();
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    if (const pub_Result copied = CopySelection(text, format); copied != pub_Ok)
        return copied;
    const pub_Result result = DeleteSelection(record, true);
    // DeleteSelection makes its record as a pub_EditorMementoState, which is what makes this cast
    // valid; changing the type there must change it here.
    if (record)
        static_cast<pub_EditorMementoState&>(*record).kind = pub_EditCut;
    return result;
}

pub_Result pub_Editor::ReplaceSelection(const std::u16string& text, std::int32_t format,
                                        pub_EditorRecordPtr& out) {
    out.reset();
    if (text.empty())
        return pub_InvalidArgument;
    if (format != 0 && format != 1)
        return pub_InvalidArgument;
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    try {
        auto record = std::make_unique<pub_EditorMementoState>(pub_EditReplaced);
        Record(*record, *content);
        pub_TextRange range;
        if (const pub_Result made = RangeOf(*content, m_selection, range); made != pub_Ok)
            return made;
        const std::int32_t end0 = StoryEnd(*content);
        const std::int32_t start = m_selection.start;
        const std::int32_t removed = m_selection.end - m_selection.start;
        pub_ContentStatePtr state;
        const pub_Result inserted = format == 1 ? content->InsertText(range, text, state)
                                                : content->InsertPlainText(range, text, state);
        if (inserted == pub_LimitReached) {
            pub_Span back = record->selection;
            std::int32_t hint = record->hint;
            (void)SetSelectionSpan(back, hint); // the edit's own failure is the answer
            return inserted;
        }
        if (inserted != pub_Ok)
            return inserted;
        record->states.push_back(std::move(state));
        // Rich text may insert more or fewer characters than the text is long.
        pub_Span caret{start + StoryEnd(*content) - end0 + removed, 0};
        caret.end = caret.start;
        std::int32_t hint = 0;
        const pub_Result result = SetSelectionSpan(caret, hint);
        if (result != pub_Ok) {
            Undo(*content, *record);
            return result;
        }
        out = std::move(record);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// With a real selection the attributes go straight to its text. At a caret the character
// attributes wait in m_typing for the next insertion, and the remaining ones are applied by the
// content to the text at the caret.
pub_Result pub_Editor::SetAttributes(const pub_AttributeList& given, pub_EditorRecordPtr& out) {
    out.reset();
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    try {
        // A copy is needed because m_typing is changed below before Record runs.
        const pub_AttributeList typingBefore = m_typing;
        pub_AttributeList list = given;
        const bool caret = m_selection.start == m_selection.end;
        if (caret) {
            // Old entries with the given ids go first, so that the ones added below do not stand
            // beside a second value for the same id.
            for (const pub_AttributeValue& value : list)
                std::erase_if(m_typing, [&](const pub_AttributeValue& typed) {
                    return typed.GetId() == value.GetId();
                });
            for (auto it = list.begin(); it != list.end();) {
                if (InSet(pub_AttributeSetType::Character, it->GetId())) {
                    m_typing.push_back(*it);
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
        }
        auto record = std::make_unique<pub_EditorMementoState>(pub_EditFormatted);
        Record(*record, *content);
        // Record saw the typing attributes already changed, so the copy from before the call takes
        // their place and undo brings back the old ones.
        if (record->typing)
            record->typing = typingBefore;
        // A list of character attributes at a caret is empty by now. The record then carries no
        // content state, and undoing it restores the selection and typing attributes alone.
        if (!list.empty()) {
            pub_ContentStatePtr state;
            pub_Result result = pub_Ok;
            if (caret) {
                result = content->SetAttributesOfText(m_selection.start, list, state);
            } else {
                pub_TextRange range;
                if ((result = RangeOf(*content, m_selection, range)) == pub_Ok)
                    result = content->SetAttributes(range, list, state);
            }
            if (result != pub_Ok)
                return result;
            record->states.push_back(std::move(state));
        }
        out = std::move(record);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

pub_Result pub_Editor::SetAttribute(const pub_AttributeValue& attribute,
                                    pub_EditorRecordPtr& record) {
    return SetAttributes(pub_AttributeList{attribute}, record);
}

// The ids in the list say what to read, and the values are filled in. At a caret three sources are
// laid over one another, the later winning: the characters typing would copy, the paragraph
// attributes at the caret, and the pending typing attributes. That way a format chosen but not yet
// typed is reported as set.
pub_Result pub_Editor::GetAttributes(pub_AttributeList& list) {
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    const bool caret = m_selection.start == m_selection.end;
    pub_Span read = m_selection;
    if (caret) {
        // Copies are passed because TypingSource may correct them, and a query must not move the
        // caret.
        std::int32_t p = m_selection.start;
        std::int32_t hint = m_hint;
        if (const pub_Result found = TypingSource(*content, p, hint, read); found != pub_Ok)
            return found;
    }
    const bool allParagraph = std::ranges::all_of(list, [](const pub_AttributeValue& value) {
        return InSet(pub_AttributeSetType::Paragraph, value.GetId());
    });
    if (!caret || !allParagraph) {
        pub_TextRange range;
        if (const pub_Result made = RangeOf(*content, read, range); made != pub_Ok)
            return made;
        if (const pub_Result got = content->GetAttributes(range, list); got != pub_Ok)
            return got;
    }
    if (!caret)
        return pub_Ok;
    pub_AttributeList paragraph;
    for (const pub_AttributeValue& value : list)
        if (InSet(pub_AttributeSetType::Paragraph, value.GetId()))
            paragraph.emplace_back().MakeEmpty(value.GetId());
    // These are read at the caret itself, as SetAttributes writes them there, since the source
    // character can be a neighbour of the caret.
    if (!paragraph.empty()) {
        if (const pub_Result got = content->GetAttributesOfText(m_selection.start, paragraph);
            got != pub_Ok)
            return got;
        for (pub_AttributeValue& value : list)
            for (const pub_AttributeValue& read : paragraph)
                if (read.GetId() == value.GetId())
                    value = read;
    }
    for (pub_AttributeValue& value : list)
        for (const pub_AttributeValue& typed : m_typing)
            if (typed.GetId() == value.GetId())
                value = typed;
    return pub_Ok;
}

// The caller's attribute supplies the id and keeps its old value when the read fails.
pub_Result pub_Editor::GetAttribute(pub_AttributeValue& attribute) {
    pub_AttributeList list(1);
    list[0].MakeEmpty(attribute.GetId());
    const pub_Result result = GetAttributes(list);
    if (result == pub_Ok)
        attribute = list[0];
    return result;
}

// The value of which picks what moves: 0 the caret, 1 the selection's start, 2 its end. Units the
// content knows are tried first and clear the hint, since they count characters and not lines;
// line and frame units go to the presentation, which takes the hint and gives it back. A unit
// neither knows leaves pub_InvalidArgument.
pub_Result pub_Editor::MoveBy(std::int32_t unit, std::int32_t count, std::int32_t which) {
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    pub_TextRange range;
    if (const pub_Result made = RangeOf(*content, m_selection, range); made != pub_Ok)
        return made;
    const pub_Span old = m_selection;
    std::int32_t hint = m_hint;
    pub_Result moved = pub_InvalidArgument;
    if (const std::int32_t contentUnit = ContentUnit(unit); contentUnit != 0) {
        moved = which == 0   ? content->Move(range, contentUnit, count)
                : which == 1 ? content->MoveStart(range, contentUnit, count)
                             : content->MoveEnd(range, contentUnit, count);
        hint = 0;
    } else if (const std::int32_t lineUnit = PresentationUnit(unit); lineUnit >= 0) {
        bool after = hint != 0;
        moved = which == 0   ? presentation->MoveCaret(range, after, lineUnit, count)
                : which == 1 ? presentation->MoveStart(range, after, lineUnit, count)
                             : presentation->MoveEnd(range, after, lineUnit, count);
        hint = after ? 1 : 0;
    }
    if (moved != pub_Ok)
        return moved;
    // A start moved beyond the old end turns the selection round. With {3, 5} and the start moved
    // to 8 the range arrives as {8, 8}; the new selection is {5, 8}, and its end is now the one
    // that moves.
    if (which == 1 && count > 0 && range.GetEnd() > old.end) {
        pub_Span span{old.end, range.GetEnd()};
        m_activeEnd = 1;
        return SetSelectionSpan(span, hint);
    }
    // The mirror case: with {3, 5} and the end moved back to 1, the selection becomes {1, 3} and
    // its start is now the active end. The active end must be set before the call, since
    // SetSelection reads the typing attributes there.
    if (which == 2 && count < 0 && range.GetStart() < old.start) {
        pub_Span span{range.GetStart(), old.start};
        m_activeEnd = 0;
        return SetSelectionSpan(span, hint);
    }
    return SetSelection(range, hint);
}

pub_Result pub_Editor::MoveCaret(std::int32_t unit, std::int32_t count) {
    return MoveBy(unit, count, 0);
}

pub_Result pub_Editor::MoveSelectionStart(std::int32_t unit, std::int32_t count) {
    return MoveBy(unit, count, 1);
}

pub_Result pub_Editor::MoveSelectionEnd(std::int32_t unit, std::int32_t count) {
    return MoveBy(unit, count, 2);
}

// Moves whichever end is active, so repeated calls can shrink a selection and grow it on the other
// side. From a caret at 5, one character back goes through the end, crosses over in MoveBy and
// gives {4, 5} with the start active; the next step back then moves the start.
pub_Result pub_Editor::ExtendSelection(std::int32_t unit, std::int32_t count) {
    return m_activeEnd == 1 ? MoveSelectionEnd(unit, count) : MoveSelectionStart(unit, count);
}

// Setting the selection again also rereads the typing attributes, because they come from the
// active end.
pub_Result pub_Editor::SetActiveEnd(std::int32_t activeEnd) {
    m_activeEnd = activeEnd;
    pub_Span span = m_selection;
    std::int32_t hint = m_hint;
    (void)SetSelectionSpan(span, hint); // redraws the selection; the end is set either way
    return pub_Ok;
}

// The state holds positions and typing attributes but no text, so it fits the story as long as the
// text it was taken from is the same. The caller's pointer is replaced on success and left alone
// when memory runs out.
pub_Result pub_Editor::SaveState(std::unique_ptr<pub_EditorStateBase>& out) {
    try {
        auto state = std::make_unique<pub_EditorCurrentState>();
        state->selection = m_selection;
        state->hint = m_hint;
        state->activeEnd = m_activeEnd;
        state->typing = m_typing;
        out = std::move(state);
        return pub_Ok;
    } catch (const std::bad_alloc&) {
        return pub_OutOfMemory;
    }
}

// The order matters: the active end is set first because SetSelection reads it, and the typing
// attributes last because SetSelection overwrites them. A null state or one of another type is
// refused before anything changes.
pub_Result pub_Editor::RestoreState(const pub_EditorStateBase* base) {
    const auto* state = dynamic_cast<const pub_EditorCurrentState*>(base);
    if (!state)
        return pub_InvalidArgument;
    ChangeBracket bracket(*this);
    m_activeEnd = state->activeEnd;
    pub_Span span = state->selection;
    std::int32_t hint = state->hint;
    const pub_Result result = SetSelectionSpan(span, hint);
    m_typing = state->typing;
    return result;
}

// Pending typing attributes do not outlive a switch between active and inactive. The flag is
// stored before the selection is set again, since SetSelection looks at it to decide whether to
// draw.
void pub_Editor::SetInactive(bool inactive) {
    ChangeBracket bracket(*this);
    if (inactive != m_inactive)
        m_typing.clear();
    m_inactive = inactive;
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (Reach(content, presentation) == pub_Ok)
        (void)presentation->SetDrawThroughDecorator(!inactive); // display only
    pub_Span span = m_selection;
    std::int32_t hint = m_hint;
    (void)SetSelectionSpan(span, hint); // redraws the selection as active or inactive
}

void pub_Editor::SetOverwrite(bool overwrite) {
    ChangeBracket bracket(*this);
    m_overwrite = overwrite;
}

// Takes back a finished edit from its record, which stays unchanged and in the caller's hands. The
// answer is pub_False when there was neither a state to apply nor a selection to restore.
pub_Result pub_Editor::ApplyUndoRecord(const pub_EditorMementoStateBase* base) {
    const auto* record = dynamic_cast<const pub_EditorMementoState*>(base);
    if (!record)
        return pub_InvalidArgument;
    ChangeBracket bracket(*this);
    IPubContent* content = nullptr;
    IPubPresentation* presentation = nullptr;
    if (const pub_Result reached = Reach(content, presentation); reached != pub_Ok)
        return reached;
    UpdateBracket update(*presentation);
    pub_Result result = pub_False;
    pub_Result failed = pub_Ok; // a state that could not be taken back fails the whole record
    // States are applied newest first, as in Undo, and the loop goes on after a failure so that
    // the other changes are still taken back. With several failures the last one met is reported.
    for (auto state = record->states.rbegin(); state != record->states.rend(); ++state) {
        if (!*state)
            continue;
        const pub_Result applied = content->ApplyState(**state);
        if (applied == pub_Ok)
            result = pub_Ok;
        else if (applied >= pub_Failed)
            failed = applied;
    }
    if (failed != pub_Ok)
        LogUndoFailure(failed);
    // A position of -1 marks a record without a selection; the current one is then kept. The
    // active end is assigned before the span and the typing attributes after it, for the same
    // reasons as in RestoreState.
    if (record->selection.start != -1 && record->selection.end != -1) {
        m_activeEnd = record->activeEnd;
        pub_Span span = record->selection;
        std::int32_t hint = record->hint;
        (void)SetSelectionSpan(span, hint); // one the text no longer holds falls back to 0
        if (record->typing)
            m_typing = *record->typing;
        result = pub_Ok;
    }
    return failed != pub_Ok ? failed : result;
}
