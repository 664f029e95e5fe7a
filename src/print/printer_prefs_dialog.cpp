#include "print/printer_prefs_dialog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/printdlg.h>

namespace {

// The sheet of the print data in millimetres: its standard paper's, else its own size.
wxSize PaperSizeMM(const wxPrintData& data)
{
    if (data.GetPaperId() != wxPAPER_NONE)
        if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
            return paper->GetSizeMM();
    return data.GetPaperSize();
}

bool SameSheet(GtkPaperSize* paper, const wxSize& mm)
{
    return std::fabs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - mm.x) < 1 &&
           std::fabs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - mm.y) < 1;
}

// GTK's own paper of that size, else one of that size made for it.
GtkPaperSize* NewPaperOfSize(const wxSize& mm)
{
    GtkPaperSize* found = nullptr;
    GList* papers = gtk_paper_size_get_paper_sizes(FALSE);
    for (GList* node = papers; node; node = node->next) {
        auto* paper = static_cast<GtkPaperSize*>(node->data);
        if (!found && SameSheet(paper, mm))
            found = paper;
        else
            gtk_paper_size_free(paper);
    }
    g_list_free(papers);
    if (found) return found;
    const wxString name = wxString::Format("custom_%dx%d", mm.x, mm.y);
    return gtk_paper_size_new_custom(name.utf8_str(), name.utf8_str(), mm.x, mm.y, GTK_UNIT_MM);
}

// GTK's page-setup dialog, once it has read the papers of the printer it formats for, selects that
// printer's default paper. While it is up this puts the print data's sheet and orientation back,
// once, right after those papers came in.
class TPaperKeeper
{
public:
    TPaperKeeper(const wxString& printer, const wxPrintData& data)
        : m_printer(printer.utf8_str()), m_sheet(PaperSizeMM(data)),
          m_orientation(data.GetOrientation() == wxLANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                             : GTK_PAGE_ORIENTATION_PORTRAIT)
    {
        g_type_class_unref(g_type_class_ref(GTK_TYPE_PRINTER));
        m_signal = g_signal_lookup("details-acquired", GTK_TYPE_PRINTER);
        if (m_signal != 0)
            m_hook = g_signal_add_emission_hook(m_signal, 0, &TPaperKeeper::OnDetails, this, nullptr);
    }
    ~TPaperKeeper()
    {
        if (m_hook != 0) g_signal_remove_emission_hook(m_signal, m_hook);
        if (m_idle != 0) g_source_remove(m_idle);
        if (m_details) g_object_unref(m_details);
    }
    TPaperKeeper(const TPaperKeeper&) = delete;
    TPaperKeeper& operator=(const TPaperKeeper&) = delete;

private:
    // Runs before the dialog's own handler fills the paper list: the sheet is put back just after.
    static gboolean OnDetails(GSignalInvocationHint*, guint count, const GValue* values, gpointer self)
    {
        auto* keeper = static_cast<TPaperKeeper*>(self);
        if (count < 2 || keeper->m_details || keeper->m_done) return TRUE;
        auto* printer = GTK_PRINTER(g_value_get_object(&values[0]));
        if (!printer || !g_value_get_boolean(&values[1]) ||
            keeper->m_printer != gtk_printer_get_name(printer))
            return TRUE;
        keeper->m_details = GTK_PRINTER(g_object_ref(printer));
        keeper->m_idle = g_idle_add(&TPaperKeeper::PutSheetBack, keeper);
        return TRUE;
    }

    static gboolean PutSheetBack(gpointer self)
    {
        auto* keeper = static_cast<TPaperKeeper*>(self);
        keeper->m_idle = 0;
        keeper->m_done = true;
        GtkPageSetupUnixDialog* dialog = ShownPageSetupDialog();
        GtkPrintSettings* settings = dialog ? gtk_page_setup_unix_dialog_get_print_settings(dialog) : nullptr;
        const char* formatFor = settings ? gtk_print_settings_get(settings, "format-for-printer") : nullptr;
        // The user chose another printer meanwhile: its default paper is what GTK shows for it.
        if (!formatFor || keeper->m_printer != formatFor) return G_SOURCE_REMOVE;

        // The printer's own entry of the sheet, with its margins, is the one its list selects.
        GtkPageSetup* sheet = nullptr;
        GList* papers = gtk_printer_list_papers(keeper->m_details);
        for (GList* node = papers; node; node = node->next) {
            auto* entry = GTK_PAGE_SETUP(node->data);
            if (!sheet && SameSheet(gtk_page_setup_get_paper_size(entry), keeper->m_sheet))
                sheet = entry;
            else
                g_object_unref(entry);
        }
        g_list_free(papers);
        if (!sheet) {
            sheet = gtk_page_setup_new();
            GtkPaperSize* paper = NewPaperOfSize(keeper->m_sheet);
            gtk_page_setup_set_paper_size_and_default_margins(sheet, paper);
            gtk_paper_size_free(paper);
        }
        gtk_page_setup_set_orientation(sheet, keeper->m_orientation);
        gtk_page_setup_unix_dialog_set_page_setup(dialog, sheet);
        g_object_unref(sheet);
        return G_SOURCE_REMOVE;
    }

    std::string m_printer;
    wxSize m_sheet;
    GtkPageOrientation m_orientation;
    guint m_signal = 0;
    gulong m_hook = 0;
    guint m_idle = 0;
    GtkPrinter* m_details = nullptr;
    bool m_done = false;
};

