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

#include "render/exact_path.h"
#include "render/forwarding_renderer.h"
#include "render/made_from.h"
#include "render/path_clip.h"
#include "render/pen_dashes.h"

namespace {

wxGraphicsRenderer* Cairo()
{
    return wxGraphicsRenderer::GetCairoRenderer();
}

class TClippedCairoRenderer : public TForwardingRenderer
{
public:
    // The pictures drawn on pixels know it by this name (shapes/picture_drawing.cpp).
    TClippedCairoRenderer() : TForwardingRenderer("cairo, clipped") {}
};

TClippedCairoRenderer* Renderer()
{
    static TClippedCairoRenderer renderer;
    return &renderer;
}

// A path's points as cairo takes them: the exact points of our own paths, or cairo's own.
class TNativePath
{
public:
    explicit TNativePath(const wxGraphicsPath& path)
        : m_path(path), m_native(static_cast<cairo_path_t*>(path.GetNativePath()))
    {
    }
    ~TNativePath()
    {
        if (m_native) m_path.UnGetNativePath(m_native);
    }
    TNativePath(const TNativePath&) = delete;
    TNativePath& operator=(const TNativePath&) = delete;
    const cairo_path_t* Get() const { return m_native; }

private:
    const wxGraphicsPath& m_path;
    cairo_path_t* m_native;
};

class TClippedCairoContext : public wxGraphicsContext
{
public:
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

    void SetPen(const wxGraphicsPen& pen) override
    {
        wxGraphicsContext::SetPen(pen);
        m_inner->SetPen(pen);
    }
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
        const TNativePath native(path);
        if (!native.Get()) return m_inner->StrokePath(path);
        const wxGraphicsPenInfo* info = m_pens.Find(m_pen);
        cairo_t* cr = Native();
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        // A pen made elsewhere is not known: any width it may have is allowed for.
        double width = kClipReach, period = 0;
        bool miter = true;
        if (info) {
            width = DeviceWidth(matrix, info->GetWidth(), info->GetWidth() <= 0);
            miter = info->GetJoin() == wxJOIN_MITER;
            const std::vector<double> dashes = CairoPenDashes(*info);
            period = DashPeriod(dashes.data(), static_cast<int>(dashes.size()));
        }
        const TClipBox box = ClipBoxOf(cr, StrokeReach(width, miter));
        if (!ClipPath(*native.Get(), matrix, box, TPathUse::STROKE, period, m_clipped))
            return m_inner->StrokePath(path);
        m_inner->StrokePath(ClippedPath());
    }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        if (m_brush.IsNull()) return;
        const TNativePath native(path);
        if (!native.Get()) return m_inner->FillPath(path, fillStyle);
        cairo_t* cr = Native();
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        if (!ClipPath(*native.Get(), matrix, ClipBoxOf(cr, 4), TPathUse::FILL, 0, m_clipped))
            return m_inner->FillPath(path, fillStyle);
        m_inner->FillPath(ClippedPath(), fillStyle);
    }
    // The cairo context's own rectangle where it lies in the device; a path, which is cut, where not.
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        cairo_t* cr = Native();
        double reach = 4;
        if (!m_pen.IsNull()) {
            cairo_matrix_t matrix;
            cairo_get_matrix(cr, &matrix);
            const wxGraphicsPenInfo* info = m_pens.Find(m_pen);
            reach = info ? StrokeReach(DeviceWidth(matrix, info->GetWidth(), info->GetWidth() <= 0),
                                       info->GetJoin() == wxJOIN_MITER)
                         : kClipReach;
        }
        const TClipBox box = ClipBoxOf(cr, reach);
        const double xs[2] = {x, x + w}, ys[2] = {y, y + h};
        bool inside = true;
        for (double px : xs)
            for (double py : ys) {
                double dx = px, dy = py;
                cairo_user_to_device(cr, &dx, &dy);
                inside = inside && dx >= box.left && dx <= box.right && dy >= box.top && dy <= box.bottom;
            }
        if (inside) return m_inner->DrawRectangle(x, y, w, h);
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
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        wxGraphicsPen made = Cairo()->CreatePen(info);
        m_pens.Add(made, info);
        return made;
    }
    void DoDrawText(const wxString& str, wxDouble x, wxDouble y) override { m_inner->DrawText(str, x, y); }

private:
    cairo_t* Native() const { return static_cast<cairo_t*>(m_inner->GetNativeContext()); }
    // A width in user units across the device, the larger way; a hairline is one device pixel.
    static double DeviceWidth(const cairo_matrix_t& matrix, double width, bool hairline)
    {
        if (hairline) return 1;
        double x = width, y = 0, u = 0, v = width;
        cairo_matrix_transform_distance(&matrix, &x, &y);
        cairo_matrix_transform_distance(&matrix, &u, &v);
        return std::max(std::hypot(x, y), std::hypot(u, v));
    }
    wxGraphicsPath ClippedPath()
    {
        wxGraphicsPath path = CreateExactPath(Renderer());
        const cairo_path_t native{CAIRO_STATUS_SUCCESS, m_clipped.data(), static_cast<int>(m_clipped.size())};
        for (int i = 0; i < native.num_data; i += native.data[i].header.length) {
            const cairo_path_data_t* d = &native.data[i];
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                path.MoveToPoint(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_LINE_TO:
                path.AddLineToPoint(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_CURVE_TO:
                path.AddCurveToPoint(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                                     d[3].point.y);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                path.CloseSubpath();
                break;
            }
        }
        return path;
    }

    std::unique_ptr<wxGraphicsContext> m_inner;
    std::vector<cairo_path_data_t> m_clipped;
    mutable TMadeFrom<wxGraphicsPen, wxGraphicsPenInfo> m_pens;
};

} // namespace

wxGraphicsContext* ClipPathsOf(wxGraphicsContext* cairoContext)
{
    if (!cairoContext) return nullptr;
    return new TClippedCairoContext(cairoContext);
}

bool DrawsWithCairo(const wxGraphicsContext* context)
{
    if (!context) return false;
    const wxGraphicsRenderer* renderer = context->GetRenderer();
    return renderer && (renderer == Cairo() || renderer == Renderer());
}
