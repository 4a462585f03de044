/*
 * Strings, dialogs and pictures are registered in one static resource module, and string lookups
 * go through it by id, answering raw Windows-1252 bytes or their UTF-8 form.
 */
#include "addressbook/module.h"

#include "platform/os/codepage.h"

namespace {

class AddressBookModule : public res_Module {
public:
    AddressBookModule() : res_Module("HalvornAddressBook", res_ModuleKind::Program) {
        AddStrings(QN_GetAddressBookStrings());
        QN_AddAddressBookDialogs(*this);
        QN_AddAddressBookPictures(*this);
    }
};

} // namespace

const res_Module& ab_GetModule() {
    static const AddressBookModule module;
    return module;
}

bool ab_LoadString(std::uint32_t id, std::string& text) {
    const std::string* found = ab_GetModule().FindString(id);
    if (!found)
        return false;
    // Reached only for a known id, so a failed lookup leaves the caller's text as it was.
    text = *found;
    return true;
}

std::string ab_String(std::uint32_t id) {
    std::string text;
    return ab_LoadString(id, text) ? os_Cp1252ToUtf8(text) : std::string();
}
