#include "render/exact_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <cairo.h>

#include <wx/graphics.h>

#include "render/toolkit_path_classes.h"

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

// The points of a path exactly as they are given, in the parts cairo makes of them.
class TExactPathData : public wxGraphicsPathData
{
public:
    explicit TExactPathData(wxGraphicsRenderer* renderer) : wxGraphicsPathData(renderer) {}

    wxGraphicsObjectRefData* Clone() const override
    {
        auto* copy = new TExactPathData(m_renderer);
        copy->m_data = m_data;
        copy->m_lastMove = m_lastMove;
        copy->m_hasCurrent = m_hasCurrent;
        copy->m_closed = m_closed;
        copy->m_currentX = m_currentX;
        copy->m_currentY = m_currentY;
        copy->m_startX = m_startX;
        copy->m_startY = m_startY;
        return copy;
    }

    // The points as the native path gives them: as cairo's path objects keep them while every point
    // lies where they keep it exactly, else exactly.
    void CairoPoints(cairo_path_data_t* out) const
    {
        const size_t count = m_data.size();
        bool far = false;
        for (size_t i = 0; i < count && !far; i += m_data[i].header.length)
            for (int k = 1; k < m_data[i].header.length; ++k)
                if (!InCairoPathReach(m_data[i + k].point.x, m_data[i + k].point.y)) far = true;
        if (far || count == 0) {
            if (count) std::memcpy(out, m_data.data(), count * sizeof(cairo_path_data_t));
            return;
        }
        for (size_t i = 0; i < count; i += m_data[i].header.length) {
            out[i] = m_data[i];
            for (int k = 1; k < m_data[i].header.length; ++k) {
                out[i + k].point.x = AsCairoPathKeepsIt(m_data[i + k].point.x);
                out[i + k].point.y = AsCairoPathKeepsIt(m_data[i + k].point.y);
            }
        }
    }
    size_t Size() const { return m_data.size(); }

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
    // Every point of a path of ours as it holds it; another's as its native path gives it, given
    // back as that path gives it back.
    void AddPath(const wxGraphicsPathData* path) override
    {
        if (!path) return;
        if (const auto* exact = dynamic_cast<const TExactPathData*>(path)) {
            std::vector<cairo_path_data_t> parts = exact->m_data; // path may be this one
            const cairo_path_t native{CAIRO_STATUS_SUCCESS, parts.data(), static_cast<int>(parts.size())};
            AppendCairoPath(*this, native);
            return;
        }
        auto* native = static_cast<cairo_path_t*>(path->GetNativePath());
        if (!native) return;
        if (native->status == CAIRO_STATUS_SUCCESS) AppendCairoPath(*this, *native);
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
        AddMadeArc(x, y, r, r, startAngle, endAngle, clockwise || endAngle - startAngle >= 2 * M_PI);
    }
    // As cairo's path objects make a circle: a sub-path of its own, closed.
    void AddCircle(wxDouble x, wxDouble y, wxDouble r) override
    {
        m_hasCurrent = false;
        AddArc(x, y, r, 0, 2 * M_PI, true);
        CloseSubpath();
    }
    // As cairo's path objects make them: a rectangle turning as cairo_rectangle turns, an ellipse as
    // the toolkit's cairo path makes it, its circle's arc drawn on a scaled path.
    void AddRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        MoveToPoint(x, y);
        AddLineToPoint(x + w, y);
        AddLineToPoint(x + w, y + h);
        AddLineToPoint(x, y + h);
        CloseSubpath();
    }
    void AddEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        if (!(w > 0) || !(h > 0)) return;
        MoveToPoint(x + w, y + h / 2);
        AddMadeArc(x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * M_PI, true);
        CloseSubpath();
    }

private:
    // The arc cairo makes of an ellipse of radii rx, ry about the origin, moved to (x, y); held
    // within cairo's reach by a scale.
    void AddMadeArc(double x, double y, double rx, double ry, double startAngle, double endAngle, bool clockwise)
    {
        if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(x) || !std::isfinite(y)) return;
        cairo_t* maker = ArcMaker();
        cairo_new_path(maker);
        cairo_identity_matrix(maker);
        const double scale = std::min(1.0, kArcReach / std::max(rx, ry));
        cairo_scale(maker, scale, scale * ry / rx);
        if (clockwise)
            cairo_arc(maker, 0, 0, rx, startAngle, endAngle);
        else
            cairo_arc_negative(maker, 0, 0, rx, startAngle, endAngle);
        // Read in the frame of the radii.
        cairo_identity_matrix(maker);
        cairo_scale(maker, scale, scale);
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

