// The one place where the bitmap wrapper turns a failing imaging-kit call into its answer.
#pragma once

#include "platform/imaging/error.h"

#include <new>
#include <string_view>

// Kit failures are the wrapper's answers (false, null, 1), never exceptions; this is where a
// diagnostic of the kit's reason would be written.
inline void img_NoteKitFailure(std::string_view /*reason*/) {}

// Runs one kit call; answers false when it throws.
template <typename Call>
bool img_KitCall(Call&& call) {
    try {
        call();
        return true;
    } catch (const imk_Error& e) {
        img_NoteKitFailure(e.what());
    } catch (const std::bad_alloc&) {
        img_NoteKitFailure("out of memory");
    }
    return false;
}
