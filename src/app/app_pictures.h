// The program's own pictures: document tab lamps, the application icon and the update picture.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

// Drawn once from the embedded SVG sources on first use and kept until the program ends.
const wxBitmap& GetDocumentIconBitmap(); // 16 x 16 green lamp: a document without unsaved changes
const wxBitmap& GetModifiedIconBitmap(); // 16 x 16 red lamp: unsaved changes
const wxImage& GetFrameIconImage();      // 256 x 256 logo
const wxBitmap& GetUpdateBitmap();       // 64 x 64 logo

// Made by the start-up from the accessors, freed at exit (the icon by whichever of the frame's destruction
// and the exit comes first).
extern wxBitmap* TabIconSaved;
extern wxBitmap* TabIconModified;
extern wxIcon* AppIcon;
extern wxBitmap* UpdatePicture;

// The icon and the tab lamps, which the main frame shows.
void CreateAppPictures();
// The update picture, made by the first update check (the first document does not wait for it).
void CreateUpdatePicture();
void DeleteAppPictures();
