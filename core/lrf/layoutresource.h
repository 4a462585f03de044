// The layout resource type of the typed resource files: each resource holds a project file in
// the packed flat form.
#pragma once

#include <memory>

#include "core/mrf/resource.h"

typ_String lrf_LayoutResourceTypeGuid();

// Starts with an empty property set.
class lrf_LayoutResource : public mrf_Resource {
public:
    lrf_LayoutResource();
    std::unique_ptr<per_Persistent> CreateNew() const override;
};

// Constructing one registers lrf_LayoutResource with the registry of typed resource files
// (repeating it changes nothing); make one before opening a file that holds layouts.
class lrf_Initialize {
public:
    lrf_Initialize();
};
