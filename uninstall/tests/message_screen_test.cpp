/*
 * Shows the uninstaller's long message on a real display and saves a picture of the screen.
 * UninstShowMessage does not return until the dialog is answered, so the timer is started first;
 * when it fires, it takes the picture and then answers each visible dialog with OK.
 */
#include "uninstall/uninst.h"

#include "platform/ui/screenshot.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <gtk/gtk.h>

#include <filesystem>

namespace {

// The long message as the user sees it, for a person to look at; OK answers it.
TEST(UninstallMessage, TheLongMessageShowsWithItsCaption) {
    const std::string png = std::string(QN_UNINSTALL_TEST_OUTPUT_DIR) + "/uninstall_message.png";
    // A picture left by an earlier run would satisfy the check at the end.
    std::filesystem::remove(png);
    bool written = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        written = ui_WriteScreenPng(png);
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next)
            if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
                gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
        g_list_free(windows);
    });
    timer.StartOnce(1500);
    UninstShowMessage(UninstCatalogKeptMessage(), nullptr);
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
