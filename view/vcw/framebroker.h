// The frame broker: the add-in factory that makes tracker frames by GUID text.
#pragma once

#include <string_view>
#include <vector>

#include "core/aim/factorybase.h"

// Registered under kVcwFrameBrokerId by vcw_RegisterView. Matches the text exactly (case
// matters); each call makes a new frame, which the caller owns.
class trkr_FrameBroker : public aim_FrameFactory {
public:
    trkr_FrameBroker();

    aim_base* Create(std::string_view guidText) override;
    // Always empty.
    std::vector<typ_String> List() const override { return {}; }
};
