/*
 * TEmfWriter gathers enhanced-metafile records in one byte vector and builds the file from them
 * only in Finish, which puts the header before the records and the end record after them. Each
 * record is written between Begin and End: Begin remembers where the record starts, and End pads
 * it to four bytes, writes its size and counts it. The selection methods remember the last pen,
 * brush, font, text colour and fill mode, so a repeated value writes nothing. The objects the
 * writer creates take turns in two handle slots per kind. SetClip and Finish put the stock objects
 * back before saving or restoring the drawing state, so the slot bookkeeping stays true.
 */
#include "export/emf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Finish writes the header as 27 words (108 bytes), so this constant must change whenever the
// number of put calls there changes.
constexpr uint32_t kHeaderSize = 108;
// The end record has five words: type, size, palette count, palette offset and a trailing size.
constexpr uint32_t kEofSize = 20;
// The slot bases 1, 3 and 5 of pens, brushes and fonts use handles up to 6, so seven entries cover
// them all.
constexpr uint32_t kHandleCount = 7; // index 0 is the file's own, then two slots per kind
constexpr uint32_t kBackgroundTransparent = 1;
constexpr uint32_t kAlternateFill = 1;
constexpr uint32_t kWindingFill = 2;
constexpr uint32_t kIdentityTransform = 1;
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kCompatibleGraphics = 1;
// Hundredths of a millimetre per pixel of the 96 dpi reference device.
constexpr double kFramePerPixel = 2540.0 / EMF_REFERENCE_DPI;

uint32_t ColourRef(const wxColour& c)
{
    // The file's colour order puts red in the low byte, then green, then blue, and leaves the top
    // byte zero.
    return static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
           static_cast<uint32_t>(c.Blue()) << 16;
}

// The bytes are stored low first whatever the host's byte order is, as the file format requires.
void Store32(unsigned char* at, uint32_t v)
{
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

// Code points from 0x10000 become surrogate pairs: U+1F600 gives 0xF600 after the subtraction,
// 0x3D above bit 10 and 0x200 below, so the pair is 0xD83D 0xDE00; the reserve is a minimum only.
std::u16string ToUtf16(const wxString& text)
{
    std::u16string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const uint32_t v = c.GetValue();
        if (v >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(v));
        }
    }
    return out;
}

// The size is clamped to at least one pixel so that the header's frame and millimetre sizes stay
// positive; the two records go out first and so act before any drawing.
TEmfWriter::TEmfWriter(int width, int height) : m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
    m_records.reserve(1 << 16);
    Simple(EMR_SETBKMODE, kBackgroundTransparent);
    Simple(EMR_SETTEXTALIGN, 0); // top left, the reference point does not move
}

void TEmfWriter::Begin(uint32_t type)
{
    // Records do not nest: a second Begin before End would lose the start that End uses to write
    // the size.
    m_recordStart = m_records.size();
    Put32(type);
    Put32(0); // size, filled in by End
}

void TEmfWriter::End()
{
    // The size written includes the padding; a record that ends 70 bytes after its start gets two
    // zero bytes and the size 72.
    while ((m_records.size() - m_recordStart) % 4)
        m_records.push_back(0);
    Store32(&m_records[m_recordStart + 4], static_cast<uint32_t>(m_records.size() - m_recordStart));
    // The header and end record are not counted here; Finish adds two for them.
    ++m_count;
}

void TEmfWriter::Put32(uint32_t v)
{
    unsigned char bytes[4];
    Store32(bytes, v);
    m_records.insert(m_records.end(), bytes, bytes + 4);
}

void TEmfWriter::PutFloat(float f)
{
    uint32_t bits;
    // The float's bits are copied unchanged, because the file stores IEEE single floats.
    std::memcpy(&bits, &f, 4);
    Put32(bits);
}

