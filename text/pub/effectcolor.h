// The colour that stands for a colour effect where one plain colour must show it (the Font
// dialog's sample and colour list).
#pragma once

#include "core/typ/rgba.h"

#include <string_view>

// The foreground or background colour of the colour-effect preset named by the GUID text; blue
// on white for a GUID that names no preset (and for the custom colour effect, whose colours are
// the object's own).
typ_RGBA pub_EffectColor(std::string_view effectGuid, bool foreground);
