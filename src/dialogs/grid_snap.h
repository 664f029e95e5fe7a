// The "Grid and Snap" dialog: the grid and snap steps of a page, shown and typed in the canvas's
// units, and whether the grid is shown and points snap.
#pragma once

#include "dialogs/grid_snap_layout.h"

class TClient;
class TPage;

class TDialogGridSnap : public BDialogGridSnap
{
public:
    // The canvas (a TClient) is the parent and gives the units; without one the steps are pixels.
    explicit TDialogGridSnap(wxWindow* canvas);

    // True when the user accepted and the page was changed.
    bool Run(TPage& page);

private:
    TClient* m_canvas = nullptr;
};
