// Input controllers, which turn a view window's mouse and keyboard messages into edits, and the
// broker that makes them by GUID text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/aim/base.h"
#include "core/aim/factorybase.h"
#include "core/mat/point.h"
#include "core/typ/subject.h"

class vcw_ViewContextImpl;

// The id of the input-controller broker in the add-in registry.
inline constexpr const char* kVcwInputControllerBrokerId = "{033300E1-CCCA-11D2-B40D-00105A272D2A}";
// The standard controller, which every view starts with.
inline constexpr const char* kVcwStandardInputCtrlrId = "90b132e1-cd77-11d2-b40d-00105a272d2a";

// Owned by the view context it serves. The window forwards its messages to the view's current
// controller; coordinates are client pixels.
class vcw_InputController : public aim_InputController, public typ_Observer {
public:
    using aim_InputController::aim_InputController;

    virtual void Attach(vcw_ViewContextImpl& view) { m_view = &view; }
    // The base operations open their diagnostics context and do nothing else.
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnChar(std::int32_t code);
    virtual void OnKeyUp(std::int32_t key);
    virtual void OnKeyDown(std::int32_t key);
    virtual void OnLButtonDown(std::int32_t x, std::int32_t y);
    virtual void OnLButtonUp(std::int32_t x, std::int32_t y);
    virtual void OnRButtonDown(std::int32_t x, std::int32_t y);
    virtual void OnRButtonUp(std::int32_t x, std::int32_t y);
    virtual void OnMouseMove(std::int32_t x, std::int32_t y);
    // True when the controller has set the cursor; the base answers false.
    virtual bool OnSetCursor(const Point2<float>* position);

    // Observes nothing itself.
    void Update(typ_Subject*, typ_AbstractEvent*) override {}

    vcw_ViewContextImpl* GetViewContext() const { return m_view; }

private:
    vcw_ViewContextImpl* m_view = nullptr; // not owned; the view owns this controller
};

// Makes a new controller for the exact canonical GUID text of one of its controllers (case
// matters); null for any other text. Each product is the caller's.
class vcw_InputControllerBroker : public aim_InputControllerFactory {
public:
    vcw_InputControllerBroker();

    int ReservedFactorySlot() const override { return 0; }
    aim_base* Create(std::string_view guidText) override;
    // Always empty.
    std::vector<typ_String> List() const override { return {}; }
};
