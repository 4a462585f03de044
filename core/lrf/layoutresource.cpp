/*
 * Makes layout resources known to the registry of typed resource files, under the same GUID text
 * that each object carries as its class ID; the base peer reads them.
 */
#include "core/lrf/layoutresource.h"

#include "core/mrf/resourcefile.h"

namespace {

constexpr const char* kLayoutType = "{9CF16413-144E-11D3-BA50-00104BC9B67E}";

} // namespace

typ_String lrf_LayoutResourceTypeGuid() {
    return kLayoutType;
}

lrf_LayoutResource::lrf_LayoutResource() {
    SetClassID(kLayoutType);
    SetProperties(std::make_unique<pro_PropertySet>());
}

std::unique_ptr<per_Persistent> lrf_LayoutResource::CreateNew() const {
    return std::make_unique<lrf_LayoutResource>();
}

lrf_Initialize::lrf_Initialize() {
    mrf_ResourceFileServer::Instance().RegisterType(
        kLayoutType, std::make_unique<lrf_LayoutResource>(), std::make_unique<mrf_ResourcePeer>());
}
