// The pictures of a document being read, decoded while its objects take their place: by children
// that belong to this document alone, so that no picture pays a process start of its own and no
// other document's picture shares a child with them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/string.h>

#include "base/file_identity.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder.h"

class TPictureDecoders;

// A picture file opened, its header checked and, when it passed, its decode started.
struct TStartedPicture
{
    TImageHeaderResult header = IMAGE_HEADER_NOT_REGULAR;
    // The size the header declares, once it is sound.
    int64_t width = 0;
    int64_t height = 0;
    std::unique_ptr<TPictureDecode> decode;
};

class TPictureBatch;

// The picture of the file at path (a full path), as the image objects load it: from batch (the one
// of the document being opened, or null) when it holds it, otherwise now, by a child of its own.
std::unique_ptr<TStartedPicture> TakeStartedPicture(const wxString& path, wxBitmapType type,
                                                    TPictureBatch* batch);

// While it lives, the pictures of the files given (as image objects name them, found as they find
// them, beside the document when they moved with it) are decoded by the document's children, and
// the image objects of that document take them as they load. What no image took is dropped with it.
class TPictureBatch
{
public:
    TPictureBatch(const wxArrayString& files, const wxString& documentPath);
    ~TPictureBatch();
    TPictureBatch(const TPictureBatch&) = delete;
    TPictureBatch& operator=(const TPictureBatch&) = delete;

    std::unique_ptr<TStartedPicture> Take(const wxString& path);

private:
    struct Entry
    {
        wxString path;
        TFileIdentity identity;
        TImageHeaderResult header = IMAGE_HEADER_NOT_REGULAR;
        int64_t width = 0;
        int64_t height = 0;
        size_t decode = 0; // its place among the decoders' pictures, once its header is sound
        bool taken = false;
    };

    std::vector<Entry> m_entries;
    std::shared_ptr<TPictureDecoders> m_decoders;
};
