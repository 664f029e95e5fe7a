// Pictures from outside decoded by the picture decoder program (decoder/), in confined processes
// of their own with limits on their memory, processor time and answer: a decoder's fault on a
// hostile file ends that process, never the program. The program opens the file itself and hands
// over only the open file (or the bytes) and a memory file for the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

class TPictureDecoders;

enum TPictureDecodeResult
{
    PICTURE_DECODED,
    PICTURE_DAMAGED,       // refused by its decoder, which crashed or answered another size
    PICTURE_BEYOND_LIMITS, // ended by a limit on its processor time or memory, or stuck
    PICTURE_NO_DECODER,    // the decoder program could not be started
    PICTURE_CANCELLED,     // not decoded yet when the user cancelled the decoding, or the session ended
};

// One picture being decoded.
class TPictureDecode
{
public:
    // Starts decoding the open file (from its start; the descriptor stays the caller's) as a
    // picture of that type, whose header declared that size, in a child of its own.
    TPictureDecode(int fd, wxBitmapType type, int64_t width, int64_t height);
    // The same for a picture's bytes in memory.
    TPictureDecode(const void* data, size_t size, wxBitmapType type, int64_t width, int64_t height);
    // Picture index of decoders already at work (a document's).
    TPictureDecode(std::shared_ptr<TPictureDecoders> decoders, size_t index);
    // A picture not taken is dropped.
    ~TPictureDecode();
    TPictureDecode(const TPictureDecode&) = delete;
    TPictureDecode& operator=(const TPictureDecode&) = delete;

    // Waits for the answer and takes the picture of the size the header declared (or within it,
    // for the formats holding several pictures): a new cairo picture, null unless decoded.
    TPictureDecodeResult Finish(cairo_surface_t*& picture);
    // The same as the toolkit's image, for those that want its pixels as such.
    TPictureDecodeResult Finish(wxImage& picture);

private:
    void Start(int fd, wxBitmapType type, int64_t width, int64_t height);

    std::shared_ptr<TPictureDecoders> m_decoders;
    size_t m_index = 0;
    bool m_finished = false;
};

// The message telling the user why the picture of path was not decoded (empty for PICTURE_DECODED).
wxString PictureDecodeMessage(TPictureDecodeResult result, const wxString& path);

// The decoder program: beside the executable, else where it is installed, else where the build
// made it. Tests may name another; an empty path goes back to looking for it.
wxString PictureDecoderProgram();
void SetPictureDecoderProgram(const wxString& path);
