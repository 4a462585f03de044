// The new-document resource factory of the document model: it makes the document-object resource
// and the colour-table resource.
#pragma once

#include <string_view>
#include <vector>

#include "core/aim/factorybase.h"

// Registered with the add-in registry at start-up, which owns it until exit; it keeps each
// resource it made and hands the same one out again.
class mre_ResourceBroker : public aim_resourceFactory {
public:
    // The kept resource for guidText; else a new mre_DocumentObject for the text form of
    // b08b8c41-6927-11d2-a9e6-00104b369074, a new mre_ColorTable for that of
    // daf33345-b6ab-11d2-b40d-00105a272d2a (compared byte for byte), or none.
    aim_base* Create(std::string_view guidText) override;
    std::vector<typ_String> List() const override;
};
