// The pictures' own files carried into a vector page (PDF, PostScript, SVG). While a
// TPictureEmbedding is alive, a picture drawn with DrawPictureWithItsFile reaches the page as a
// cairo surface that holds, beside its pixels, the bytes of the file it was decoded from: cairo
// writes a JPEG into all three formats and a PNG into SVG as they are, in place of the pixels, and
// a picture shown twice once. Each file is read once per page, when the page first shows it, and
// its bytes live as long as cairo needs them, not longer.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <cairo.h>

// The toolkit's settings first: its graphics header tests them.
#include <wx/defs.h>

#include <wx/gdicmn.h>
#include <wx/graphics.h>

#include "base/file_identity.h"

class TImageBuffer;

class TPictureEmbedding
{
public:
    // For a page of that kind of cairo surface (PDF, PS or SVG; any other embeds nothing).
    explicit TPictureEmbedding(cairo_surface_type_t page);
    ~TPictureEmbedding();
    TPictureEmbedding(const TPictureEmbedding&) = delete;
    TPictureEmbedding& operator=(const TPictureEmbedding&) = delete;

    // The embedding made last of those alive, or null.
    static TPictureEmbedding* Current();

    // The picture as a bitmap of the cairo renderer whose surface carries its file's bytes, made
    // the first time it is asked for; a null bitmap when the file cannot stand for the picture (it
    // changed since it was decoded, is of another kind, or the page's format does not take it).
    wxGraphicsBitmap BitmapFor(const TImageBuffer& picture);

    // Once the page is written in full (its surface finished), cairo no longer reads the files'
    // bytes: their memory is given back.
    void PageWritten();

    class TFileBytes;

private:
    cairo_surface_type_t m_page;
    std::unordered_map<TFileIdentity, wxGraphicsBitmap, TFileIdentityHash> m_bitmaps;
    std::vector<std::shared_ptr<TFileBytes>> m_files;
};

// Draws the part of picture (in picture pixels) stretched onto (0, 0, width, height) of gc, with
// the picture's file carried by the current embedding; false, with nothing drawn, when there is no
// embedding or it cannot carry this picture's file: the caller then draws the pixels.
bool DrawPictureWithItsFile(wxGraphicsContext& gc, const TImageBuffer& picture, const wxRect& part,
                            double width, double height);
