// The program's error objects: exc_Exception with its codes, texts and log line, the class of
// translated operating-system faults, and the missing-property signal of the property editors.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "core/typ/format.h"
#include "core/typ/string.h"

// Limits of the formatted message and of the log line, terminator included.
constexpr std::size_t kExcMessageBufferSize = 260;
constexpr std::size_t kExcLogLineBufferSize = 256;

// Thrown by value (the typed resource files throw an owning pointer). Message and location are
// owned texts or none; every getter answers "" for none, so what() is never null.
class exc_Exception : public std::exception {
public:
    exc_Exception() = default;
    // Null texts leave message or location none.
    exc_Exception(std::int32_t code, const char* message, const char* location);
    exc_Exception(const exc_Exception& other) = default;
    exc_Exception& operator=(const exc_Exception& other) = default;
    ~exc_Exception() override = default;

    // The location, the name of the throwing function.
    const char* what() const noexcept override { return GetLocation(); }

    // Formats the message by the rules of typ_Format, cut to 259 characters, then sets the code.
    // When formatting fails the message becomes none.
    virtual void Format(std::int32_t code, std::string_view format,
                        std::initializer_list<typ_FormatArg> args);
    // Logs "Exception: <error text> in <location> with message <message> error" at level 5,
    // cut to 255 characters.
    virtual void Log() const;
    virtual const char* GetMessage() const noexcept;
    // Stores a copy (none for null); none when the copy cannot be made.
    virtual void SetMessage(const char* text);
    virtual const char* GetLocation() const noexcept;
    virtual void SetLocation(const char* text);
    // The system error, but only for code -10; 0 otherwise.
    virtual std::int32_t GetSystemError() const;
    virtual const char* GetErrorText() const;
    virtual void SetCode(std::int32_t code) { m_code = code; }
    virtual std::int32_t GetCode() const { return m_code; }
    virtual void SetSystemError(std::int32_t value) { m_systemError = value; }
    virtual std::int32_t GetSystemErrorValue() const { return m_systemError; }
    virtual void Set(std::int32_t code, const char* message, const char* location);
    virtual void FormatV(std::int32_t code, std::string_view format,
                         std::span<const typ_FormatArg> args);

private:
    std::optional<typ_String> m_message;
    std::optional<typ_String> m_location;
    std::int32_t m_systemError = 0;
    std::int32_t m_code = 0;
};

// An operating-system fault as an exception. Linux delivers faults as signals, which end the
// process (dia_InstallFatalSignalHandlers); the class stays for handlers that name it.
class exc_SEHException : public exc_Exception {
public:
    explicit exc_SEHException(std::uint32_t seCode) : m_seCode(seCode) {}
    ~exc_SEHException() override = default;

    std::uint32_t GetSECode() const { return m_seCode; }

private:
    std::uint32_t m_seCode;
};

// A required property is missing; carries nothing but its type.
class exc_NoProperty : public std::exception {};
