// Plain enhanced-metafile records (no EMF+ part) collected in memory: one logical unit is one
// page pixel, the reference device a 96 dpi screen. The metafile graphics context drives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "pictures/picture_scaling.h"

// The text in UTF-16 code units, as the file's texts and names are stored.
std::u16string ToUtf16(const wxString& text);

// Record types, as numbered by the file format.
enum TEmfRecord : uint32_t
{
    EMR_HEADER = 1,
    EMR_POLYBEZIERTO = 5,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_EXTCREATEPEN = 95,
    EMR_ALPHABLEND = 114,
};

constexpr uint32_t EMF_STOCK_NULL_BRUSH = 0x80000005;
constexpr uint32_t EMF_STOCK_NULL_PEN = 0x80000008;
constexpr uint32_t EMF_STOCK_SYSTEM_FONT = 0x8000000D;
constexpr uint32_t EMF_SIGNATURE = 0x464D4520;
constexpr int EMF_REFERENCE_DPI = 96;

// A pen as the file stores it: geometric style bits, width in logical units, colour.
struct TEmfPen
{
    uint32_t style = 0;
    uint32_t width = 1;
    wxColour colour;
    bool operator==(const TEmfPen& o) const
    {
        return style == o.style && width == o.width && colour == o.colour;
    }
};

// A brush: style (solid 0, hatched 2), colour and hatch.
struct TEmfBrush
{
    uint32_t style = 0;
    wxColour colour;
    uint32_t hatch = 0;
    bool operator==(const TEmfBrush& o) const
    {
        return style == o.style && colour == o.colour && hatch == o.hatch;
    }
};

struct TEmfFont
{
    int32_t height = 0; // negative: the em height
    int32_t escapement = 0;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    wxString faceName;
    bool operator==(const TEmfFont& o) const
    {
        return height == o.height && escapement == o.escapement && weight == o.weight && italic == o.italic &&
               underline == o.underline && strikeOut == o.strikeOut && faceName == o.faceName;
    }
};

class TEmfWriter
{
public:
    // The frame: the page of width x height pixels.
    TEmfWriter(int width, int height);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Selections: a new object is created and selected, the one it replaces deleted; the same
    // object twice writes nothing.
    void SelectPen(const TEmfPen& pen);
    void SelectNullPen();
    void SelectBrush(const TEmfBrush& brush);
    void SelectNullBrush();
    void SelectFont(const TEmfFont& font);
    void SetTextColour(const wxColour& colour);
    void SetPolyFillMode(bool winding);

    // Clipping to a device rectangle; an empty optional (valid false) removes it.
    void SetClip(bool valid, const wxRect& rect);

    // Paths in logical units.
    void BeginPath();
    void MoveTo(const wxPoint& p);
    void LineTo(const wxPoint& p);
    // Three points per curve.
    void PolyBezierTo(const std::vector<wxPoint>& points);
    void CloseFigure();
    void EndPath();
    // bounds: the drawn area, for the header's bounds and the record's.
    void StrokePath(const wxRect& bounds);
    void FillPath(const wxRect& bounds);
    void StrokeAndFillPath(const wxRect& bounds);

    // Text from the top-left reference point, advances in logical units (one per UTF-16 unit).
    void TextOut(const wxPoint& reference, const std::u16string& text, const std::vector<int32_t>& advances,
                 const wxRect& bounds);
    // The picture stretched onto the destination rectangle given in the coordinates of the
    // transform (a, b, c, d, tx, ty), which applies to this record only: blended with what lies
    // beneath (EMR_ALPHABLEND, 32 bits premultiplied, as GDI takes it), or copied (EMR_STRETCHDIBITS,
    // 24 bits) when it is opaque.
    void DrawPicture(const TPicturePixels& pixels, bool blend, const double transform[6],
                     const wxRect& destination, const wxRect& bounds);

    // The complete file: header, records, end record.
    std::string Finish();

private:
    void Begin(uint32_t type);
    void End();
    void Put32(uint32_t v);
    void PutRect(const wxRect& r);
    void PutPoint(const wxPoint& p);
    void PutFloat(float f);
    void Simple(uint32_t type);
    void Simple(uint32_t type, uint32_t value);
    void PathDraw(uint32_t type, const wxRect& bounds);
    void AddBounds(const wxRect& r);
    // Puts the stock objects back, so that a saved drawing state holds no object of ours.
    void SelectStockObjects();

    int m_width;
    int m_height;
    std::vector<unsigned char> m_records;
    size_t m_recordStart = 0;
    uint32_t m_count = 0;
    wxRect m_bounds;
    bool m_hasBounds = false;

    // Each kind of object has two handle slots: the new one is selected before the old one is deleted.
    struct TSlot
    {
        uint32_t base;
        int current = -1; // -1: a stock object is selected
    };
    uint32_t NextSlot(TSlot& slot) const { return slot.base + (slot.current == 0 ? 1 : 0); }
    void Replace(TSlot& slot, uint32_t handle);
    void SelectStock(TSlot& slot, uint32_t stock);

    TSlot m_penSlot{1};
    TSlot m_brushSlot{3};
    TSlot m_fontSlot{5};
    TEmfPen m_pen;
    TEmfBrush m_brush;
    TEmfFont m_font;
    bool m_nullPenSelected = false;
    bool m_nullBrushSelected = false;
    bool m_textColourSet = false;
    wxColour m_textColour;
    int m_fillMode = 0;
    bool m_clipSaved = false;
};
