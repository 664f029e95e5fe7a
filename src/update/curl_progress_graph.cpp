#include "update/curl_progress_graph.h"

DCurlProgressGraph::DCurlProgressGraph(const wxString& title, const wxString& message)
    : wxProgressDialog(title, message, 100, nullptr, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE)
{
    Fit();
}

int ProgressPercent(uint32_t total, uint32_t now)
{
    if (total == 0) return 0;
    const uint64_t percent = static_cast<uint64_t>(now) * 100 / total;
    return percent > 100 ? 100 : static_cast<int>(percent);
}

bool DCurlProgressGraph::Show(uint32_t total, uint32_t now)
{
    // The size is not known yet: the gauge stays where it is.
    if (total == 0) return true;
    return Update(ProgressPercent(total, now));
}
