#include "render/page_picture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/dcmemory.h>

wxRect TPagePicture::AreaAround(const wxRect& window, const wxRect& bounds)
{
    wxRect all = bounds;
    all.Union(window);
    if (static_cast<long long>(all.width) * all.height <= kMaxPixels) return all;
    // As much around the window as the budget allows, in the window's proportions, and never less
    // than the window itself.
    const long long windowPixels = std::max(1LL, static_cast<long long>(window.width) * window.height);
    const double grow = std::max(1.0, std::sqrt(static_cast<double>(kMaxPixels) / windowPixels));
    const int width =
        std::min(all.width, std::max(window.width, static_cast<int>(std::floor(window.width * grow))));
    const int height =
        std::min(all.height, std::max(window.height,
                                      static_cast<int>(std::min<long long>(all.height, kMaxPixels / width))));
    // Centred on the window, pushed back inside what can be scrolled to.
    int x = window.x - (width - window.width) / 2;
    int y = window.y - (height - window.height) / 2;
    x = std::max(all.x, std::min(x, all.GetRight() + 1 - width));
    y = std::max(all.y, std::min(y, all.GetBottom() + 1 - height));
    return wxRect(x, y, width, height);
}

void TPagePicture::Cover(const wxRect& window, const wxRect& bounds, double zoom)
{
    if (zoom != m_zoom) Forget();
    m_zoom = zoom;
    if (m_bitmap.IsOk() && m_area.Contains(window)) return;
    const wxRect area = AreaAround(window, bounds);
    // The picture given up last time serves again when it has the size.
    if (!m_spare.IsOk() || m_spare.GetSize() != area.GetSize())
        m_spare = wxBitmap(area.width, area.height, 24);
    wxRegion stale(area);
    // On a copy: the toolkit's Intersect changes the rectangle it is called on, and the pixels kept
    // are read from the old place below.
    const wxRect kept = m_bitmap.IsOk() ? wxRect(m_area).Intersect(area) : wxRect();
    if (!kept.IsEmpty()) {
        // The pixels kept move to their place in the new picture, the stale ones with them.
        {
            wxMemoryDC from(m_bitmap);
            wxMemoryDC to(m_spare);
            to.Blit(kept.x - area.x, kept.y - area.y, kept.width, kept.height, &from, kept.x - m_area.x,
                    kept.y - m_area.y);
        }
        stale.Subtract(kept);
        wxRegion staleKept = m_stale;
        staleKept.Intersect(kept);
        stale.Union(staleKept);
    }
    std::swap(m_bitmap, m_spare);
    m_area = area;
    m_stale = stale;
}

void TPagePicture::MarkStale(const wxRect& area)
{
    const wxRect within = area.Intersect(m_area);
    if (!within.IsEmpty()) m_stale.Union(within);
}

void TPagePicture::MarkStale(const wxRect& area, double atZoom)
{
    if (!m_bitmap.IsOk() || atZoom <= 0) return;
    if (atZoom == m_zoom) return MarkStale(area);
    // Rounding and smoothing at this zoom spill a pixel or two past the scaled area.
    const double scale = m_zoom / atZoom;
    const double margin = 2 + std::ceil(m_zoom);
    // Only the picture's own area can go stale: a far area is held to it before it becomes pixels.
    const auto held = [](double v, int low, int high) {
        return static_cast<int>(std::clamp(v, double(low), double(high)));
    };
    const int left = held(std::floor(area.x * scale) - margin, m_area.x, m_area.x + m_area.width);
    const int top = held(std::floor(area.y * scale) - margin, m_area.y, m_area.y + m_area.height);
    const int right =
        held(std::ceil((double(area.x) + area.width) * scale) + margin, m_area.x, m_area.x + m_area.width);
    const int bottom =
        held(std::ceil((double(area.y) + area.height) * scale) + margin, m_area.y, m_area.y + m_area.height);
    if (right > left && bottom > top) MarkStale(wxRect(left, top, right - left, bottom - top));
}

void TPagePicture::MarkAllStale()
{
    if (m_bitmap.IsOk()) m_stale = wxRegion(m_area);
}

void TPagePicture::Forget()
{
    m_bitmap = wxBitmap();
    m_spare = wxBitmap();
    m_area = wxRect();
    m_stale.Clear();
}

std::vector<wxRect> TPagePicture::StaleIn(const wxRect& area) const
{
    std::vector<wxRect> parts;
    if (m_stale.IsEmpty()) return parts;
    wxRegion stale = m_stale;
    stale.Intersect(area);
    for (wxRegionIterator part(stale); part; ++part)
        parts.push_back(part.GetRect());
    return parts;
}

void TPagePicture::MarkDrawn(const wxRect& area)
{
    m_stale.Subtract(area);
}
