/*
 * Builds the frame's menu bar from tables of command ids and untranslated labels, strips the GTK
 * accelerators the toolkit attaches, and keeps enabled states and recent-file labels in step with
 * the documents. CreateMenus can run again: it empties an existing bar, rebuilds every menu, then
 * calls UpdateMenus. UpdateMenus enables menus by their place in the bar, so the order of the
 * Append calls at the end of CreateMenus is part of its contract. The eight recent-file items
 * start with a placeholder label and get their text only from UpdateMenus.
 */
#include <gtk/gtk.h>

#include <wx/intl.h>
#include <wx/menu.h>

#include "app/frame.h"
#include "base/command_ids.h"

namespace {

struct MenuItem
{
    int id; // 0: a separator
    const char* label;
};

// Labels are marked with wxTRANSLATE for extraction only and translated here, at the time the menu
// is built.
void AppendItems(wxMenu* menu, std::initializer_list<MenuItem> items)
{
    for (const MenuItem& item : items) {
        // A separator entry carries a null label, which is never read.
        if (item.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(item.id, wxGetTranslation(item.label));
    }
}

// A path shown as a menu label: '&' would start a mnemonic.
wxString LiteralLabel(const wxString& text)
{
    wxString label = text;
    // Example: "A&B.dv1" becomes "A&&B.dv1", which the menu shows as "A&B.dv1".
    label.Replace("&", "&&");
    return label;
}

// The toolkit gives an item of a standard id whose label names no accelerator the desktop's own
// (Exit: Ctrl+Q); the program's items have none, shown or answered.
void DropAccelerators(wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // Submenus are walked first, so recent files, export and new-object items lose their keys
        // too.
        if (item->IsSubMenu()) DropAccelerators(item->GetSubMenu());
        GtkWidget* widget = item->GetMenuItem();
        if (!widget) continue;
        // The returned list belongs to the caller and is freed below; the closures in it are not.
        GList* closures = gtk_widget_list_accel_closures(widget);
        for (GList* entry = closures; entry; entry = entry->next) {
            auto* closure = static_cast<GClosure*>(entry->data);
            // A closure that is not part of any accelerator group is skipped.
            if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
                gtk_accel_group_disconnect(group, closure);
        }
        g_list_free(closures);
        // The label keeps the text of a key it was once given; it shows none.
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        if (label && GTK_IS_ACCEL_LABEL(label)) {
            // Clearing both the closure and the key leaves the label with no accelerator text.
            gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(label), nullptr);
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), 0, GdkModifierType(0));
        }
    }
}

} // namespace

