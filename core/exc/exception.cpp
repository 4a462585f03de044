/*
 * Stores, formats and logs the contents of an error object. Incoming texts are copied by CopyText
 * and read back through TextOf, so running out of memory costs a text but raises no second
 * exception. FormatV and Log build their line with the typ_Format functions and cut it to a fixed
 * limit.
 */
#include "core/exc/exception.h"

#include "core/dia/logger.h"

#include <new>

namespace {

std::optional<typ_String> CopyText(const char* text) {
    if (!text)
        return std::nullopt;
    try {
        return typ_String(text);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

const char* TextOf(const std::optional<typ_String>& text) {
    return text ? text->c_str() : "";
}

// bufferSize counts the terminator and must be at least 1: with 260, a text of 260 characters or
// more is cut to 259, and one of 259 stays whole.
void CutTo(typ_String& text, std::size_t bufferSize) {
    if (text.size() >= bufferSize)
        text.resize(bufferSize - 1);
}

} // namespace

exc_Exception::exc_Exception(std::int32_t code, const char* message, const char* location) {
    Set(code, message, location);
}

void exc_Exception::Format(std::int32_t code, std::string_view format,
                           std::initializer_list<typ_FormatArg> args) {
    FormatV(code, format, std::span<const typ_FormatArg>(args.begin(), args.size()));
}

void exc_Exception::FormatV(std::int32_t code, std::string_view format,
                            std::span<const typ_FormatArg> args) {
    try {
        // The text is built in a local before the old message is replaced, so an argument may
        // point to the current message.
        typ_String message = typ_FormatV(format, args);
        CutTo(message, kExcMessageBufferSize);
        SetMessage(message.c_str());
    } catch (const std::bad_alloc&) {
        SetMessage(nullptr);
    }
    SetCode(code);
}

void exc_Exception::Log() const {
    try {
        // With code -10, location "Open" and message "denied" the line reads "Exception: System
        // Error has occurred in Open with message denied error".
        typ_String line = typ_Format("Exception: %s in %s with message %s error",
                                     {GetErrorText(), GetLocation(), GetMessage()});
        CutTo(line, kExcLogLineBufferSize);
        dia_DiagnosticLogger::Instance().Log(line, 5);
    } catch (const std::bad_alloc&) {
        // Logging an exception must not raise another; the line is lost.
    }
}

const char* exc_Exception::GetMessage() const noexcept {
    return TextOf(m_message);
}

void exc_Exception::SetMessage(const char* text) {
    m_message = CopyText(text);
}

const char* exc_Exception::GetLocation() const noexcept {
    return TextOf(m_location);
}

void exc_Exception::SetLocation(const char* text) {
    m_location = CopyText(text);
}

std::int32_t exc_Exception::GetSystemError() const {
    // -10 is the code that GetErrorText describes as a system error; the stored value itself
    // remains readable through GetSystemErrorValue.
    return m_code == -10 ? m_systemError : 0;
}

const char* exc_Exception::GetErrorText() const {
    switch (m_code) {
    case 0:
        return "No Error occurred";
    case -6:
        return "Fatal Error has occurred";
    case -9:
        return "Operation Not supported";
    case -10:
        return "System Error has occurred";
    case -11:
        return "Failure";
    default:
        return "No Error to Describe";
    }
}

// Leaves the stored system error untouched. The setters are virtual, but when the constructor
// calls this, the versions of this class run.
void exc_Exception::Set(std::int32_t code, const char* message, const char* location) {
    SetCode(code);
    SetMessage(message);
    SetLocation(location);
}
