/*
 * Turns keyboard and mouse events of a view into editing of the text in its primary frame. The
 * controller points at one of eight shared constant states, one for each mix of Shift, Control and
 * left button; the state acts on an event and answers the next state, or null when the controller
 * keeps the one it has. States edit through an object made for the call, so the selection outlives
 * it in the engine's editor. Keys also open a batch that holds back layout until the window is
 * idle; closing it may move editing to the frame the caret has reached.
 */
#include "view/vcw/pubinputcontroller.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewwindow.h"

#include "text/pub/caret.h"
#include "text/pub/content.h"
#include "text/pub/editcommands.h"
#include "text/pub/edittarget.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"

#include "document/doc/commandcontroller.h"

#include "core/dia/context.h"
#include "platform/os/codepage.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kContextLevel = 5;
constexpr std::int16_t kCursorArrow = 9;

// --- the text engine's editing of one handler call ---

class EngineEditing final : public vcw_PubTextEditing {
public:
    // When the target has no publishing object, or that has no pub object, the constructor stops
    // early and the engine pointers stay null. The methods that use them test for null first and
    // then do nothing.
    explicit EngineEditing(vcw_ViewContextImpl& view)
        : m_view(view), m_target(view), m_context(&view) {
        pub_PublishingObject* story = m_target.GetPublishingObject();
        IPubObject* pub = story ? story->GetPubObject() : nullptr;
        if (!pub)
            return;
        m_session = pub->OpenSession(m_context);
        m_editor = pub_ViewEditors::Shared().Get(view, m_target);
        m_presentation = m_target.GetPresentation();
        m_content = m_target.GetContent();
    }

