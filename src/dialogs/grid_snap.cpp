/*
 * Shows and edits a page's grid and snap steps in the canvas's units, converting them back to
 * pixels when OK is pressed. Run fills the four text strings and two check boxes from the page,
 * then loops on ShowModal: if any field does not parse as a number, the first such field is
 * refused and the dialog opens again. Otherwise both sizes are written and the grid and snap
 * switches are applied. StepInPixels range-checks each value before converting it, and falls back
 * to the page's previous step.
 */
#include "dialogs/grid_snap.h"

#include <climits>
#include <cmath>

#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/input_refusal.h"
#include "model/page.h"
#include "model/stream.h"
#include "units/number_entry.h"

namespace {
// Units back to pixels; a value whose pixels do not fit keeps the step it had.
int StepInPixels(const TClient* canvas, double units, int previous)
{
    // Without a canvas, units are pixels. The computed pixel count is used only to check range;
    // with a canvas, the value returned comes from UnitsToPixels.
    double pixels = units;
    if (canvas) {
        // A page ratio of 0 counts as 1, so the range check never divides by zero. With ratio 0.5,
        // 10 units check as 20 pixels.
        const double ratio = canvas->GetPage()->GetRatio() == 0.0 ? 1.0 : canvas->GetPage()->GetRatio();
        pixels = units / ratio;
    }
    // NaN, infinity, or a magnitude at or past INT_MAX cannot fit in an int, so the previous step
    // is kept.
    if (!std::isfinite(pixels) || std::fabs(pixels) >= static_cast<double>(INT_MAX)) return previous;
    // Without a canvas, truncation goes toward zero: 3.7 becomes 3 and -3.7 becomes -3.
    return canvas ? canvas->UnitsToPixels(units) : static_cast<int>(std::trunc(pixels));
}
} // namespace

TDialogGridSnap::TDialogGridSnap(wxWindow* canvas)
    : BDialogGridSnap(canvas, wxID_ANY, _("Grid and Snap")), m_canvas(dynamic_cast<TClient*>(canvas))
{
    FitToContent(this);
}

bool TDialogGridSnap::Run(TPage& page)
{
    const wxSize grid = page.GetGridSize();
    const wxSize snap = page.GetSnapSize();
    const wxRealPoint gridUnits = m_canvas ? m_canvas->SizeToUnits(grid) : wxRealPoint(grid.x, grid.y);
    const wxRealPoint snapUnits = m_canvas ? m_canvas->SizeToUnits(snap) : wxRealPoint(snap.x, snap.y);
    m_gridWidth += wxString(FormatDouble(gridUnits.x));
    m_gridHeight += wxString(FormatDouble(gridUnits.y));
    m_snapWidth += wxString(FormatDouble(snapUnits.x));
    m_snapHeight += wxString(FormatDouble(snapUnits.y));
    m_checkGrid->SetValue(page.IsGridShown() != 0);
    m_checkSnap->SetValue(page.IsSnapEnabled() != 0);
    // Repeats until OK passes every field or the user cancels. Cancel returns false, leaving the
    // page's sizes, grid and snap unchanged.
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        // An emptied field, or a number beyond a double, keeps the step the dialog showed.
        wxTextCtrl* refused = nullptr;
        auto step = [this, &refused](wxTextCtrl* field, const wxString& text, double shown, int previous) {
            double value = shown;
            // Only NotANumber refuses a field. The value otherwise comes from ReadNumberEntry, or
            // stays the step shown when nothing is read.
            if (ReadNumberEntry(text, value) == TNumberEntry::NotANumber && !refused) refused = field;
            return StepInPixels(m_canvas, value, previous);
        };
        // One after the other, so that the first field refused is the one that takes the keys.
        const int gridWidth = step(m_textGridWidth, m_gridWidth, gridUnits.x, grid.x);
        const int gridHeight = step(m_textGridHeight, m_gridHeight, gridUnits.y, grid.y);
        const int snapWidth = step(m_textSnapWidth, m_snapWidth, snapUnits.x, snap.x);
        const int snapHeight = step(m_textSnapHeight, m_snapHeight, snapUnits.y, snap.y);
        // Nothing reaches the page while a field is refused. RefuseEntry points at it, and the
        // dialog opens again.
        if (refused) {
            RefuseEntry(refused, _("Please enter a number."));
            continue;
        }
        page.SetGridSize(wxSize(gridWidth, gridHeight));
        page.SetSnapSize(wxSize(snapWidth, snapHeight));
        break;
    }
    // The check boxes are applied only after the sizes have been accepted.
    page.ShowGrid(m_checkGrid->GetValue() ? 1 : 0);
    page.EnableSnap(m_checkSnap->GetValue() ? 1 : 0);
    return true;
}

bool RunGridSnapDialog(wxWindow* canvas)
{
    auto* client = dynamic_cast<TClient*>(canvas);
    // A window that is not a TClient has no page, so no dialog opens and the result is false.
    if (!client) return false;
    TDialogGridSnap dialog(canvas);
    return dialog.Run(*client->GetPage());
}
