#include "platform/ui/screenshot.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <algorithm>

namespace {

void FinishPendingDrawing(wxWindow* window) {
    if (window)
        window->Update();
    if (!wxTheApp)
        return;
    wxTheApp->ProcessPendingEvents();
    while (gtk_events_pending())
        gtk_main_iteration_do(false);
    gdk_display_sync(gdk_display_get_default());
}

// Copies what a top-level window shows onto the picture at its place on the screen. The window's
// own contents are read rather than the screen's: under a display without a compositing manager,
// windows of a translucent visual (GTK's menus and dialogs) are kept off-screen by the server and
// the screen shows black where they are.
// False when the window's contents could not be read (a window not yet drawn by a busy server).
bool DrawWindowOnto(GdkPixbuf* picture, GdkDisplay* display, Window xid, int left, int top) {
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, xid);
    if (!foreign)
        return false;
    bool drawn = true;
    const int width = gdk_window_get_width(foreign);
    const int height = gdk_window_get_height(foreign);
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, gdk_pixbuf_get_width(picture));
    const int y1 = std::min(top + height, gdk_pixbuf_get_height(picture));
    if (x1 > x0 && y1 > y0) {
        GdkPixbuf* shown =
            gdk_pixbuf_get_from_window(foreign, x0 - left, y0 - top, x1 - x0, y1 - y0);
        drawn = shown != nullptr;
        if (shown) {
            gdk_pixbuf_copy_area(shown, 0, 0, x1 - x0, y1 - y0, picture, x0, y0);
            g_object_unref(shown);
        }
    }
    g_object_unref(foreign);
    return drawn;
}

// The screen as the mapped top-level windows show it, drawn from the bottom of the stack up.
GdkPixbuf* ComposeScreen(GdkDisplay* display) {
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(x);
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(x, root, &rootAttributes))
        return nullptr;
    GdkPixbuf* picture =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, rootAttributes.width, rootAttributes.height);
    if (!picture)
        return nullptr;
    gdk_pixbuf_fill(picture, 0x000000ff);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, root, &rootReturn, &parent, &children, &count)) {
        gdk_x11_display_error_trap_push(display);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.c_class == InputOutput)
                DrawWindowOnto(picture, display, children[i], attributes.x, attributes.y);
        }
        gdk_x11_display_error_trap_pop_ignored(display);
        XFree(children);
    }
    return picture;
}

GdkPixbuf* CaptureWindow(GdkDisplay* display, wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdk || !GDK_IS_X11_WINDOW(gdk))
        return nullptr;
    GdkWindow* top = gdk_window_get_toplevel(gdk);
    const int width = gdk_window_get_width(top);
    const int height = gdk_window_get_height(top);
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!picture)
        return nullptr;
    gdk_pixbuf_fill(picture, 0x000000ff);
    // Without a compositing manager only what is on screen can be read: another program's window
    // over this one would read as black, so the window comes to the top first.
    gdk_window_raise(top);
    FinishPendingDrawing(window);
    // A loaded server may not have the window's contents yet: give it a few more turns.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (DrawWindowOnto(picture, display, GDK_WINDOW_XID(top), 0, 0))
            break;
        g_usleep(50000);
        FinishPendingDrawing(window);
    }
    return picture;
}

} // namespace

bool ui_WriteScreenPng(const std::string& path, wxWindow* window) {
    FinishPendingDrawing(window);
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    GdkPixbuf* picture = window ? CaptureWindow(display, window) : ComposeScreen(display);
    if (!picture)
        return false;
    const bool written = gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(picture);
    return written;
}
