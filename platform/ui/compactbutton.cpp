#include "platform/ui/compactbutton.h"

#include <gtk/gtk.h>

#include <wx/window.h>

void ui_SetCompactButton(wxWindow& button) {
    GtkWidget* widget = button.GetHandle();
    if (!widget)
        return;
    // One style for every compact button of the run.
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(made, "button { padding: 0; min-width: 0; min-height: 0; }",
                                        -1, nullptr);
        return made;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
