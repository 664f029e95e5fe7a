// Shows a list of lines, such as the picture files a document links to, and copies them.
#pragma once

#include <wx/arrstr.h>

#include "dialogs/text_display_layout.h"

class TDialogTexteDisplay : public BDialogTexteDisplay
{
public:
    explicit TDialogTexteDisplay(wxWindow* parent);
    ~TDialogTexteDisplay() override;

    // One line per string; the modal result, 0 when the list is empty (nothing is shown then).
    int Run(const wxArrayString& lines);

protected:
    void OnCopyClick(wxCommandEvent& event) override;
};
