#include "canvas/yield.h"

#include <wx/app.h>
#include <wx/evtloop.h>

bool YieldEvents()
{
    if (!wxTheApp) return false;
    // A nested yield is refused here rather than by the toolkit, which would also assert.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active->IsYielding()) return false;
    return wxTheApp->Yield(false);
}
