#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include "export/emf_context.h"
#include "export/emf_writer.h"
#include "render/display_list.h"
#include "render/exact_path.h"
#include "render/graphics_context.h"
#include "render/recording_context.h"
#include "render/toolkit_path_classes.h"
#include "test_util.h"

namespace {

// A path's parts as its native path gives them.
std::vector<std::vector<double>> PartsOf(const wxGraphicsPath& path)
{
    std::vector<std::vector<double>> parts;
    auto* native = static_cast<cairo_path_t*>(path.GetNativePath());
    if (!native) return parts;
    for (int i = 0; i < native->num_data; i += native->data[i].header.length) {
        std::vector<double> part{double(native->data[i].header.type)};
        for (int k = 1; k < native->data[i].header.length; ++k) {
            part.push_back(native->data[i + k].point.x);
            part.push_back(native->data[i + k].point.y);
        }
        parts.push_back(part);
    }
    path.UnGetNativePath(native);
    return parts;
}

struct TBox
{
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

TBox BoxOf(const wxGraphicsPath& path)
{
    TBox box;
    path.GetBox(&box.x, &box.y, &box.w, &box.h);
    return box;
}

// The toolkit's own cairo path answers through the declarations of its classes as through its public
// calls: every function lies where they say, the renderer where they keep it. A toolkit laying the
// classes out otherwise draws something else here, or falls over.
TEST(ToolkitPathClasses, TheToolkitsCairoPathAnswersThroughTheirDeclarations)
{
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    ASSERT_TRUE(cairo);
    wxGraphicsPath byCall = cairo->CreatePath(), byDeclaration = cairo->CreatePath();
    auto* declared = static_cast<wxGraphicsPathData*>(byDeclaration.GetRefData());
    wxGraphicsPath added = cairo->CreatePath();
    added.AddRectangle(100, 110, 7, 9);
    wxGraphicsMatrix shift = cairo->CreateMatrix();
    shift.Translate(3, -4);
    shift.Scale(2, 1.5);

    const std::function<void(wxGraphicsPath&)> byCalls[] = {
        [](wxGraphicsPath& p) { p.MoveToPoint(10, 20); },
        [](wxGraphicsPath& p) { p.AddLineToPoint(30, 25); },
        [](wxGraphicsPath& p) { p.AddCurveToPoint(31, 40, 45, 41, 50, 60); },
        [](wxGraphicsPath& p) { p.AddQuadCurveToPoint(55, 70, 65, 62); },
        [](wxGraphicsPath& p) { p.AddArc(70, 70, 12, 0.5, 2.5, true); },
        [](wxGraphicsPath& p) { p.CloseSubpath(); },
        [](wxGraphicsPath& p) { p.AddRectangle(5, 6, 20, 30); },
        [](wxGraphicsPath& p) { p.AddCircle(40, 45, 8); },
        [](wxGraphicsPath& p) { p.AddArcToPoint(80, 10, 90, 30, 6); },
        [](wxGraphicsPath& p) { p.AddEllipse(60, 5, 30, 14); },
        [](wxGraphicsPath& p) { p.AddRoundedRectangle(12, 80, 40, 22, 5); },
    };
    const std::function<void(wxGraphicsPathData*)> byDeclarations[] = {
        [](wxGraphicsPathData* p) { p->MoveToPoint(10, 20); },
        [](wxGraphicsPathData* p) { p->AddLineToPoint(30, 25); },
        [](wxGraphicsPathData* p) { p->AddCurveToPoint(31, 40, 45, 41, 50, 60); },
        [](wxGraphicsPathData* p) { p->AddQuadCurveToPoint(55, 70, 65, 62); },
        [](wxGraphicsPathData* p) { p->AddArc(70, 70, 12, 0.5, 2.5, true); },
        [](wxGraphicsPathData* p) { p->CloseSubpath(); },
        [](wxGraphicsPathData* p) { p->AddRectangle(5, 6, 20, 30); },
        [](wxGraphicsPathData* p) { p->AddCircle(40, 45, 8); },
        [](wxGraphicsPathData* p) { p->AddArcToPoint(80, 10, 90, 30, 6); },
        [](wxGraphicsPathData* p) { p->AddEllipse(60, 5, 30, 14); },
        [](wxGraphicsPathData* p) { p->AddRoundedRectangle(12, 80, 40, 22, 5); },
    };
    for (size_t i = 0; i < std::size(byCalls); ++i) {
        SCOPED_TRACE(i);
        byCalls[i](byCall);
        byDeclarations[i](declared);
        ASSERT_EQ(PartsOf(byCall), PartsOf(byDeclaration));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        byCall.GetCurrentPoint(&x1, &y1);
        declared->GetCurrentPoint(&x2, &y2);
        EXPECT_EQ(x1, x2);
        EXPECT_EQ(y1, y2);
    }
    wxGraphicsPath cloned;
    cloned.SetRefData(declared->Clone());
    EXPECT_EQ(PartsOf(byCall), PartsOf(cloned));
    byCall.AddPath(added);
    declared->AddPath(static_cast<const wxGraphicsPathData*>(added.GetRefData()));
    byCall.Transform(shift);
    declared->Transform(static_cast<const wxGraphicsMatrixData*>(shift.GetRefData()));
    EXPECT_EQ(PartsOf(byCall), PartsOf(byDeclaration));
    TBox declaredBox;
    declared->GetBox(&declaredBox.x, &declaredBox.y, &declaredBox.w, &declaredBox.h);
    EXPECT_EQ(BoxOf(byCall), declaredBox);
    for (const wxPoint2DDouble& p :
         {wxPoint2DDouble(25, 40), wxPoint2DDouble(-50, 0), wxPoint2DDouble(210, 165)})
        EXPECT_EQ(byCall.Contains(p.m_x, p.m_y), declared->Contains(p.m_x, p.m_y)) << p.m_x << "," << p.m_y;
    auto* native = static_cast<cairo_path_t*>(declared->GetNativePath());
    ASSERT_TRUE(native);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, native->status);
    declared->UnGetNativePath(native);

