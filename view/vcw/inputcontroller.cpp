#include "view/vcw/inputcontroller.h"

#include "core/typ/guid.h"

#include <memory>

namespace {

using Maker = std::unique_ptr<vcw_InputController> (*)();

struct ControllerRow {
    const char* id;
    Maker make; // none: the row makes nothing
};

// The standard, lasso, tracker, text and text-tracker controllers.
constexpr ControllerRow kControllers[] = {
    {kVcwStandardInputCtrlrId, nullptr},
    {"c841d481-d0d3-11d2-b40d-00105a272d2a", nullptr},
    {"73df35e1-d2fe-11d2-b40d-00105a272d2a", nullptr},
    {"9E17C592-FC34-11d3-B6B6-00A0CC349055", nullptr},
    {"9E17C591-FC34-11d3-B6B6-00A0CC349055", nullptr},
};

} // namespace

vcw_InputControllerBroker::vcw_InputControllerBroker()
    : aim_InputControllerFactory(typ_GUID(kVcwInputControllerBrokerId), "vcw_InputControllerBroker",
                                 "view context input controller broker",
                                 "aim_InputControllerFactory") {}

aim_base* vcw_InputControllerBroker::Create(std::string_view guidText) {
    for (const auto& row : kControllers) {
        if (!typ_EqualsGUIDText(guidText, typ_GUID(row.id)))
            continue;
        if (!row.make)
            return nullptr;
        return CreateMade([&row]() -> std::unique_ptr<aim_base> { return row.make(); });
    }
    return nullptr;
}
