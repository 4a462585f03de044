#include "view/vcw/siteplacement.h"

#include <utility>

namespace {

vcw_SitePlacementMaker& Maker() {
    static vcw_SitePlacementMaker maker;
    return maker;
}

} // namespace

vcw_SitePlacementMaker vcw_SetSitePlacementMaker(vcw_SitePlacementMaker maker) {
    return std::exchange(Maker(), std::move(maker));
}

const vcw_SitePlacementMaker& vcw_GetSitePlacementMaker() {
    return Maker();
}

std::unique_ptr<vcw_Placement> vcw_CreateSitePlacement(std::int16_t placementType,
                                                       prs_PersistentObject& site) {
    const vcw_SitePlacementMaker& maker = Maker();
    return maker ? maker(placementType, site) : nullptr;
}
