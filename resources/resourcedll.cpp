#include "resources/resourcedll.h"

#include "resources/libraryinterface.h"
#include "resources/librarystrings.h"

#include "platform/res/module.h"

namespace {

// The resource module of qnres. The loader builds it when it initialises the library, so the
// library's resources are in the chain from the moment it is loaded, and destroys it when the
// library is unloaded, which takes them out again.
class LibraryModule : public res_Module {
public:
    LibraryModule() : res_Module("qnres", res_ModuleKind::Extension) {
        AddStrings(QN_GetLibraryStrings());
        QN_AddLibraryMenus(*this);
        QN_AddLibraryDialogs(*this);
        QN_AddLibraryPictures(*this);
    }
};

LibraryModule s_module;

} // namespace

QN_ResourceDLL::QN_ResourceDLL() = default;
QN_ResourceDLL::QN_ResourceDLL(const QN_ResourceDLL&) = default;
QN_ResourceDLL::~QN_ResourceDLL() = default;
QN_ResourceDLL& QN_ResourceDLL::operator=(const QN_ResourceDLL&) = default;
