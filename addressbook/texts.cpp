#include "addressbook/texts.h"

#include <cstdio>

std::string ab_FirstLine(const std::optional<std::string>& lastName,
                         const std::optional<std::string>& firstName,
                         const std::optional<std::string>& middleName) {
    std::string line = lastName.value_or("");
    if (firstName) {
        if (!firstName->empty() && !line.empty())
            line += ", ";
        line += *firstName;
    }
    if (middleName && !middleName->empty()) {
        if (!line.empty())
            line += ", ";
        line += *middleName;
    }
    return line;
}

std::string ab_SecondLine(std::span<const std::string> addressLines) {
    std::string line;
    for (const auto& part : addressLines) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += ' ';
        line += part;
    }
    return line;
}

std::string ab_ComErrorText(HRESULT code) {
    std::string text;
    if (com_GetMessageText(code, text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    const auto value = static_cast<std::uint32_t>(code);
    char buffer[32];
    if (value > 0x80040200u && value <= 0x8004FFFFu)
        std::snprintf(buffer, sizeof buffer, "IDispatch error #%u", value - 0x80040200u);
    else
        std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0X", value);
    return buffer;
}

std::string ab_FormatMessage(std::string_view format, std::span<const std::string> texts,
                             std::uint32_t code) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        const char kind = format[++i];
        if (kind == 's') {
            if (next < texts.size())
                out += texts[next];
            ++next;
        } else if (kind == 'X') {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%X", code);
            out += buffer;
        } else if (kind == '%') {
            out += '%';
        } else {
            out += '%';
            out += kind;
        }
    }
    return out;
}

std::string ab_MakeRegistryBase(const ab_StringLookup& lookup) {
    std::string software, company, profile;
    if (!lookup(100, software))
        software = "Software";
    if (!lookup(101, company))
        company.clear();
    if (!lookup(102, profile))
        profile = "HalvornAddressBook 2.0";
    return software + "\\" + company + "\\" + profile + "\\";
}
