#include "platform/ui/screenshot.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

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

// The widget of a top-level window of this process, or null for another program's window.
GtkWidget* OwnWidget(GdkDisplay* display, Window xid) {
    GdkWindow* own = gdk_x11_window_lookup_for_display(display, xid);
    if (!own)
        return nullptr;
    gpointer data = nullptr;
    gdk_window_get_user_data(own, &data);
    return data && GTK_IS_WIDGET(data) ? GTK_WIDGET(data) : nullptr;
}

// A window of this process as its widgets draw it into memory: what it shows whatever lies over
// it on the screen (other programs sharing the display, as tests run side by side do). Null when
// it cannot be drawn so.
GdkPixbuf* DrawOwnWindow(GtkWidget* widget, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // GTK draws a widget only once it is laid out. A window just shown or resized may still wait
    // for its layout, and a resized one for the server's answer first: give it a few turns.
    bool drawn = false;
    const auto noteDrawn = +[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return FALSE;
    };
    // Events run between the turns may close the window: it is held until drawn.
    g_object_ref(widget);
    const gulong handler = g_signal_connect(widget, "draw", G_CALLBACK(noteDrawn), &drawn);
    for (int attempt = 0; attempt < 10 && !drawn; ++attempt) {
        if (attempt > 0) {
            g_usleep(20000);
            FinishPendingDrawing(nullptr);
        }
        if (GTK_IS_CONTAINER(widget))
            gtk_container_check_resize(GTK_CONTAINER(widget));
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(widget, cr);
        cairo_destroy(cr);
    }
    g_signal_handler_disconnect(widget, handler);
    g_object_unref(widget);
    GdkPixbuf* picture =
        drawn ? gdk_pixbuf_get_from_surface(surface, 0, 0, width, height) : nullptr;
    cairo_surface_destroy(surface);
    return picture;
}

// Copies what a top-level window shows onto the picture at its place on the screen. A window of
// this process is drawn by its widgets; another program's window is read from the server, its
// own contents rather than the screen's: under a display without a compositing manager, windows
// of a translucent visual (GTK's menus and dialogs) are kept off-screen by the server and the
// screen shows black where they are.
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
        int fromX = x0 - left;
        int fromY = y0 - top;
        GdkPixbuf* shown = nullptr;
        if (GtkWidget* widget = OwnWidget(display, xid))
            shown = DrawOwnWindow(widget, width, height);
        if (!shown) {
            shown = gdk_pixbuf_get_from_window(foreign, fromX, fromY, x1 - x0, y1 - y0);
            fromX = fromY = 0;
        }
        drawn = shown != nullptr;
        if (shown) {
            gdk_pixbuf_copy_area(shown, fromX, fromY, x1 - x0, y1 - y0, picture, x0, y0);
            g_object_unref(shown);
        }
    }
    g_object_unref(foreign);
    return drawn;
}

// The screen as the mapped top-level windows show it, drawn from the bottom of the stack up. When
// this process has windows among them, only those: the picture is of this program, not of others
// that share the display (a window manager's frames hide a program's windows from this list, and
// then every window is drawn).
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
        struct Shown {
            Window xid;
            int left, top;
            bool own;
        };
        std::vector<Shown> shown;
        bool anyOwn = false;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.c_class == InputOutput) {
                const bool own = OwnWidget(display, children[i]) != nullptr;
                shown.push_back({children[i], attributes.x, attributes.y, own});
                anyOwn = anyOwn || own;
            }
        }
        for (const Shown& window : shown)
            if (window.own || !anyOwn)
                DrawWindowOnto(picture, display, window.xid, window.left, window.top);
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
    // Should the widgets fail to draw it into memory, only what is on screen can be read: another
    // program's window over this one would read as black, so the window comes to the top first.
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
