// The zoom chooser of the canvas.
#include "base/command_ids.h"
#include "base/popup_menu.h"
#include "canvas/client.h"

namespace {

// Lists the fixed zoom levels in a popup with the current one checked, then applies the chosen one
// through SetZoom. The table ties each menu id to its percent and its translatable label.
struct ZoomChoice
{
    int id;
    int percent;
    const char* label;
};

constexpr ZoomChoice kZoomChoices[] = {
    {ID_ZOOM_25, 25, wxTRANSLATE("25%")},    {ID_ZOOM_50, 50, wxTRANSLATE("50%")},
    {ID_ZOOM_100, 100, wxTRANSLATE("100%")}, {ID_ZOOM_200, 200, wxTRANSLATE("200%")},
    {ID_ZOOM_400, 400, wxTRANSLATE("400%")},
};

} // namespace

int TClient::ChooseZoom()
{
    // Truncated, so a zoom just off a choice (1.5, 0.999) checks none.
    const int current = static_cast<int>(m_zoomFactor * 100);
    TPopupMenu menu;
    menu.SetTitle(_("Choose Zoom..."));
    for (const ZoomChoice& choice : kZoomChoices) {
        menu.AppendCheck(wxGetTranslation(choice.label), choice.id);
        // A zoom factor of 0.5 gives a current of 50, which checks the 50% item.
        if (choice.percent == current) menu.Check(choice.id, true);
    }
    const int chosen = menu.Show(this);
    for (const ZoomChoice& choice : kZoomChoices)
        if (choice.id == chosen) return SetZoom(choice.percent / 100.0);
    // A dismissed menu, or an id missing from the table, leaves the zoom as it is and answers 0.
    return 0;
}
