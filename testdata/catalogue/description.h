// The line form of a catalogue description, for qn_catalogue_build and for fixtures kept as text.
// One record a line, fields separated by "|"; "#" starts a comment line:
//   kind|graphics (or layouts, quotes)   form|plain (or chunked, container)   older|1
//   block|3   chunk|64   volume|<number>|<text>
//   category|<id>|<parent id, empty for a root>|<name>
//   keyword|<id>|<name>                   author|<id>|<name>|<second text>
//   item|<id>|<name>|<file>|<format>|<licence letter>|<volume>|<category ids>|<keyword ids>
//       [|<thumbnail file, relative to the description>|<folder>]
//   quote|<id>|<text>|<category ids>|<keyword ids>|<author ids>
// Lists of ids are separated by ",". Children follow the order of their lines.
#pragma once

#include <filesystem>
#include <istream>

#include "testdata/catalogue/builder.h"

namespace testdata {

// Throws std::runtime_error naming the line of the first record it cannot read.
CatalogueDescription ReadCatalogueDescription(std::istream& in,
                                              const std::filesystem::path& folder = {});

} // namespace testdata
