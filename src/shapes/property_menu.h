// The right-click property menu of a drawing object, built from its command mask and flags.
#pragma once

#include <wx/gdicmn.h>

class TClient;
class TData;

// Shows the menu on the view (wxDefaultPosition: at the mouse pointer) and answers the chosen
// command id; 0 when dismissed or when the object offers no command. It runs nothing itself.
int ShowObjectContextMenu(TData* object, TClient* view, const wxPoint& position);
