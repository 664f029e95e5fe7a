/*
 * Turns wxGraphicsContext drawing calls into metafile records through a TEmfWriter, and borrows
 * cairo's renderer for whatever only has to be created or measured. Pens, brushes and fonts are
 * made by cairo, and TMadeFrom tables remember what each was made from, so that SetPen, SetBrush
 * and SetFont can recover the settings a record needs. The context keeps its own affine transform
 * and a rectangular device clip, saved and restored on a stack. It maps each path, text line and
 * picture to device pixels itself, cutting or clamping them near the page or clip so that numbers
 * stay within a record's 32 bits. GetEmfRenderer hands out one shared renderer, and
 * CreateEmfContext builds a context on a writer.
 */
#include "export/emf_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/region.h>

#include "base/drawing_device.h"
#include "export/emf_writer.h"
#include "pictures/picture_pixels.h"
#include "render/forwarding_renderer.h"
#include "render/made_from.h"
#include "render/path_clip.h"

namespace {

// The paths, matrices, pens and fonts are cairo's: the EMF context only reads them.
class TEmfRenderer : public TForwardingRenderer
{
public:
    TEmfRenderer() : TForwardingRenderer("emf") {}
    // The native context is the metafile writer.
    wxGraphicsContext* CreateContextFromNativeContext(void* context) override
    {
        // The pointer is cast without a check; GetNativeContext hands out the same writer.
        return CreateEmfContext(static_cast<TEmfWriter*>(context));
    }
};

// The wxFont and colour a graphics font came from: the font record needs the size, weight, style
// and face, and the text needs the colour.
struct TFontSource
{
    wxFont font;
    wxColour colour;
};

// Maps a point as x' = a·x + c·y + tx and y' = b·x + d·y + ty, the order cairo's matrices use.
struct TAffine
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    wxPoint2DDouble Apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // The square root of the determinant's magnitude, an average of how much the map stretches
    // lengths. For example, Scale(2, 8) gives sqrt(16) = 4.
    double LinearScale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

int Round(double v)
{
    // The clamp keeps the result inside int, so 3e12 becomes 1000000000.
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

wxPoint ToPoint(const wxPoint2DDouble& p)
{
    return wxPoint(Round(p.m_x), Round(p.m_y));
}

uint32_t PenStyleBits(const wxGraphicsPenInfo& info)
{
    // The geometric-pen flag is always set; dash, end-cap and join codes are ORed in. Solid lines,
    // round caps and round joins add no bits.
    constexpr uint32_t kGeometric = 0x00010000;
    uint32_t bits = kGeometric;
    switch (info.GetStyle()) {
    case wxPENSTYLE_DOT:
        bits |= 2;
        break;
    // Long and short dashes share one code.
    case wxPENSTYLE_LONG_DASH:
    case wxPENSTYLE_SHORT_DASH:
        bits |= 1;
        break;
    case wxPENSTYLE_DOT_DASH:
        bits |= 3;
        break;
    default:
        break;
    }
    switch (info.GetCap()) {
    case wxCAP_PROJECTING:
        bits |= 0x100;
        break;
    case wxCAP_BUTT:
        bits |= 0x200;
        break;
    default:
        break; // round
    }
    switch (info.GetJoin()) {
    case wxJOIN_BEVEL:
        bits |= 0x1000;
        break;
    case wxJOIN_MITER:
        bits |= 0x2000;
        break;
    default:
        break; // round
    }
    return bits;
}

uint32_t HatchOf(wxBrushStyle style)
{
    // Only hatch styles reach this map, from SelectBrush; any other style falls to 0.
    switch (style) {
    case wxBRUSHSTYLE_HORIZONTAL_HATCH:
        return 0;
    case wxBRUSHSTYLE_VERTICAL_HATCH:
        return 1;
    case wxBRUSHSTYLE_FDIAGONAL_HATCH:
        return 2;
    case wxBRUSHSTYLE_BDIAGONAL_HATCH:
        return 3;
    case wxBRUSHSTYLE_CROSS_HATCH:
        return 4;
    case wxBRUSHSTYLE_CROSSDIAG_HATCH:
        return 5;
    default:
        return 0;
    }
}

// The writer only ever receives device coordinates and a device clip rectangle. The transform and
// clip live here, and m_measure, a cairo context, answers all text metrics.
class TEmfContext : public wxGraphicsContext, public TDrawingDevice
{
public:
    TEmfContext(wxGraphicsRenderer* renderer, TEmfWriter* writer)
        : wxGraphicsContext(renderer), m_writer(writer), m_measure(CairoRenderer()->CreateMeasuringContext())
    {
        m_width = writer->GetWidth();
        m_height = writer->GetHeight();
    }

    // Only the transform and clip are saved; the pen, brush and font are not restored by PopState.
    void PushState() override { m_states.push_back({m_transform, m_hasClip, m_clip}); }
    void PopState() override
    {
        if (m_states.empty()) return;
        const TState state = m_states.back();
        m_states.pop_back();
        m_transform = state.transform;
        // The writer is told of the clip only when popping changes it, so an unchanged clip writes
        // no record.
        if (state.hasClip != m_hasClip || state.clip != m_clip) {
            m_hasClip = state.hasClip;
            m_clip = state.clip;
            m_writer->SetClip(m_hasClip, m_clip);
        }
    }

    void Clip(const wxRegion& region) override
    {
        // Only the region's bounding box is clipped to.
        const wxRect box = region.GetBox();
        Clip(box.x, box.y, box.width, box.height);
    }
    void Clip(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        // A rotated rectangle becomes its axis-aligned device box, intersected with any clip
        // already set, so clips only ever narrow until ResetClip or PopState.
        wxRect device = DeviceBox({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, 0);
        if (m_hasClip) device = device.Intersect(m_clip);
        // An empty intersection is held at zero size, leaving a clip that shows nothing.
        if (device.width < 0) device.width = 0;
        if (device.height < 0) device.height = 0;
        m_hasClip = true;
        m_clip = device;
        m_writer->SetClip(true, m_clip);
    }
    void ResetClip() override
    {
        if (!m_hasClip) return;
        m_hasClip = false;
        m_writer->SetClip(false, wxRect());
    }
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        // The device area is mapped back through the inverse transform and boxed. For example,
        // under Scale(2, 2) an unclipped page of 200×100 gives 0, 0, 100, 50.
        const wxRect device = DeviceArea();
        // Back to user space through the inverse transform.
        const double det = m_transform.a * m_transform.d - m_transform.b * m_transform.c;
        double left = device.x, top = device.y, right = device.x + device.width,
               bottom = device.y + device.height;
        // A singular transform has no inverse, so the box stays in device units.
        if (det != 0) {
            const TAffine& t = m_transform;
            auto inverse = [&](double px, double py) {
                const double dx = px - t.tx, dy = py - t.ty;
                return wxPoint2DDouble((t.d * dx - t.c * dy) / det, (-t.b * dx + t.a * dy) / det);
            };
            const wxPoint2DDouble corners[4] = {inverse(left, top), inverse(right, top),
                                                inverse(right, bottom), inverse(left, bottom)};
            left = right = corners[0].m_x;
            top = bottom = corners[0].m_y;
            for (const wxPoint2DDouble& p : corners) {
                left = std::min(left, p.m_x);
                right = std::max(right, p.m_x);
                top = std::min(top, p.m_y);
                bottom = std::max(bottom, p.m_y);
            }
        }
        if (x) *x = left;
        if (y) *y = top;
        if (w) *w = right - left;
        if (h) *h = bottom - top;
    }
    void* GetNativeContext() override { return m_writer; }
    TDrawingKind GetDrawingKind() const override { return DRAWING_OTHER; }
    cairo_surface_t* GetDeviceSurface() const override { return nullptr; }

    // These three settings only fill the base class's fields; nothing written here reads them.
    bool SetAntialiasMode(wxAntialiasMode antialias) override
    {
        m_antialias = antialias;
        return true;
    }
    bool SetInterpolationQuality(wxInterpolationQuality interpolation) override
    {
        m_interpolation = interpolation;
        return true;
    }
    bool SetCompositionMode(wxCompositionMode op) override
    {
        m_composition = op;
        return true;
    }
    // Plain metafile records have no opacity: layers draw as they are.
    void BeginLayer(wxDouble) override {}
    void EndLayer() override {}

    // The offset is in current user space: after Scale(2, 2), Translate(5, 0) moves tx by 10.
    void Translate(wxDouble dx, wxDouble dy) override
    {
        TAffine& t = m_transform;
        t.tx += t.a * dx + t.c * dy;
        t.ty += t.b * dx + t.d * dy;
    }
    // Scales the user axes, the columns a,b and c,d, leaving the translation alone.
    void Scale(wxDouble sx, wxDouble sy) override
    {
        TAffine& t = m_transform;
        t.a *= sx;
        t.b *= sx;
        t.c *= sy;
        t.d *= sy;
    }
    void Rotate(wxDouble angle) override
    {
        // Right-multiplies by a rotation of angle radians, so the rotation applies in current user
        // space.
        TAffine& t = m_transform;
        const double cs = std::cos(angle), sn = std::sin(angle);
        const TAffine old = t;
        t.a = old.a * cs + old.c * sn;
        t.b = old.b * cs + old.d * sn;
        t.c = -old.a * sn + old.c * cs;
        t.d = -old.b * sn + old.d * cs;
    }
    // Computes current × matrix, so the given matrix applies first to user coordinates.
    void ConcatTransform(const wxGraphicsMatrix& matrix) override
    {
        TAffine m;
        matrix.Get(&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty);
        const TAffine t = m_transform;
        m_transform.a = m.a * t.a + m.b * t.c;
        m_transform.b = m.a * t.b + m.b * t.d;
        m_transform.c = m.c * t.a + m.d * t.c;
        m_transform.d = m.c * t.b + m.d * t.d;
        m_transform.tx = m.tx * t.a + m.ty * t.c + t.tx;
        m_transform.ty = m.tx * t.b + m.ty * t.d + t.ty;
    }
    void SetTransform(const wxGraphicsMatrix& matrix) override
    {
        TAffine& t = m_transform;
        matrix.Get(&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty);
    }
    wxGraphicsMatrix GetTransform() const override
    {
        const TAffine& t = m_transform;
        // Built on cairo's renderer, like every other matrix the caller may combine it with.
        return CairoRenderer()->CreateMatrix(t.a, t.b, t.c, t.d, t.tx, t.ty);
    }

    wxGraphicsBrush CreateBrush(const wxBrush& brush) const override
    {
        wxGraphicsBrush made = CairoRenderer()->CreateBrush(brush);
        // Each made brush is paired with its source so SetBrush can find it; the tables are
        // mutable because the create calls are const.
        m_brushes.Add(made, brush);
        return made;
    }
    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& col) const override
    {
        wxGraphicsFont made =
            CairoRenderer()->CreateFontAtDPI(font, wxRealPoint(EMF_REFERENCE_DPI, EMF_REFERENCE_DPI), col);
        m_fonts.Add(made, {font, col});
        return made;
    }
    wxGraphicsFont CreateFont(double sizeInPixels, const wxString& facename, int flags,
                              const wxColour& col) const override
    {
        // A pixel size becomes the font's pixel height, rounded to whole pixels.
        wxFont font(wxFontInfo(wxSize(0, Round(sizeInPixels))).FaceName(facename).AllFlags(flags));
        return CreateFont(font, col);
    }
    void SetPen(const wxGraphicsPen& pen) override
    {
        wxGraphicsContext::SetPen(pen);
        const wxGraphicsPenInfo* info = m_pens.Find(pen);
        // A pen not made by DoCreatePen has no recorded info. A non-null one then strokes solid
        // black 1 wide, and a null one strokes nothing.
        m_penInfo =
            info ? *info
                 : wxGraphicsPenInfo(*wxBLACK, 1, pen.IsNull() ? wxPENSTYLE_TRANSPARENT : wxPENSTYLE_SOLID);
    }
    void SetBrush(const wxGraphicsBrush& brush) override
    {
        wxGraphicsContext::SetBrush(brush);
        const wxBrush* source = m_brushes.Find(brush);
        // A brush made elsewhere is not found and fills nothing.
        m_brushSource = source ? *source : *wxTRANSPARENT_BRUSH;
    }
    void SetFont(const wxGraphicsFont& font) override
    {
        wxGraphicsContext::SetFont(font);
        // The measuring context gets the same font, so the extents match the text that is written.
        m_measure->SetFont(font);
        const TFontSource* source = m_fonts.Find(font);
        m_fontSource = source ? *source : TFontSource();
    }

    void StrokePath(const wxGraphicsPath& path) override
    {
        if (!HasPen()) return;
        // The select step runs inside WritePath only once a segment survives the cut, so an empty
        // path writes nothing. The brush is emptied so the stroke record fills nothing.
        const wxRect box = WritePath(path, PenDeviceWidth(), TPathUse::STROKE, [this] {
            SelectPen();
            m_writer->SelectNullBrush();
        });
        if (!box.IsEmpty()) m_writer->StrokePath(box);
    }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        if (!HasBrush()) return;
        // The pen is emptied so the fill draws no outline; the winding rule maps to true and
        // odd-even to false.
        const wxRect box = WritePath(path, 0, TPathUse::FILL, [this, fillStyle] {
            m_writer->SelectNullPen();
            SelectBrush();
            m_writer->SetPolyFillMode(fillStyle == wxWINDING_RULE);
        });
        if (!box.IsEmpty()) m_writer->FillPath(box);
    }
    void DrawPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        const bool pen = HasPen(), brush = HasBrush();
        // With only one of pen and brush in force, the single operation is used instead.
        if (!pen || !brush) {
            if (brush) FillPath(path, fillStyle);
            if (pen) StrokePath(path);
            return;
        }
        // With both in force, the path is cut once as a fill and written with one stroke-and-fill
        // record. Its box is widened by the pen.
        const wxRect box = WritePath(path, PenDeviceWidth(), TPathUse::FILL, [this, fillStyle] {
            SelectPen();
            SelectBrush();
            m_writer->SetPolyFillMode(fillStyle == wxWINDING_RULE);
        });
        if (!box.IsEmpty()) m_writer->StrokeAndFillPath(box);
    }

    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        // All metrics come from cairo, so layout matches what cairo-drawn output would measure.
        m_measure->GetTextExtent(text, width, height, descent, externalLeading);
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        m_measure->GetPartialTextExtents(text, widths);
    }

    void DrawBitmap(const wxGraphicsBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        if (bmp.IsNull()) return;
        // The bitmaps of the cairo renderer (this renderer's own) hold cairo's picture.
        auto* surface = static_cast<cairo_surface_t*>(bmp.GetNativeBitmap());
        // Only an image surface has pixels to read directly.
        if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
            return DrawPicture(surface, x, y, w, h);
        // Any other bitmap is drawn again by way of a cairo bitmap made from its image.
        DrawBitmap(CairoRenderer()->CreateBitmapFromImage(bmp.ConvertToImage()), x, y, w, h);
    }
    void DrawBitmap(const wxBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        if (bmp.IsOk()) DrawBitmap(CairoRenderer()->CreateBitmap(bmp), x, y, w, h);
    }
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        if (icon.IsOk()) DrawBitmap(CairoRenderer()->CreateBitmap(wxBitmap(icon)), x, y, w, h);
    }
    void GetDPI(wxDouble* dpiX, wxDouble* dpiY) const override
    {
        // Fonts are made at this same DPI in CreateFont, so sizes agree with what is reported
        // here.
        if (dpiX) *dpiX = EMF_REFERENCE_DPI;
        if (dpiY) *dpiY = EMF_REFERENCE_DPI;
    }

