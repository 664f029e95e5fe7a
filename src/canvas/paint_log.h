// With DREVON_PAINT_LOG set, the standard error tells when a canvas was asked to show something new
// (a scroll, a refresh) and when a paint has shown it. Whoever watches the window from outside (the
// start-up benchmark, the program tests) knows that its picture shows every such request once a
// paint follows the last of them.
#pragma once

#include <wx/gdicmn.h>

bool PaintLogOn();
// why names the request: "scroll", "refresh".
void LogShowAsked(const char* why);
// A paint begins to draw what it must show (a long one can be told apart from one that is over).
void LogPaintBegun(int objects);
void LogPaintDone(int objects, const wxSize& window);
