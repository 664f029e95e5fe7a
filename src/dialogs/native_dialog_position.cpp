#include "dialogs/native_dialog_position.h"

#include <gtk/gtk.h>

namespace {

// Runs as any widget is realized, before a window is first placed: a native dialog that a parent owns and
// that nobody placed is centred on that parent.
gboolean CentreOnParent(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count == 0) return TRUE;
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (!widget || !GTK_IS_DIALOG(widget)) return TRUE;
    GtkWindow* window = GTK_WINDOW(widget);
    if (!gtk_window_get_transient_for(window)) return TRUE;
    GtkWindowPosition position = GTK_WIN_POS_NONE;
    g_object_get(window, "window-position", &position, nullptr);
    if (position == GTK_WIN_POS_NONE) gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    return TRUE; // stays for the next dialog
}

} // namespace

void CentreNativeDialogsOnTheirParents()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(realize, 0, CentreOnParent, nullptr, nullptr);
}