void TEmfWriter::PutRect(const wxRect& r)
{
    // wxRect's right and bottom are inclusive, so a rectangle 10 wide at x 0 writes right 9;
    // negative values keep their two's complement bits.
    Put32(static_cast<uint32_t>(r.GetLeft()));
    Put32(static_cast<uint32_t>(r.GetTop()));
    Put32(static_cast<uint32_t>(r.GetRight()));
    Put32(static_cast<uint32_t>(r.GetBottom()));
}

void TEmfWriter::PutPoint(const wxPoint& p)
{
    Put32(static_cast<uint32_t>(p.x));
    Put32(static_cast<uint32_t>(p.y));
}

void TEmfWriter::Simple(uint32_t type)
{
    Begin(type);
    End();
}

void TEmfWriter::Simple(uint32_t type, uint32_t value)
{
    Begin(type);
    Put32(value);
    End();
}

void TEmfWriter::AddBounds(const wxRect& r)
{
    // Only the part inside the page counts, and drawing wholly off the page leaves the header
    // bounds unchanged.
    const wxRect clipped = r.Intersect(wxRect(0, 0, m_width, m_height));
    if (clipped.IsEmpty()) return;
    m_bounds = m_hasBounds ? m_bounds.Union(clipped) : clipped;
    m_hasBounds = true;
}

void TEmfWriter::Replace(TSlot& slot, uint32_t handle)
{
    // The new handle is selected before the old one is deleted, because an object must not be
    // deleted while it is still selected.
    Simple(EMR_SELECTOBJECT, handle);
    if (slot.current >= 0) Simple(EMR_DELETEOBJECT, slot.base + slot.current);
    // current becomes 0 or 1, the offset of the handle now in use.
    slot.current = static_cast<int>(handle - slot.base);
}

void TEmfWriter::SelectStock(TSlot& slot, uint32_t stock)
{
    Simple(EMR_SELECTOBJECT, stock);
    if (slot.current >= 0) Simple(EMR_DELETEOBJECT, slot.base + slot.current);
    slot.current = -1;
}

void TEmfWriter::SelectPen(const TEmfPen& pen)
{
    // The cache counts only while one of our pens is selected; after a null pen current is -1, so
    // the same pen is created again.
    if (m_penSlot.current >= 0 && pen == m_pen) return;
    // NextSlot picks the slot that is not in use: with current -1 or 1 it gives base (1 for pens),
    // with current 0 it gives base + 1 (2).
    const uint32_t handle = NextSlot(m_penSlot);
    Begin(EMR_EXTCREATEPEN);
    Put32(handle);
    Put32(0); // no brush picture: offset and size of its header and bits
    Put32(0);
    Put32(0);
    Put32(0);
    Put32(pen.style);
    Put32(pen.width);
    Put32(0); // solid brush
    Put32(ColourRef(pen.colour));
    Put32(0); // hatch
    Put32(0); // no style entries
    End();
    Replace(m_penSlot, handle);
    m_pen = pen;
    // Clearing the flag lets a later SelectNullPen write its record again.
    m_nullPenSelected = false;
}

void TEmfWriter::SelectNullPen()
{
    // The flag starts false, so the first call always writes the record.
    if (m_nullPenSelected) return;
    SelectStock(m_penSlot, EMF_STOCK_NULL_PEN);
    m_nullPenSelected = true;
}

void TEmfWriter::SelectBrush(const TEmfBrush& brush)
{
    if (m_brushSlot.current >= 0 && brush == m_brush) return;
    const uint32_t handle = NextSlot(m_brushSlot);
    Begin(EMR_CREATEBRUSHINDIRECT);
    Put32(handle);
    Put32(brush.style);
    Put32(ColourRef(brush.colour));
    Put32(brush.hatch);
    End();
    Replace(m_brushSlot, handle);
    m_brush = brush;
    m_nullBrushSelected = false;
}

