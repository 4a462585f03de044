/*
 * Maps result codes to fixed message texts through one constant table. A lookup scans the table
 * for an exact match of the whole code, so a code without a row of its own gets no text, even when
 * it is a failure of a familiar kind.
 */
#include "platform/com/result.h"

#include <algorithm>
#include <string_view>

namespace {

struct MessageText {
    // Compared as a signed value, the same form in which the header defines the codes.
    HRESULT code;
    std::string_view text;
};

constexpr MessageText kMessageTexts[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "The operation completed with a false result."},
    {E_NOTIMPL, "The operation is not implemented."},
    {E_NOINTERFACE, "The object does not support the requested interface."},
    {E_POINTER, "A required pointer argument is null."},
    {E_FAIL, "The operation failed."},
    {E_UNEXPECTED, "An unexpected failure occurred."},
    {E_ACCESSDENIED, "Access is denied."},
    {E_OUTOFMEMORY, "Not enough memory is available to complete the operation."},
    {E_INVALIDARG, "One or more arguments are not valid."},
    {DISP_E_TYPEMISMATCH, "The value has the wrong type."},
    {DISP_E_OVERFLOW, "The value is out of the range of its type."},
    {CLASS_E_NOAGGREGATION, "The class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "The server does not provide the requested class."},
    {REGDB_E_CLASSNOTREG, "The class is not registered."},
    {CO_E_NOTINITIALIZED, "The object library has not been initialised on this thread."},
};

} // namespace

bool com_GetMessageText(HRESULT hr, std::string& text) {
    const auto* found = std::ranges::find(kMessageTexts, hr, &MessageText::code);
    if (found == std::end(kMessageTexts))
        return false;
    // The caller gets its own copy, and text is written only after a match, so a fallback set
    // beforehand survives a miss.
    text = found->text;
    return true;
}
