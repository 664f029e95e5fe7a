// The printer's own settings for a print data. CUPS printers have no settings dialog of their own
// here, so GTK's page-setup dialog stands in for it, opened for that printer on the print data's
// paper and orientation: what it shows on Apply goes back into the print data, matched against the
// printer's papers.
#pragma once

#include <memory>

#include <wx/cmndata.h>
#include <wx/object.h>
#include <wx/paper.h>
#include <wx/sharedptr.h>

#include "print/printer_info.h"

class wxWindow;
typedef struct _GtkPageSetupUnixDialog GtkPageSetupUnixDialog;

// GTK's page-setup dialog on the screen, which stands in for the printer's own settings; null when
// none is shown.
GtkPageSetupUnixDialog* ShownPageSetupDialog();

class wxNativePrinterPrefsDialog
{
public:
    virtual ~wxNativePrinterPrefsDialog() = default;
    virtual int ShowModal() = 0;
    virtual wxPrintData& GetPrintData() = 0;
};

class wxGtkPrinterPrefsDialog : public wxNativePrinterPrefsDialog
{
public:
    // Works on a copy of the print data (a default one when data is null); parent may be null.
    wxGtkPrinterPrefsDialog(wxWindow* parent, const wxPrintData* data);

    // wxID_OK or wxID_CANCEL; 0, with a message, when the print data names no listed printer.
    int ShowModal() override;
    wxPrintData& GetPrintData() override { return m_data; }

private:
    wxPrintData m_data;
    // Looked for once, when the dialog is made; empty when no listed printer matches.
    wxSharedPtr<wxPrinterInfo> m_printer;
    wxSharedPtr<wxPrintPaperDatabase> m_papers;
    wxWindow* m_parent;
};

class wxPrinterPrefsDialog : public wxObject
{
public:
    // A platform dialog that cannot be made is refused with std::runtime_error.
    wxPrinterPrefsDialog(wxWindow* parent, wxPrintData* data);

    int ShowModal() { return m_native->ShowModal(); }
    wxPrintData& GetPrintData() { return m_native->GetPrintData(); }

private:
    std::unique_ptr<wxNativePrinterPrefsDialog> m_native;
};