    void MoveCaret(std::int32_t unit, std::int32_t count) override {
        if (m_editor)
            static_cast<void>(m_editor->MoveCaret(unit, count));
    }
    void ExtendSelection(std::int32_t unit, std::int32_t count) override {
        if (m_editor)
            static_cast<void>(m_editor->ExtendSelection(unit, count));
    }
    // Deletes by selecting first: with a bare caret at 5 the start moves back to 4, and the
    // command controller deletes the span 4 to 5. An existing selection is deleted as it stands. A
    // span ending at 0 has nothing before it, so nothing happens.
    void Backspace() override {
        pub_Span span;
        std::int32_t hint = 0;
        if (!m_editor || m_editor->GetSelectionSpan(span, hint) != pub_Ok || span.end <= 0)
            return;
        if (span.start == span.end)
            static_cast<void>(m_editor->MoveSelectionStart(pub_EditUnitCharacter, -1));
        if (doc_CommandController* controller = m_view.GetCommandController())
            controller->DeleteText();
    }
    // The mirror of Backspace: a bare caret grows its end forward by one character before the
    // selection is deleted, and an existing selection is left as it is.
    void Delete() override {
        pub_Span span;
        std::int32_t hint = 0;
        if (!m_editor || m_editor->GetSelectionSpan(span, hint) != pub_Ok)
            return;
        if (span.start == span.end)
            static_cast<void>(m_editor->MoveSelectionEnd(pub_EditUnitCharacter, 1));
        if (doc_CommandController* controller = m_view.GetCommandController())
            controller->DeleteText();
    }
    void ToggleOverwrite() override {
        if (m_editor)
            m_editor->SetOverwrite(!m_editor->GetOverwrite());
    }
    // Typed text goes through the command controller and not the editor, as a string of one
    // Windows-1252 character. Negative codes are dropped.
    void Type(std::int32_t code) override {
        doc_CommandController* controller = m_view.GetCommandController();
        if (!controller || code < 0)
            return;
        controller->TypeText(typ_String(1, os_CodePointToCp1252(static_cast<char32_t>(code))));
    }
    void PlaceCaret(Point2<float> point) override {
        std::int32_t position = 0;
        bool after = false;
        if (!m_editor || !m_content || !HitTest(point, position, after))
            return;
        pub_Span span;
        std::int32_t hint = 0;
        // A click where the bare caret already stands leaves the selection untouched.
        if (m_editor->GetSelectionSpan(span, hint) == pub_Ok && span.start == span.end &&
            span.start == position)
            return;
        pub_TextRange range;
        if (m_content->GetRange(range, pub_RangeStart) != pub_Ok)
            return;
        // The range begins at the start of the content, so the end moves first: for position 7 it
        // becomes 0 to 7 and then 7 to 7. Moving the start first would put it past the end.
        range.SetEnd(position);
        range.SetStart(position);
        hint = after ? 1 : 0;
        static_cast<void>(m_editor->SetSelection(range, hint));
    }
    // Keeps the end that is not active as the anchor and moves the other to the point. With 5 to 9
    // selected and the end active, a point at position 2 gives the range 2 to 5 and makes the
    // start active, so the next call still anchors at 5.
    void ExtendTo(Point2<float> point) override {
        std::int32_t q = 0;
        bool after = false;
        pub_Span span;
        std::int32_t hint = 0;
        if (!m_editor || !m_content || !HitTest(point, q, after) ||
            m_editor->GetSelectionSpan(span, hint) != pub_Ok)
            return;
        const bool endActive = m_editor->GetActiveEnd() == 1;
        const std::int32_t anchor = endActive ? span.start : span.end;
        const std::int32_t moving = endActive ? span.end : span.start;
        // Mouse moves that stay on the same text position end here without setting the selection
        // again.
        if (q == moving)
            return;
        pub_TextRange range;
        if (m_content->GetRange(range, pub_RangeStart) != pub_Ok)
            return;
        range.SetEnd(std::max(anchor, q));
        range.SetStart(std::min(anchor, q));
        hint = after ? 1 : 0;
        static_cast<void>(m_editor->SetSelection(range, hint));
        static_cast<void>(m_editor->SetActiveEnd(anchor <= q ? 1 : 0));
    }
    void Reapply(bool wholeState) override {
        if (!m_editor)
            return;
        // Saving and at once restoring the state makes the editor apply everything it holds; the
        // other branch sets only the selection and its hint again. Either way the caret is shown
        // afterwards.
        if (wholeState) {
            std::unique_ptr<pub_EditorStateBase> state;
            if (m_editor->SaveState(state) == pub_Ok)
                static_cast<void>(m_editor->RestoreState(state.get()));
        } else {
            pub_TextRange range;
            std::int32_t hint = 0;
            if (m_editor->GetSelection(range, hint) == pub_Ok)
                static_cast<void>(m_editor->SetSelection(range, hint));
        }
        ShowCaret();
    }
    void ShowCaret() override {
        if (m_presentation)
            static_cast<void>(m_presentation->ShowCaret());
    }
    void HideCaret() override {
        if (m_presentation)
            static_cast<void>(m_presentation->HideCaret());
    }
    void BeginUpdate() override {
        if (m_presentation)
            static_cast<void>(m_presentation->BeginUpdate());
    }
    void EndUpdate() override {
        if (m_presentation)
            static_cast<void>(m_presentation->EndUpdate());
    }
    // Collapses a range to the active end of the selection and asks the presentation which site
    // holds it. Every failure answers an empty proxy, which FollowCaret recognises by its missing
    // broker.
    prs_ObjectProxy GetItemAtActiveEnd() override {
        pub_Span span;
        std::int32_t hint = 0;
        pub_TextRange range;
        if (!m_editor || !m_presentation || !m_content ||
            m_editor->GetSelectionSpan(span, hint) != pub_Ok ||
            m_content->GetRange(range, pub_RangeStart) != pub_Ok)
            return {};
        const std::int32_t position = m_editor->GetActiveEnd() == 1 ? span.end : span.start;
        range.SetEnd(position);
        range.SetStart(position);
        pub_SiteHandle site;
        doc_RectF bounds{};
        pub_TextRange covered;
        if (m_presentation->GetRangeBounds(range, hint == 0, site, bounds, covered) != pub_Ok)
            return {};
        return site; // a story's sites are the items holding its frames
    }

private:
    // Client pixels to the item's own coordinates, where the frame lays its text out. A frame
    // outside the viewport still maps.
    bool HitTest(Point2<float> point, std::int32_t& position, bool& after) {
        if (!m_presentation)
            return false;
        mat_Matrix2d toFrame;
        static_cast<void>(pub_GetFrameTransform(m_view, m_target.GetItemRef(), toFrame));
        toFrame.Apply(std::span<Point2<float>>(&point, 1));
        return m_presentation->HitTest(m_target.GetItemRef(), point, position, after) == pub_Ok;
    }

