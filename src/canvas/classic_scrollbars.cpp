/*
 * Switches GTK overlay scrolling off when the window's native widget is a GtkScrolledWindow; any
 * other window is left unchanged.
 */
#include "canvas/classic_scrollbars.h"

#include <gtk/gtk.h>

#include <wx/window.h>

void UseClassicScrollbars(wxWindow* window)
{
    if (!window) return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}
