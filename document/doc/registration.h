// The document model's registration with the rest of the system, and the list of every seam
// through which the document model and the foundation reach the subsystems above them.
#pragma once

#include <vector>

#include "core/aim/seam.h"

// Registers the document model's add-in factories with the add-in registry: the template broker
// and the new-document resource broker. A factory already registered under the same id stays.
// The program's start-up, the benchmarks, the fuzz targets and the test worlds call it.
void doc_RegisterDocumentModel();

// Every seam with the library that fills it and whether it is filled now. A library that fills
// seams installs into them from its own registration function; aim_ReportEmptySeams on this list
// shows what is still missing.
std::vector<aim_SeamState> doc_ListSeams();