    vcw_ViewContextImpl& m_view;
    pub_EditTarget m_target;
    pub_QNContextImpl m_context;
    // Declared after the context it was opened with, so it is released before that context is
    // destroyed.
    std::shared_ptr<pub_SessionToken> m_session; // open for this object's lifetime
    IPubEditor* m_editor = nullptr;
    IPubPresentation* m_presentation = nullptr;
    IPubContent* m_content = nullptr;
};

// A static inside the function exists from its first use, whatever the order in which other files
// initialise. It starts empty, which selects EngineEditing.
vcw_PubTextEditingMaker& InstalledMaker() {
    static vcw_PubTextEditingMaker maker;
    return maker;
}

// --- the key tables ---

// What a key does in one state.
enum class Act : std::uint8_t {
    None,
    Move,
    Extend,
    Backspace,
    Delete,
    Overwrite,
    Leave,
    Shift,
    Control
};

// The unit is used only by Move and Extend and is handed to the editing object unchanged; for the
// other acts it stays 0.
struct Cell {
    Act act = Act::None;
    std::int8_t unit = 0;
};

// Columns: Normal, Shift, Control, ControlShift, LeftButtonDown, ShiftLeftButtonDown,
// ControlLeftButtonDown, ControlShiftLeftButtonDown. The first key of a row moves backward
// (count -1), the second forward.
struct KeyDownRow {
    // The second key is 0 in rows that serve a single key.
    std::int32_t keys[2];
    Cell cells[8];
};

constexpr Cell M(std::int8_t unit) {
    return {Act::Move, unit};
}
constexpr Cell E(std::int8_t unit) {
    return {Act::Extend, unit};
}
constexpr Cell kNone{};
constexpr Cell kOverwrite{Act::Overwrite};
constexpr Cell kDelete{Act::Delete};
constexpr Cell kBack{Act::Backspace};
constexpr Cell kLeave{Act::Leave};
constexpr Cell kShift{Act::Shift};
constexpr Cell kControl{Act::Control};

// clang-format off
constexpr KeyDownRow kKeyDown[] = {
    {{vcw_Key::Shift, 0},               {kShift, kShift, kShift, kShift, kShift, kShift, kShift, kShift}},
    {{vcw_Key::Control, 0},             {kControl, kControl, kControl, kControl, kControl, kControl, kControl, kControl}},
    {{vcw_Key::Escape, 0},              {kLeave, kLeave, kLeave, kLeave, kLeave, kLeave, kLeave, kLeave}},
    {{vcw_Key::Backspace, 0},           {kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack}},
    {{vcw_Key::Insert, 0},              {kOverwrite, kNone, kNone, kNone, kOverwrite, kOverwrite, kNone, kNone}},
    {{vcw_Key::Delete, 0},              {kDelete, kNone, kDelete, kNone, kDelete, kDelete, kDelete, kNone}},
    {{vcw_Key::Home, vcw_Key::End},     {M(5), E(5), M(7), E(7), M(5), E(5), M(7), E(5)}},
    {{vcw_Key::PageUp, vcw_Key::PageDown}, {M(6), E(6), M(6), E(6), M(6), E(6), M(6), E(6)}},
    {{vcw_Key::Left, vcw_Key::Right},   {M(0), E(0), M(1), E(1), M(0), E(0), M(1), E(0)}},
    {{vcw_Key::Up, vcw_Key::Down},      {M(4), E(4), M(3), E(3), M(4), E(4), M(3), E(4)}},
};