int MyFrame::CreateMenus()
{
    wxMenuBar* bar = GetMenuBar();
    if (bar) {
        // Removing the first menu as many times as there were menus empties the bar, since each
        // removal shifts the rest down; each removed menu is deleted here.
        for (size_t count = bar->GetMenuCount(); count > 0; --count)
            delete bar->Remove(0);
    } else {
        bar = new wxMenuBar();
        SetMenuBar(bar);
    }

    auto* recent = new wxMenu();
    // Ids are consecutive from ID_RECENT_FILE_1, matching the range OnRecentFile is bound to and
    // the n - 1 offset in UpdateMenus.
    for (int n = 1; n <= 8; ++n)
        recent->Append(ID_RECENT_FILE_1 + n - 1, "-");
    auto* exportMenu = new wxMenu();
    AppendItems(exportMenu, {{ID_EXPORT_BMP, wxTRANSLATE("Export to BMP")},
                             {ID_EXPORT_JPEG, wxTRANSLATE("Export to JPEG")},
                             {ID_EXPORT_GIF, wxTRANSLATE("Export to GIF")},
                             {ID_EXPORT_PNG, wxTRANSLATE("Export to PNG")},
                             {ID_EXPORT_ICO, wxTRANSLATE("Export to ICO")},
                             {ID_EXPORT_EMF, wxTRANSLATE("Export to EMF")},
                             {ID_EXPORT_EPS, wxTRANSLATE("Export to EPS")},
                             {ID_EXPORT_SVG, wxTRANSLATE("Export to SVG")},
                             {ID_EXPORT_PDF, wxTRANSLATE("Export to PDF")}});
    auto* file = new wxMenu();
    AppendItems(file, {{ID_NEW_DOCUMENT, wxTRANSLATE("New Document...")},
                       {ID_OPEN, wxTRANSLATE("Open...")},
                       {ID_CLOSE, wxTRANSLATE("Close")},
                       {ID_SAVE, wxTRANSLATE("Save")},
                       {ID_SAVE_AS, wxTRANSLATE("Save as...")},
                       {ID_SAVE_AS_MODEL, wxTRANSLATE("Save as model...")},
                       {ID_SAVE_ALL, wxTRANSLATE("Save All")}});
    file->AppendSubMenu(recent, _("Recent Documents"));
    AppendItems(file, {{0, nullptr}, {ID_SHOW_LINKED_FILES, wxTRANSLATE("Show Linked Files")}, {0, nullptr}});
    file->AppendSubMenu(exportMenu, _("Export..."));
    // This is a standard id, so the toolkit would give it the desktop's quit key; DropAccelerators
    // below removes it.
    AppendItems(file, {{0, nullptr}, {wxID_EXIT, wxTRANSLATE("E&xit")}});

    auto* printing = new wxMenu();
    AppendItems(printing, {{ID_PRINT, wxTRANSLATE("Print...")},
                           {ID_PRINTER_SETUP, wxTRANSLATE("Printer Setup")},
                           {ID_PAGE_SETUP, wxTRANSLATE("Page Setup")},
                           {ID_PRINT_PREVIEW, wxTRANSLATE("Print Preview")}});

    auto* newObject = new wxMenu();
    AppendItems(newObject, {{ID_TOOL_TEXT, wxTRANSLATE("Text")},
                            {ID_TOOL_LINE, wxTRANSLATE("Line")},
                            {ID_TOOL_MULTILINE, wxTRANSLATE("Multiline")},
                            {ID_TOOL_RECTANGLE, wxTRANSLATE("Rectangle")},
                            {ID_TOOL_ROUNDED_RECTANGLE, wxTRANSLATE("Rounded Rectangle")},
                            {ID_TOOL_CIRCLE, wxTRANSLATE("Circle")},
                            {ID_TOOL_IMAGE, wxTRANSLATE("Image")},
                            {ID_TOOL_BEZIER, wxTRANSLATE("Bezier")},
                            {ID_TOOL_POLYGON, wxTRANSLATE("Polygon")},
                            {ID_TOOL_REGULAR_POLYGON, wxTRANSLATE("Regular Polygon")},
                            {ID_TOOL_SINE, wxTRANSLATE("Sine")},
                            {ID_TOOL_SYMBOL, wxTRANSLATE("Symbol")},
                            {ID_TOOL_DIMENSION, wxTRANSLATE("Dimension")},
                            {ID_TOOL_ARROW, wxTRANSLATE("Arrow")},
                            {ID_TOOL_CURRENT_TIME, wxTRANSLATE("Current Time")},
                            {ID_TOOL_CURRENT_DATE, wxTRANSLATE("Current Date")},
                            {ID_TOOL_DOCUMENT_NAME, wxTRANSLATE("Document Name")}});
    auto* objects = new wxMenu();
    objects->AppendSubMenu(newObject, _("New Object"));
    AppendItems(objects, {{ID_MODIFY, wxTRANSLATE("Modify...")},
                          {ID_MOVE, wxTRANSLATE("Move...")},
                          {ID_COPY, wxTRANSLATE("Copy...")},
                          {ID_PASTE, wxTRANSLATE("Paste")},
                          {ID_COPY_PASTE, wxTRANSLATE("Copy/Paste...")},
                          {ID_DELETE, wxTRANSLATE("Delete...")},
                          {0, nullptr},
                          {ID_BRING_TO_TOP, wxTRANSLATE("Bring to Top...")},
                          {ID_RAISE, wxTRANSLATE("Raise...")},
                          {ID_LOWER, wxTRANSLATE("Lower...")},
                          {ID_BRING_TO_BOTTOM, wxTRANSLATE("Bring to Bottom...")}});

    auto* symbols = new wxMenu();
    AppendItems(symbols, {{ID_SYMBOL_CREATE, wxTRANSLATE("Create a new symbol")},
                          {ID_SYMBOL_RENAME, wxTRANSLATE("Rename a symbol")},
                          {ID_SYMBOL_DELETE, wxTRANSLATE("Delete a symbol")},
                          {ID_SYMBOL_IMPORT, wxTRANSLATE("Import symbols from a file")}});

    auto* page = new wxMenu();
    AppendItems(page, {{ID_PAGE_FROM_PAPER, wxTRANSLATE("Set Page Size from Paper")},
                       {ID_PAGE_IN_PIXELS, wxTRANSLATE("Set Page Size in Pixels")},
                       {ID_GRID_SNAP, wxTRANSLATE("Grid and Snap ...")},
                       {ID_LAYERS, wxTRANSLATE("Layers ...")},
                       {ID_UNITS, wxTRANSLATE("Units ...")},
                       {0, nullptr},
                       {ID_ZOOM, wxTRANSLATE("Zoom...")},
                       {0, nullptr},
                       {ID_REDRAW_ALL, wxTRANSLATE("Redraw All")}});

    auto* preferences = new wxMenu();
    AppendItems(preferences, {{ID_OPTIONS, wxTRANSLATE("Options...")},
                              {0, nullptr},
                              {ID_CHECK_UPDATE, wxTRANSLATE("Check for Update Now...")},
                              {0, nullptr},
                              {ID_DEFAULT_OBJECTS, wxTRANSLATE("Default Objects Parameters...")},
                              {ID_SET_PAGE_AS_DEFAULT, wxTRANSLATE("Set the Current Page as Default")}});

    auto* help = new wxMenu();
    AppendItems(
        help, {{wxID_HELP_CONTENTS, wxTRANSLATE("&Help Contents")}, {wxID_ABOUT, wxTRANSLATE("&About...")}});

    // UpdateMenus enables positions 1 to 4 by index, which here are Printing, Objects, Symbols and
    // Page; inserting or reordering menus changes which ones depend on a document.
    bar->Append(file, _("&File"));
    bar->Append(printing, _("Printing"));
    bar->Append(objects, _("&Objects"));
    bar->Append(symbols, _("&Symbols"));
    bar->Append(page, _("Page"));
    bar->Append(preferences, _("&Preferences"));
    bar->Append(help, _("&Help"));
    // Run after every menu is in the bar, so each item already has its GTK widget to strip.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        DropAccelerators(bar->GetMenu(i));
    // Setting the bar again is also correct when it was already the frame's bar.
    SetMenuBar(bar);
    UpdateMenus();
    // Always 1; no step above reports a failure.
    return 1;
}

