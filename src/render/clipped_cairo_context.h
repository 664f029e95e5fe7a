// A graphics context over one of the toolkit's cairo renderer that cuts every path (lines, outlines,
// fills, curves) to the part of the device it can draw on, a little widened, before cairo takes it
// (path_clip.h): what a document holds far off the page is drawn as the part of it that can be seen,
// never wrapped round by cairo's fixed point numbers. Everything else is the cairo context's own.
#pragma once

class wxGraphicsContext;

// Takes cairoContext (of the cairo renderer, or null: null is answered).
wxGraphicsContext* ClipPathsOf(wxGraphicsContext* cairoContext);
