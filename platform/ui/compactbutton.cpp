#include "platform/ui/compactbutton.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace {

// The style sheet is made once per run and shared by every button given it.
void AddStyle(wxWindow& button, GtkCssProvider* provider) {
    GtkWidget* widget = button.GetHandle();
    if (!widget)
        return;
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The least size was measured under the old style.
    button.InvalidateBestSize();
}

GtkCssProvider* MakeProvider(const char* css) {
    GtkCssProvider* made = gtk_css_provider_new();
    gtk_css_provider_load_from_data(made, css, -1, nullptr);
    return made;
}

} // namespace

void ui_SetCompactButton(wxWindow& button) {
    static GtkCssProvider* const provider =
        MakeProvider("button { padding: 0; min-width: 0; min-height: 0; }");
    AddStyle(button, provider);
}

void ui_SetSlimButton(wxWindow& button) {
    static GtkCssProvider* const provider =
        MakeProvider("button { padding-top: 0; padding-bottom: 0; min-height: 0; }");
    AddStyle(button, provider);
}
