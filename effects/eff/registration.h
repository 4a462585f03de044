// The special effects' one registration function, called by the program's start-up and by the
// tests that need the effects.
#pragma once

#include <cstdint>
#include <vector>

class prs_PersistentObject;

// Registers the text, shape and colour brokers in the add-in registry (a broker registered
// already is kept) and installs the calendar's colour-list conversion.
void eff_RegisterEffects();

// A site's colours converted from the entry layout of its colour effect into the custom colour
// effect's, region by region: each region takes the colour the site shows it with. The list is
// returned unchanged when the site names no known colour effect or no colour broker is
// registered.
std::vector<std::uint32_t> eff_ConvertToCustomLayout(prs_PersistentObject& site,
                                                     std::vector<std::uint32_t> colors);
