// The picture of the page behind a canvas window, at one zoom: larger than the window, so that what
// scrolls back into view, or a window made larger, is copied from it instead of being drawn again.
// It is drawn only where it is shown, and each part stays until the document marks it.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

class TPagePicture
{
public:
    // Past this many pixels the picture covers only the window and what is around it.
    static constexpr long long kMaxPixels = 4000000;

    // Makes the picture cover window, both in the canvas's unscrolled pixels at zoom; bounds is the
    // canvas's whole scrollable area. A new zoom forgets every part; a window moving out of the
    // picture keeps the parts it still covers.
    void Cover(const wxRect& window, const wxRect& bounds, double zoom);
    // The area must be drawn again before it is shown.
    void MarkStale(const wxRect& area);
    // The same for an area given in unscrolled pixels at another zoom.
    void MarkStale(const wxRect& area, double atZoom);
    void MarkAllStale();
    void Forget();

    // The parts of area that must be drawn before they are shown, each then marked drawn.
    std::vector<wxRect> StaleIn(const wxRect& area) const;
    void MarkDrawn(const wxRect& area);

    // Where the picture lies, in unscrolled pixels; its pixel (0, 0) is the area's top-left corner.
    const wxRect& GetArea() const { return m_area; }
    wxBitmap& GetBitmap() { return m_bitmap; }
    double GetZoom() const { return m_zoom; }
    // Gives up the memory kept for the next move, while the picture is not the one shown.
    void ReleaseSpare() { m_spare = wxBitmap(); }

private:
    // The area the picture takes around window within bounds, at most kMaxPixels where it can.
    static wxRect AreaAround(const wxRect& window, const wxRect& bounds);

    wxBitmap m_bitmap;
    wxBitmap m_spare; // the picture before the last move, for the next one
    wxRect m_area;
    double m_zoom = 0.0;
    wxRegion m_stale; // unscrolled pixels, within m_area
};
