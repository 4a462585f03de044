#include "text/pub/textengine.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/attributevalue.h"
#include "text/pub/storyobject.h"

#include "document/mre/documentobject.h"

#include "core/prs/textservices.h"
#include "core/xtp/property.h"

#include <utility>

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

// What registration replaced of the document model's class makers.
bool g_registered = false;
mre_ClassMaker g_previousStory;
mre_ClassMaker g_previousFrame;

template <class Object>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
        return std::make_unique<Object>(type, true);
    };
}

} // namespace

void pub_RegisterTextEngine() {
    const prs_TextServices* previous = prs_TextServices::Install(&TheServices());
    if (previous != &TheServices())
        g_previousServices = previous;
    if (!g_registered) {
        g_previousStory = mre_SetClassMaker(mre_ObjectClass::PublishingObject,
                                            MakerOf<pub_PublishingObjectImpl>());
        g_previousFrame = mre_SetClassMaker(mre_ObjectClass::PublishingObjectProxy,
                                            MakerOf<pub_PublishingObjectProxyImpl>());
        g_registered = true;
    }
}

void pub_UnregisterTextEngine() {
    if (prs_TextServices::Get() == &TheServices())
        prs_TextServices::Install(g_previousServices);
    g_previousServices = nullptr;
    if (g_registered) {
        mre_SetClassMaker(mre_ObjectClass::PublishingObject, std::exchange(g_previousStory, {}));
        mre_SetClassMaker(mre_ObjectClass::PublishingObjectProxy,
                          std::exchange(g_previousFrame, {}));
        g_registered = false;
    }
}
