// The download's progress dialog: a gauge from 0 to 100 with a Cancel button.
#pragma once

#include <wx/progdlg.h>

#include "update/curl.h"

class DCurlProgressGraph : public DCurlProgress, public wxProgressDialog
{
public:
    DCurlProgressGraph(const wxString& title, const wxString& message);
    bool Show(uint32_t total, uint32_t now) override;
    using wxProgressDialog::Show;
};

// The percentage shown for a byte count, 0 to 100 (a server that sends more than it announced stays at 100).
int ProgressPercent(uint32_t total, uint32_t now);

// Where the gauge stands for a download of unknown size: back and forth between 0 and 99, a step for each
// kilobyte that came, never at 100, which would close the dialog.
int UnknownSizePosition(uint32_t now);