public:
    // Made as cairo_copy_path makes one, so that cairo_path_destroy gives it back: the toolkit's
    // cairo path gives back so the paths added to it.
    void* GetNativePath() const override
    {
        auto* path = static_cast<cairo_path_t*>(std::malloc(sizeof(cairo_path_t)));
        if (!path) return nullptr;
        path->status = CAIRO_STATUS_SUCCESS;
        path->num_data = static_cast<int>(m_data.size());
        path->data = nullptr;
        if (!m_data.empty()) {
            path->data =
                static_cast<cairo_path_data_t*>(std::malloc(m_data.size() * sizeof(cairo_path_data_t)));
            if (!path->data) {
                std::free(path);
                return nullptr;
            }
            CairoPoints(path->data);
        }
        return path;
    }
    void UnGetNativePath(void* p) const override { cairo_path_destroy(static_cast<cairo_path_t*>(p)); }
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
        const cairo_path_t native{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(m_data.data()),
                                  static_cast<int>(m_data.size())};
        cairo_append_path(maker, &native);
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
        // A square's parts at one allocation.
        if (m_data.empty()) m_data.reserve(16);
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
    size_t m_lastMove = kNone; // the parts' index of the last move
    bool m_hasCurrent = false;
    bool m_closed = false;
    double m_currentX = 0, m_currentY = 0, m_startX = 0, m_startY = 0;
};

// A cairo path of the caller's, handed as it is to a context that takes it from its path object.
class TLentPathData : public wxGraphicsPathData
{
public:
    TLentPathData() : wxGraphicsPathData(wxGraphicsRenderer::GetCairoRenderer()) {}

    void Lend(const cairo_path_t& native) { m_native = &native; }

    void* GetNativePath() const override { return const_cast<cairo_path_t*>(m_native); }
    void UnGetNativePath(void*) const override {}
    // Nothing else is asked of it: it is only drawn.
    void MoveToPoint(wxDouble, wxDouble) override {}
    void AddLineToPoint(wxDouble, wxDouble) override {}
    void AddCurveToPoint(wxDouble, wxDouble, wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void AddPath(const wxGraphicsPathData*) override {}
    void CloseSubpath() override {}
    void GetCurrentPoint(wxDouble* x, wxDouble* y) const override
    {
        if (x) *x = 0;
        if (y) *y = 0;
    }
    void AddArc(wxDouble, wxDouble, wxDouble, wxDouble, wxDouble, bool) override {}
    void Transform(const wxGraphicsMatrixData*) override {}
    void GetBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) const override
    {
        for (wxDouble* value : {x, y, w, h})
            if (value) *value = 0;
    }
    bool Contains(wxDouble, wxDouble, wxPolygonFillMode) const override { return false; }

private:
    const cairo_path_t* m_native = nullptr;
};

} // namespace

wxGraphicsPath CreateExactPath(wxGraphicsRenderer* renderer)
{
    wxGraphicsPath path;
    path.SetRefData(new TExactPathData(renderer));
    return path;
}

const cairo_path_t* CairoPointsOf(const wxGraphicsPath& path, std::vector<cairo_path_data_t>& out,
                                  cairo_path_t& header)
{
    const auto* exact = dynamic_cast<const TExactPathData*>(path.GetRefData());
    if (!exact) return nullptr;
    out.resize(exact->Size());
    exact->CairoPoints(out.data());
    header.status = CAIRO_STATUS_SUCCESS;
    header.data = out.data();
    header.num_data = static_cast<int>(out.size());
    return &header;
}

TLentPath::TLentPath()
{
    m_path.SetRefData(new TLentPathData);
}

const wxGraphicsPath& TLentPath::Of(const cairo_path_t& native)
{
    static_cast<TLentPathData*>(m_path.GetRefData())->Lend(native);
    return m_path;
}

double AsCairoPathKeepsIt(double value)
{
    const double shifted = value + 26388279066624.0; // 1.5 * 2^44 leaves 8 bits of fraction in the low word
    uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits)) / 256.0;
}
