// The size a picture file declares, read from its header without decoding it, so that a picture
// too large to hold is refused before any memory is taken for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/string.h>

// Most pixels a picture may have, and most pixels a side: cairo, which draws every picture,
// takes no surface wider or higher.
constexpr int64_t kMaxImagePixels = 100000000;
constexpr int64_t kMaxImageSide = 32767;

enum TImageHeaderResult
{
    IMAGE_HEADER_OK,
    IMAGE_HEADER_NOT_REGULAR,        // no such file, a folder, a pipe or a device
    IMAGE_HEADER_DAMAGED,            // too short or not of its type
    IMAGE_HEADER_TOO_LARGE,          // more than kMaxImagePixels
    IMAGE_HEADER_TOO_WIDE,           // a side longer than kMaxImageSide
    IMAGE_HEADER_NOT_SUPPORTED,      // of a type the program does not read (wxBITMAP_TYPE_INVALID)
    IMAGE_HEADER_KIND_NOT_SUPPORTED, // of its type, but of a kind its decoder does not read (a PCX of
                                     // four planes, with transparency)
};

// Checks the file at path as a picture of that type; width and height on IMAGE_HEADER_OK,
// IMAGE_HEADER_TOO_LARGE and IMAGE_HEADER_TOO_WIDE.
TImageHeaderResult CheckImageHeader(const wxString& path, wxBitmapType type, int64_t& width, int64_t& height);
// The same for a file opened for reading; the descriptor stays the caller's.
TImageHeaderResult CheckImageHeaderFile(int fd, wxBitmapType type, int64_t& width, int64_t& height);
// The same for the bytes of a file in memory.
TImageHeaderResult CheckImageHeaderData(const uint8_t* data, size_t size, wxBitmapType type, int64_t& width,
                                        int64_t& height);
// The message telling the user why the picture of path was not loaded (empty for IMAGE_HEADER_OK).
wxString ImageHeaderMessage(TImageHeaderResult result, const wxString& path);
