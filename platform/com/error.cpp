/*
 * Builds the exception for a failing result and keeps one error object per thread to describe it.
 * com_SetErrorInfo stores a counted reference in the slot, com_GetErrorInfo moves it out, and
 * com_IssueError takes it from there, copies its texts and throws.
 */
#include "platform/com/error.h"

#include "platform/com/bstr.h"
#include "platform/com/interfaces.h"

#include <cstdio>

namespace {

thread_local IErrorInfo* t_errorInfo = nullptr;

std::string WhatText(HRESULT code, const std::optional<std::string>& description) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    std::string what = text;
    std::string message;
    if (com_GetMessageText(code, message))
        what += " " + message;
    if (description)
        what += " " + *description;
    return what;
}

// A failed getter or a null string gives nullopt, while an empty string gives an empty text. The
// owner frees the string even if the conversion throws.
std::optional<std::string> TakeText(HRESULT (IErrorInfo::*get)(BSTR*), IErrorInfo& info) {
    BSTR text = nullptr;
    if (com_Failed((info.*get)(&text)) || text == nullptr)
        return std::nullopt;
    com_BstrPtr owner(text);
    return com_BstrToUtf8(text);
}

} // namespace

// WhatText reads the member, not the moved-from parameter, so m_description must stay declared
// before m_what.
com_Error::com_Error(HRESULT code, std::optional<std::string> description,
                     std::optional<std::string> source)
    : m_code(code), m_description(std::move(description)), m_source(std::move(source)),
      m_what(WhatText(code, m_description)) {}

void com_IssueError(HRESULT code, IUnknown* object, const IID& iid) {
    IErrorInfo* info = nullptr;
    ISupportErrorInfo* support = nullptr;
    if (object != nullptr && com_Succeeded(object->QueryInterface(
                                 IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
        // Compared with S_OK because S_FALSE, a "no", also counts as success.
        if (support->InterfaceSupportsErrorInfo(iid) == S_OK)
            com_GetErrorInfo(&info);
        support->Release();
    }
    if (info == nullptr)
        throw com_Error(code);
    std::optional<std::string> description;
    std::optional<std::string> source;
    // Copying the texts can throw, and info is a raw pointer, so its reference is released on this
    // path too.
    try {
        description = TakeText(&IErrorInfo::GetDescription, *info);
        source = TakeText(&IErrorInfo::GetSource, *info);
    } catch (...) {
        info->Release();
        throw;
    }
    info->Release();
    throw com_Error(code, std::move(description), std::move(source));
}

HRESULT com_SetErrorInfo(IErrorInfo* info) {
    // AddRef comes before Release, so setting the object already in the slot can't destroy it in
    // between.
    if (info != nullptr)
        info->AddRef();
    if (t_errorInfo != nullptr)
        t_errorInfo->Release();
    t_errorInfo = info;
    return S_OK;
}

HRESULT com_GetErrorInfo(IErrorInfo** info) {
    if (info == nullptr)
        return E_POINTER;
    *info = t_errorInfo;
    // Cleared without a Release, since the count now belongs to the caller.
    t_errorInfo = nullptr;
    return *info != nullptr ? S_OK : S_FALSE;
}
