// The pictures' own files carried into a vector page (PDF, PostScript, SVG). A TPictureEmbedding
// belongs to the cairo surface of one page: a picture drawn with DrawPictureWithItsFile on a context
// whose drawing reaches that surface gets there as a cairo surface that holds, beside its pixels,
// the bytes of the file it was decoded from: cairo writes a JPEG into all three formats and a PNG
// into SVG as they are, in place of the pixels, and a picture shown twice once. Each file is read
// once per page, when the page first shows it; cairo holds its bytes, and releases them, as it holds
// any MIME data.
#pragma once

#include <map>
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
    // For the page surface page (PDF, PS or SVG; any other embeds nothing), which it keeps alive
    // while it lives.
    explicit TPictureEmbedding(cairo_surface_t* page);
    ~TPictureEmbedding();
    TPictureEmbedding(const TPictureEmbedding&) = delete;
    TPictureEmbedding& operator=(const TPictureEmbedding&) = delete;

    // The embedding of that page surface, or null.
    static TPictureEmbedding* Of(cairo_surface_t* page);

    // The picture as a bitmap of the cairo renderer whose surface carries its file's bytes, made
    // the first time it is asked for; a null bitmap when the file cannot stand for the picture (it
    // changed since it was decoded, is of another kind, or the page's format does not take it).
    wxGraphicsBitmap BitmapFor(const TImageBuffer& picture);

    // Once the page is written in full (its surface finished), cairo no longer reads the files'
    // bytes: the pictures' surfaces let them go, and cairo releases each once nothing holds it.
    void PageWritten();

    // A copy of a picture's pixels drawn on the page: a part of the picture (its pixels as cairo
    // holds them) made width x height, in bands of bandRows rows.
    struct TCopyOf
    {
        cairo_surface_t* picture = nullptr;
        wxRect part;
        int width = 0, height = 0, bandRows = 0;
        bool operator<(const TCopyOf& other) const;
    };
    // The bands of that copy, top to bottom, when the page already holds it: shown again, the page
    // refers to it, and a file holds it once. Null when it holds none.
    const std::vector<cairo_surface_t*>* KeptCopy(const TCopyOf& of) const;
    // Keeps the bands of a copy (their references taken over) until the page is written.
    void KeepCopy(const TCopyOf& of, std::vector<cairo_surface_t*> bands);

    class TFileBytes;

private:
    cairo_surface_t* m_page;
    cairo_surface_type_t m_pageType;
    std::unordered_map<TFileIdentity, wxGraphicsBitmap, TFileIdentityHash> m_bitmaps;
    // Each copy holds a reference to its picture, so that no other picture takes its place.
    std::map<TCopyOf, std::vector<cairo_surface_t*>> m_copies;
};

// Draws the part of picture (in picture pixels) stretched onto (0, 0, width, height) of gc, with
// the picture's file carried by the embedding of the page gc draws on; false, with nothing drawn,
// when that page has none or it cannot carry this picture's file: the caller then draws the pixels.
bool DrawPictureWithItsFile(wxGraphicsContext& gc, const TImageBuffer& picture, const wxRect& part,
                            double width, double height);
