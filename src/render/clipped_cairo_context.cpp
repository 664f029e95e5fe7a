/*
 * Wraps a cairo-backed wxGraphicsContext, which it owns, and passes nearly every call straight to
 * it; strokes, fills and rectangles are the exceptions. For those it reads the path's points,
 * either from the path itself or from its native cairo path. It then cuts them, using the inner
 * context's current matrix, to a box around what can be drawn, and hands the inner context the cut
 * pieces as a lent path. Dashed strokes are split into runs with a bounded number of dashes. Pens
 * made through this context are recorded with their info, so each stroke's width, join and dash
 * period are known. Pen, brush and font are set both on the wrapper and on the inner context,
 * because the wrapper's own copies decide whether anything is drawn.
 */
#include "render/clipped_cairo_context.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/region.h>

#include "base/drawing_device.h"
#include "model/pen_dashes.h"
#include "render/exact_path.h"
#include "render/forwarding_renderer.h"
#include "render/made_from.h"
#include "render/path_clip.h"

namespace {

class TClippedCairoRenderer : public TForwardingRenderer
{
public:
    TClippedCairoRenderer() : TForwardingRenderer("cairo, clipped") {}
};

TClippedCairoRenderer* Renderer()
{
    // One instance is made on first use and shared by every clipped context as the renderer they
    // report.
    static TClippedCairoRenderer renderer;
    return &renderer;
}

// A path's points as cairo takes them: those of our own paths read from the path itself, another
// renderer's from its native path, given back when this goes.
class TNativePath
{
public:
    // CairoPointsOf fills points and m_header and returns them for a path it can read. When it
    // returns null, the path's native cairo path is borrowed instead, and Get answers with that.
    // The path is held by reference, so it must outlive this object.
    TNativePath(const wxGraphicsPath& path, std::vector<cairo_path_data_t>& points) : m_path(path)
    {
        m_points = CairoPointsOf(path, points, m_header);
        if (!m_points) m_native = static_cast<cairo_path_t*>(path.GetNativePath());
    }
    ~TNativePath()
    {
        if (m_native) m_path.UnGetNativePath(m_native);
    }
    // A copy would give the borrowed native path back a second time.
    TNativePath(const TNativePath&) = delete;
    TNativePath& operator=(const TNativePath&) = delete;
    const cairo_path_t* Get() const { return m_points ? m_points : m_native; }

private:
    const wxGraphicsPath& m_path;
    cairo_path_t m_header{};
    const cairo_path_t* m_points = nullptr;
    cairo_path_t* m_native = nullptr;
};

class TClippedCairoContext : public wxGraphicsContext, public TDrawingDevice
{
public:
    // From here on the inner context is owned and deleted with the wrapper. Its size, offset,
    // scale and modes are copied so that the getters inherited from wxGraphicsContext answer as
    // the inner context would.
    TClippedCairoContext(wxGraphicsContext* inner)
        : wxGraphicsContext(Renderer(), inner->GetWindow()), m_inner(inner)
    {
        wxDouble width = 0, height = 0;
        inner->GetSize(&width, &height);
        m_width = width;
        m_height = height;
        m_enableOffset = inner->OffsetEnabled();
        SetContentScaleFactor(inner->GetContentScaleFactor());
        m_antialias = inner->GetAntialiasMode();
        m_interpolation = inner->GetInterpolationQuality();
        m_composition = inner->GetCompositionMode();
    }

    bool StartDoc(const wxString& message) override { return m_inner->StartDoc(message); }
    void EndDoc() override { m_inner->EndDoc(); }
    void StartPage(wxDouble width, wxDouble height) override { m_inner->StartPage(width, height); }
    void EndPage() override { m_inner->EndPage(); }
    void Flush() override { m_inner->Flush(); }

