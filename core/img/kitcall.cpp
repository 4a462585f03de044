// Kit failures as answers of the bitmap wrapper.
#include "core/img/kitcall.h"

#include "platform/imaging/error.h"

#include <new>
#include <string_view>

namespace {

// Where a kit failure's reason goes; the wrapper's callers see only its answer.
void NoteKitFailure(std::string_view reason) {
    static_cast<void>(reason);
}

}  // namespace

bool img_KitCall(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const imk_Error& e) {
        NoteKitFailure(e.what());
    } catch (const std::bad_alloc&) {
        NoteKitFailure("out of memory");
    }
    return false;
}