void MyFrame::UpdateMenus()
{
    wxMenuBar* bar = GetMenuBar();
    // Called before the bar exists, this does nothing.
    if (!bar) return;
    const bool document = HasDocument();
    // File (position 0), Preferences and Help stay enabled; the bound also guards a bar with fewer
    // menus.
    for (size_t position = 1; position <= 4 && position < bar->GetMenuCount(); ++position)
        bar->EnableTop(position, document);
    for (int n = 1; n <= 8; ++n) {
        // Example: with two recent files, items 1 and 2 show "1. path" and "2. path", and items 3
        // to 8 show only "3. " to "8. ".
        wxString label = wxString::Format("%d. ", n);
        if (static_cast<int>(m_recentFiles.size()) >= n) label += LiteralLabel(m_recentFiles[n - 1]);
        if (wxMenuItem* item = bar->FindItem(ID_RECENT_FILE_1 + n - 1)) item->SetItemLabel(label);
    }
    // The File menu stays enabled without a document, so its document items are switched off one
    // by one.
    for (int id : {ID_EXPORT_BMP, ID_EXPORT_JPEG, ID_EXPORT_GIF, ID_EXPORT_PNG, ID_EXPORT_ICO, ID_EXPORT_EMF,
                   ID_EXPORT_EPS, ID_EXPORT_SVG, ID_EXPORT_PDF, ID_CLOSE, ID_SAVE, ID_SAVE_AS,
                   ID_SAVE_AS_MODEL, ID_SAVE_ALL, ID_SHOW_LINKED_FILES, ID_SET_PAGE_AS_DEFAULT})
        if (bar->FindItem(id)) bar->Enable(id, document);
}