void TEmfWriter::SelectNullBrush()
{
    if (m_nullBrushSelected) return;
    SelectStock(m_brushSlot, EMF_STOCK_NULL_BRUSH);
    m_nullBrushSelected = true;
}

void TEmfWriter::SelectFont(const TEmfFont& font)
{
    // There is no null font, so only the font cache decides whether a record is written.
    if (m_fontSlot.current >= 0 && font == m_font) return;
    const uint32_t handle = NextSlot(m_fontSlot);
    Begin(EMR_EXTCREATEFONTINDIRECTW);
    Put32(handle);
    Put32(static_cast<uint32_t>(font.height));
    Put32(0); // width: the font's own
    Put32(static_cast<uint32_t>(font.escapement));
    Put32(static_cast<uint32_t>(font.escapement)); // orientation
    Put32(static_cast<uint32_t>(font.weight));
    // Eight single bytes follow: italic, underline, strike-out, character set, the two precisions,
    // quality, pitch and family.
    m_records.push_back(font.italic ? 1 : 0);
    m_records.push_back(font.underline ? 1 : 0);
    m_records.push_back(font.strikeOut ? 1 : 0);
    m_records.push_back(1); // default character set
    m_records.push_back(0); // output precision
    m_records.push_back(0); // clip precision
    m_records.push_back(4); // anti-aliased quality
    m_records.push_back(0); // pitch and family
    const std::u16string face = ToUtf16(font.faceName);
    // The face name field is 32 UTF-16 units; at most 31 are copied, so a longer name is cut and a
    // terminating zero always remains.
    for (size_t i = 0; i < 32; ++i) {
        const char16_t c = i < 31 && i < face.size() ? face[i] : 0;
        m_records.push_back(static_cast<unsigned char>(c));
        m_records.push_back(static_cast<unsigned char>(c >> 8));
    }
    End();
    Replace(m_fontSlot, handle);
    m_font = font;
}

void TEmfWriter::SetTextColour(const wxColour& colour)
{
    // m_textColourSet starts false, so the first colour is always written.
    if (m_textColourSet && colour == m_textColour) return;
    Simple(EMR_SETTEXTCOLOR, ColourRef(colour));
    m_textColour = colour;
    m_textColourSet = true;
}

void TEmfWriter::SetPolyFillMode(bool winding)
{
    // m_fillMode 0 means unknown, so the first call always writes and later calls write only when
    // the mode changes.
    const int mode = winding ? 2 : 1;
    if (mode == m_fillMode) return;
    Simple(EMR_SETPOLYFILLMODE, winding ? kWindingFill : kAlternateFill);
    m_fillMode = mode;
}

void TEmfWriter::SelectStockObjects()
{
    SelectNullPen();
    SelectNullBrush();
    // The font is swapped only if it is ours, because SelectStock would otherwise delete nothing
    // but still write a selection.
    if (m_fontSlot.current >= 0) SelectStock(m_fontSlot, EMF_STOCK_SYSTEM_FONT);
}

void TEmfWriter::SetClip(bool valid, const wxRect& rect)
{
    // Each call first undoes the previous clip, so clips replace one another and never intersect
    // across calls.
    if (m_clipSaved) {
        // Stock objects are selected before the restore so our objects are deleted while still
        // known, and the restored state, saved with stock objects, agrees with every slot's
        // current being -1.
        SelectStockObjects();
        // The value -1 restores the most recently saved state.
        Simple(EMR_RESTOREDC, static_cast<uint32_t>(-1));
        m_clipSaved = false;
        // The restored state brings back the text colour and fill mode of the save.
        m_textColourSet = false;
        m_fillMode = 0;
    }
    if (!valid) return;
    SelectStockObjects();
    Simple(EMR_SAVEDC);
    m_clipSaved = true;
    Begin(EMR_INTERSECTCLIPRECT);
    // The right and bottom edges are exclusive here.
    Put32(static_cast<uint32_t>(rect.GetLeft()));
    Put32(static_cast<uint32_t>(rect.GetTop()));
    // A rectangle at (10, 20) of size 30 x 40 writes 10, 20, 40, 60.
    Put32(static_cast<uint32_t>(rect.GetLeft() + rect.GetWidth()));
    Put32(static_cast<uint32_t>(rect.GetTop() + rect.GetHeight()));
    End();
}

