// What the field texts and the images ask of the view that shows them. The canvas fills these in
// at start-up; until it does (and in tests) a view has no file name and refreshes nothing.
#pragma once

#include <wx/string.h>

class TClient;
class TImage;
class TRect;

struct TShapeViewServices
{
    // The full path of the document the view shows; empty for a document never saved.
    wxString (*getFileName)(TClient* view) = nullptr;
    // Invalidates a page area of the view, painting it at once when update is true.
    void (*refreshArea)(TClient* view, const TRect& area, bool update) = nullptr;
    // The drag inside a picture: each pointer move reaches the image as a message. 1 accepted, 0 cancelled.
    int (*dragInImage)(TClient* view, TImage* image, int mode) = nullptr;
};

void SetShapeViewServices(const TShapeViewServices& services);
wxString GetViewFileName(TClient* view);
void RefreshViewArea(TClient* view, const TRect& area, bool update);
int DragInViewImage(TClient* view, TImage* image, int mode);
