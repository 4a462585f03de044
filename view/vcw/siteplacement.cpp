/*
 * Keeps one replaceable maker function for the whole process and calls it to build a site's
 * placement.
 */
#include "view/vcw/siteplacement.h"

#include "core/aim/seam.h"

#include <utility>

namespace {

// As a function-local static the maker is built on first use, so it can be installed even during
// another file's static initialization.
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
    if (!maker) {
        aim_LogEmptySeam("vcw_SetSitePlacementMaker"); // the site is drawn without a placement
        return nullptr;
    }
    return maker(placementType, site);
}
