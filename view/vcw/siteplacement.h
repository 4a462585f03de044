// The placement of a site, for callers below the view (the repository's wrapping of site texts).
// The view installs the maker when it registers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "view/vcw/placement.h"

class prs_PersistentObject;

using vcw_SitePlacementMaker = std::function<std::unique_ptr<vcw_Placement>(
    std::int16_t placementType, prs_PersistentObject& site)>;

// Answers the maker it replaces; an empty maker removes it.
vcw_SitePlacementMaker vcw_SetSitePlacementMaker(vcw_SitePlacementMaker maker);
const vcw_SitePlacementMaker& vcw_GetSitePlacementMaker();
// The placement the site's properties describe, owned by the caller; null when none can be made
// or no maker is installed (logged once).
std::unique_ptr<vcw_Placement> vcw_CreateSitePlacement(std::int16_t placementType,
                                                       prs_PersistentObject& site);
