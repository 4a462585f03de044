// The input controller of a text frame in edit mode: a state machine over Shift, Control and the
// left button that turns keys and presses into caret moves, selection changes and text commands
// on the story the frame shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "view/vcw/inputcontroller.h"

#include "core/prs/persistentobject.h"

// The text operations of one handler call, on the story of the view's one selected frame. The
// text engine's form opens a session on the story for its lifetime; tests put a recorder in.
class vcw_PubTextEditing {
public:
    virtual ~vcw_PubTextEditing() = default;

    // Units are the editor's: 0 character, 1 word, 3 paragraph, 4 line, 5 line edge, 6 page
    // move, 7 story.
    virtual void MoveCaret(std::int32_t unit, std::int32_t count) = 0;
    virtual void ExtendSelection(std::int32_t unit, std::int32_t count) = 0;
    // Deletes the selection, or the character before (Backspace) or after (Delete) the caret;
    // Backspace at the start of the story does nothing.
    virtual void Backspace() = 0;
    virtual void Delete() = 0;
    virtual void ToggleOverwrite() = 0;
    virtual void Type(std::int32_t code) = 0;
    // Client pixels.
    virtual void PlaceCaret(Point2<float> point) = 0;
    virtual void ExtendTo(Point2<float> point) = 0;
    // Re-applies the editor's whole state (wholeState) or its selection, and shows the caret.
    virtual void Reapply(bool wholeState) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    // The layout's update bracket: layout waits for the outermost EndUpdate.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The item whose frame shows the active end of the selection; empty when none does.
    virtual prs_ObjectProxy GetItemAtActiveEnd() = 0;
};

using vcw_PubTextEditingMaker =
    std::function<std::unique_ptr<vcw_PubTextEditing>(vcw_ViewContextImpl&)>;
// Answers the maker installed before; an empty maker puts the text engine's form back.
vcw_PubTextEditingMaker vcw_SetPubTextEditingMaker(vcw_PubTextEditingMaker maker);
std::unique_ptr<vcw_PubTextEditing> vcw_MakePubTextEditing(vcw_ViewContextImpl& view);

// One state of the text controller: stateless and process-wide. Each handler answers the next
// state, or null when it has replaced the controller (which no longer exists then) and in the
// one case the tables give.
class vcw_PubInputCtrlState {
public:
    virtual ~vcw_PubInputCtrlState() = default;

