// The points of a long broken line as the device can show them, before they are made into a path:
// a line of millions of points over a few hundred device pixels would otherwise cost cairo all of
// them in every part of the paint.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

class wxGraphicsContext;

// The points of p[0..n) that gc's device shows apart: a point less than one device pixel from the
// last one kept is merged into it; the first and the last are always kept. False, with kept
// untouched, when every point is kept: p is drawn as it is.
bool KeepDevicePoints(const wxGraphicsContext& gc, const wxPoint* p, uint32_t n, std::vector<wxPoint>& kept);
