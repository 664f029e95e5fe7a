// The pictures of a document being read, decoded side by side: each decode waits a few seconds at
// most, and a document linking many slow files would add their waits up one after the other.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/string.h>

#include "base/file_identity.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder.h"

// A picture file opened, its header checked and, when it passed, its decode started.
struct TStartedPicture
{
    TImageHeaderResult header = IMAGE_HEADER_NOT_REGULAR;
    // The size the header declares, once it is sound.
    int64_t width = 0;
    int64_t height = 0;
    std::unique_ptr<TPictureDecode> decode;
};

// The picture of the file at path (a full path), as the image objects load it: started by the
// batch that lives, or now.
std::unique_ptr<TStartedPicture> TakeStartedPicture(const wxString& path, wxBitmapType type);

// While it lives, the pictures of the files given (as image objects name them, found as they find
// them, beside the document when they moved with it) are decoded side by side, a few at a time,
// and the image objects take them as they load. What no image took is dropped with it.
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
        std::unique_ptr<TStartedPicture> started;
        bool taken = false;
    };
    void StartMore();

    std::vector<Entry> m_entries;
    size_t m_next = 0;
    TPictureBatch* m_outer = nullptr;
};
