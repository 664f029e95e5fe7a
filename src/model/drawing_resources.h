// The drawing resources every document window, drawing object and dialog shares: cursors, the
// defaults of new objects, the pens and brush of interactive outlines, the grid pen and the page
// of new documents. Made once at start-up, freed once at exit; null before and after.
#pragma once

#include <wx/colour.h>
#include <wx/cursor.h>

class TBrush;
class TFont;
class TPage;
class TPen;

extern wxCursor* PlaceCursor;
extern wxCursor* SurroundCursor;
extern wxCursor* PickCursor;
extern wxColour* DefaultTextColour;
extern wxColour* DimensionTextColour;
extern TPen* DefaultPen;
extern TBrush* DefaultBrush;
extern TFont* DefaultFont;
extern TPen* GhostPen;
extern TBrush* GhostBrush;
extern TPen* GridPen;
extern TPen* CrossPen;
extern TPage* DefaultPage;
extern TPen* DimensionPen;
extern TFont* DimensionFont;

// Size of the page given to new documents, in pixels.
constexpr int kDefaultPageWidth = 800;
constexpr int kDefaultPageHeight = 1000;

// Image-file handlers for the cursors, image objects, embedded pictures and raster export.
void RegisterImageHandlers();
// Builds every resource at its built-in value; a second call first frees the old ones.
int CreateDrawingResources();
int DeleteDrawingResources();
