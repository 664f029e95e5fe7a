// The "Select Printer / Paper" dialog: edits a copy of a print data (the printer, one of that
// printer's papers, the orientation); "Preferences" opens the printer's own settings on the copy.
#pragma once

#include <vector>

#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/sharedptr.h>

#include "print/printer_info.h"
#include "dialogs/printer_paper_layout.h"

class TDialogPrinterPaper : public BDialogPrinterPaper
{
public:
    // Starts on the printer the data names, else the default printer, else the first; a null data
    // starts from a default print data.
    TDialogPrinterPaper(wxWindow* parent, const wxPrintData* data);

    // True when accepted; the caller then takes GetPrintData.
    bool Run();
    wxPrintData* GetPrintData() { return &m_data; }
    int GetPrinterIndex() const { return m_current; }

    // Puts printer `index` into the print data with a paper it has and shows its papers; an index
    // outside the list or the current one is ignored.
    void SelectPrinter(int index);
    void FillPaperChoice();
    // The paper and orientation choices follow the print data.
    void SyncPaperControls();

protected:
    void OnPrinterChoice(wxCommandEvent& event) override;
    void OnPreferencesClick(wxCommandEvent& event) override;
    void OnPaperChoice(wxCommandEvent& event) override;
    void OnOrientationRadioBox(wxCommandEvent& event) override;

private:
    wxPrintPaperDatabase* CurrentPapers() const;

    wxPrintData m_data;
    wxPrinterInfoList m_printers;
    // One per printer, taken the first time it is selected.
    std::vector<wxSharedPtr<wxPrintPaperDatabase>> m_papers;
    int m_current = -1;
};