void TEmfWriter::BeginPath()
{
    Simple(EMR_BEGINPATH);
}

void TEmfWriter::MoveTo(const wxPoint& p)
{
    Begin(EMR_MOVETOEX);
    PutPoint(p);
    End();
}

void TEmfWriter::LineTo(const wxPoint& p)
{
    Begin(EMR_LINETO);
    PutPoint(p);
    End();
}

void TEmfWriter::PolyBezierTo(const std::vector<wxPoint>& points)
{
    if (points.empty()) return;
    // The bounds cover the given control and end points only, not the current position the curves
    // start from.
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const wxPoint& p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    Begin(EMR_POLYBEZIERTO);
    PutRect(wxRect(wxPoint(left, top), wxPoint(right, bottom)));
    Put32(static_cast<uint32_t>(points.size()));
    for (const wxPoint& p : points)
        PutPoint(p);
    End();
}

void TEmfWriter::CloseFigure()
{
    Simple(EMR_CLOSEFIGURE);
}

void TEmfWriter::EndPath()
{
    Simple(EMR_ENDPATH);
}

void TEmfWriter::PathDraw(uint32_t type, const wxRect& bounds)
{
    // PathDraw both writes the drawing record and widens the header's bounds by the same
    // rectangle.
    Begin(type);
    PutRect(bounds);
    End();
    AddBounds(bounds);
}

void TEmfWriter::StrokePath(const wxRect& bounds)
{
    PathDraw(EMR_STROKEPATH, bounds);
}

void TEmfWriter::FillPath(const wxRect& bounds)
{
    PathDraw(EMR_FILLPATH, bounds);
}

void TEmfWriter::StrokeAndFillPath(const wxRect& bounds)
{
    PathDraw(EMR_STROKEANDFILLPATH, bounds);
}

void TEmfWriter::TextOut(const wxPoint& reference, const std::u16string& text,
                         const std::vector<int32_t>& advances, const wxRect& bounds)
{
    if (text.empty()) return;
    // The fixed part is 76 bytes: 36 of record header, bounds, mode and scales, then 40 of the
    // text structure up to the advances' offset; both offsets count from the record's start.
    constexpr uint32_t kFixedPart = 76;
    // The text is padded to four bytes: five units give 10 bytes, rounded to 12, so the advances
    // start at 88.
    const uint32_t stringBytes = static_cast<uint32_t>((text.size() * 2 + 3) / 4 * 4);
    Begin(EMR_EXTTEXTOUTW);
    PutRect(bounds);
    Put32(kCompatibleGraphics);
    PutFloat(0.0f); // no scaling of the text
    PutFloat(0.0f);
    PutPoint(reference);
    Put32(static_cast<uint32_t>(text.size()));
    Put32(kFixedPart);               // offset of the text
    Put32(0);                        // options: no clipping, no opaque background
    PutRect(wxRect(0, 0, 0, 0));     // no clip rectangle (ignored without the option)
    Put32(kFixedPart + stringBytes); // offset of the advances
    for (char16_t c : text) {
        m_records.push_back(static_cast<unsigned char>(c));
        m_records.push_back(static_cast<unsigned char>(c >> 8));
    }
    // This padding makes the advances begin exactly at kFixedPart + stringBytes.
    while ((m_records.size() - m_recordStart) % 4)
        m_records.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        Put32(static_cast<uint32_t>(i < advances.size() ? advances[i] : 0));
    End();
    AddBounds(bounds);
}

