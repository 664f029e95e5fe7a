#include "render/exact_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <cairo.h>

#include <wx/graphics.h>

// The toolkit does not install the declaration of its path objects' base class (its private
// graphics header); this is that of wxWidgets 3.2, whose library exports the classes.
class WXDLLIMPEXP_CORE wxGraphicsObjectRefData : public wxObjectRefData
{
public:
    wxGraphicsObjectRefData(wxGraphicsRenderer* renderer);
    wxGraphicsObjectRefData(const wxGraphicsObjectRefData* data);
    wxGraphicsRenderer* GetRenderer() const;
    virtual wxGraphicsObjectRefData* Clone() const;

protected:
    wxGraphicsRenderer* m_renderer;
};

class WXDLLIMPEXP_CORE wxGraphicsMatrixData : public wxGraphicsObjectRefData
{
public:
    wxGraphicsMatrixData(wxGraphicsRenderer* renderer) : wxGraphicsObjectRefData(renderer) {}
    virtual ~wxGraphicsMatrixData() {}
    virtual void Concat(const wxGraphicsMatrixData* t) = 0;
    virtual void Set(wxDouble a = 1.0, wxDouble b = 0.0, wxDouble c = 0.0, wxDouble d = 1.0,
                     wxDouble tx = 0.0, wxDouble ty = 0.0) = 0;
    virtual void Get(wxDouble* a = nullptr, wxDouble* b = nullptr, wxDouble* c = nullptr,
                     wxDouble* d = nullptr, wxDouble* tx = nullptr, wxDouble* ty = nullptr) const = 0;
    virtual void Invert() = 0;
    virtual bool IsEqual(const wxGraphicsMatrixData* t) const = 0;
    virtual bool IsIdentity() const = 0;
    virtual void Translate(wxDouble dx, wxDouble dy) = 0;
    virtual void Scale(wxDouble xScale, wxDouble yScale) = 0;
    virtual void Rotate(wxDouble angle) = 0;
    virtual void TransformPoint(wxDouble* x, wxDouble* y) const = 0;
    virtual void TransformDistance(wxDouble* dx, wxDouble* dy) const = 0;
    virtual void* GetNativeMatrix() const = 0;
};

class WXDLLIMPEXP_CORE wxGraphicsPathData : public wxGraphicsObjectRefData
{
public:
    wxGraphicsPathData(wxGraphicsRenderer* renderer) : wxGraphicsObjectRefData(renderer) {}
    virtual ~wxGraphicsPathData() {}
    virtual void MoveToPoint(wxDouble x, wxDouble y) = 0;
    virtual void AddLineToPoint(wxDouble x, wxDouble y) = 0;
    virtual void AddCurveToPoint(wxDouble cx1, wxDouble cy1, wxDouble cx2, wxDouble cy2, wxDouble x,
                                 wxDouble y) = 0;
    virtual void AddPath(const wxGraphicsPathData* path) = 0;
    virtual void CloseSubpath() = 0;
    virtual void GetCurrentPoint(wxDouble* x, wxDouble* y) const = 0;
    virtual void AddArc(wxDouble x, wxDouble y, wxDouble r, wxDouble startAngle, wxDouble endAngle,
                        bool clockwise) = 0;
    virtual void AddQuadCurveToPoint(wxDouble cx, wxDouble cy, wxDouble x, wxDouble y);
    virtual void AddRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h);
    virtual void AddCircle(wxDouble x, wxDouble y, wxDouble r);
    virtual void AddArcToPoint(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2, wxDouble r);
    virtual void AddEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h);
    virtual void AddRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h, wxDouble radius);
    virtual void* GetNativePath() const = 0;
    virtual void UnGetNativePath(void* p) const = 0;
    virtual void Transform(const wxGraphicsMatrixData* matrix) = 0;
    virtual void GetBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) const = 0;
    virtual bool Contains(wxDouble x, wxDouble y, wxPolygonFillMode fillStyle = wxODDEVEN_RULE) const = 0;
};

namespace {

// Where an arc's points are made by cairo itself, about the origin, so that they are the ones a
// cairo path would hold; its radius is held within cairo's reach by a scale.
constexpr double kArcReach = 4000000.0;

cairo_t* ArcMaker()
{
    thread_local cairo_t* maker = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(surface);
        cairo_surface_destroy(surface);
        return cr;
    }();
    return maker;
}

// The points of a path exactly as they are given.
class TExactPoints : public wxGraphicsPathData
{
public:
    explicit TExactPoints(wxGraphicsRenderer* renderer) : wxGraphicsPathData(renderer) {}