// The state a key release leads to, by column: kSame keeps the state, kNoState answers none.
constexpr std::int8_t kSame = 8;
// Both markers lie outside the columns 0 to 7, so neither can be mistaken for a state.
constexpr std::int8_t kNoState = -1;
// Releasing Shift in column 3 (Control and Shift) leads to column 2 (Control). In column 2 itself
// a Shift release answers no state: OnKey then closes the batch and the state stays Control.
struct KeyUpRow {
    std::int32_t key;
    std::int8_t next[8];
};
constexpr KeyUpRow kKeyUp[] = {
    {vcw_Key::Shift,   {kSame, 0, kNoState, 2, kSame, 4, kSame, 6}},
    {vcw_Key::Control, {kSame, kSame, 0, 1, kSame, kSame, 4, 5}},
};
// clang-format on

const vcw_PubInputCtrlState_Normal kNormal;
const vcw_PubInputCtrlState_Shift kShiftState;
const vcw_PubInputCtrlState_Control kControlState;
const vcw_PubInputCtrlState_ControlShift kControlShift;
const vcw_PubInputCtrlState_LeftButtonDown kLeft;
const vcw_PubInputCtrlState_ShiftLeftButtonDown kShiftLeft;
const vcw_PubInputCtrlState_ControlLeftButtonDown kControlLeft;
const vcw_PubInputCtrlState_ControlShiftLeftButtonDown kControlShiftLeft;

// By table column.
const vcw_PubInputCtrlTableState* const kByColumn[8] = {
    &kNormal, &kShiftState, &kControlState, &kControlShift,
    &kLeft,   &kShiftLeft,  &kControlLeft,  &kControlShiftLeft};

// Hands a press on to whichever controller the view has now. It is called after the controller was
// replaced, so one click can both end text editing and act on what lies under it.
void Forward(vcw_ViewContextImpl& view, std::int32_t x, std::int32_t y) {
    if (vcw_InputController* next = view.GetInputController())
        next->OnLButtonDown(x, y);
}

} // namespace

// Returns the maker that was installed before, so a caller can put it back later. An empty maker
// brings back the engine's own editing.
vcw_PubTextEditingMaker vcw_SetPubTextEditingMaker(vcw_PubTextEditingMaker maker) {
    return std::exchange(InstalledMaker(), std::move(maker));
}

std::unique_ptr<vcw_PubTextEditing> vcw_MakePubTextEditing(vcw_ViewContextImpl& view) {
    if (const auto& maker = InstalledMaker())
        return maker(view);
    return std::make_unique<EngineEditing>(view);
}

// --- states ---

const vcw_PubInputCtrlState& vcw_PubInputCtrlState::FromIndex(std::int32_t index) {
    // Ordered by FromKeyState's index, which weighs Shift 4, Control 2 and the button 1. That is
    // not the table column: the left button alone is index 1 here but column 4. Indices out of
    // range are clamped, so -1 gives Normal.
    static const vcw_PubInputCtrlState* const kByKeys[8] = {
        &kNormal,     &kLeft,      &kControlState, &kControlLeft,
        &kShiftState, &kShiftLeft, &kControlShift, &kControlShiftLeft};
    return *kByKeys[std::clamp(index, 0, 7)];
}

// Reads the keys as they are now instead of relying on events seen earlier. Without a window a
// default input state is used.
const vcw_PubInputCtrlState& vcw_PubInputCtrlState::FromKeyState(const vcw_ViewContextImpl& view) {
    const vcw_ViewWindow* window = view.GetWindow();
    const vcw_InputState keys = window ? window->GetInputState() : vcw_InputState{};
    return FromIndex(4 * keys.shift + 2 * keys.control + keys.leftButton);
}

// Must agree with the column order of kKeyDown, kKeyUp and kByColumn: Shift adds 1, Control 2 and
// the left button 4, so Control with Shift is column 3.
std::int32_t vcw_PubInputCtrlTableState::Column() const {
    return 4 * m_left + 2 * m_control + m_shift;
}