// While it lives, the boxes in which the log shows its messages open centred on the owner: GTK's
// message box (one message) is made transient for it and centred by GTK, the toolkit's log dialog
// (several) is moved there before it is shown.
class TLogBoxesOverOwner : public wxModalDialogHook
{
public:
    explicit TLogBoxesOverOwner(wxWindow* owner) : m_owner(owner)
    {
        m_realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
        if (m_realize != 0) m_hook = g_signal_add_emission_hook(m_realize, 0, &OnRealize, this, nullptr);
        Register();
    }
    ~TLogBoxesOverOwner() override
    {
        Unregister();
        if (m_hook != 0) g_signal_remove_emission_hook(m_realize, m_hook);
    }
    TLogBoxesOverOwner(const TLogBoxesOverOwner&) = delete;
    TLogBoxesOverOwner& operator=(const TLogBoxesOverOwner&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        // A message box is made by GTK when it is shown: the realize hook places it.
        if (dialog && dialog != m_owner && dialog->GetHandle() &&
            !GTK_IS_MESSAGE_DIALOG(dialog->GetHandle())) {
            const wxRect around = m_owner->GetScreenRect();
            const wxSize size = dialog->GetSize();
            wxPoint at(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
            const int index = wxDisplay::GetFromWindow(m_owner);
            const wxRect area =
                wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
            at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
            at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
            dialog->Move(at);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    static gboolean OnRealize(GSignalInvocationHint*, guint count, const GValue* values, gpointer self)
    {
        if (count == 0) return TRUE;
        auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
        auto* keeper = static_cast<TLogBoxesOverOwner*>(self);
        GtkWidget* owner = keeper->m_owner->GetHandle();
        if (!widget || !GTK_IS_MESSAGE_DIALOG(widget) || !owner || !GTK_IS_WINDOW(owner)) return TRUE;
        gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(owner));
        gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_CENTER_ON_PARENT);
        return TRUE;
    }

    wxWindow* m_owner;
    guint m_realize = 0;
    gulong m_hook = 0;
};

// A problem of the settings goes to the log, shown at once over the window they were asked from
// rather than later, wherever the log would put it.
void LogOverOwner(wxWindow* owner, const wxString& text)
{
    wxLogMessage("%s", text);
    wxWindow* top = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!top || !top->IsShown()) return;
    TLogBoxesOverOwner placed(top);
    wxLog::FlushActive();
}

} // namespace

GtkPageSetupUnixDialog* ShownPageSetupDialog()
{
    GtkPageSetupUnixDialog* shown = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node && !shown; node = node->next)
        if (GTK_IS_PAGE_SETUP_UNIX_DIALOG(node->data) && gtk_widget_get_visible(GTK_WIDGET(node->data)))
            shown = GTK_PAGE_SETUP_UNIX_DIALOG(node->data);
    g_list_free(windows);
    return shown;
}

wxGtkPrinterPrefsDialog::wxGtkPrinterPrefsDialog(wxWindow* parent, const wxPrintData* data)
    : m_data(data ? *data : wxPrintData()), m_printer(FindPrinter(m_data)), m_parent(parent)
{
    if (m_printer) m_papers = m_printer->GetPaperDatabase();
}

int wxGtkPrinterPrefsDialog::ShowModal()
{
    wxWindow* owner = m_parent ? m_parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // The printer was looked for when the dialog was made: without a print server another look
    // would list the printers again and say once more why it cannot.
    if (!m_printer) {
        LogOverOwner(owner, _("Could not open the printer"));
        return 0;
    }

    wxPageSetupDialogData setup;
    setup.SetPrintData(m_data);
    const wxSize paperSize = m_data.GetPaperSize();
    if (m_data.GetPaperId() == wxPAPER_NONE && paperSize.x > 0 && paperSize.y > 0)
        setup.SetPaperSize(paperSize);
    setup.EnableMargins(false);
    wxPageSetupDialog dialog(owner, &setup);
    const wxString printerName = m_data.GetPrinterName();
    {
        TPaperKeeper keeper(printerName, m_data);
        if (dialog.ShowModal() != wxID_OK) return wxID_CANCEL;
    }

    const wxPageSetupDialogData& chosen = dialog.GetPageSetupDialogData();
    m_data = chosen.GetPrintData();
    // The settings belong to this printer, whatever the dialog offered to format for.
    m_data.SetPrinterName(printerName);
    const wxSize chosenSize = chosen.GetPaperSize();
    int index =
        m_data.GetPaperId() != wxPAPER_NONE ? FindPaperIndexById(m_papers.get(), m_data.GetPaperId()) : -1;
    if (index < 0 && chosenSize.x > 0 && chosenSize.y > 0)
        index = FindPaperIndexBySize(m_papers.get(), wxSize(chosenSize.x * 10, chosenSize.y * 10));
    if (!PutPaperIntoPrintData(m_papers.get(), index, &m_data)) {
        // A paper this printer does not list is kept by its size.
        m_data.SetPaperId(wxPAPER_NONE);
        m_data.SetPaperSize(chosenSize);
    }
    return wxID_OK;
}

wxPrinterPrefsDialog::wxPrinterPrefsDialog(wxWindow* parent, wxPrintData* data)
    : m_native(new wxGtkPrinterPrefsDialog(parent, data))
{
    if (!m_native) throw std::runtime_error("Failed to create native printer prefs dialog");
}
