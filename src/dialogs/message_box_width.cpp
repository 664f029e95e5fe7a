#include "dialogs/message_box_width.h"

#include <gtk/gtk.h>

#include <wx/font.h>
#include <wx/fontutil.h>

#include "dialogs/dialog_layout.h"

namespace {

// The title measured in the box's own text context, as the toolkit measures a window's texts.
int TitleBarWidthOf(GtkWidget* box, const char* title)
{
    PangoLayout* layout = pango_layout_new(gtk_widget_get_pango_context(box));
    pango_layout_set_font_description(layout, TitleBarFont().GetNativeFontInfo()->description);
    pango_layout_set_text(layout, title, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return TitleBarWidth(PANGO_PIXELS(logical.width), PANGO_PIXELS(logical.height));
}

// Runs as any widget is realized: a message box has its title by then, and its size on the screen is
// worked out just after, before it is mapped, so it opens at its width.
gboolean WidenToTitle(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count == 0) return TRUE;
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (!widget || !GTK_IS_MESSAGE_DIALOG(widget)) return TRUE;
    const char* title = gtk_window_get_title(GTK_WINDOW(widget));
    if (!title || !*title) return TRUE;
    int width = -1, height = -1;
    gtk_widget_get_size_request(widget, &width, &height);
    const int needed = TitleBarWidthOf(widget, title);
    if (width < needed) gtk_widget_set_size_request(widget, needed, height);
    return TRUE; // stays for the next box
}

} // namespace

void WidenMessageBoxesToTheirTitles()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(realize, 0, WidenToTitle, nullptr, nullptr);
}