protected:
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        wxGraphicsPen made = CairoRenderer()->CreatePen(info);
        // The pen's info is recorded so SetPen can write the style, width and colour a record
        // needs.
        m_pens.Add(made, info);
        return made;
    }

    void DoDrawText(const wxString& str, wxDouble x, wxDouble y) override
    {
        // Text is skipped until SetFont has been given a font made by CreateFont.
        if (str.empty() || !m_fontSource.font.IsOk()) return;
        wxDouble lineWidth = 0, lineHeight = 0;
        // Lines are stacked by the height of "Ag" in the current font. An empty line between two
        // others still moves the next one down.
        m_measure->GetTextExtent("Ag", &lineWidth, &lineHeight);
        double lineY = y;
        for (const wxString& line : wxSplit(str, '\n', 0)) {
            DrawLine(line, x, lineY);
            lineY += lineHeight;
        }
    }

private:
    struct TState
    {
        TAffine transform;
        bool hasClip;
        wxRect clip;
    };

    bool HasPen() const
    {
        // A transparent style, an invalid colour or zero alpha each mean no stroke is written.
        return m_penInfo.GetStyle() != wxPENSTYLE_TRANSPARENT && m_penInfo.GetColour().IsOk() &&
               m_penInfo.GetColour().Alpha() != 0;
    }
    bool HasBrush() const
    {
        // A brush with zero alpha writes nothing, like a transparent one.
        return m_brushSource.IsOk() && m_brushSource.GetStyle() != wxBRUSHSTYLE_TRANSPARENT &&
               m_brushSource.GetColour().Alpha() != 0;
    }
    // A zero width is the thinnest line the device draws.
    double PenDeviceWidth() const { return std::max(1.0, m_penInfo.GetWidth() * m_transform.LinearScale()); }
    void SelectPen()
    {
        // The width is the device width rounded and at least 1. For example, width 0.3 under
        // Scale(4, 4) gives max(1, 1.2), which rounds to 1.
        TEmfPen pen;
        pen.style = PenStyleBits(m_penInfo);
        pen.width = static_cast<uint32_t>(std::max(1, Round(PenDeviceWidth())));
        pen.colour = m_penInfo.GetColour();
        m_writer->SelectPen(pen);
    }
    void SelectBrush()
    {
        TEmfBrush brush;
        brush.colour = m_brushSource.GetColour();
        // Only hatch brushes change the record's style; every other pattern is written as its
        // plain colour.
        if (m_brushSource.IsHatch()) {
            brush.style = 2;
            brush.hatch = HatchOf(m_brushSource.GetStyle());
        }
        m_writer->SelectBrush(brush);
    }

    // The device's area: the clip, or the page.
    wxRect DeviceArea() const { return m_hasClip ? m_clip : wxRect(0, 0, Round(m_width), Round(m_height)); }

    // A device position in whole pixels, cut in doubles to a little beyond the page first: a point of
    // a drawing may lie anywhere a double reaches, a record's numbers only within 32 bits.
    int DevicePixel(double at, double pageSide) const
    {
        // Allows 1<<20 = 1048576 pixels beyond either edge. On a page 800 wide, 5e9 becomes
        // 1049376.
        constexpr double kBeyondPage = 1 << 20;
        // NaN would pass through the clamp into an undefined cast, so it is mapped to 0.
        if (std::isnan(at)) return 0;
        return static_cast<int>(std::clamp(at, -kBeyondPage, pageSide + kBeyondPage));
    }

    // The bounding box in device pixels of the points (user space), widened by half the line width.
    wxRect DeviceBox(std::initializer_list<wxPoint2DDouble> points, double lineWidth) const
    {
        return DeviceBoxOf(m_transform, points, lineWidth);
    }
    wxRect DeviceBoxOf(const TAffine& transform, std::initializer_list<wxPoint2DDouble> points,
                       double lineWidth) const
    {
        // The extremes start inverted, so the first point sets the box.
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        for (const wxPoint2DDouble& p : points) {
            const wxPoint2DDouble d = transform.Apply(p.m_x, p.m_y);
            left = std::min(left, d.m_x);
            right = std::max(right, d.m_x);
            top = std::min(top, d.m_y);
            bottom = std::max(bottom, d.m_y);
        }
        // Floor and ceil round outward to whole pixels. Points from 10.2 to 20.7 with lineWidth 2
        // give left 9 and right 22.
        const double half = lineWidth / 2;
        return wxRect(wxPoint(DevicePixel(std::floor(left - half), m_width),
                              DevicePixel(std::floor(top - half), m_height)),
                      wxPoint(DevicePixel(std::ceil(right + half), m_width),
                              DevicePixel(std::ceil(bottom + half), m_height)));
    }

    // Writes the path between BeginPath and EndPath, select run first: readers take the pen and brush
    // in force when the path begins. The drawn box (empty: nothing written, nothing selected).
    // A path both filled and stroked is cut as a polygon: the edges the cut adds lie outside the page
    // by more than the pen reaches.
    wxRect WritePath(const wxGraphicsPath& path, double lineWidth, TPathUse use,
                     const std::function<void()>& select)
    {
        auto* given = static_cast<cairo_path_t*>(path.GetNativePath());
        // No native path: no record is written and nothing is selected.
        if (!given) return wxRect();
        // Cut to the page, or the clip, a little widened: a point far off it would leave the
        // record's numbers.
        const wxRect area = m_hasClip ? m_clip : wxRect(0, 0, Round(m_width), Round(m_height));
        // The margin is the stroke's reach, counting miter joins, for a stroke, and 4 pixels for a
        // fill.
        const TClipBox box =
            MakeClipBox(area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1,
                        lineWidth > 0 ? StrokeReach(lineWidth, m_penInfo.GetJoin() == wxJOIN_MITER) : 4);
        const TAffine& t = m_transform;
        const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
        // The result is read only until the next cut through m_cut.
        const cairo_path_t* native = m_cut.Of(*given, matrix, box, use, 0);
        bool begun = false;
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        std::vector<wxPoint> curves;
        // Each point is both converted and folded into the box that is returned.
        auto device = [&](const cairo_path_data_t& point) {
            const wxPoint2DDouble d = m_transform.Apply(point.point.x, point.point.y);
            left = std::min(left, d.m_x);
            right = std::max(right, d.m_x);
            top = std::min(top, d.m_y);
            bottom = std::max(bottom, d.m_y);
            return ToPoint(d);
        };
        // Consecutive curve segments are gathered into one PolyBezierTo record; any other segment
        // flushes them first so that the order holds.
        auto flushCurves = [&]() {
            if (curves.empty()) return;
            m_writer->PolyBezierTo(curves);
            curves.clear();
        };
        // Each header's length counts the header and its points, so i always lands on the next
        // header.
        for (int i = 0; i < native->num_data; i += native->data[i].header.length) {
            const cairo_path_data_t* data = &native->data[i];
            // The select step and BeginPath wait for the first segment, so a path cut away
            // entirely leaves no records.
            if (!begun) {
                select();
                m_writer->BeginPath();
                begun = true;
            }
            switch (data->header.type) {
            case CAIRO_PATH_MOVE_TO:
                flushCurves();
                m_writer->MoveTo(device(data[1]));
                break;
            case CAIRO_PATH_LINE_TO:
                flushCurves();
                m_writer->LineTo(device(data[1]));
                break;
            case CAIRO_PATH_CURVE_TO:
                // Two control points and the end point for each curve.
                for (int k = 1; k <= 3; ++k)
                    curves.push_back(device(data[k]));
                break;
            case CAIRO_PATH_CLOSE_PATH:
                flushCurves();
                m_writer->CloseFigure();
                break;
            }
        }
        // Releases the path fetched above on every return past the null check.
        path.UnGetNativePath(given);
        if (!begun) return wxRect();
        flushCurves();
        m_writer->EndPath();
        const double half = lineWidth / 2;
        // This box is not clamped, since the points were already cut near the area.
        return wxRect(
            wxPoint(static_cast<int>(std::floor(left - half)), static_cast<int>(std::floor(top - half))),
            wxPoint(static_cast<int>(std::ceil(right + half)), static_cast<int>(std::ceil(bottom + half))));
    }

    void DrawLine(const wxString& line, double x, double y)
    {
        if (line.empty()) return;
        const wxFont& font = m_fontSource.font;
        const TAffine& t = m_transform;
        // The text's own axes in device space: along its baseline and down across it.
        const double alongX = std::hypot(t.a, t.b), downY = std::hypot(t.c, t.d);
        TEmfFont emf;
        // A negative height asks for the character height in the metafile font; it is the point
        // size in device pixels, at least 1.
        emf.height = -std::max(1, Round(font.GetFractionalPointSize() * EMF_REFERENCE_DPI / 72.0 * downY));
        // Tenths of a degree, with the sign of b flipped because device y grows downward.
        // Rotate(π/2) from identity gives a = 0 and b = 1, so atan2(-1, 0) gives -900.
        emf.escapement = Round(std::atan2(-t.b, t.a) * 1800.0 / M_PI);
        emf.weight = font.GetNumericWeight();
        // Any style but normal, italic or slant, counts as italic.
        emf.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
        emf.underline = font.GetUnderlined();
        emf.strikeOut = font.GetStrikethrough();
        emf.faceName = font.GetFaceName();
        m_writer->SelectFont(emf);
        m_writer->SetTextColour(m_fontSource.colour);

        wxArrayDouble ends;
        m_measure->GetPartialTextExtents(line, ends);
        wxDouble width = 0, height = 0;
        m_measure->GetTextExtent(line, &width, &height);
        // One advance per UTF-16 unit; the second unit of a pair advances nothing.
        std::u16string units;
        std::vector<int32_t> advances;
        double previous = 0;
        size_t index = 0;
        int drawnEnd = 0;
        // Each advance is the difference of rounded cumulative device ends, so rounding never
        // builds up. Ends 3.4, 6.8 and 10.2 at alongX 1 give advances 3, 4 and 3.
        for (wxUniChar c : line) {
            // A character beyond the measured ends repeats the previous end and so advances 0.
            const double end = index < ends.size() ? ends[index] : previous;
            const int deviceEnd = Round(end * alongX);
            const std::u16string piece = ToUtf16(wxString(c));
            units += piece;
            advances.push_back(deviceEnd - drawnEnd);
            for (size_t k = 1; k < piece.size(); ++k)
                advances.push_back(0);
            drawnEnd = deviceEnd;
            previous = end;
            ++index;
        }
        // The line's device box is computed from the measured extent placed at x, y.
        const wxRect box = DeviceBox({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, 0);
        // A text wholly off the device is not written: its place may be past what a record holds.
        if (!box.Intersects(DeviceArea())) return;
        // The reference point is (x, y) through the transform.
        m_writer->TextOut(ToPoint(t.Apply(x, y)), units, advances, box);
    }

    // Where the part of a picture that shows lies along one of its sides, in the picture's pixels:
    // from and to, and the pixels a record gives it.
    struct TCutSide
    {
        // Positions in picture pixels, rounded outward when whole.
        double from = 0, to = 0;
        int pixels = 0;
        // Whole pixels of the picture as they are; else sampled at the device's resolution.
        bool whole = true;
    };
    // The part from..to of a side whose pixels are each perPixel device pixels long.
    static TCutSide CutSide(double from, double to, double perPixel)
    {
        // Past this a picture pixel reaches too far beyond the device for its edges to be written.
        constexpr double kLongestPixel = 1 << 16;
        // A part sampled at the device's resolution has no more pixels than the device shows.
        constexpr double kMostSampled = 1 << 14;
        // For example, 2.3 to 7.6 at 10 device pixels each stays whole: 2 to 8, 6 pixels. At 1e5
        // each it is sampled: ceil(5.3·1e5) = 530000, cut to 16384.
        TCutSide side;
        if (perPixel <= kLongestPixel) {
            side.from = std::floor(from);
            side.to = std::ceil(to);
            side.pixels = static_cast<int>(side.to - side.from);
            return side;
        }
        side.whole = false;
        side.from = from;
        side.to = to;
        side.pixels = static_cast<int>(std::clamp(std::ceil((to - from) * perPixel), 1.0, kMostSampled));
        return side;
    }

    // The picture stretched onto (x, y, w, h) of user space: only the part of it that meets the
    // device is written, cut in doubles, so that no record reaches past what its numbers hold.
    void DrawPicture(cairo_surface_t* picture, double x, double y, double w, double h)
    {
        const TPicturePixels pixels = PixelsOfPicture(picture);
        // The negated tests also turn away NaN sizes.
        if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || !(w > 0) || !(h > 0)) return;
        // The user size of one picture pixel along each side.
        const double sx = w / pixels.width, sy = h / pixels.height;
        // From the picture's pixels to the device.
        const TAffine& t = m_transform;
        // Picture pixel (u, v) lands where the transform puts (x + u·sx, y + v·sy).
        const TAffine toDevice{
            t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
        const double det = toDevice.a * toDevice.d - toDevice.b * toDevice.c;
        // Adding the three is finite only if each is; a singular map has no inverse to find the
        // visible part with.
        if (!std::isfinite(det + toDevice.tx + toDevice.ty) || det == 0) return;
        // The device's area back in the picture's pixels.
        const wxRect area = DeviceArea();
        if (area.IsEmpty()) return;
        // The device area's corners mapped back into picture pixels and boxed.
        double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
        for (const wxPoint2DDouble& corner :
             {wxPoint2DDouble(area.x, area.y), wxPoint2DDouble(area.x + area.width, area.y),
              wxPoint2DDouble(area.x + area.width, area.y + area.height),
              wxPoint2DDouble(area.x, area.y + area.height)}) {
            const double dx = corner.m_x - toDevice.tx, dy = corner.m_y - toDevice.ty;
            const double u = (toDevice.d * dx - toDevice.c * dy) / det,
                         v = (-toDevice.b * dx + toDevice.a * dy) / det;
            u0 = std::min(u0, u);
            u1 = std::max(u1, u);
            v0 = std::min(v0, v);
            v1 = std::max(v1, v);
        }
        // Kept to the picture: a picture 100 wide whose area maps to -20 through 60 keeps 0 to 60.
        u0 = std::max(u0, 0.0);
        v0 = std::max(v0, 0.0);
        u1 = std::min(u1, double(pixels.width));
        v1 = std::min(v1, double(pixels.height));
        if (!(u1 > u0 && v1 > v0)) return;
        // Device length of one picture pixel along each side, the column lengths of toDevice.
        const TCutSide across = CutSide(u0, u1, std::hypot(toDevice.a, toDevice.b));
        const TCutSide down = CutSide(v0, v1, std::hypot(toDevice.c, toDevice.d));
        if (across.pixels <= 0 || down.pixels <= 0) return;

        // The part's pixels: those of the picture as they lie, or sampled from them.
        TPicturePixels part = pixels;
        std::vector<uint8_t> sampled;
        if (across.whole && down.whole) {
            // A whole part is a window into the source: the same stride, starting at its first row
            // and column with 4 bytes per pixel, and nothing is copied.
            part.data = pixels.data + static_cast<size_t>(down.from) * pixels.stride +
                        static_cast<size_t>(across.from) * 4;
        } else {
            // A sampled part gets its own tightly packed buffer.
            part.stride = across.pixels * 4;
            sampled.resize(static_cast<size_t>(part.stride) * down.pixels);
            // A whole side takes pixels one by one. A sampled side takes the centre of each equal
            // slice: 0 to 10 in 4 pixels samples 1.25, 3.75, 6.25 and 8.75, giving 1, 3, 6 and 8.
            // The clamp keeps indices inside the picture.
            const auto source = [](const TCutSide& side, int i, int most) {
                const double at =
                    side.whole ? side.from + i : side.from + (i + 0.5) * (side.to - side.from) / side.pixels;
                return std::clamp(static_cast<int>(at), 0, most - 1);
            };
            for (int row = 0; row < down.pixels; ++row) {
                const uint8_t* from =
                    pixels.data + static_cast<size_t>(source(down, row, pixels.height)) * pixels.stride;
                uint8_t* to = sampled.data() + static_cast<size_t>(row) * part.stride;
                for (int column = 0; column < across.pixels; ++column)
                    std::memcpy(to + column * 4,
                                from + static_cast<size_t>(source(across, column, pixels.width)) * 4, 4);
            }
            part.data = sampled.data();
        }
        part.width = across.pixels;
        part.height = down.pixels;
        // The scan of the part runs only for a picture not known to be opaque. A part whose every
        // pixel is opaque is written without blending.
        const bool blend = !pixels.opaque && !IsOpaque(part);
        // The record's coordinates are whole numbers: the place and the scale go into the transform,
        // which starts at the part, on the device or near it.
        const double left = x + across.from * sx, top = y + down.from * sy;
        // The user length of one part pixel. For a whole side, to - from equals the pixel count,
        // so kx is sx.
        const double kx = (across.to - across.from) * sx / part.width,
                     ky = (down.to - down.from) * sy / part.height;
        // The transform, then a move to left, top, then a scale by kx, ky: the record draws the
        // part at 0, 0 in its own pixels.
        const double transform[6] = {t.a * kx,
                                     t.b * kx,
                                     t.c * ky,
                                     t.d * ky,
                                     t.a * left + t.c * top + t.tx,
                                     t.b * left + t.d * top + t.ty};
        const double width = part.width, height = part.height;
        const wxRect box =
            DeviceBoxOf({transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]},
                        {{0, 0}, {width, 0}, {width, height}, {0, height}}, 0);
        // The source rectangle covers the whole part, since the cut happened in the pixels
        // themselves.
        m_writer->DrawPicture(part, blend, transform, wxRect(0, 0, part.width, part.height), box);
    }
    static bool IsOpaque(const TPicturePixels& pixels)
    {
        for (int y = 0; y < pixels.height; ++y) {
            const uint8_t* row = pixels.data + static_cast<size_t>(y) * pixels.stride;
            for (int x = 0; x < pixels.width; ++x) {
                uint32_t word;
                std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
                // The top byte of the native 32-bit word is alpha in cairo's ARGB32 layout.
                if ((word >> 24) != 0xFF) return false;
            }
        }
        return true;
    }

    TEmfWriter* m_writer;
    TPathCut m_cut; // the last path cut to the page
    std::unique_ptr<wxGraphicsContext> m_measure;
    TAffine m_transform;
    bool m_hasClip = false;
    wxRect m_clip;
    std::vector<TState> m_states;
    // Mutable so the const create calls can record what each object was made from.
    mutable TMadeFrom<wxGraphicsPen, wxGraphicsPenInfo> m_pens;
    mutable TMadeFrom<wxGraphicsBrush, wxBrush> m_brushes;
    mutable TMadeFrom<wxGraphicsFont, TFontSource> m_fonts;
    // Until SetPen, nothing is stroked; until SetBrush, nothing is filled.
    wxGraphicsPenInfo m_penInfo{*wxBLACK, 1, wxPENSTYLE_TRANSPARENT};
    wxBrush m_brushSource{*wxTRANSPARENT_BRUSH};
    TFontSource m_fontSource;
};

} // namespace

wxGraphicsRenderer* GetEmfRenderer()
{
    // One renderer serves every context and lasts as long as the program.
    static TEmfRenderer renderer;
    return &renderer;
}

wxGraphicsContext* CreateEmfContext(TEmfWriter* writer)
{
    // Null without a writer or without cairo's renderer, which every context needs to create
    // objects and measure text.
    if (!writer || !CairoRenderer()) return nullptr;
    return new TEmfContext(GetEmfRenderer(), writer);
}
