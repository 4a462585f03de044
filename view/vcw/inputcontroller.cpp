/*
 * Supplies the do-nothing message handlers that concrete input controllers override, and the
 * broker that makes those controllers. The broker looks the requested GUID text up in a fixed
 * table, which pairs each id with a maker function. A new kind of controller needs a row there
 * before it can be made by id.
 */
#include "view/vcw/inputcontroller.h"

#include "view/vcw/inputcontrollers.h"
#include "view/vcw/pubinputcontroller.h"

#include "core/dia/context.h"
#include "core/typ/guid.h"

#include <memory>

namespace {

using Maker = std::unique_ptr<vcw_InputController> (*)();

// Each instantiation has the same signature, so one table can hold makers for unrelated controller
// classes.
template <class Controller>
std::unique_ptr<vcw_InputController> Make() {
    return std::make_unique<Controller>();
}

struct ControllerRow {
    const char* id;
    Maker make; // none: the row makes nothing
};

// The standard, lasso, tracker, text and text-tracker controllers.
constexpr ControllerRow kControllers[] = {
    {kVcwStandardInputCtrlrId, Make<vcw_StandardInputCtrlr>},
    {kVcwLassoInputCtrlrId, Make<vcw_LassoInputCtrlr>},
    {kVcwTrackerInputCtrlrId, Make<vcw_TrackerInputCtrlr>},
    {kVcwPubInputCtrlrId, Make<vcw_PubInputCtrlr>},
    {kVcwPubEditTrackerInputCtrlrId, Make<vcw_PubEditTrackerInputCtrlr>},
};

constexpr std::int32_t kContextLevel = 5;

} // namespace

// This and the handlers below are the fallback for messages that a concrete controller does not
// override: such a message is traced and otherwise ignored.
void vcw_InputController::OnSetFocus() {
    const dia_DiagnosticContext context("vcw_InputController::OnSetFocus()", kContextLevel);
}
void vcw_InputController::OnKillFocus() {
    const dia_DiagnosticContext context("vcw_InputController::OnKillFocus()", kContextLevel);
}
void vcw_InputController::OnChar(std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnChar()", kContextLevel);
}
void vcw_InputController::OnKeyUp(std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnKeyUp()", kContextLevel);
}
void vcw_InputController::OnKeyDown(std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnKeyDown()", kContextLevel);
}
void vcw_InputController::OnLButtonDown(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnLButtonDown()", kContextLevel);
}
void vcw_InputController::OnLButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnLButtonUp()", kContextLevel);
}
void vcw_InputController::OnRButtonDown(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnRButtonDown()", kContextLevel);
}
void vcw_InputController::OnRButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnRButtonUp()", kContextLevel);
}
void vcw_InputController::OnMouseMove(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_InputController::OnMouseMove()", kContextLevel);
}
// False tells the caller that no cursor was set; a controller that sets one must override this.
bool vcw_InputController::OnSetCursor(const Point2<float>*) {
    const dia_DiagnosticContext context("vcw_InputController::OnSetCursor()", kContextLevel);
    return false;
}

vcw_InputControllerBroker::vcw_InputControllerBroker()
    : aim_InputControllerFactory(typ_GUID(kVcwInputControllerBrokerId), "vcw_InputControllerBroker",
                                 "view context input controller broker",
                                 "aim_InputControllerFactory") {}

// The rows are tried in order and the first match decides. Unknown text gives null rather than an
// exception.
aim_base* vcw_InputControllerBroker::Create(std::string_view guidText) {
    for (const auto& row : kControllers) {
        if (!typ_EqualsGUIDText(guidText, typ_GUID(row.id)))
            continue;
        if (!row.make)
            return nullptr;
        // The lambda turns the controller pointer into the aim_base pointer that CreateMade is
        // given. Capturing the row by reference is sound because the table has static storage.
        return CreateMade([&row]() -> std::unique_ptr<aim_base> { return row.make(); });
    }
    return nullptr;
}
