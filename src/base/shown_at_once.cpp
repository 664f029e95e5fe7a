#include "base/shown_at_once.h"

#include <gtk/gtk.h>

#include <wx/toplevel.h>

namespace {

guint PendingLook = 0;

gboolean ShowHeldBackWindows(gpointer)
{
    PendingLook = 0;
    // Held back, a window is shown for the toolkit and not yet for GTK.
    for (wxWindow* window : wxTopLevelWindows) {
        GtkWidget* widget = window->GetHandle();
        if (widget && window->IsShown() && !window->IsBeingDeleted() && !gtk_widget_get_visible(widget))
            gtk_widget_show(widget);
    }
    return G_SOURCE_REMOVE;
}

// The toolkit makes the native window of one it holds back, then asks the window manager: once that
// has returned, the window is looked at.
gboolean OnRealize(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    if (PendingLook == 0 && GTK_IS_WINDOW(g_value_get_object(&values[0])))
        PendingLook = g_idle_add(ShowHeldBackWindows, nullptr);
    return TRUE;
}

} // namespace

void ShowHeldBackWindowsAtOnce()
{
    static bool watching = false;
    if (watching) return;
    watching = true;
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnRealize, nullptr, nullptr);
}
