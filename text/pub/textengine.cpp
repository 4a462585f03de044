#include "text/pub/textengine.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/attributevalue.h"

#include "core/prs/textservices.h"
#include "core/xtp/property.h"

namespace {

class TextServices : public prs_TextServices {
public:
    bool PropertyToAttribute(std::string_view name, const xtp_Quantity& value) const override {
        pub_AttributeValue attribute;
        return pub_PropertyToAttribute(xtp_Property(typ_String(name), value), attribute);
    }
};

const TextServices& TheServices() {
    static const TextServices services; // lives for the process
    return services;
}

const prs_TextServices* g_previousServices = nullptr; // what registration replaced

} // namespace

void pub_RegisterTextEngine() {
    const prs_TextServices* previous = prs_TextServices::Install(&TheServices());
    if (previous != &TheServices())
        g_previousServices = previous;
}

void pub_UnregisterTextEngine() {
    if (prs_TextServices::Get() == &TheServices())
        prs_TextServices::Install(g_previousServices);
    g_previousServices = nullptr;
}
