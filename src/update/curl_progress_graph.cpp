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

int UnknownSizePosition(uint32_t now)
{
    const uint32_t step = (now / 1024) % 198;
    return static_cast<int>(step < 99 ? step : 198 - step);
}

bool DCurlProgressGraph::Show(uint32_t total, uint32_t now)
{
    // A server that sends no length (chunked, or ended by closing) gives no total: the gauge goes back and
    // forth as the bytes come. GTK's own pulse moves only on frames that the yield inside Update does not
    // give it. Either way the dialog is drawn and its Cancel button taken here.
    return Update(total == 0 ? UnknownSizePosition(now) : ProgressPercent(total, now));
}
