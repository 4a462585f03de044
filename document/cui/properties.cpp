/*
 * Reads and writes colours, colour lists and unsigned-long lists as named properties of persistent
 * objects. Colours and colour lists travel inside an xtp_Quantity, while the unsigned-long list is
 * left to the core accessor. The colour functions that take a proxy resolve it first, so a missing
 * object and a missing property both come back as false.
 */
#include "document/cui/properties.h"

#include "core/prs/accessors.h"
#include "core/xtp/quantity.h"

#include <cstdint>

bool cui_GetRGBAProperty(const prs_PersistentObject& object, std::string_view name, typ_RGBA& out) {
    xtp_Quantity quantity;
    if (!object.GetQuantity(name, quantity))
        return false;
    // A quantity of another kind holds no colour to copy.
    if (quantity.GetType() == xtp_QuantityType::RGBA) {
        std::uint32_t packed = 0; // red in the lowest byte
        quantity.GetRGBA(packed);
        out = typ_RGBA::FromPacked(packed);
    }
    // True means that the property exists: for a quantity of another kind, out keeps its old
    // value.
    return true;
}

bool cui_GetULongListPropertyByProxy(const prs_ObjectProxy& handle, std::string_view name,
                                     typ_ULongList& out) {
    return prs_GetULongListByProxy(handle, name, out);
}

bool cui_SetRGBAProperty(prs_PersistentObject& object, std::string_view name,
                         const typ_RGBA& color) {
    return object.SetQuantity(name, xtp_Quantity::MakeRGBA(color.ToPacked()));
}

bool cui_GetRGBAPropertyByHandle(const prs_ObjectProxy& handle, std::string_view name,
                                 typ_RGBA& out) {
    const auto object = handle.GetObject();
    // The null test must come first, because the proxy may resolve to nothing and the object is
    // dereferenced next.
    return object && cui_GetRGBAProperty(*object, name, out);
}

bool cui_GetColorListProperty(const prs_ObjectProxy& handle, std::string_view name,
                              std::vector<std::uint32_t>& out) {
    const auto object = handle.GetObject();
    xtp_Quantity quantity;
    if (!object || !object->GetQuantity(name, quantity))
        return false;
    // Cleared only after the lookup has succeeded, so a failure leaves the caller's list alone.
    out.clear();
    quantity.GetColorList(out);
    return true;
}

bool cui_SetColorListProperty(const prs_ObjectProxy& handle, std::string_view name,
                              const std::vector<std::uint32_t>& colors) {
    const auto object = handle.GetObject();
    return object && object->SetQuantity(name, xtp_Quantity(colors));
}
