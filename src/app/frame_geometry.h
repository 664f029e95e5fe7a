// Where the main frame opens: the saved rectangle, made to fit the screen it opens on.
#pragma once

#include <wx/gdicmn.h>

// The saved rectangle within the screen area: no larger than the area, its corner moved in so that
// the whole frame is seen; a size of 0 or less gives the initial 800 x 600, a coordinate of -1 stays
// the toolkit's default place.
wxRect FitFrameRect(const wxRect& saved, const wxRect& screen);
// The rectangle of the preferences fitted to the work area of the display that holds its corner
// (the first display when none does).
wxRect SavedFrameRect();
