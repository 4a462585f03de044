#include "platform/ui/screenshot.h"

#include "platform/shell/open.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/window.h>

#include <cstdio>

bool ui_WriteScreenPng(const std::string& path, wxWindow* window) {
    if (window)
        window->Update();
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
        while (gtk_events_pending())
            gtk_main_iteration_do(false);
    }
    std::vector<std::string> capture = {"xwd", "-silent"};
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (gdk && GDK_IS_X11_WINDOW(gdk)) {
        capture.insert(capture.end(),
                       {"-id", std::to_string(GDK_WINDOW_XID(gdk_window_get_toplevel(gdk)))});
    } else {
        capture.push_back("-root");
    }
    const std::string dump = path + ".xwd";
    capture.insert(capture.end(), {"-out", dump});
    const bool written = shell_Run(capture) > 32 &&
                         shell_Run({"/usr/bin/convert", "xwd:" + dump, "png:" + path}) > 32;
    std::remove(dump.c_str());
    return written;
}
