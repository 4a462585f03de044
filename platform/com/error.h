// The exception that client wrappers throw for a failing result, and the per-thread error
// information an object may leave behind it.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <exception>
#include <optional>
#include <string>

class IErrorInfo;
class IUnknown;

// A failing result with what the object's error information said (UTF-8); description and
// source are absent when the object offered none.
class com_Error : public std::exception {
public:
    explicit com_Error(HRESULT code, std::optional<std::string> description = std::nullopt,
                       std::optional<std::string> source = std::nullopt);

    const char* what() const noexcept override { return m_what.c_str(); }
    HRESULT Error() const { return m_code; }
    const std::optional<std::string>& Description() const { return m_description; }
    const std::optional<std::string>& Source() const { return m_source; }

private:
    HRESULT m_code;
    std::optional<std::string> m_description;
    std::optional<std::string> m_source;
    std::string m_what;
};

// Throws com_Error for code, with the error information of the calling thread when object
// says through ISupportErrorInfo that its interface iid leaves some (object may be null).
[[noreturn]] void com_IssueError(HRESULT code, IUnknown* object, const IID& iid);

// The calling thread's error information: Set keeps one reference (null clears it); Get hands
// that reference over and clears the slot, answering S_FALSE and null when there is none. The
// slot belongs to the copy of this layer that a module links.
HRESULT com_SetErrorInfo(IErrorInfo* info);
HRESULT com_GetErrorInfo(IErrorInfo** info);