    // The renderer where the base class keeps it, read through a pointer to that member, which a
    // class of our own may name.
    struct TRendererOf : wxGraphicsPathData
    {
        static wxGraphicsRenderer* Of(const wxGraphicsPathData* data)
        {
            constexpr auto member = &TRendererOf::m_renderer;
            return data->*member;
        }
    };
    EXPECT_EQ(cairo, TRendererOf::Of(declared));
    EXPECT_EQ(cairo, declared->GetRenderer());

    // The matrices' functions likewise.
    wxGraphicsMatrix matrixByCall = cairo->CreateMatrix(), matrixByDeclaration = cairo->CreateMatrix();
    auto* matrix = static_cast<wxGraphicsMatrixData*>(matrixByDeclaration.GetRefData());
    matrixByCall.Set(1, 0.5, -0.25, 2, 7, 9);
    matrix->Set(1, 0.5, -0.25, 2, 7, 9);
    matrixByCall.Rotate(0.3);
    matrix->Rotate(0.3);
    matrixByCall.Translate(4, 5);
    matrix->Translate(4, 5);
    matrixByCall.Scale(3, 0.5);
    matrix->Scale(3, 0.5);
    matrixByCall.Concat(shift);
    matrix->Concat(static_cast<const wxGraphicsMatrixData*>(shift.GetRefData()));
    EXPECT_TRUE(matrix->IsEqual(static_cast<const wxGraphicsMatrixData*>(matrixByCall.GetRefData())));
    double a[6] = {}, b[6] = {};
    matrixByCall.Get(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    matrix->Get(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], b[i]) << i;
    double px = 3, py = 4, qx = 3, qy = 4;
    matrixByCall.TransformPoint(&px, &py);
    matrix->TransformPoint(&qx, &qy);
    EXPECT_EQ(px, qx);
    EXPECT_EQ(py, qy);
    px = qx = 2;
    py = qy = -1;
    matrixByCall.TransformDistance(&px, &py);
    matrix->TransformDistance(&qx, &qy);
    EXPECT_EQ(px, qx);
    EXPECT_EQ(py, qy);
    EXPECT_EQ(matrixByCall.GetNativeMatrix() != nullptr, matrix->GetNativeMatrix() != nullptr);
    matrixByCall.Invert();
    matrix->Invert();
    EXPECT_EQ(matrixByCall.IsIdentity(), matrix->IsIdentity());
    matrix->Set();
    EXPECT_TRUE(matrix->IsIdentity());
}

// Paths of the program's own contexts: over a picture (cutting far paths), recording for the tiles,
// and writing a metafile, beside the toolkit's own cairo path.
class ExactPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picture = wxImage(200, 100);
        picture.SetRGB(wxRect(0, 0, 200, 100), 255, 255, 255);
        dc.reset(CreateGCDC(picture));
        ASSERT_TRUE(dc);
        recording.reset(CreateRecordingContext(&list, dc->GetGraphicsContext(), 200, 100, wxRect()));
        ASSERT_TRUE(recording);
        metafile.reset(CreateEmfContext(&writer));
        ASSERT_TRUE(metafile);
    }

    struct TMaker
    {
        const char* name;
        std::function<wxGraphicsPath()> make;
        bool ours; // keeps points past cairo's reach
    };
    std::vector<TMaker> Makers()
    {
        return {
            {"clipping", [this] { return dc->GetGraphicsContext()->CreatePath(); }, true},
            {"recording", [this] { return recording->CreatePath(); }, true},
            {"metafile", [this] { return metafile->CreatePath(); }, true},
            {"toolkit's cairo", [] { return wxGraphicsRenderer::GetCairoRenderer()->CreatePath(); }, false},
        };
    }

    wxImage picture;
    std::unique_ptr<wxGCDC> dc;
    TDisplayList list;
    std::unique_ptr<wxGraphicsContext> recording;
    TEmfWriter writer{200, 100};
    std::unique_ptr<wxGraphicsContext> metafile;
};

