// The toolkit's base classes of path and matrix objects, which its private graphics header declares
// and does not install; the toolkit's library exports them. These declarations are those of
// wxWidgets 3.2: the build refuses a toolkit of another series (cmake/toolkit_version.cmake), so does
// the compile of this header by the toolkit's headers it is compiled against, and a test checks them
// against the toolkit's own cairo path. Only exact_path.cpp, which makes path objects of its own,
// includes this.
#pragma once

#include <wx/graphics.h>

static_assert(wxCHECK_VERSION(3, 2, 0) && !wxCHECK_VERSION(3, 3, 0),
              "the toolkit's headers are not of the wxWidgets 3.2 series, whose layout of the path classes "
              "is declared here: check these declarations against that toolkit's private graphics header");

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