    virtual const vcw_PubInputCtrlState* OnSetFocus(vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnKillFocus(vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnChar(std::int32_t code,
                                                vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnKeyUp(std::int32_t key,
                                                 vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnKeyDown(std::int32_t key,
                                                   vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnLButtonDown(std::int32_t x, std::int32_t y,
                                                       vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnLButtonUp(std::int32_t x, std::int32_t y,
                                                     vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnRButtonDown(std::int32_t x, std::int32_t y,
                                                       vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnRButtonUp(std::int32_t x, std::int32_t y,
                                                     vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnMouseMove(std::int32_t x, std::int32_t y,
                                                     vcw_ViewContextImpl& view) const = 0;
    virtual const vcw_PubInputCtrlState* OnSetCursor(Point2<float> point, bool& cursorSet,
                                                     vcw_ViewContextImpl& view) const = 0;

    // The state of the keys and button held now (the view window's input state).
    static const vcw_PubInputCtrlState& FromKeyState(const vcw_ViewContextImpl& view);
    // By 4 x Shift + 2 x Control + left button.
    static const vcw_PubInputCtrlState& FromIndex(std::int32_t index);
};

// The eight states share one table-driven body; each is a combination of the three flags.
class vcw_PubInputCtrlTableState : public vcw_PubInputCtrlState {
public:
    const vcw_PubInputCtrlState* OnSetFocus(vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnKillFocus(vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnChar(std::int32_t code,
                                        vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnKeyUp(std::int32_t key,
                                         vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnKeyDown(std::int32_t key,
                                           vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnLButtonDown(std::int32_t x, std::int32_t y,
                                               vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnLButtonUp(std::int32_t x, std::int32_t y,
                                             vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnRButtonDown(std::int32_t x, std::int32_t y,
                                               vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnRButtonUp(std::int32_t x, std::int32_t y,
                                             vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnMouseMove(std::int32_t x, std::int32_t y,
                                             vcw_ViewContextImpl& view) const override;
    const vcw_PubInputCtrlState* OnSetCursor(Point2<float> point, bool& cursorSet,
                                             vcw_ViewContextImpl& view) const override;

    bool IsShift() const { return m_shift; }
    bool IsControl() const { return m_control; }
    bool IsLeftButton() const { return m_left; }
    // The column of this state in the key tables.
    std::int32_t Column() const;

protected:
    constexpr vcw_PubInputCtrlTableState(bool shift, bool control, bool left)
        : m_shift(shift), m_control(control), m_left(left) {}

private:
    const vcw_PubInputCtrlState* WithFlags(bool shift, bool control, bool left) const;

    bool m_shift;
    bool m_control;
    bool m_left;
};

// Shift, Control, left button.
class vcw_PubInputCtrlState_Normal final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_Normal() : vcw_PubInputCtrlTableState(false, false, false) {}
};
class vcw_PubInputCtrlState_Shift final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_Shift() : vcw_PubInputCtrlTableState(true, false, false) {}
};
class vcw_PubInputCtrlState_Control final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_Control() : vcw_PubInputCtrlTableState(false, true, false) {}
};
class vcw_PubInputCtrlState_ControlShift final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_ControlShift()
        : vcw_PubInputCtrlTableState(true, true, false) {}
};
class vcw_PubInputCtrlState_LeftButtonDown final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_LeftButtonDown()
        : vcw_PubInputCtrlTableState(false, false, true) {}
};
class vcw_PubInputCtrlState_ShiftLeftButtonDown final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_ShiftLeftButtonDown()
        : vcw_PubInputCtrlTableState(true, false, true) {}
};
class vcw_PubInputCtrlState_ControlLeftButtonDown final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_ControlLeftButtonDown()
        : vcw_PubInputCtrlTableState(false, true, true) {}
};
class vcw_PubInputCtrlState_ControlShiftLeftButtonDown final : public vcw_PubInputCtrlTableState {
public:
    constexpr vcw_PubInputCtrlState_ControlShiftLeftButtonDown()
        : vcw_PubInputCtrlTableState(true, true, true) {}
};

// Lives while its text frame is edited. Keys of a burst are applied inside one layout update
// bracket that closes, with one repaint, when the window reports idle.
class vcw_PubInputCtrlr : public vcw_InputController {
public:
    vcw_PubInputCtrlr();
    ~vcw_PubInputCtrlr() override;

    void Attach(vcw_ViewContextImpl& view) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnChar(std::int32_t code) override;
    void OnKeyUp(std::int32_t key) override;
    void OnKeyDown(std::int32_t key) override;
    void OnLButtonDown(std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::int32_t x, std::int32_t y) override;
    void OnRButtonUp(std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    bool OnSetCursor(const Point2<float>* position) override;

    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    // Submits the mode change to 0 and makes the standard controller current.
    static void LeaveEditMode(vcw_ViewContextImpl& view);

    const vcw_PubInputCtrlState* GetState() const { return m_state; }

private:
    enum class KeyKind { Down, Up, Char };

    void OnKey(KeyKind kind, std::int32_t value);
    // Closes an open batch: ends the update bracket, then, when the controller is still
    // current and follows is set, moves editing into the frame showing the caret and repaints.
    void CloseBatch(bool follow);
    void FollowCaret();
    void Detach();

    const vcw_PubInputCtrlState* m_state;
    std::unique_ptr<vcw_PubTextEditing> m_batch; // open while a burst of keys is applied
    bool m_observing = false;
};
