// A graphics context of our own renderer that turns the drawing calls of a graphics-context DC into
// plain metafile records, so that objects draw into an EMF file through the same calls as on screen.
// Paths and matrices are the cairo renderer's; text is measured with cairo's fonts.
#pragma once

class TEmfWriter;
class wxGraphicsContext;
class wxGraphicsRenderer;

wxGraphicsRenderer* GetEmfRenderer();
// A context of the writer's page size drawing into the writer, which must outlive it.
wxGraphicsContext* CreateEmfContext(TEmfWriter* writer);