void TEmfWriter::DrawPicture(const TPicturePixels& pixels, bool blend, const double transform[6],
                             const wxRect& destination, const wxRect& bounds)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || destination.IsEmpty()) return;
    const int w = pixels.width, h = pixels.height;
    // The transform is set just for this record and reset to identity at the end.
    Begin(EMR_SETWORLDTRANSFORM);
    for (int i = 0; i < 6; ++i)
        PutFloat(static_cast<float>(transform[i]));
    End();

    // The fixed parts are the byte sizes of each record's fields before the bitmap header: 108 for
    // the blend and 80 for the stretch.
    const uint32_t fixedPart = blend ? 108 : 80;
    constexpr uint32_t kInfoSize = 40;
    const uint32_t bitCount = blend ? 32 : 24;
    // Rows are padded to four bytes: 5 pixels take 16 bytes at 24 bits and 20 at 32 bits.
    const uint32_t rowBytes = static_cast<uint32_t>((w * (blend ? 4 : 3) + 3) / 4 * 4);
    const uint32_t bitsSize = rowBytes * static_cast<uint32_t>(h);
    const auto putSource = [&] {
        // All offsets count from the record's start: the 40-byte bitmap header at fixedPart and
        // the pixels right after it.
        Put32(fixedPart); // the bitmap header, then the pixels, right after the record's fields
        Put32(kInfoSize);
        Put32(fixedPart + kInfoSize);
        Put32(bitsSize);
    };
    if (blend) {
        Begin(EMR_ALPHABLEND);
        PutRect(bounds);
        Put32(static_cast<uint32_t>(destination.x));
        Put32(static_cast<uint32_t>(destination.y));
        Put32(static_cast<uint32_t>(destination.width));
        Put32(static_cast<uint32_t>(destination.height));
        // Over what lies beneath, the source's own alpha (premultiplied), no constant alpha.
        Put32(0x00u | 0x00u << 8 | 0xFFu << 16 | 0x01u << 24);
        Put32(0); // source origin
        Put32(0);
        for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) // the source's transform
            PutFloat(f);
        Put32(0); // no background colour
        Put32(0); // colours are RGB values
        putSource();
        Put32(static_cast<uint32_t>(w));
        Put32(static_cast<uint32_t>(h));
    } else {
        Begin(EMR_STRETCHDIBITS);
        PutRect(bounds);
        Put32(static_cast<uint32_t>(destination.x));
        Put32(static_cast<uint32_t>(destination.y));
        Put32(0); // source origin
        Put32(0);
        Put32(static_cast<uint32_t>(w));
        Put32(static_cast<uint32_t>(h));
        putSource();
        Put32(0); // colours are RGB values
        Put32(kSourceCopy);
        Put32(static_cast<uint32_t>(destination.width));
        Put32(static_cast<uint32_t>(destination.height));
    }
    // Bitmap header: bottom-up rows, uncompressed.
    Put32(kInfoSize);
    Put32(static_cast<uint32_t>(w));
    Put32(static_cast<uint32_t>(h));
    // One plane sits in the low 16 bits and the bit count in the high 16 bits.
    Put32(1 | bitCount << 16);
    Put32(0);
    Put32(bitsSize);
    Put32(3780); // 96 dpi in pixels per metre
    Put32(3780);
    Put32(0);
    Put32(0);
    const size_t start = m_records.size();
    // The resize fills with zeros, so the row padding is already zero.
    m_records.resize(start + bitsSize, 0);
    for (int y = 0; y < h; ++y) {
        // A positive height means bottom-up rows, so output row y takes source row h - 1 - y.
        const unsigned char* from = pixels.data + static_cast<size_t>(h - 1 - y) * pixels.stride;
        unsigned char* to = &m_records[start + static_cast<size_t>(y) * rowBytes];
        for (int x = 0; x < w; ++x, to += blend ? 4 : 3) {
            // cairo's word, alpha in the top byte, red, green, blue below; premultiplied as GDI's.
            uint32_t word;
            // The word is read in host byte order, and its bytes are written blue, green, red,
            // then alpha; at 24 bits the alpha is dropped.
            std::memcpy(&word, from + static_cast<size_t>(x) * 4, 4);
            to[0] = static_cast<unsigned char>(word);
            to[1] = static_cast<unsigned char>(word >> 8);
            to[2] = static_cast<unsigned char>(word >> 16);
            if (blend) to[3] = static_cast<unsigned char>(word >> 24);
        }
    }
    End();
    AddBounds(bounds);

    // Multiplying by the identity in identity mode resets the world transform, so later records
    // draw untransformed.
    Begin(EMR_MODIFYWORLDTRANSFORM);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        PutFloat(f);
    Put32(kIdentityTransform);
    End();
}

