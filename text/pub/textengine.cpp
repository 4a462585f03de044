#include "text/pub/textengine.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/attributevalue.h"

#include "core/prs/textservices.h"
#include "core/xtp/property.h"

namespace {

class TextServices : public pub_TextServices {
public:
    bool PropertyToAttribute(std::string_view name, const xtp_Quantity& value) const override {
        pub_AttributeValue attribute;
        return pub_PropertyToAttribute(xtp_Property(typ_String(name), value), attribute);
    }
};

const TextServices g_textServices; // lives for the whole program

} // namespace

void pub_RegisterTextEngine() {
    pub_TextServices::Install(&g_textServices);
}

void pub_UnregisterTextEngine() {
    if (pub_TextServices::Get() == &g_textServices)
        pub_TextServices::Install(nullptr);
}
