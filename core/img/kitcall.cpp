// Kit failures as answers of the bitmap wrapper.
#include "core/img/kitcall.h"

#include "core/dia/logger.h"

#include "platform/imaging/error.h"

#include <new>
#include <string_view>

namespace {

// Imaging failures go to the trace at their own level; the wrapper's callers see only its
// answer.
void NoteKitFailure(std::string_view reason) {
    dia_DiagnosticLogger::Instance().Log(reason, 9);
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
