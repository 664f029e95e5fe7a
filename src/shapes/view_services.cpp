/*
 * Keeps one table of view callbacks, replaced whole by SetShapeViewServices. Each wrapper does
 * nothing, or returns an empty name or 0, when the view or its callback is null.
 */
#include "shapes/view_services.h"

namespace {

TShapeViewServices& Services()
{
    // A function-local static, built on first use, with its pointers null until they are set.
    static TShapeViewServices services;
    return services;
}

} // namespace

void SetShapeViewServices(const TShapeViewServices& services)
{
    Services() = services;
}

wxString GetViewFileName(TClient* view)
{
    if (!view || !Services().getFileName) return wxString();
    return Services().getFileName(view);
}

void RefreshViewArea(TClient* view, const TRect& area, bool update)
{
    if (view && Services().refreshArea) Services().refreshArea(view, area, update);
}

int DragInViewImage(TClient* view, TImage* image, int mode)
{
    return view && image && Services().dragInImage ? Services().dragInImage(view, image, mode) : 0;
}
