// A broken line or polygon of many points drawn as the device can show it: millions of points over
// a few hundred device pixels would otherwise cost cairo all of them, and every dash along them, in
// every part of the paint. What it draws is held to a given work, and handed on in runs of bounded
// size, between which the drawing looks whether to stop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxGraphicsContext;

// Paths of fewer points are drawn as they are.
constexpr uint32_t kDevicePathFrom = 4096;

struct TDevicePath
{
    const wxPoint* points = nullptr;
    uint32_t count = 0;
    bool closed = false;  // the last point goes back to the first
    bool rounded = false; // quadratic curves through the middles of the edges, from the first point
    bool regular = false; // rounded and closed, beginning and ending at the first edge's middle
    bool stroked = false; // with the context's pen, penWidth wide (user units; 0: a device pixel)
    bool dashed = false;
    std::vector<double> dashes; // the pen's dash pattern in user units, empty for a solid pen
    double penWidth = 1;
    bool filled = false; // with the context's brush, even-odd
    // The pen's colour, which the device pixels its lines cover many times are filled with, and
    // the context's brush, given back after.
    wxColour ink;
    wxBrush brush;
    // The most work (model/draw_work.h) it may draw; past it, fewer points are looked at.
    uint64_t most = 0;
    // Asked between runs: true leaves the rest undrawn.
    std::function<bool()> toStop;
};

// Draws path on gc as the part of the device gc can still draw on shows it: points less than a
// device pixel apart are merged, what lies beyond the device by more than the pen reaches is left
// out, lines running far off it are cut at its edge, and a long line that repeats one drawn before
// is drawn once. The outline is looked at twice: first how many times the pen draws across each
// cell of a pixel or a few, then which parts draw in a cell it crosses seldom. A cell it crosses
// often is laid on as the pen's colour, lighter where only a few dashes fall, and only those
// parts are stroked over it, dashed as the whole path dashes them. A fill too long for one path is
// drawn as the device pixels it covers. False, with nothing drawn, when gc's frame cannot be
// inverted or it has no box to draw on: path is drawn as it is.
bool DrawDevicePath(wxGraphicsContext& gc, const TDevicePath& path);

// The device cells, some pixels wide, in which a marker was drawn, so that a marker beside one
// drawn before is left out, and one the device cannot show.
class TMarkerCells
{
public:
    // For markers reaching reach device pixels from their point, on gc's device as it is now.
    TMarkerCells(wxGraphicsContext& gc, double reach);
    // Whether a marker at p (user units) is to be drawn: shown, and its cell free until now.
    bool Take(const wxPoint& p);

private:
    double m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_tx = 0, m_ty = 0;
    double m_left = 0, m_top = 0, m_cell = 1;
    int m_width = 0, m_height = 0;
    bool m_valid = false;
    std::vector<uint8_t> m_taken;
};
