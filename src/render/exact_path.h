// Paths that keep their points as they are given. Cairo's own path objects hold 24.8 fixed point
// numbers, which wrap past 8,388,607: a line to x = 10,000,000 would come out pointing the other
// way before any context could clip it. The renderers of our own make these instead; their native
// path is a cairo_path_t of the exact points, as cairo's own paths give theirs.
#pragma once

#include <wx/graphics.h>

// A new empty path of renderer (whose matrices are the cairo renderer's).
wxGraphicsPath CreateExactPath(wxGraphicsRenderer* renderer);