const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::WithFlags(bool shift, bool control,
                                                                   bool left) const {
    return kByColumn[4 * left + 2 * control + shift];
}

const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnSetFocus(vcw_ViewContextImpl& view) const {
    // The whole editor state is reapplied only in Normal, column 0; with a key or the button held,
    // only the selection is.
    vcw_MakePubTextEditing(view)->Reapply(Column() == 0);
    return this;
}

const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnKillFocus(vcw_ViewContextImpl& view) const {
    vcw_MakePubTextEditing(view)->HideCaret();
    return this;
}

const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::OnChar(std::int32_t code,
                                                                vcw_ViewContextImpl& view) const {
    // Characters are dropped while Control is held without the button, so columns 2 and 3 do not
    // type. Backspace is left out because OnKeyDown already deletes for it, and here it would be
    // typed as a character.
    const bool typing = !m_control || m_left;
    if (typing && code != vcw_Key::Backspace)
        vcw_MakePubTextEditing(view)->Type(code);
    return this;
}

// Only Shift and Control have rows, so releasing any other key keeps the state.
const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::OnKeyUp(std::int32_t key,
                                                                 vcw_ViewContextImpl&) const {
    for (const auto& row : kKeyUp) {
        if (row.key != key)
            continue;
        const std::int8_t next = row.next[Column()];
        return next == kSame ? this : next == kNoState ? nullptr : kByColumn[next];
    }
    return this;
}

// Finds the row of the key and takes the cell of this state's column. Left with Control and Shift
// held is column 3, which extends the selection by unit 1 with count -1. Keys without a row do
// nothing and keep the state.
const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnKeyDown(std::int32_t key, vcw_ViewContextImpl& view) const {
    for (const auto& row : kKeyDown) {
        // The test for 0 keeps a key code of 0 from matching the empty second slot of a single-key
        // row.
        if (row.keys[0] != key && (row.keys[1] == 0 || row.keys[1] != key))
            continue;
        const Cell cell = row.cells[Column()];
        const std::int32_t count = row.keys[1] != 0 && key == row.keys[0] ? -1 : 1;
        switch (cell.act) {
        case Act::None:
            return this;
        case Act::Shift:
            return WithFlags(true, m_control, m_left);
        case Act::Control:
            return WithFlags(m_shift, true, m_left);
        case Act::Leave:
            // This replaces the view's controller. The null answer tells OnKey to close its batch
            // without following the caret.
            vcw_PubInputCtrlr::LeaveEditMode(view);
            return nullptr;
        case Act::Move:
            vcw_MakePubTextEditing(view)->MoveCaret(cell.unit, count);
            return this;
        case Act::Extend:
            vcw_MakePubTextEditing(view)->ExtendSelection(cell.unit, count);
            return this;
        case Act::Backspace:
            vcw_MakePubTextEditing(view)->Backspace();
            return this;
        case Act::Delete:
            vcw_MakePubTextEditing(view)->Delete();
            return this;
        case Act::Overwrite:
            vcw_MakePubTextEditing(view)->ToggleOverwrite();
            return this;
        }
    }
    return this;
}

// Tests in order: a handle of the primary frame, then a point outside it, then the text. In the
// first two cases another controller takes over and gets the same press, and null leaves the old
// controller's state alone. The state object itself is a constant, so it stays valid throughout.
const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnLButtonDown(std::int32_t x, std::int32_t y,
                                          vcw_ViewContextImpl& view) const {
    const Point2<float> point{static_cast<float>(x), static_cast<float>(y)};
    vcw_FrameManagerImpl& frames = view.GetFrameManager();
    trkr_Frame* primary = frames.GetPrimaryFrame();
    trkr_GrabHandle handle;
    if (primary && primary->HitTest(point, handle, false)) {
        // The tracker starts from the handle under the press, whichever keys are held.
        frames.HitTest(point, false);
        view.SetInputController(kVcwPubEditTrackerInputCtrlrId);
        Forward(view, x, y);
        return nullptr;
    }
    // Also taken when there is no primary frame, since there is then no text to edit.
    if (!primary || !primary->Contains(point)) {
        vcw_PubInputCtrlr::LeaveEditMode(view);
        Forward(view, x, y);
        return nullptr;
    }
    // Normal places the caret and Shift extends to the point. Control, with or without Shift, only
    // records the button. If the button already counted as down, Shift leads to LeftButtonDown
    // without an edit, and the remaining states place the caret anew.
    if (m_left && m_shift)
        return &kLeft;
    if (m_control && !m_left)
        return WithFlags(m_shift, true, true);
    if (m_shift) {
        vcw_MakePubTextEditing(view)->ExtendTo(point);
        return &kShiftLeft;
    }
    vcw_MakePubTextEditing(view)->PlaceCaret(point);
    return &kLeft;
}