// A square and a round corner near the page.
void AddNear(wxGraphicsPath& path)
{
    path.AddRectangle(10.5, 10.5, 40, 30);
    path.MoveToPoint(120.25, 20);
    path.AddArc(120.25, 40, 20, -M_PI / 2, 0, true);
}

// A line along y = 70 from x = 60 to ten million, then a curve out to minus three thousand million.
void AddFar(wxGraphicsPath& path)
{
    path.MoveToPoint(60, 70);
    path.AddLineToPoint(1e7, 70);
    path.AddCurveToPoint(2e7, 5e6, -3e9, 4e8, 150, 90);
}

// A path added to another keeps every point it holds, near or far, as if its parts had been drawn
// into the other; the toolkit's own path is given back ours as it gives back its own, and ours
// give back what they took from it. The result strokes as drawn: the far line runs on to the
// picture's right edge.
TEST_F(ExactPathTest, PathsAddedToOneAnotherKeepEveryPoint)
{
    for (const TMaker& to : Makers())
        for (const TMaker& from : Makers())
            for (const bool far : {false, true}) {
                SCOPED_TRACE(std::string(from.name) + " added to " + to.name + (far ? ", far" : ", near"));
                wxGraphicsPath added = from.make();
                far ? AddFar(added) : AddNear(added);
                wxGraphicsPath path = to.make();
                AddNear(path);
                path.AddPath(added);

                if (!to.ours) {
                    // Cairo's own path holds what it would hold of the same parts drawn into it,
                    // what lies past its reach wrapped.
                    wxGraphicsPath drawn = to.make();
                    AddNear(drawn);
                    far ? AddFar(drawn) : AddNear(drawn);
                    EXPECT_EQ(PartsOf(drawn), PartsOf(path));
                    continue;
                }
                wxGraphicsPath drawn = to.make();
                AddNear(drawn);
                if (from.ours) {
                    far ? AddFar(drawn) : AddNear(drawn);
                } else {
                    // What cairo's path held of it: far points wrapped already, near ones as they were.
                    std::vector<std::vector<double>> parts = PartsOf(added);
                    for (const auto& part : parts) {
                        if (part[0] == CAIRO_PATH_MOVE_TO) drawn.MoveToPoint(part[1], part[2]);
                        if (part[0] == CAIRO_PATH_LINE_TO) drawn.AddLineToPoint(part[1], part[2]);
                        if (part[0] == CAIRO_PATH_CURVE_TO)
                            drawn.AddCurveToPoint(part[1], part[2], part[3], part[4], part[5], part[6]);
                        if (part[0] == CAIRO_PATH_CLOSE_PATH) drawn.CloseSubpath();
                    }
                }
                EXPECT_EQ(PartsOf(drawn), PartsOf(path));
                const TBox box = BoxOf(path);
                EXPECT_EQ(BoxOf(drawn), box);
                if (far && from.ours) {
                    EXPECT_EQ(-3e9, box.x);
                    EXPECT_EQ(2e7, box.x + box.w);
                    EXPECT_EQ(4e8 - 10.5, box.h);
                }
            }
}

TEST_F(ExactPathTest, AddedFarPathsStrokeAsDrawn)
{
    for (const TMaker& to : Makers()) {
        if (!to.ours) continue;
        for (const TMaker& from : Makers()) {
            if (!from.ours) continue;
            SCOPED_TRACE(std::string(from.name) + " added to " + to.name);
            picture.SetRGB(wxRect(0, 0, 200, 100), 255, 255, 255);
            {
                std::unique_ptr<wxGCDC> painter(CreateGCDC(picture));
                ASSERT_TRUE(painter);
                wxGraphicsContext* gc = painter->GetGraphicsContext();
                gc->SetAntialiasMode(wxANTIALIAS_NONE);
                wxGraphicsPath added = from.make();
                AddFar(added);
                wxGraphicsPath path = to.make();
                AddNear(path);
                path.AddPath(added);
                gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxBLUE, 3)));
                gc->StrokePath(path);
            }
            // The square's edge, and the far line from its start to the right edge, nothing before it.
            EXPECT_EQ(*wxBLUE, PixelAt(picture, 10, 25));
            EXPECT_EQ(*wxWHITE, PixelAt(picture, 30, 70));
            for (int x = 62; x < 200; x += 9)
                EXPECT_EQ(*wxBLUE, PixelAt(picture, x, 70)) << "at x = " << x;
        }
    }
}

} // namespace
