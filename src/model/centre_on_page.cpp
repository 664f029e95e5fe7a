/*
 * Clamps the object's centre into the page rectangle, whatever corner order the page has, and
 * moves the object by the difference. For example, a centre at x 1200 on a page 0..1000 wide moves
 * the object by dx -200.
 */
#include "model/centre_on_page.h"

#include <algorithm>

#include <wx/gdicmn.h>

#include "model/rect.h"

void KeepCentreOnPage(TRect& object, const TRect* page)
{
    if (!page) return;
    const wxPoint centre = object.GetCentre();
    const int dx =
        std::clamp(centre.x, std::min(page->x1, page->x2), std::max(page->x1, page->x2)) - centre.x;
    const int dy =
        std::clamp(centre.y, std::min(page->y1, page->y2), std::max(page->y1, page->y2)) - centre.y;
    if (dx != 0 || dy != 0) object.MoveBy(dx, dy);
}
