/*
 * Puts a 4-pixel border inside the GTK container held by the radio box's frame, then has the box
 * recompute its best size so the border is included.
 */
#include "dialogs/radio_item_margin.h"

#include <gtk/gtk.h>

#include <wx/radiobox.h>

namespace {
constexpr guint kMargin = 4;
} // namespace

void GiveRadioItemsAMargin(wxRadioBox* box)
{
    auto* frame = static_cast<GtkWidget*>(box->GetHandle());
    if (!frame || !GTK_IS_BIN(frame)) return;
    GtkWidget* items = gtk_bin_get_child(GTK_BIN(frame));
    if (items && GTK_IS_CONTAINER(items)) gtk_container_set_border_width(GTK_CONTAINER(items), kMargin);
    box->InvalidateBestSize();
}
