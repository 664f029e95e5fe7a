#include "canvas/yield.h"

#include <wx/app.h>
#include <wx/evtloop.h>

bool YieldEvents()
{
    // A nested yield is refused here rather than by the toolkit, which would also assert. Our own
    // flag covers the yields made while no event loop is running yet.
    static bool yielding = false;
    if (!wxTheApp || yielding) return false;
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active->IsYielding()) return false;
    yielding = true;
    wxTheApp->Yield(false);
    yielding = false;
    return true;
}