const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::OnLButtonUp(std::int32_t, std::int32_t,
                                                                     vcw_ViewContextImpl&) const {
    // Only the button flag is dropped: ShiftLeftButtonDown, column 5, becomes Shift, column 1.
    return m_left ? WithFlags(m_shift, m_control, false) : this;
}

const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::OnRButtonDown(std::int32_t, std::int32_t,
                                                                       vcw_ViewContextImpl&) const {
    return this;
}

const vcw_PubInputCtrlState* vcw_PubInputCtrlTableState::OnRButtonUp(std::int32_t, std::int32_t,
                                                                     vcw_ViewContextImpl&) const {
    return this;
}

// Dragging extends the selection from its anchor. The repaint is forced on each move, so the
// highlight keeps up with the pointer instead of waiting for the window to be idle.
const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnMouseMove(std::int32_t x, std::int32_t y,
                                        vcw_ViewContextImpl& view) const {
    if (!m_left)
        return this;
    vcw_MakePubTextEditing(view)->ExtendTo({static_cast<float>(x), static_cast<float>(y)});
    if (vcw_ViewWindow* window = view.GetWindow())
        window->RepaintNow();
    return this;
}

const vcw_PubInputCtrlState*
vcw_PubInputCtrlTableState::OnSetCursor(Point2<float> point, bool& cursorSet,
                                        vcw_ViewContextImpl& view) const {
    cursorSet = false;
    vcw_FrameManagerImpl& frames = view.GetFrameManager();
    // The hit test comes first because the track mode and the handle cursor read below depend on
    // what it found. A miss shows the arrow yet reports the cursor as not set.
    if (!frames.HitTest(point, false)) {
        vcw_ChangeCursor(view, kCursorArrow);
        return this;
    }
    cursorSet = true;
    // Over other parts of the frame the cursor is left as it is, although the caller is told that
    // it was set.
    if (frames.GetTrackMode() == trkr_HandleKind::Resize)
        vcw_ChangeCursor(view, vcw_HandleCursorCode(frames));
    return this;
}

// --- controller ---

vcw_PubInputCtrlr::vcw_PubInputCtrlr()
    : vcw_InputController(typ_GUID(kVcwPubInputCtrlrId), "vcw_StandardInputCtrlr",
                          "standard view context input controller"),
      m_state(&kNormal) {}

// The batch is closed first, so that its BeginUpdate gets its EndUpdate and the idle callback is
// removed even when no idle time ever came.
vcw_PubInputCtrlr::~vcw_PubInputCtrlr() {
    CloseBatch(false);
    Detach();
}

void vcw_PubInputCtrlr::Detach() {
    if (m_observing && GetViewContext())
        GetViewContext()->Detach(this);
    m_observing = false;
}

// Leaves the old view before the base class stores the new one, because Detach finds the view
// through GetViewContext. The closing OnSetFocus picks the state from the keys now held and shows
// the caret.
void vcw_PubInputCtrlr::Attach(vcw_ViewContextImpl& view) {
    Detach();
    vcw_InputController::Attach(view);
    view.Attach(this);
    m_observing = true;
    OnSetFocus();
}

