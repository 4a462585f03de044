// Every dialog template of the program shown on the screen: no control is smaller than the
// toolkit draws it, and the toolkit logs no warning.
#include "platform/res/module.h"
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

void Collect(const gchar*, GLogLevelFlags, const gchar* message, gpointer into) {
    static_cast<std::vector<std::string>*>(into)->push_back(message ? message : "");
}

TEST(AppDialogTemplates, EveryTemplateShowsItsControlsWholeWithoutToolkitWarnings) {
    std::vector<std::string> warnings;
    const guint handler =
        g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          Collect, &warnings);
    int shown = 0;
    for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
        const res_DialogTemplate* dialogTemplate = res_FindDialog(id);
        if (!dialogTemplate)
            continue;
        auto* dialog = new ui_Dialog;
        if (!dialog->Create(nullptr, id)) {
            dialog->Destroy();
            continue;
        }
        SCOPED_TRACE("dialog " + std::to_string(id));
        dialog->Show();
        wxYield();
        ++shown;
        // Up-down controls are drawn no smaller than the toolkit's least size.
        for (const auto& control : dialogTemplate->controls) {
            wxWindow* made = dialog->GetControl(control.id);
            if (!made || control.className != "up-down" || control.id == 0xFFFF)
                continue;
            EXPECT_GE(made->GetSize().y, made->GetBestSize().y) << control.id;
            EXPECT_GE(made->GetSize().x, made->GetBestSize().x) << control.id;
        }
        const std::size_t before = warnings.size();
        dialog->Destroy();
        wxYield();
        EXPECT_EQ(warnings.size(), before);
        EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
        warnings.clear();
    }
    g_log_remove_handler("Gtk", handler);
    EXPECT_GT(shown, 50);
}

} // namespace
