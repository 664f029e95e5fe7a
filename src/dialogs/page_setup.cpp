#include "dialogs/page_setup.h"

#include <cmath>

#include <gtk/gtk.h>

#include <wx/combobox.h>

#include "print/printer_info.h"
#include "model/page.h"

namespace {

wxSharedPtr<wxPrintPaperDatabase> PapersOfPrinter(const wxPrintData& data)
{
    wxSharedPtr<wxPrinterInfo> printer = FindPrinter(data);
    if (!printer) printer = FindDefaultPrinterInfo();
    if (!printer) {
        const wxPrinterInfoList printers = GetAvailablePrinters();
        if (!printers.empty()) printer = printers.front();
    }
    return printer ? printer->GetPaperDatabase() : wxSharedPtr<wxPrintPaperDatabase>();
}

// The toolkit's paper of the desktop's default sheet (the one a print data without a paper prints
// on); -1 when the toolkit lists none of that size.
int DefaultSheetIndex()
{
    GtkPaperSize* sheet = gtk_paper_size_new(nullptr);
    const wxSize tenths(static_cast<int>(std::lround(gtk_paper_size_get_width(sheet, GTK_UNIT_MM) * 10)),
                        static_cast<int>(std::lround(gtk_paper_size_get_height(sheet, GTK_UNIT_MM) * 10)));
    gtk_paper_size_free(sheet);
    return FindPaperIndexBySize(wxThePrintPaperDatabase, tenths);
}

} // namespace

TPageSetupDialog::TPageSetupDialog(wxWindow* parent, wxPageSetupDialogData* data)
    : wxGenericPageSetupDialog(parent, data)
{
    m_papers = PapersOfPrinter(m_pageData.GetPrintData());
    if (m_papers && m_paperTypeChoice) {
        wxArrayString names;
        for (size_t i = 0; i < m_papers->GetCount(); ++i)
            names.Add(m_papers->Item(i)->GetName());
        m_paperTypeChoice->Set(names);
    }
    TransferDataToWindow();
}

bool TPageSetupDialog::TransferDataToWindow()
{
    if (!wxGenericPageSetupDialog::TransferDataToWindow()) return false;
    if (!m_paperTypeChoice) return true;
    const wxPrintData& print = m_pageData.GetPrintData();
    if (!m_papers) {
        // Without a printer the toolkit's papers are listed. A page that names no paper prints on the
        // desktop's default sheet: that is its paper, not the list's placeholder.
        const wxSize size = m_pageData.GetPaperSize();
        if (print.GetPaperId() == wxPAPER_NONE && (size.x <= 0 || size.y <= 0)) {
            const int sheet = DefaultSheetIndex();
            if (sheet >= 0) m_paperTypeChoice->SetSelection(sheet);
        }
        return true;
    }
    // The paper by its id, else by its size; a paper the printer lacks shows no selection.
    int index =
        print.GetPaperId() != wxPAPER_NONE ? FindPaperIndexById(m_papers.get(), print.GetPaperId()) : -1;
    const wxSize size = m_pageData.GetPaperSize();
    if (index < 0 && size.x > 0 && size.y > 0)
        index = FindPaperIndexBySize(m_papers.get(), wxSize(size.x * 10, size.y * 10));
    m_paperTypeChoice->SetSelection(index >= 0 ? index : wxNOT_FOUND);
    if (index < 0) m_paperTypeChoice->ChangeValue(wxString());
    return true;
}

bool TPageSetupDialog::TransferDataFromWindow()
{
    const wxPrintData before = m_pageData.GetPrintData();
    const wxSize sizeBefore = m_pageData.GetPaperSize();
    if (!wxGenericPageSetupDialog::TransferDataFromWindow()) return false;
    if (!m_papers || !m_paperTypeChoice) return true;
    // The toolkit took the paper from its own list; the list shown is the printer's.
    wxPrintData& print = m_pageData.GetPrintData();
    print.SetPaperId(before.GetPaperId());
    print.SetPaperSize(before.GetPaperSize());
    m_pageData.SetPaperSize(sizeBefore);
    if (PutPaperIntoPrintData(m_papers.get(), m_paperTypeChoice->GetSelection(), &print))
        m_pageData.SetPaperSize(print.GetPaperSize());
    return true;
}

int TPage::RunPageSetupDialog(wxWindow* parent)
{
    TPageSetupDialog dialog(parent, &m_pageSetupData);
    if (dialog.ShowModal() != wxID_OK) return PAGE_DIALOG_CANCELLED;
    return AcceptPageSetup(dialog.GetPageSetupDialogData());
}