    void PushState() override { m_inner->PushState(); }
    void PopState() override { m_inner->PopState(); }
    void Clip(const wxRegion& region) override { m_inner->Clip(region); }
    void Clip(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { m_inner->Clip(x, y, w, h); }
    void ResetClip() override { m_inner->ResetClip(); }
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        m_inner->GetClipBox(x, y, w, h);
    }
    // Anything drawn on this native context directly goes to cairo without being cut.
    void* GetNativeContext() override { return m_inner->GetNativeContext(); }
    bool SetAntialiasMode(wxAntialiasMode antialias) override
    {
        m_antialias = antialias;
        const bool set = m_inner->SetAntialiasMode(antialias);
        // The cairo context takes the offset on or off with its smoothing: its answer holds.
        m_enableOffset = m_inner->OffsetEnabled();
        return set;
    }
    bool SetInterpolationQuality(wxInterpolationQuality interpolation) override
    {
        m_interpolation = interpolation;
        return m_inner->SetInterpolationQuality(interpolation);
    }
    bool SetCompositionMode(wxCompositionMode op) override
    {
        m_composition = op;
        return m_inner->SetCompositionMode(op);
    }
    void GetDPI(wxDouble* dpiX, wxDouble* dpiY) const override { m_inner->GetDPI(dpiX, dpiY); }
    void BeginLayer(wxDouble opacity) override { m_inner->BeginLayer(opacity); }
    void EndLayer() override { m_inner->EndLayer(); }

    void Translate(wxDouble dx, wxDouble dy) override { m_inner->Translate(dx, dy); }
    void Scale(wxDouble xScale, wxDouble yScale) override { m_inner->Scale(xScale, yScale); }
    void Rotate(wxDouble angle) override { m_inner->Rotate(angle); }
    void ConcatTransform(const wxGraphicsMatrix& matrix) override { m_inner->ConcatTransform(matrix); }
    void SetTransform(const wxGraphicsMatrix& matrix) override { m_inner->SetTransform(matrix); }
    wxGraphicsMatrix GetTransform() const override { return m_inner->GetTransform(); }

    // The wrapper keeps the pen as well: StrokePath and DrawRectangle read m_pen to skip a null
    // pen and to look up the pen's info.
    void SetPen(const wxGraphicsPen& pen) override
    {
        wxGraphicsContext::SetPen(pen);
        m_inner->SetPen(pen);
    }
    // FillPath reads the wrapper's own m_brush to skip drawing with a null brush.
    void SetBrush(const wxGraphicsBrush& brush) override
    {
        wxGraphicsContext::SetBrush(brush);
        m_inner->SetBrush(brush);
    }
    void SetFont(const wxGraphicsFont& font) override
    {
        wxGraphicsContext::SetFont(font);
        m_inner->SetFont(font);
    }
    bool ShouldOffset() const override { return m_inner->ShouldOffset(); }
    // The cairo context may refuse the offset (over a cairo context of the caller's): its answer holds.
    void EnableOffset(bool enable) override
    {
        m_inner->EnableOffset(enable);
        wxGraphicsContext::EnableOffset(m_inner->OffsetEnabled());
    }

