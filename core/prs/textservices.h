// What the foundation asks of the text engine, which it may not link against: whether an object
// property is one that the text engine turns into a text attribute. The text engine implements
// this interface over its pub_PropertyToAttribute and installs it when it starts.
#pragma once

#include <string_view>

class xtp_Quantity;

class prs_TextServices {
public:
    virtual ~prs_TextServices() = default;

    // Whether the text engine knows name as a text attribute ("fontname", "pointsize", "bold",
    // ...) and can convert value into one.
    virtual bool PropertyToAttribute(std::string_view name, const xtp_Quantity& value) const = 0;

    // The installed services, or null before the text engine installs any. Not owned: whoever
    // installs them keeps them alive until they install the previous value again.
    static const prs_TextServices* Get();
    // Answers the services installed before.
    static const prs_TextServices* Install(const prs_TextServices* services);
};
