// The add-in factory of the document filters: the native project filter, the memory filter and
// the HTML and animated GIF exporters, each made once on first request and kept.
#pragma once

#include <string_view>
#include <vector>

#include "core/aim/factorybase.h"
#include "core/typ/string.h"

class flt_FilterBroker : public aim_filterFactory {
public:
    // The filter registered under the GUID text, made on its first request; none for a GUID
    // that names no filter of this broker.
    aim_base* Create(std::string_view guidText) override;
    // The GUID texts of the filters: native, memory, HTML, GIF.
    std::vector<typ_String> List() const override;
};

// Registers the interchange subsystem's add-in factories (the filter broker) and installs its
// graphic importer and its command factory.
void flt_RegisterInterchange();