    void StrokePath(const wxGraphicsPath& path) override
    {
        if (m_pen.IsNull()) return;
        const TNativePath native(path, m_points);
        // A path whose points cannot be read in either way goes to the inner context uncut.
        if (!native.Get()) return m_inner->StrokePath(path);
        const wxGraphicsPenInfo* info = m_pens.Find(m_pen);
        cairo_t* cr = Native();
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        // A pen made elsewhere is not known: any width it may have is allowed for.
        double width = kClipReach, period = 0;
        bool miter = true;
        if (info) {
            width = DeviceWidthOf(matrix, *info);
            // Any join other than miter lets StrokeReach use a shorter reach than a miter corner
            // needs.
            miter = info->GetJoin() == wxJOIN_MITER;
            const std::vector<double> dashes = CairoPenDashes(*info);
            period = DashPeriod(dashes.data(), static_cast<int>(dashes.size()));
        }
        // The points tested are the points drawn: the cairo context takes them as they are.
        const TClipBox box =
            ClipBoxOf(cr, StrokeReach(width, miter), period > 0 ? TClipCut::CLIP : TClipCut::CAIRO_REACH);
        // Each run the dash pattern is split into, with at most kMostDashesPerStroke dashes, is
        // stroked by the inner context through a path that m_lent lends over the run's points.
        const cairo_path_t* cut = m_cut.Of(*native.Get(), matrix, box, TPathUse::STROKE, period);
        ForEachDashRun(*cut, period, kMostDashesPerStroke,
                       [&](const cairo_path_t& run) { m_inner->StrokePath(m_lent.Of(run)); });
    }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        if (m_brush.IsNull()) return;
        const TNativePath native(path, m_points);
        if (!native.Get()) return m_inner->FillPath(path, fillStyle);
        cairo_t* cr = Native();
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        // A fill has no stroke width. A reach of 4 allows for its smoothing, and a period of 0
        // means no dash pattern.
        const cairo_path_t* cut = m_cut.Of(*native.Get(), matrix, ClipBoxOf(cr, 4), TPathUse::FILL, 0);
        m_inner->FillPath(m_lent.Of(*cut), fillStyle);
    }
    // The cairo context's own rectangle where it lies in the device; a path, which is cut, where not.
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        cairo_t* cr = Native();
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        // With no pen, only the fill's reach of 4 is needed. An unknown pen gets kClipReach, as it
        // does in StrokePath.
        double reach = 4;
        bool dashed = false;
        if (!m_pen.IsNull()) {
            const wxGraphicsPenInfo* info = m_pens.Find(m_pen);
            reach = info ? StrokeReach(DeviceWidthOf(matrix, *info), info->GetJoin() == wxJOIN_MITER)
                         : kClipReach;
            dashed = info && !CairoPenDashes(*info).empty();
        }
        // All four corners, taken through the current matrix, must lie in the box. A dashed
        // outline is tested against the CLIP box, just as a dashed StrokePath is cut.
        if (PointsInBox(matrix, ClipBoxOf(cr, reach, dashed ? TClipCut::CLIP : TClipCut::CAIRO_REACH),
                        {x, y, x + w, y, x, y + h, x + w, y + h}))
            return m_inner->DrawRectangle(x, y, w, h);
        // The base class builds the rectangle as a path and draws it through FillPath and
        // StrokePath, which cut it.
        wxGraphicsContext::DrawRectangle(x, y, w, h);
    }
    void ClearRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_inner->ClearRectangle(x, y, w, h);
    }

    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        m_inner->GetTextExtent(text, width, height, descent, externalLeading);
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        m_inner->GetPartialTextExtents(text, widths);
    }
    void DrawBitmap(const wxGraphicsBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_inner->DrawBitmap(bmp, x, y, w, h);
    }
    void DrawBitmap(const wxBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_inner->DrawBitmap(bmp, x, y, w, h);
    }
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_inner->DrawIcon(icon, x, y, w, h);
    }

protected:
    // Every pen made here is stored with the info it came from, so StrokePath and DrawRectangle
    // can find its width, join and dashes. m_pens is mutable because this method is const.
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        wxGraphicsPen made = CairoRenderer()->CreatePen(info);
        m_pens.Add(made, info);
        return made;
    }
    void DoDrawText(const wxString& str, wxDouble x, wxDouble y) override { m_inner->DrawText(str, x, y); }

private:
    // This is the inner context's cairo_t; its current matrix is the one paths are cut with.
    cairo_t* Native() const { return static_cast<cairo_t*>(m_inner->GetNativeContext()); }
    TDrawingKind GetDrawingKind() const override { return DRAWING_CAIRO; }
    cairo_surface_t* GetDeviceSurface() const override
    {
        cairo_t* cr = Native();
        // This also answers null when the cairo context is in an error state, so the target of a
        // failed context is never handed out.
        return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cairo_get_target(cr) : nullptr;
    }
    // A pen's width in user units across the device, the larger way; a hairline is one device pixel.
    static double DeviceWidthOf(const cairo_matrix_t& matrix, const wxGraphicsPenInfo& info)
    {
        // For example, a pen of width 0 counts as 1, so even a hairline gets a reach greater than
        // nothing.
        return info.GetWidth() <= 0 ? 1 : DeviceLineWidth(matrix, info.GetWidth());
    }
    std::unique_ptr<wxGraphicsContext> m_inner;
    // This storage is reused by each stroke or fill, one path at a time, for the points
    // TNativePath reads.
    std::vector<cairo_path_data_t> m_points; // of the path being drawn
    TPathCut m_cut;
    TLentPath m_lent;
    mutable TMadeFrom<wxGraphicsPen, wxGraphicsPenInfo> m_pens;
};

} // namespace

// The returned context owns cairoContext and deletes it when the returned context itself is
// deleted.
wxGraphicsContext* ClipPathsOf(wxGraphicsContext* cairoContext)
{
    if (!cairoContext) return nullptr;
    return new TClippedCairoContext(cairoContext);
}
