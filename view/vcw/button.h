// Frame buttons: small bitmap buttons on a tracker frame, observable subjects whose pressing
// logic lives in a separate behaviour.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/typ/subject.h"
#include "platform/imaging/bitmap.h"

class rta_RenderTarget;
class trkr_ButtonBehavior;

// Owned by its frame. State 3 after construction, then 0 up and 1 pressed.
class trkr_Button : public typ_Subject {
public:
    class Event : public typ_AbstractEvent {
    public:
        explicit Event(trkr_Button& sender) : button(&sender) {}
        trkr_Button* button;
    };
    class Click : public Event {
        using Event::Event;
    };
    class DrawRequest : public Event {
        using Event::Event;
    };
    class StateChange : public Event {
    public:
        StateChange(trkr_Button& sender, std::int32_t old) : Event(sender), previous(old) {}
        std::int32_t previous;
    };
    // The rectangle (view pixels) to repaint from the back buffer.
    class Invalidate : public Event {
    public:
        Invalidate(trkr_Button& sender, const doc_RectF& area) : Event(sender), rect(area) {}
        doc_RectF rect;
    };
    class RectChanged : public Event {
    public:
        RectChanged(trkr_Button& sender, const doc_RectF& area) : Event(sender), rect(area) {}
        doc_RectF rect;
    };
    class ButtonEnabledState : public Event {
    public:
        ButtonEnabledState(trkr_Button& sender, bool on) : Event(sender), enabled(on) {}
        bool enabled;
    };

    trkr_Button(std::int32_t id, const doc_RectF& rect);
    // Disables the button first, so its area is restored.
    ~trkr_Button() override;

    virtual std::int32_t GetId() const { return m_id; }
    virtual std::int32_t GetState() const { return m_state; }
    virtual const doc_RectF& GetRect() const { return m_rect; }
    virtual trkr_ButtonBehavior* GetBehavior() const { return m_behavior.get(); }
    virtual bool IsEnabled() const { return m_enabled; }
    virtual void SetId(std::int32_t id) { m_id = id; }
    // A change raises StateChange and, when enabled, DrawRequest.
    virtual void SetState(std::int32_t state);
    // A change raises, when enabled, RectChanged and Invalidate of the old rectangle.
    virtual void SetRect(const doc_RectF& rect);
    virtual void SetBehavior(std::unique_ptr<trkr_ButtonBehavior> behavior);
    // A change raises ButtonEnabledState and Invalidate of the rectangle.
    virtual void SetEnabled(bool on);
    virtual void SetTracking(bool on) { m_tracking = on; }
    bool IsTracking() const { return m_tracking; }
    virtual void Draw(rta_RenderTarget& target) = 0;
    // Edges included.
    virtual bool HitTest(Point2<std::int32_t> point) const;
    // Forwarded to the behaviour; false without one.
    virtual bool OnMouseMove(Point2<std::int32_t> point);
    virtual bool OnLButtonDown(Point2<std::int32_t> point);
    virtual bool OnLButtonUp(Point2<std::int32_t> point);
    virtual bool OnRButtonDown(Point2<std::int32_t> point);
    virtual bool OnRButtonUp(Point2<std::int32_t> point);

    void RaiseClick();

private:
    template <class E, class... Args>
    void Raise(Args&&... args) {
        E event(*this, std::forward<Args>(args)...);
        Notify(&event);
    }

    bool m_tracking = false;
    bool m_enabled = false;
    std::int32_t m_id;
    doc_RectF m_rect;
    std::int32_t m_state = 3;
    std::unique_ptr<trkr_ButtonBehavior> m_behavior;
};

// A button drawn from one bitmap resource per state.
class trkr_BitmapButton : public trkr_Button {
public:
    using trkr_Button::trkr_Button;

    // False when the resource is missing; a bitmap stored for the state before is replaced.
    bool LoadStateBitmap(std::int32_t state, std::uint32_t bitmapId);
    // Only enabled, and only with a bitmap for the current state.
    void Draw(rta_RenderTarget& target) override;

private:
    std::map<std::int32_t, imk_Bitmap> m_bitmaps;
};

// What pressing a button does; the base does nothing.
class trkr_ButtonBehavior {
public:
    virtual ~trkr_ButtonBehavior() = default;
    virtual bool OnMouseMove(trkr_Button&, Point2<std::int32_t>) { return false; }
    virtual bool OnLButtonDown(trkr_Button&, Point2<std::int32_t>) { return false; }
    virtual bool OnLButtonUp(trkr_Button&, Point2<std::int32_t>) { return false; }
    virtual bool OnRButtonDown(trkr_Button&, Point2<std::int32_t>) { return false; }
    virtual bool OnRButtonUp(trkr_Button&, Point2<std::int32_t>) { return false; }
};

// Pressed while the left button is held inside; a release inside clicks.
class trkr_2StateButtonBehavior : public trkr_ButtonBehavior {
public:
    bool OnMouseMove(trkr_Button& button, Point2<std::int32_t> point) override;
    bool OnLButtonDown(trkr_Button& button, Point2<std::int32_t> point) override;
    bool OnLButtonUp(trkr_Button& button, Point2<std::int32_t> point) override;
};
