/*
 * Fills the module in its constructor, so callers get it complete; C++ lets just one thread build
 * the static while others wait.
 */
#include "fontchooser/module.h"

namespace {

class FontChooserModule : public res_Module {
public:
    FontChooserModule() : res_Module("FontChooser", res_ModuleKind::Extension) {
        AddStrings(QN_GetFontChooserStrings());
        QN_AddFontChooserDialogs(*this);
        QN_AddFontChooserPictures(*this);
    }
};

} // namespace

const res_Module& QN_GetFontChooserModule() {
    static const FontChooserModule module;
    return module;
}
