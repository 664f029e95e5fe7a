// The pictures loaded from files, shared by everything that shows one file whatever the spelling
// of its path, and the picture files the program reads.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include "base/file_identity.h"

class TImageBuffer;

// The toolkit type of an image file by its extension; wxBITMAP_TYPE_INVALID for any other.
wxBitmapType GetImageFileType(const wxString& path);
// The extensions of those types as a file chooser's filter: "(*.pcx;*.png;...)|*.pcx;*.png;...".
wxString GetImageFileWildcard();
// The file an image naming path loads: path itself when a file is there, else the file of that
// name beside the document at documentPath (a document moved together with its pictures); empty
// when there is none.
wxString FindImageFile(const wxString& path, const wxString& documentPath);
// The loaded picture of the file at that path, whatever the path's spelling, or null.
TImageBuffer* FindImageBuffer(const wxString& name);
// The same for a file already looked at.
TImageBuffer* FindImageBuffer(const TFileIdentity& identity);
// How many pictures are loaded, over all images.
int GetSharedImageBufferCount();
// A picture just decoded, shared from now on under the identity it was decoded from.
void AddSharedImageBuffer(TImageBuffer* buffer);
// Drops it from the shared pictures (its last user is releasing it).
void RemoveSharedImageBuffer(const TImageBuffer* buffer);
