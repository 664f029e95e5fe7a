#include <algorithm>
#include <initializer_list>

#include <wx/intl.h>
#include <wx/settings.h>

#include "app/frame.h"
#include "app/status_bar.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "units/unit.h"

namespace {

// The field width that shows the longest of the texts with a margin of one character, never narrower
// than the base width.
int FieldWidthFor(const wxWindow* bar, int base, int margin, std::initializer_list<wxString> texts)
{
    int width = base;
    for (const wxString& text : texts)
        width = std::max(width, bar->GetTextExtent(text).GetWidth() + 2 * TStatusBar::PaneInset + margin);
    return width;
}

int UnitsFieldWidth(const wxWindow* bar, int base, int margin)
{
    int width = base;
    for (int unitType = UNIT_PIXEL; unitType <= UNIT_MILE; ++unitType)
        width = std::max(width, FieldWidthFor(bar, base, margin, {GetUnitTypeName(unitType, true)}));
    return width;
}

} // namespace

int MyFrame::CreateStatusPanes()
{
    TStatusBar* bar = GetPaneBar();
    const int c = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetPixelSize().GetWidth();
    const int unit = c > 0 ? c : 8;
    if (!bar) {
        const int widths[5] = {-1, 22 * unit, 5 * unit, 10 * unit, 10 * unit};
        bar = new TStatusBar(5, widths, this, wxSTB_DEFAULT_STYLE);
        SetStatusBar(bar);
    }
    // Each pane is as wide as its longest text in the display language: a centred text that does not fit
    // is cut on both sides.
    const int widths[5] = {-1, UnitsFieldWidth(bar, 22 * unit, unit),
                           FieldWidthFor(bar, 5 * unit, unit, {"400%"}),
                           FieldWidthFor(bar, 10 * unit, unit, {_("Grid: on"), _("Grid: off")}),
                           FieldWidthFor(bar, 10 * unit, unit, {_("Snap: on"), _("Snap: off")})};
    bar->SetStatusWidths(5, widths);
    bar->SetStatusText(wxEmptyString, 0);
    bar->SetPaneToolTip(_("Units\nMenu: Page + Units..."), 1);
    bar->SetPaneToolTip(_("Zoom\nMenu: Page + Zoom..."), 2);
    bar->SetPaneToolTip(_("Grid\nClick or Press G to toogle\nMenu: Page + Grid and snap..."), 3);
    bar->SetPaneToolTip(_("Snap\nClick or Press S to toogle\nMenu: Page + Grid and snap..."), 4);
    // The panes' texts in the display language.
    ShowFrontDocument();
    bar->SetPaneCommand(ID_UNITS, 1);
    bar->SetPaneCommand(ID_ZOOM, 2);
    bar->SetPaneCommand(ID_TOGGLE_GRID, 3);
    bar->SetPaneCommand(ID_TOGGLE_SNAP, 4);
    return 1;
}
