// The page-setup dialog: paper, orientation and the four margins of a page. The toolkit's generic
// dialog, whose paper list is that of the printer the print data names (else the default
// printer), so that only papers the printer has can be chosen.
#pragma once

#include <wx/cmndata.h>
#include <wx/generic/prntdlgg.h>
#include <wx/paper.h>
#include <wx/sharedptr.h>

class TPageSetupDialog : public wxGenericPageSetupDialog
{
public:
    TPageSetupDialog(wxWindow* parent, wxPageSetupDialogData* data);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    // The printer's papers, in its order; empty when no printer is known (the toolkit's list stays).
    wxSharedPtr<wxPrintPaperDatabase> m_papers;
};