// Switches the text mode off and then hands the view to the standard controller. The controller
// that was active is replaced by this, so a caller should do little more than return.
void vcw_PubInputCtrlr::LeaveEditMode(vcw_ViewContextImpl& view) {
    if (doc_CommandController* controller = view.GetCommandController())
        controller->SetPubMode(0);
    view.SetInputController(kVcwStandardInputCtrlrId);
}

void vcw_PubInputCtrlr::OnSetFocus() {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnSetFocus()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    // The state is chosen afresh, because keys may have changed while the focus was elsewhere.
    m_state = &vcw_PubInputCtrlState::FromKeyState(*view);
    if (const auto* next = m_state->OnSetFocus(*view))
        m_state = next;
}

void vcw_PubInputCtrlr::OnKillFocus() {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnKillFocus()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        if (const auto* next = m_state->OnKillFocus(*view))
            m_state = next;
}

void vcw_PubInputCtrlr::OnChar(std::int32_t code) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnChar()", kContextLevel);
    OnKey(KeyKind::Char, code);
}

void vcw_PubInputCtrlr::OnKeyUp(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnKeyUp()", kContextLevel);
    OnKey(KeyKind::Up, key);
}

void vcw_PubInputCtrlr::OnKeyDown(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnKeyDown()", kContextLevel);
    OnKey(KeyKind::Down, key);
}

// Common path of the three key events: open a batch if none is open, let the state act, then
// either close the batch or store the next state.
void vcw_PubInputCtrlr::OnKey(KeyKind kind, std::int32_t value) {
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    vcw_ViewWindow* window = view->GetWindow();
    // A batch needs a window, since only the window's idle callback closes it in the normal
    // course. The second and later keys of a burst find it open and just add their edits.
    if (!m_batch && window) {
        // The first key of a burst: layout waits until the window has no events left.
        m_batch = vcw_MakePubTextEditing(*view);
        m_batch->BeginUpdate();
        // Captures the view and not this controller, which may have been replaced by the time the
        // window is idle. The cast finds the text controller active then, if any, and the scope
        // keeps it alive while CloseBatch may replace it.
        window->SetIdleCallback([view] {
            if (auto* current = dynamic_cast<vcw_PubInputCtrlr*>(view->GetInputController())) {
                const vcw_ViewContextImpl::InputScope scope(*view);
                current->CloseBatch(true);
            }
        });
    }
    const vcw_PubInputCtrlState* next = kind == KeyKind::Down ? m_state->OnKeyDown(value, *view)
                                        : kind == KeyKind::Up ? m_state->OnKeyUp(value, *view)
                                                              : m_state->OnChar(value, *view);
    if (!next) {
        // Editing ended or the batch was refused: the bracket closes without following the
        // caret. A replaced controller is still alive until its event returns.
        CloseBatch(false);
        return;
    }
    m_state = next;
    // Without a window there is no idle call to wait for, so the caret is followed after each key.
    if (!window)
        FollowCaret();
}

// Ends the update and, if asked, follows the caret and repaints. Calling it without an open batch
// does nothing.
void vcw_PubInputCtrlr::CloseBatch(bool follow) {
    if (!m_batch)
        return;
    vcw_ViewContextImpl* view = GetViewContext();
    // Moving the batch out first makes a nested call return at once, so the update cannot be ended
    // twice. The reset then lets go of the editing object before the caret is followed, which
    // makes a new one.
    std::unique_ptr<vcw_PubTextEditing> batch = std::move(m_batch);
    batch->EndUpdate();
    batch.reset();
    vcw_ViewWindow* window = view ? view->GetWindow() : nullptr;
    if (window)
        window->SetIdleCallback({});
    // Ending the update may have led to another controller, and only the active one may move
    // editing on.
    if (!follow || !view || view->GetInputController() != this)
        return;
    FollowCaret();
    // FollowCaret may have installed a new controller, so the check is made again before
    // repainting.
    if (window && view->GetInputController() == this)
        window->RepaintNow();
}

