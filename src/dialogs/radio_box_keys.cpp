#include "dialogs/radio_box_keys.h"

#include <gtk/gtk.h>

#include <wx/radiobox.h>

namespace {

bool IsArrowKey(guint key)
{
    switch (key) {
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Up:
    case GDK_KEY_KP_Down:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
        return true;
    default:
        return false;
    }
}

// Runs on the GUI thread as an item takes the keys. The toolkit moves the keys between the items from
// inside its handling of the arrow key, so the key is the event being handled then; a click, Tab or the
// window's activation bring the keys to an item otherwise, and leave the choice to the click.
gboolean ChooseOnArrowArrival(GtkWidget* item, GdkEventFocus*, gpointer)
{
    GdkEvent* cause = gtk_get_current_event();
    const bool byArrow = cause && cause->type == GDK_KEY_PRESS && IsArrowKey(cause->key.keyval);
    if (cause) gdk_event_free(cause);
    auto* button = GTK_TOGGLE_BUTTON(item);
    if (byArrow && !gtk_toggle_button_get_active(button)) gtk_toggle_button_set_active(button, TRUE);
    return FALSE; // the toolkit's own handling of the focus goes on
}

void ConnectItems(GtkWidget* widget)
{
    if (GTK_IS_RADIO_BUTTON(widget)) {
        g_signal_connect(widget, "focus-in-event", G_CALLBACK(ChooseOnArrowArrival), nullptr);
        return;
    }
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next)
        ConnectItems(GTK_WIDGET(child->data));
    g_list_free(children);
}

} // namespace

void ChooseItemsWithArrowKeys(wxRadioBox* box)
{
    if (auto* frame = static_cast<GtkWidget*>(box->GetHandle())) ConnectItems(frame);
}
