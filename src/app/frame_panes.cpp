#include <wx/intl.h>
#include <wx/settings.h>

#include "app/frame.h"
#include "app/status_bar.h"
#include "base/command_ids.h"

int MyFrame::CreateStatusPanes()
{
    TStatusBar* bar = GetPaneBar();
    if (!bar) {
        const int c = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetPixelSize().GetWidth();
        const int unit = c > 0 ? c : 8;
        const int widths[5] = {-1, 22 * unit, 5 * unit, 10 * unit, 10 * unit};
        bar = new TStatusBar(5, widths, this, wxSTB_DEFAULT_STYLE);
        SetStatusBar(bar);
    }
    bar->SetStatusText(wxEmptyString, 0);
    bar->SetPaneToolTip(_("Units\nMenu: Page + Units..."), 1);
    bar->SetPaneToolTip(_("Zoom\nMenu: Page + Zoom..."), 2);
    bar->SetPaneToolTip(_("Grid\nClick or Press G to toogle\nMenu: Page + Grid and snap..."), 3);
    bar->SetPaneToolTip(_("Snap\nClick or Press S to toogle\nMenu: Page + Grid and snap..."), 4);
    bar->SetPaneCommand(ID_UNITS, 1);
    bar->SetPaneCommand(ID_ZOOM, 2);
    bar->SetPaneCommand(ID_TOGGLE_GRID, 3);
    bar->SetPaneCommand(ID_TOGGLE_SNAP, 4);
    return 1;
}
