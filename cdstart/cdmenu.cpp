// cdmenu: the CD start menu, run from the copy that cdloader made, with the medium's root as
// its first argument.
#include "cdstart/mainfrm.h"

#include "platform/res/module.h"

#include <wx/app.h>

#include <filesystem>

namespace {

class CdMenuPictures : public res_Module {
public:
    CdMenuPictures() : res_Module("cdmenu", res_ModuleKind::Program) {
        QN_AddCdMenuPictures(*this);
    }
};

class CdMenuApp : public wxApp {
public:
    bool OnInit() override {
        std::error_code error;
        const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
        const std::string argument = argc > 1 ? argv[1].utf8_string() : std::string();
        auto* form = new TMainFrm(program, argument, m_pictures);
        SetTopWindow(form);
        if (!form->HasClosedAtStart())
            form->Show();
        return true;
    }

private:
    CdMenuPictures m_pictures;
};

} // namespace

wxIMPLEMENT_APP(CdMenuApp);