std::string TEmfWriter::Finish()
{
    // Closing the clip and selecting stock objects adds records before the sizes are computed, so
    // m_count and total include them.
    if (m_clipSaved) SetClip(false, wxRect());
    SelectStockObjects();

    std::string file;
    // The stored total must equal the returned string's length: the header, the records and the
    // end record.
    const uint32_t total = kHeaderSize + static_cast<uint32_t>(m_records.size()) + kEofSize;
    file.reserve(total);
    auto put = [&file](uint32_t v) {
        unsigned char b[4];
        Store32(b, v);
        file.append(reinterpret_cast<const char*>(b), 4);
    };
    put(EMR_HEADER);
    put(kHeaderSize);
    // Bounds: the drawn area in device pixels, both edges inclusive; empty when nothing was drawn.
    if (m_hasBounds) {
        put(static_cast<uint32_t>(m_bounds.GetLeft()));
        put(static_cast<uint32_t>(m_bounds.GetTop()));
        put(static_cast<uint32_t>(m_bounds.GetRight()));
        put(static_cast<uint32_t>(m_bounds.GetBottom()));
    } else {
        put(0);
        put(0);
        // With nothing drawn, right and bottom are -1, below left and top, which marks the bounds
        // as empty.
        put(static_cast<uint32_t>(-1));
        put(static_cast<uint32_t>(-1));
    }
    // Frame: the page in hundredths of a millimetre, inclusive.
    put(0);
    put(0);
    put(static_cast<uint32_t>(std::lround(m_width * kFramePerPixel)) - 1);
    put(static_cast<uint32_t>(std::lround(m_height * kFramePerPixel)) - 1);
    put(EMF_SIGNATURE);
    put(0x00010000);
    put(total);
    // The two extra records are the header and the end record.
    put(m_count + 2);
    put(kHandleCount); // handles (16 bits) and the reserved 16 bits
    put(0);            // no description
    put(0);
    put(0); // no palette
    // Reference device: a 96 dpi screen the size of the page.
    put(static_cast<uint32_t>(m_width));
    put(static_cast<uint32_t>(m_height));
    // The size in millimetres is rounded: 800 pixels give 211.67, written as 212.
    put(static_cast<uint32_t>(std::lround(m_width * 25.4 / EMF_REFERENCE_DPI)));
    put(static_cast<uint32_t>(std::lround(m_height * 25.4 / EMF_REFERENCE_DPI)));
    put(0); // no pixel format
    put(0);
    put(0); // not OpenGL
    // The same size in micrometres: 800 pixels give 211666.67, written as 211667.
    put(static_cast<uint32_t>(std::lround(m_width * 25400.0 / EMF_REFERENCE_DPI)));
    put(static_cast<uint32_t>(std::lround(m_height * 25400.0 / EMF_REFERENCE_DPI)));
    file.append(reinterpret_cast<const char*>(m_records.data()), m_records.size());
    put(EMR_EOF);
    put(kEofSize);
    put(0);  // no palette entries
    put(16); // their offset
    put(kEofSize);
    return file;
}
