// Scripted input on an offscreen view for the controller tests: the view's real controllers,
// frames and commands, client pixels equal to page units, and 100 x 50 objects on a visible
// layer.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "view/tests/vcw_viewfixture.h"
#include "view/vcw/commands.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/registration.h"

#include "document/doc/commandcontroller.h"
#include "document/tpl/templates.h"

#include "core/aim/seam.h"
#include "core/rta/gditarget.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"

#include <gtest/gtest.h>

namespace vcw_test {

// Sets up an offscreen view and plays mouse and key input into it the way a window would. Put and
// Long write and read object properties directly, while Shape, Group and Select prepare the scene.
// Each input helper first updates the shared key and button state where it changes, hands it to
// the window, and then sends the message through Send to whichever controller is current. Commands
// that a gesture submits land in the fixture's own command controller, where UndoNames reads them.
inline void Put(const prs_ObjectProxy& object, const char* name, xtp_Quantity value) {
    auto& group = prs_Resolve(object)->GetPropertyGroup();
    group.RemoveProperty(name);
    group.AddProperty(xtp_Property(name, value));
}

inline std::int32_t Long(const prs_ObjectProxy& object, const char* name) {
    // Starts at 0 so the result is defined even if the getter writes nothing.
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

// The parameter lets a test put another controller type in place; it must offer Attach and
// GetUndoNames and be accepted by the view's SetCommandController.
template <class Controller = doc_CommandController>
class GestureTest : public ::testing::Test {
protected:
    GestureTest() {
        aim_addin::Instance().Reset();
        // Registration has to come after the reset and before the standard input controller is
        // requested by its id.
        vcw_RegisterView();
        auto& view = *world.view;
        view.SetWorldToViewCache(mat_Matrix2d{});
        view.SetInputController(kVcwStandardInputCtrlrId);
        controller.Attach(view);
        // The link runs both ways: the controller acts on the view, and the view submits its
        // gestures' commands to this controller.
        view.SetCommandController(&controller);
        prs_SetBoolByProxy(world.layer, pk_visible, true);
    }

    prs_ObjectProxy Shape(std::int32_t x, std::int32_t y, prs_ObjectProxy site = {}) {
        // A proxy without a broker means no object was passed, so a new site is made; Group passes
        // its own object to get the same properties.
        if (!site.GetBroker())
            site = world.AddSite(x, y);
        for (const auto& [key, value] : {std::pair{pk_xpos, x}, {pk_ypos, y}})
            prs_SetLongByProxy(site, key, value);
        // Put replaces the whole property, so the value's type is set along with it: integers for
        // the size, floats for the angles, booleans for the flips.
        Put(site, "width", xtp_Quantity(std::int32_t{100}));
        Put(site, "height", xtp_Quantity(std::int32_t{50}));
        Put(site, "rotationangle", xtp_Quantity(0.0f));
        Put(site, "skewangle", xtp_Quantity(0.0f));
        Put(site, "fliphorz", xtp_Quantity(false));
        Put(site, "vertflip", xtp_Quantity(false));
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
    prs_ObjectProxy Group(std::int32_t x, std::int32_t y) {
        const auto group = tpl_CreateObject(world.Document(), guid_PlacementType);
        prs_Resolve(world.layer)->AddChild(*prs_Resolve(group));
        prs_SetLongByProxy(group, "placementtype", -0x8000);
        // The original size equals the 100 x 50 that Shape sets, so the group starts at a ratio of
        // 1 on both axes.
        prs_SetLongByProxy(group, "originalwidth", 100);
        prs_SetLongByProxy(group, "originalheight", 50);
        return Shape(x, y, group);
    }
    void Select(std::initializer_list<prs_ObjectProxy> objects) {
        vcw_Selection next(world.view.get());
        for (const auto& object : objects)
            next.AddEntry({object, mat_Matrix2d{}});
        world.view->SetSelection(next);
    }
    std::vector<prs_ObjectProxy> Selected() const {
        std::vector<prs_ObjectProxy> out;
        for (const auto& entry : world.view->GetSelection().GetEntries())
            out.push_back(entry.handle);
        return out;
    }
    typ_GUID Current() const { return world.view->GetInputController()->GetId(); }

    // Shows the outlines as a paint leaves them on the front image.
    void ShowTrackers() {
        rta_rtGDI target(&world.window.GetFrontImage());
        world.view->DrawTrackers(target);
        // Ends the drawing before Front reads the pixels.
        target.EndDraw();
    }
    std::vector<std::uint8_t> Front() {
        auto& front = world.window.GetFrontImage();
        // Copies the whole image, so comparing two results compares every pixel.
        return gfx_ReadPixels(front, {0, 0, front.GetWidth(), front.GetHeight()}).rgba;
    }

    // --- the window's messages, each handled inside an input scope ---

    template <class Call>
    void Send(Call call) {
        const vcw_ViewContextImpl::InputScope scope(*world.view);
        // The controller is looked up for each message, so once a gesture has been handed over,
        // the next message goes to the new controller.
        call(*world.view->GetInputController());
    }
    // The keys stay down for later messages until the next call. Leaving out control releases it.
    void SetKeys(bool shift, bool control = false) {
        state.shift = shift;
        state.control = control;
        world.window.SetInputState(state);
    }
    void Press(std::int32_t x, std::int32_t y) {
        // The button state is updated first, so a controller that asks the window during the
        // message already sees the button down.
        state.leftButton = true;
        world.window.SetInputState(state);
        Send([&](vcw_InputController& c) { c.OnLButtonDown(x, y); });
    }
    void Move(std::int32_t x, std::int32_t y) {
        Send([&](vcw_InputController& c) { c.OnMouseMove(x, y); });
    }
    void Release(std::int32_t x, std::int32_t y) {
        state.leftButton = false;
        world.window.SetInputState(state);
        Send([&](vcw_InputController& c) { c.OnLButtonUp(x, y); });
    }
    void KeyDown(std::int32_t key) {
        Send([&](vcw_InputController& c) { c.OnKeyDown(key); });
    }
    void KeyUp(std::int32_t key) {
        Send([&](vcw_InputController& c) { c.OnKeyUp(key); });
    }
    void Char(std::int32_t code) {
        Send([&](vcw_InputController& c) { c.OnChar(code); });
    }
    // Sends the three messages of a real key stroke. If the key-down changes the controller, the
    // other two reach the new one.
    void Escape() {
        KeyDown(vcw_Key::Escape);
        Char(vcw_Key::Escape);
        KeyUp(vcw_Key::Escape);
    }
    std::vector<typ_String> UndoNames() const { return controller.GetUndoNames(); }

    // Declared first so that it outlives the view and the controller.
    const aim_SeamGuard commands{vcw_CommandFactory::Install, nullptr};
    vcw_test::ViewWorld world;
    Controller controller;
    vcw_InputState state;
};

} // namespace vcw_test