    wxGraphicsObjectRefData* Clone() const override
    {
        auto* copy = new TExactPoints(m_renderer);
        copy->CopyFrom(*this);
        return copy;
    }
    void CopyFrom(const TExactPoints& other)
    {
        m_data = other.m_data;
        m_lastMove = other.m_lastMove;
        m_hasCurrent = other.m_hasCurrent;
        m_closed = other.m_closed;
        m_currentX = other.m_currentX;
        m_currentY = other.m_currentY;
        m_startX = other.m_startX;
        m_startY = other.m_startY;
    }
    // Whether a point lies where cairo's path objects do not keep it exactly.
    bool ReachesFar() const
    {
        for (size_t i = 0; i < m_data.size(); i += m_data[i].header.length)
            for (int k = 1; k < m_data[i].header.length; ++k)
                if (!InCairoPathReach(m_data[i + k].point.x, m_data[i + k].point.y)) return true;
        return false;
    }

    // As cairo does: a move after a move replaces it.
    void MoveToPoint(wxDouble x, wxDouble y) override
    {
        if (m_lastMove != kNone && m_lastMove + 2 == m_data.size()) {
            m_data[m_lastMove + 1].point = {x, y};
        } else {
            m_lastMove = m_data.size();
            Add(CAIRO_PATH_MOVE_TO, 2);
            Point(x, y);
        }
        m_startX = m_currentX = x;
        m_startY = m_currentY = y;
        m_hasCurrent = true;
        m_closed = false;
    }
    // Without a current point a line starts there; after a close it starts where the closed part did.
    void AddLineToPoint(wxDouble x, wxDouble y) override
    {
        if (!m_hasCurrent) return MoveToPoint(x, y);
        ReopenAfterClose();
        Add(CAIRO_PATH_LINE_TO, 2);
        Point(x, y);
        m_currentX = x;
        m_currentY = y;
    }
    void AddCurveToPoint(wxDouble cx1, wxDouble cy1, wxDouble cx2, wxDouble cy2, wxDouble x,
                         wxDouble y) override
    {
        if (!m_hasCurrent) MoveToPoint(cx1, cy1);
        ReopenAfterClose();
        Add(CAIRO_PATH_CURVE_TO, 4);
        Point(cx1, cy1);
        Point(cx2, cy2);
        Point(x, y);
        m_currentX = x;
        m_currentY = y;
    }
    void AddPath(const wxGraphicsPathData* path) override
    {
        if (!path) return;
        auto* native = static_cast<cairo_path_t*>(path->GetNativePath());
        if (!native) return;
        AppendCairoPath(*this, *native);
        path->UnGetNativePath(native);
    }
    void CloseSubpath() override
    {
        if (!m_hasCurrent || m_closed) return;
        Add(CAIRO_PATH_CLOSE_PATH, 1);
        m_closed = true;
        m_currentX = m_startX;
        m_currentY = m_startY;
    }
    void GetCurrentPoint(wxDouble* x, wxDouble* y) const override
    {
        if (x) *x = m_hasCurrent ? m_currentX : 0;
        if (y) *y = m_hasCurrent ? m_currentY : 0;
    }
    // The arc cairo makes (cairo_arc, or cairo_arc_negative counter-clockwise), joined to the current
    // point by a line as cairo joins it.
    void AddArc(wxDouble x, wxDouble y, wxDouble r, wxDouble startAngle, wxDouble endAngle,
                bool clockwise) override
    {
        if (!std::isfinite(r) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
        if (r <= 0) {
            AddLineToPoint(x, y);
            return;
        }
        cairo_t* maker = ArcMaker();
        cairo_new_path(maker);
        cairo_identity_matrix(maker);
        const double scale = std::min(1.0, kArcReach / r);
        cairo_scale(maker, scale, scale);
        if (clockwise || endAngle - startAngle >= 2 * M_PI)
            cairo_arc(maker, 0, 0, r, startAngle, endAngle);
        else
            cairo_arc_negative(maker, 0, 0, r, startAngle, endAngle);
        cairo_path_t* arc = cairo_copy_path(maker);
        cairo_new_path(maker);
        for (int i = 0; arc->status == CAIRO_STATUS_SUCCESS && i < arc->num_data;
             i += arc->data[i].header.length) {
            const cairo_path_data_t* d = &arc->data[i];
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
            case CAIRO_PATH_LINE_TO:
                AddLineToPoint(x + d[1].point.x, y + d[1].point.y);
                break;
            case CAIRO_PATH_CURVE_TO:
                AddCurveToPoint(x + d[1].point.x, y + d[1].point.y, x + d[2].point.x, y + d[2].point.y,
                                x + d[3].point.x, y + d[3].point.y);
                break;
            default:
                break;
            }
        }
        cairo_path_destroy(arc);
    }
    // As cairo's path objects make a circle: a sub-path of its own, closed.
    void AddCircle(wxDouble x, wxDouble y, wxDouble r) override
    {
        m_hasCurrent = false;
        AddArc(x, y, r, 0, 2 * M_PI, true);
        CloseSubpath();
    }
    void* GetNativePath() const override
    {
        auto* path = new cairo_path_t;
        path->status = CAIRO_STATUS_SUCCESS;
        path->data = const_cast<cairo_path_data_t*>(m_data.data());
        path->num_data = static_cast<int>(m_data.size());
        return path;
    }
    void UnGetNativePath(void* p) const override { delete static_cast<cairo_path_t*>(p); }
    void Transform(const wxGraphicsMatrixData* matrix) override
    {
        if (!matrix) return;
        for (size_t i = 0; i < m_data.size(); i += m_data[i].header.length)
            for (int k = 1; k < m_data[i].header.length; ++k)
                matrix->TransformPoint(&m_data[i + k].point.x, &m_data[i + k].point.y);
        if (m_hasCurrent) {
            matrix->TransformPoint(&m_currentX, &m_currentY);
            matrix->TransformPoint(&m_startX, &m_startY);
        }
    }
    void GetBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) const override
    {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (size_t i = 0; i < m_data.size(); i += m_data[i].header.length)
            for (int k = 1; k < m_data[i].header.length; ++k) {
                const double px = m_data[i + k].point.x, py = m_data[i + k].point.y;
                left = any ? std::min(left, px) : px;
                right = any ? std::max(right, px) : px;
                top = any ? std::min(top, py) : py;
                bottom = any ? std::max(bottom, py) : py;
                any = true;
            }
        if (x) *x = left;
        if (y) *y = top;
        if (w) *w = right - left;
        if (h) *h = bottom - top;
    }
    bool Contains(wxDouble x, wxDouble y, wxPolygonFillMode fillStyle) const override
    {
        cairo_t* maker = ArcMaker();
        cairo_new_path(maker);
        cairo_identity_matrix(maker);
        cairo_path_t* native = static_cast<cairo_path_t*>(GetNativePath());
        cairo_append_path(maker, native);
        UnGetNativePath(native);
        cairo_set_fill_rule(maker,
                            fillStyle == wxWINDING_RULE ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        const bool inside = cairo_in_fill(maker, x, y);
        cairo_new_path(maker);
        return inside;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Add(cairo_path_data_type_t type, int length)
    {
        cairo_path_data_t head;
        head.header.type = type;
        head.header.length = length;
        m_data.push_back(head);
    }
    void Point(double x, double y)
    {
        cairo_path_data_t point;
        point.point.x = x;
        point.point.y = y;
        m_data.push_back(point);
    }
    // Drawing on after a close starts a new part where the closed one began, as cairo does.
    void ReopenAfterClose()
    {
        if (!m_closed) return;
        m_closed = false;
        m_lastMove = m_data.size();
        Add(CAIRO_PATH_MOVE_TO, 2);
        Point(m_startX, m_startY);
    }

    std::vector<cairo_path_data_t> m_data;
    size_t m_lastMove = kNone;
    bool m_hasCurrent = false;
    bool m_closed = false;
    double m_currentX = 0, m_currentY = 0, m_startX = 0, m_startY = 0;
};

// A path that cairo's own path object makes alongside the exact points: while every point lies
// where cairo's path keeps it exactly, the path is cairo's own to the last bit (its points, arcs and
// rectangles as cairo makes them), so that drawings near the page come out as the toolkit draws
// them; a path with a point beyond that is given as its exact points.
class TExactPathData : public wxGraphicsPathData
{
public:
    explicit TExactPathData(wxGraphicsRenderer* renderer)
        : wxGraphicsPathData(renderer), m_cairo(wxGraphicsRenderer::GetCairoRenderer()->CreatePath()),
          m_exact(renderer)
    {
    }

    wxGraphicsObjectRefData* Clone() const override
    {
        auto* copy = new TExactPathData(m_renderer);
        copy->m_cairo.SetRefData(m_cairo.GetPathData()->Clone());
        copy->m_exact.CopyFrom(m_exact);
        copy->m_far = m_far;
        return copy;
    }

    void MoveToPoint(wxDouble x, wxDouble y) override
    {
        m_cairo.MoveToPoint(x, y);
        m_exact.MoveToPoint(x, y);
        Note({x, y});
    }
    void AddLineToPoint(wxDouble x, wxDouble y) override
    {
        m_cairo.AddLineToPoint(x, y);
        m_exact.AddLineToPoint(x, y);
        Note({x, y});
    }
    void AddCurveToPoint(wxDouble cx1, wxDouble cy1, wxDouble cx2, wxDouble cy2, wxDouble x,
                         wxDouble y) override
    {
        m_cairo.AddCurveToPoint(cx1, cy1, cx2, cy2, x, y);
        m_exact.AddCurveToPoint(cx1, cy1, cx2, cy2, x, y);
        Note({cx1, cy1, cx2, cy2, x, y});
    }
    void AddPath(const wxGraphicsPathData* path) override
    {
        if (!path) return;
        m_cairo.GetPathData()->AddPath(path);
        if (auto* exact = dynamic_cast<const TExactPathData*>(path)) {
            m_exact.AddPath(&exact->m_exact);
            m_far = m_far || exact->m_far;
        } else {
            m_exact.AddPath(path);
            m_far = m_far || m_exact.ReachesFar();
        }
    }
    void CloseSubpath() override
    {
        m_cairo.CloseSubpath();
        m_exact.CloseSubpath();
    }
    void GetCurrentPoint(wxDouble* x, wxDouble* y) const override
    {
        if (m_far)
            m_exact.GetCurrentPoint(x, y);
        else
            m_cairo.GetPathData()->GetCurrentPoint(x, y);
    }
    void AddArc(wxDouble x, wxDouble y, wxDouble r, wxDouble startAngle, wxDouble endAngle,
                bool clockwise) override
    {
        m_cairo.AddArc(x, y, r, startAngle, endAngle, clockwise);
        m_exact.AddArc(x, y, r, startAngle, endAngle, clockwise);
        Note({x - r, y - r, x + r, y + r});
    }
    void AddQuadCurveToPoint(wxDouble cx, wxDouble cy, wxDouble x, wxDouble y) override
    {
        m_cairo.AddQuadCurveToPoint(cx, cy, x, y);
        m_exact.AddQuadCurveToPoint(cx, cy, x, y);
        Note({cx, cy, x, y});
    }
    void AddRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_cairo.AddRectangle(x, y, w, h);
        m_exact.AddRectangle(x, y, w, h);
        Note({x, y, x + w, y + h});
    }
    void AddCircle(wxDouble x, wxDouble y, wxDouble r) override
    {
        m_cairo.AddCircle(x, y, r);
        m_exact.AddCircle(x, y, r);
        Note({x - r, y - r, x + r, y + r});
    }
    void AddArcToPoint(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2, wxDouble r) override
    {
        m_cairo.AddArcToPoint(x1, y1, x2, y2, r);
        m_exact.AddArcToPoint(x1, y1, x2, y2, r);
        Note({x1, y1, x2, y2});
        m_far = m_far || m_exact.ReachesFar();
    }
    void AddEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_cairo.AddEllipse(x, y, w, h);
        m_exact.AddEllipse(x, y, w, h);
        Note({x, y, x + w, y + h});
    }
    void AddRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h, wxDouble radius) override
    {
        m_cairo.AddRoundedRectangle(x, y, w, h, radius);
        m_exact.AddRoundedRectangle(x, y, w, h, radius);
        Note({x, y, x + w, y + h});
    }
    void* GetNativePath() const override { return m_far ? m_exact.GetNativePath() : m_cairo.GetNativePath(); }
    void UnGetNativePath(void* p) const override
    {
        if (m_far)
            m_exact.UnGetNativePath(p);
        else
            m_cairo.UnGetNativePath(p);
    }
    void Transform(const wxGraphicsMatrixData* matrix) override
    {
        if (!matrix) return;
        m_cairo.GetPathData()->Transform(matrix);
        m_exact.Transform(matrix);
        m_far = m_far || m_exact.ReachesFar();
    }
    void GetBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) const override
    {
        if (m_far)
            m_exact.GetBox(x, y, w, h);
        else
            m_cairo.GetPathData()->GetBox(x, y, w, h);
    }
    bool Contains(wxDouble x, wxDouble y, wxPolygonFillMode fillStyle) const override
    {
        return m_far ? m_exact.Contains(x, y, fillStyle) : m_cairo.Contains(x, y, fillStyle);
    }

private:
    // Points as x, y pairs.
    void Note(std::initializer_list<double> xy)
    {
        for (auto it = xy.begin(); it + 1 < xy.end(); it += 2)
            if (!InCairoPathReach(it[0], it[1])) m_far = true;
    }

    wxGraphicsPath m_cairo;
    TExactPoints m_exact;
    bool m_far = false; // a point lies past what cairo's path keeps exactly
};
} // namespace

wxGraphicsPath CreateExactPath(wxGraphicsRenderer* renderer)
{
    wxGraphicsPath path;
    path.SetRefData(new TExactPathData(renderer));
    return path;
}

double AsCairoPathKeepsIt(double value)
{
    const double shifted = value + 26388279066624.0; // 1.5 * 2^44 leaves 8 bits of fraction in the low word
    uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits)) / 256.0;
}
