/*
 * Connects the repository to the document layer and takes it out again. Registration sets a maker
 * for each of five object classes and the text wrap action, then installs one facade held in a
 * function-local static. Unregistration puts back the repository that was installed before and
 * clears the makers and the action.
 */
#include "repository/rep/register.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/facade.h"
#include "repository/rep/graphic.h"
#include "repository/rep/text.h"

#include "document/doc/propertycommands.h"
#include "document/mre/documentobject.h"
#include "platform/os/storedpath.h"

namespace {

template <class Object>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
        return std::make_unique<Object>(type, true);
    };
}

struct Registered {
    std::unique_ptr<rep_RepositoryImpl> facade;
    rep_Repository* previous = nullptr; // installed before ours; not owned
};

Registered& State() {
    static Registered state;
    return state;
}

} // namespace

void rep_RegisterRepository() {
    mre_SetClassMaker(mre_ObjectClass::KeywordObject, MakerOf<rep_KeywordObject>());
    mre_SetClassMaker(mre_ObjectClass::IndexObject, MakerOf<rep_IndexObject>());
    mre_SetClassMaker(mre_ObjectClass::UniverseObject, MakerOf<rep_UniverseObject>());
    mre_SetClassMaker(mre_ObjectClass::GraphicObject, MakerOf<rep_GraphicObjectImpl>());
    mre_SetClassMaker(mre_ObjectClass::TextObject, MakerOf<rep_TextObjectImpl>());
    doc_SetTextWrapAction(
        [](prs_PersistentObject& site) { rep_TextSetWrapWidthAndHeight().DoSite(site); });
    Registered& state = State();
    // A repeated call sets the makers again but keeps the facade; installing a second time would
    // record our own facade as the previous one.
    if (state.facade)
        return;
    state.facade = std::make_unique<rep_RepositoryImpl>();
    state.previous = rep_Repository::Install(state.facade.get());
}

void rep_UnregisterRepository() {
    Registered& state = State();
    if (state.facade) {
        // Restores the earlier repository only while ours is still the installed one, so a
        // repository installed later is not displaced. This comes before the reset, while the
        // pointer being compared is still valid.
        if (rep_Repository::Get() == state.facade.get())
            rep_Repository::Install(state.previous);
        state.facade.reset();
        state.previous = nullptr;
    }
    mre_SetClassMaker(mre_ObjectClass::KeywordObject, {});
    mre_SetClassMaker(mre_ObjectClass::IndexObject, {});
    mre_SetClassMaker(mre_ObjectClass::UniverseObject, {});
    mre_SetClassMaker(mre_ObjectClass::GraphicObject, {});
    mre_SetClassMaker(mre_ObjectClass::TextObject, {});
    doc_SetTextWrapAction({});
}

void rep_SetUserDataFolder(const typ_String& folder) {
    os_SetDriveRoot(kRepUserDataDrive, folder);
}