// When typing or moving has taken the active end of the selection into another item that holds
// part of the story, editing moves to that item. The view must be set, as it is used without a
// test.
void vcw_PubInputCtrlr::FollowCaret() {
    vcw_ViewContextImpl& view = *GetViewContext();
    const prs_ObjectProxy item = vcw_MakePubTextEditing(view)->GetItemAtActiveEnd();
    trkr_Frame* primary = view.GetFrameManager().GetPrimaryFrame();
    doc_CommandController* controller = view.GetCommandController();
    // Nothing moves when the item is unknown or is already the primary frame.
    if (!item.GetBroker() || !primary || !controller ||
        item.GetGUID() == primary->GetObjectHandle().GetGUID())
        return;
    // Selecting the next frame ends editing of this one (through the selection event); the
    // new frame is then edited by a new controller.
    controller->NavigateToItem(item);
    // The selection event reaches Update, which leaves edit mode and sets the text mode to 0. The
    // mode is therefore set to 1 and the new controller installed only afterwards; done earlier,
    // both would be undone.
    controller->SelectObject(item.GetGUID().GetString());
    controller->SetPubMode(1);
    view.SetInputController(kVcwPubInputCtrlrId);
}

// Mouse events open no batch, unlike keys. A null answer leaves the state as it was, which also
// covers a press that ended editing.
void vcw_PubInputCtrlr::OnLButtonDown(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnLButtonDown()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        if (const auto* next = m_state->OnLButtonDown(x, y, *view))
            m_state = next;
}

void vcw_PubInputCtrlr::OnLButtonUp(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnLButtonUp()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        if (const auto* next = m_state->OnLButtonUp(x, y, *view))
            m_state = next;
}

void vcw_PubInputCtrlr::OnRButtonUp(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnRButtonUp()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        if (const auto* next = m_state->OnRButtonUp(x, y, *view))
            m_state = next;
}

void vcw_PubInputCtrlr::OnMouseMove(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnMouseMove()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        if (const auto* next = m_state->OnMouseMove(x, y, *view))
            m_state = next;
}

bool vcw_PubInputCtrlr::OnSetCursor(const Point2<float>* position) {
    const dia_DiagnosticContext context("vcw_PubInputCtrlr::OnSetCursor()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    // Without a position there is nothing to test, and the caller is told that no cursor was set.
    if (!view || !position)
        return false;
    bool set = false;
    if (const auto* next = m_state->OnSetCursor(*position, set, *view))
        m_state = next;
    return set;
}

// Answers two events of the view: a changed viewport shows the caret again, and a coming selection
// of something else ends editing.
void vcw_PubInputCtrlr::Update(typ_Subject* source, typ_AbstractEvent* event) {
    vcw_ViewContextImpl* view = GetViewContext();
    // A replaced controller lives on until its event returns; it no longer answers the view.
    if (!view || source != view || view->GetInputController() != this)
        return;
    if (dynamic_cast<vcw_ViewContextImpl::ClientViewportChanged*>(event)) {
        vcw_MakePubTextEditing(*view)->ShowCaret();
        return;
    }
    const auto* next = dynamic_cast<vcw_ViewContextImpl::SelectionAboutToBeSet*>(event);
    if (!next)
        return;
    const auto& current = view->GetSelection().GetEntries();
    const auto& coming = next->selection->GetEntries();
    // With nothing selected at present there is no edited item to leave.
    if (current.empty())
        return;
    // Only the number of entries and the first entry are compared. When both match, editing goes
    // on; an empty new selection always ends it.
    if (!coming.empty() && coming.size() == current.size() &&
        coming.front().handle.GetGUID() == current.front().handle.GetGUID())
        return;
    // Another selection ends editing; the scope keeps this controller alive until then.
    const vcw_ViewContextImpl::InputScope scope(*view);
    // Escape means leave in all eight columns, so this works from whatever state is current. It
    // bypasses OnKey, so a batch still open is not closed here but at the latest by the
    // destructor.
    if (const auto* state = m_state->OnKeyDown(vcw_Key::Escape, *view))
        m_state = state;
}
