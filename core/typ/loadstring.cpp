#include "core/typ/loadstring.h"

#include "platform/res/module.h"

typ_LoadStringResource& typ_LoadStringResource::Instance() {
    static typ_LoadStringResource instance;
    return instance;
}

bool typ_LoadStringResource::Load(std::uint32_t id, typ_String& out) const noexcept {
    try {
        return res_FindString(id, out);
    } catch (...) {
        return false; // callers treat a text that cannot be copied as a missing one
    }
}

bool typ_LoadString(typ_String& out, std::uint32_t id) noexcept {
    return typ_LoadStringResource::Instance().Load(id, out);
}
