#include "render/recording_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/region.h>

#include "base/drawing_device.h"
#include "model/pen_dashes.h"
#include "render/display_list.h"
#include "render/exact_path.h"
#include "render/forwarding_renderer.h"
#include "render/made_from.h"
#include "render/path_clip.h"
#include "render/stand_in_pool.h"
#include "render/vector_page.h"

namespace {

// A pen as cairo applies it.
struct TPenValues
{
    bool plain = false; // false: stipples, hatches and gradients, which only the GUI thread draws
    double width = 1;   // user units; a hairline (0 or less) takes one device pixel when drawn
    double rgba[4] = {0, 0, 0, 1};
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> dashes;
};

// The user-space box of a path's points (control points included).
struct TPathBox
{
    wxPoint2DDouble low{1e300, 1e300}, high{-1e300, -1e300};
};

struct TBrushValues
{
    bool plain = false;
    double rgba[4] = {0, 0, 0, 0};
};

void ColourValues(const wxColour& colour, bool transparent, double (&rgba)[4])
{
    if (transparent || !colour.IsOk()) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    rgba[0] = colour.Red() / 255.0;
    rgba[1] = colour.Green() / 255.0;
    rgba[2] = colour.Blue() / 255.0;
    rgba[3] = colour.Alpha() / 255.0;
}

// Whether cairo can be given the pen as plain values (not a stipple, hatch or gradient).
bool IsPlainPen(const wxGraphicsPenInfo& info)
{
    if (info.GetGradientType() != wxGRADIENT_NONE) return false;
    const wxPenStyle style = info.GetStyle();
    return style == wxPENSTYLE_SOLID || style == wxPENSTYLE_TRANSPARENT || style == wxPENSTYLE_USER_DASH ||
           (style >= wxPENSTYLE_DOT && style <= wxPENSTYLE_DOT_DASH);
}

// The values cairo is given for a toolkit pen.
void SetPenValues(const wxGraphicsPenInfo& info, TPenValues& pen)
{
    pen.plain = IsPlainPen(info);
    ColourValues(info.GetColour(), info.IsTransparent(), pen.rgba);
    pen.width = info.GetWidth();
    switch (info.GetCap()) {
    case wxCAP_ROUND:
        pen.cap = CAIRO_LINE_CAP_ROUND;
        break;
    case wxCAP_PROJECTING:
        pen.cap = CAIRO_LINE_CAP_SQUARE;
        break;
    default:
        pen.cap = CAIRO_LINE_CAP_BUTT;
        break;
    }
    switch (info.GetJoin()) {
    case wxJOIN_BEVEL:
        pen.join = CAIRO_LINE_JOIN_BEVEL;
        break;
    case wxJOIN_ROUND:
        pen.join = CAIRO_LINE_JOIN_ROUND;
        break;
    default:
        pen.join = CAIRO_LINE_JOIN_MITER;
        break;
    }
    pen.dashes = CairoPenDashes(info);
}

uint32_t ColourKey(const wxColour& colour)
{
    return colour.IsOk() ? uint32_t(colour.Red()) << 24 | uint32_t(colour.Green()) << 16 |
                               uint32_t(colour.Blue()) << 8 | colour.Alpha()
                         : 0u;
}

// What tells two plain pens apart, but for user dashes (which are never shared).
struct TPenKey
{
    uint32_t colour = 0;
    double width = 0;
    int style = 0, cap = 0, join = 0;
    bool operator==(const TPenKey& o) const
    {
        return colour == o.colour && width == o.width && style == o.style && cap == o.cap && join == o.join;
    }
};

struct TBrushKey
{
    uint32_t colour = 0;
    bool operator==(const TBrushKey& o) const { return colour == o.colour; }
};

// Keeps what each pen and brush made through it was made from, for the recording context to read:
// those a drawing makes through the renderer itself, and the patterned ones.
class TRecordingRenderer : public TForwardingRenderer
{
public:
    TRecordingRenderer() : TForwardingRenderer("recording") {}

    wxGraphicsPen CreatePen(const wxGraphicsPenInfo& info) override
    {
        const wxGraphicsPen pen = TForwardingRenderer::CreatePen(info);
        TPenValues values;
        SetPenValues(info, values);
        m_madePens.Add(pen, values);
        return pen;
    }
    wxGraphicsBrush CreateBrush(const wxBrush& brush) override
    {
        const wxGraphicsBrush made = TForwardingRenderer::CreateBrush(brush);
        TBrushValues values;
        values.plain = brush.GetStyle() == wxBRUSHSTYLE_SOLID;
        ColourValues(brush.GetColour(), brush.IsTransparent(), values.rgba);
        m_madeBrushes.Add(made, values);
        return made;
    }
    const TPenValues* FindPen(const wxGraphicsPen& pen) const { return m_madePens.Find(pen); }
    const TBrushValues* FindBrush(const wxGraphicsBrush& brush) const { return m_madeBrushes.Find(brush); }

private:
    TMadeFrom<wxGraphicsPen, TPenValues> m_madePens;
    TMadeFrom<wxGraphicsBrush, TBrushValues> m_madeBrushes;
};

TRecordingRenderer* Renderer()
{
    static TRecordingRenderer renderer;
    return &renderer;
}

class TRecordingContext : public wxGraphicsContext, public TDrawingDevice
{
public:
    TRecordingContext(TDisplayList* list, wxGraphicsContext* model, int width, int height, const wxRect& area)
        : wxGraphicsContext(Renderer()), m_list(list)
    {
        m_width = width;
        m_height = height;
        cairo_t* like = model ? static_cast<cairo_t*>(model->GetNativeContext()) : nullptr;
        if (model) {
            m_enableOffset = model->OffsetEnabled();
            SetContentScaleFactor(model->GetContentScaleFactor());
        }
        // A vector page has no pixels for the probe to stand for: a recording of the page's extent,
        // which holds nothing, stands for it at any size.
        const bool vectorPage = like && IsVectorSurface(cairo_get_target(like));
        // What the toolkit draws on a vector page between the commands (texts, pictures) finds the
        // settings as a drawing made straight leaves them: each state an object pushes is kept.
        m_keepEveryState = vectorPage;
        const cairo_rectangle_t extent{0, 0, double(std::max(width, 1)), double(std::max(height, 1))};
        cairo_surface_t* surface =
            vectorPage ? cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, &extent)
                       : cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 1), std::max(height, 1));
        m_probeCairo = cairo_create(surface);
        cairo_surface_destroy(surface);
        // Without the device's own context the probe stands for it: a picture of the device's size.
        m_device = cairo_surface_reference(like ? cairo_get_target(like) : cairo_get_target(m_probeCairo));
        cairo_matrix_t matrix;
        cairo_matrix_init_identity(&matrix);
        // The clip, in device pixels, of what is being painted: the device's own clip and the area
        // the recording will be replayed into. Drawings ask for it (GetClipBox) to leave out what
        // cannot be seen, so it must be the real one, never the whole device.
        double x1 = 0, y1 = 0, x2 = width, y2 = height;
        if (like) {
            cairo_get_matrix(like, &matrix);
            cairo_set_matrix(m_probeCairo, &matrix);
            cairo_set_antialias(m_probeCairo, cairo_get_antialias(like));
            cairo_font_options_t* options = cairo_font_options_create();
            if (vectorPage) {
                // Texts are measured as the page's surface measures them (no hinted metrics).
                cairo_surface_get_font_options(cairo_get_target(like), options);
                cairo_font_options_t* own = cairo_font_options_create();
                cairo_get_font_options(like, own);
                cairo_font_options_merge(options, own);
                cairo_font_options_destroy(own);
            } else {
                cairo_get_font_options(like, options);
            }
            cairo_set_font_options(m_probeCairo, options);
            cairo_font_options_destroy(options);
            cairo_save(like);
            cairo_identity_matrix(like);
            cairo_clip_extents(like, &x1, &y1, &x2, &y2);
            cairo_restore(like);
        }
        if (!area.IsEmpty()) {
            x1 = std::max(x1, double(area.x));
            y1 = std::max(y1, double(area.y));
            x2 = std::min(x2, double(area.GetRight() + 1));
            y2 = std::min(y2, double(area.GetBottom() + 1));
        }
        if (x2 < x1) x2 = x1;
        if (y2 < y1) y2 = y1;
        if (x1 > 0 || y1 > 0 || x2 < width || y2 < height) {
            cairo_identity_matrix(m_probeCairo);
            cairo_rectangle(m_probeCairo, x1, y1, x2 - x1, y2 - y1);
            cairo_clip(m_probeCairo);
            cairo_set_matrix(m_probeCairo, &matrix);
            TDisplayCommand clip = StateCommand(TCommandKind::CLIP);
            SetRectanglePath(clip, x1, y1, x2 - x1, y2 - y1);
            m_list->Add(clip);
        }
        m_probe.reset(CairoRenderer()->CreateContextFromNativeContext(m_probeCairo));
        if (!m_probe) m_complete = false;
    }
    ~TRecordingContext() override
    {
        m_probe.reset();
        cairo_destroy(m_probeCairo);
        cairo_surface_destroy(m_device);
    }

    TDrawingKind GetDrawingKind() const override { return DRAWING_RECORDED; }
    cairo_surface_t* GetDeviceSurface() const override { return m_device; }

    bool IsComplete() const { return m_complete; }

    // Every drawing carries its whole state but the clip, so a state is kept in the list only when
    // a clip changes inside it: replaying a save and restore per object in every tile would cost
    // more than many drawings. A vector page keeps every one (see the constructor).
    void PushState() override
    {
        if (m_probe) m_probe->PushState();
        m_states.push_back(false);
        if (m_keepEveryState) KeepStates();
    }
    void PopState() override
    {
        if (m_probe) m_probe->PopState();
        if (m_states.empty()) {
            m_complete = false; // a state that was never pushed here
            return;
        }
        if (m_states.back()) m_list->Add(StateCommand(TCommandKind::RESTORE));
        m_states.pop_back();
    }
    void Clip(const wxRegion& region) override
    {
        if (m_probe) m_probe->Clip(region);
        wxGraphicsPath path = CreatePath();
        for (wxRegionIterator it(region); it; ++it)
            path.AddRectangle(it.GetX(), it.GetY(), it.GetW(), it.GetH());
        PushClip(path);
    }
    void Clip(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        if (m_probe) m_probe->Clip(x, y, w, h);
        wxGraphicsPath path = CreatePath();
        path.AddRectangle(x, y, w, h);
        PushClip(path);
    }
    void ResetClip() override
    {
        if (m_probe) m_probe->ResetClip();
        KeepStates();
        m_list->Add(StateCommand(TCommandKind::RESET_CLIP));
    }
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        if (m_probe) return m_probe->GetClipBox(x, y, w, h);
        if (x) *x = 0;
        if (y) *y = 0;
        if (w) *w = 0;
        if (h) *h = 0;
    }
    void* GetNativeContext() override { return m_probeCairo; }
    bool SetAntialiasMode(wxAntialiasMode antialias) override
    {
        m_antialias = antialias;
        return m_probe && m_probe->SetAntialiasMode(antialias);
    }
    bool SetInterpolationQuality(wxInterpolationQuality interpolation) override
    {
        m_interpolation = interpolation;
        return m_probe && m_probe->SetInterpolationQuality(interpolation);
    }
    bool SetCompositionMode(wxCompositionMode op) override
    {
        m_composition = op;
        return m_probe && m_probe->SetCompositionMode(op);
    }
    void BeginLayer(wxDouble opacity) override
    {
        m_complete = false;
        if (m_probe) m_probe->BeginLayer(opacity);
    }
    void EndLayer() override
    {
        if (m_probe) m_probe->EndLayer();
    }
    void Translate(wxDouble dx, wxDouble dy) override
    {
        if (m_probe) m_probe->Translate(dx, dy);
    }
    void Scale(wxDouble xScale, wxDouble yScale) override
    {
        if (m_probe) m_probe->Scale(xScale, yScale);
    }
    void Rotate(wxDouble angle) override
    {
        if (m_probe) m_probe->Rotate(angle);
    }
    void ConcatTransform(const wxGraphicsMatrix& matrix) override
    {
        if (m_probe) m_probe->ConcatTransform(matrix);
    }
    void SetTransform(const wxGraphicsMatrix& matrix) override
    {
        if (m_probe) m_probe->SetTransform(matrix);
    }
    wxGraphicsMatrix GetTransform() const override
    {
        return m_probe ? m_probe->GetTransform() : CreateMatrix();
    }
    void SetFont(const wxGraphicsFont& font) override
    {
        wxGraphicsContext::SetFont(font);
        if (m_probe) m_probe->SetFont(font);
    }

    void StrokePath(const wxGraphicsPath& path) override
    {
        if (!Pen()) return;
        if (cairo_path_t* native = NativePath(path)) {
            StrokeNative(*native);
            path.UnGetNativePath(native);
        }
    }
    // Written straight into the list: the path the base class would make holds just these points.
    void StrokeLine(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2) override
    {
        const TPenValues* pen = Pen();
        if (!pen) return;
        if (!pen->plain) return wxGraphicsContext::StrokeLine(x1, y1, x2, y2);
        TDisplayCommand command = DrawCommand(TCommandKind::STROKE, CurrentMatrix(true));
        SetStroke(command, *pen);
        if (!InCairoPathReach(x1, y1) || !InCairoPathReach(x2, y2) ||
            !PointsInBox(command.matrix, StrokeBox(command, *pen), {x1, y1, x2, y2})) {
            // Far off the device: cut like any path.
            NewPath();
            AddMadePoint(CAIRO_PATH_MOVE_TO, x1, y1);
            AddMadePoint(CAIRO_PATH_LINE_TO, x2, y2);
            StrokeMadePath();
            return;
        }
        double* numbers = m_list->numbers.Reserve(6);
        numbers[0] = PATH_MOVE;
        numbers[1] = AsCairoPathKeepsIt(x1);
        numbers[2] = AsCairoPathKeepsIt(y1);
        numbers[3] = PATH_LINE;
        numbers[4] = AsCairoPathKeepsIt(x2);
        numbers[5] = AsCairoPathKeepsIt(y2);
        m_list->numbers.Commit(6);
        command.path = numbers;
        command.pathSize = 6;
        TPathBox box;
        box.low = {std::min(numbers[1], numbers[4]), std::min(numbers[2], numbers[5])};
        box.high = {std::max(numbers[1], numbers[4]), std::max(numbers[2], numbers[5])};
        AddStroke(command, *pen, box);
    }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        if (!Brush()) return;
        if (cairo_path_t* native = NativePath(path)) {
            FillNative(*native, fillStyle);
            path.UnGetNativePath(native);
        }
    }
    // Plain rectangles, lines and polygons: their paths are made on the context's own path maker as
    // the base class makes them on a path object of their own, which costs a cairo context each.
    void DrawRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h, wxDouble radius) override
    {
        if (radius != 0) return wxGraphicsContext::DrawRoundedRectangle(x, y, w, h, radius);
        MakeRectangle(x, y, w, h);
        DrawMadePath(wxODDEVEN_RULE);
    }
    void StrokeLines(size_t n, const wxPoint2DDouble* points) override
    {
        if (n < 2) return wxGraphicsContext::StrokeLines(n, points);
        if (!Pen()) return;
        AddLinesToMadePath(n, points);
        StrokeMadePath();
    }
    void DrawLines(size_t n, const wxPoint2DDouble* points, wxPolygonFillMode fillStyle) override
    {
        if (n < 2) return wxGraphicsContext::DrawLines(n, points, fillStyle);
        AddLinesToMadePath(n, points);
        AddMadeClose();
        DrawMadePath(fillStyle);
    }
    void ClearRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        TDisplayCommand command = DrawCommand(TCommandKind::FILL, CurrentMatrix(false));
        command.op = CAIRO_OPERATOR_CLEAR;
        if (!PointsInBox(command.matrix, FillBox(), {x, y, x + w, y + h, x + w, y, x, y + h})) {
            MakeRectangle(x, y, w, h);
            TPathBox box;
            AddNativePath(command, *m_cut.Of(MadePath(), command.matrix, FillBox(), TPathUse::FILL, 0), box);
            SetBox(command, box, 0);
            m_list->Add(command);
            return;
        }
        AddRectangle(command, x, y, w, h, 0);
        m_list->Add(command);
    }
    // As the cairo renderer draws it: the fill on the plain matrix, the outline offset like a path.
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        // Far off the device: drawn as a path, which is cut.
        if (!PointsInBox(CurrentMatrix(false), StrokeBoxOfPen(), {x, y, x + w, y + h, x + w, y, x, y + h})) {
            MakeRectangle(x, y, w, h);
            DrawMadePath(wxWINDING_RULE);
            return;
        }
        if (const TBrushValues* brush = Brush()) {
            if (!brush->plain) {
                wxGraphicsPath path = CreatePath();
                path.AddRectangle(x, y, w, h);
                FillPath(path, wxWINDING_RULE);
            } else {
                TDisplayCommand command = DrawCommand(TCommandKind::FILL, CurrentMatrix(false));
                command.fillRule = CAIRO_FILL_RULE_WINDING;
                SetColour(command, brush->rgba);
                AddRectangle(command, x, y, w, h, 0);
                m_list->Add(command);
            }
        }
        if (const TPenValues* pen = Pen()) {
            if (!pen->plain) {
                wxGraphicsPath path = CreatePath();
                path.AddRectangle(x, y, w, h);
                StrokePath(path);
            } else {
                const cairo_matrix_t matrix = CurrentMatrix(true);
                TDisplayCommand command = DrawCommand(TCommandKind::STROKE, matrix);
                SetStroke(command, *pen);
                AddRectangle(command, x, y, w, h, command.lineWidth / 2 * 1.5);
                m_list->Add(command);
            }
        }
    }
    void DrawBitmap(const wxGraphicsBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        GuiCommand(TGuiItem::BITMAP, CurrentMatrix(false));
        TGuiItem& item = m_list->guiItems.back();
        item.bitmap = bmp;
        item.interpolation = m_interpolation;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
    }
    void DrawBitmap(const wxBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        DrawBitmap(CairoRenderer()->CreateBitmap(bmp), x, y, w, h);
    }
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        DrawBitmap(CairoRenderer()->CreateBitmap(icon), x, y, w, h);
    }
    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        if (m_probe) return m_probe->GetTextExtent(text, width, height, descent, externalLeading);
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        if (m_probe) m_probe->GetPartialTextExtents(text, widths);
    }
    void GetDPI(wxDouble* dpiX, wxDouble* dpiY) const override
    {
        if (m_probe) m_probe->GetDPI(dpiX, dpiY);
    }
    bool ShouldOffset() const override
    {
        if (!m_enableOffset) return false;
        const TPenValues* pen = FindPen();
        if (!pen) return false;
        if (pen->width <= 0) return true;
        double x = GetContentScaleFactor(), y = x;
        cairo_user_to_device_distance(m_probeCairo, &x, &y);
        if (!wxIsSameDouble(std::fmod(std::min(std::fabs(x), std::fabs(y)), 2.0), 1.0)) return false;
        return wxIsSameDouble(std::fmod(pen->width, 2.0), 1.0);
    }

protected:
    // Plain pens and brushes are only stood for: the context reads their values, cairo never sees them.
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        // Patterned pens are the renderer's: the GUI thread draws with them.
        if (!IsPlainPen(info)) return wxGraphicsContext::DoCreatePen(info);
        const TPenKey key{ColourKey(info.GetColour()), info.GetWidth(), int(info.GetStyle()),
                          int(info.GetCap()), int(info.GetJoin())};
        const bool shared = info.GetStyle() != wxPENSTYLE_USER_DASH;
        return m_standInPens.Take(shared ? &key : nullptr,
                                  [&](TPenValues& values) { SetPenValues(info, values); });
    }
    wxGraphicsBrush CreateBrush(const wxBrush& brush) const override
    {
        if (!brush.IsOk() || brush.GetStyle() != wxBRUSHSTYLE_SOLID)
            return wxGraphicsContext::CreateBrush(brush);
        const TBrushKey key{ColourKey(brush.GetColour())};
        return m_standInBrushes.Take(&key, [&](TBrushValues& values) {
            values.plain = true;
            ColourValues(brush.GetColour(), false, values.rgba);
        });
    }
    void DoDrawText(const wxString& text, wxDouble x, wxDouble y) override
    {
        if (m_font.IsNull() || text.empty()) return;
        GuiCommand(TGuiItem::TEXT, CurrentMatrix(false));
        TGuiItem& item = m_list->guiItems.back();
        item.text = text;
        item.x = x;
        item.y = y;
        item.font = m_font;
        item.fontOptions = cairo_font_options_create();
        cairo_get_font_options(m_probeCairo, item.fontOptions);
    }

private:
    const TPenValues* FindPen() const
    {
        if (m_pen.IsNull()) return nullptr;
        if (const TPenValues* pen = m_standInPens.Find(m_pen)) return pen;
        return Renderer()->FindPen(m_pen);
    }
    // Pens, brushes and paths of another renderer cannot be kept: the drawing is then made the usual way.
    const TPenValues* Pen()
    {
        if (m_pen.IsNull()) return nullptr;
        const TPenValues* pen = FindPen();
        if (!pen) m_complete = false;
        return pen;
    }
    const TBrushValues* Brush()
    {
        if (m_brush.IsNull()) return nullptr;
        const TBrushValues* brush = m_standInBrushes.Find(m_brush);
        if (!brush) brush = Renderer()->FindBrush(m_brush);
        // Gradients are the cairo renderer's own: the GUI thread draws them.
        static const TBrushValues pattern;
        return brush ? brush : &pattern;
    }
    // The path of a path object as cairo holds it (exactly, for the paths of our own renderers);
    // null, with the recording incomplete, for a path of another renderer.
    cairo_path_t* NativePath(const wxGraphicsPath& path)
    {
        if (path.IsNull() ||
            (path.GetRenderer() != CairoRenderer() && !dynamic_cast<TForwardingRenderer*>(path.GetRenderer()))) {
            m_complete = false;
            return nullptr;
        }
        return static_cast<cairo_path_t*>(path.GetNativePath());
    }
    void StrokeNative(const cairo_path_t& native)
    {
        const TPenValues* pen = Pen();
        if (!pen) return;
        const cairo_matrix_t matrix = CurrentMatrix(true);
        TPathBox box;
        if (!pen->plain) {
            const double width = pen->width <= 0 ? HairlineWidth(matrix) : pen->width;
            const TClipBox clip =
                DeviceBox(StrokeReach(DeviceLineWidth(matrix, width), pen->join == CAIRO_LINE_JOIN_MITER));
            const cairo_path_t* path = m_cut.Of(native, matrix, clip, TPathUse::STROKE, 0);
            TDisplayCommand& command = GuiCommand(TGuiItem::STROKE, matrix);
            m_list->guiItems.back().pen = m_pen;
            AddNativePath(command, *path, box);
            return;
        }
        TDisplayCommand command = DrawCommand(TCommandKind::STROKE, matrix);
        SetStroke(command, *pen);
        const cairo_path_t* path =
            m_cut.Of(native, matrix, StrokeBox(command, *pen), TPathUse::STROKE,
                     DashPeriod(pen->dashes.data(), static_cast<int>(pen->dashes.size())));
        AddNativePath(command, *path, box);
        AddStroke(command, *pen, box);
    }
    void FillNative(const cairo_path_t& native, wxPolygonFillMode fillStyle)
    {
        const TBrushValues* brush = Brush();
        if (!brush) return;
        const cairo_matrix_t matrix = CurrentMatrix(true);
        const cairo_fill_rule_t rule =
            fillStyle == wxODDEVEN_RULE ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
        const cairo_path_t* path = m_cut.Of(native, matrix, FillBox(), TPathUse::FILL, 0);
        TPathBox box;
        if (!brush->plain) {
            TDisplayCommand& command = GuiCommand(TGuiItem::FILL, matrix);
            m_list->guiItems.back().brush = m_brush;
            command.fillRule = rule;
            AddNativePath(command, *path, box);
            return;
        }
        TDisplayCommand command = DrawCommand(TCommandKind::FILL, matrix);
        command.fillRule = rule;
        SetColour(command, brush->rgba);
        AddNativePath(command, *path, box);
        SetBox(command, box, 0);
        m_list->Add(command);
    }
    // The part of the device a drawing may reach into, widened for a stroke of the command's pen.
    TClipBox StrokeBox(const TDisplayCommand& command, const TPenValues& pen) const
    {
        return DeviceBox(StrokeReach(DeviceLineWidth(command.matrix, command.lineWidth),
                                     pen.join == CAIRO_LINE_JOIN_MITER),
                         !pen.dashes.empty());
    }
    // The same for the current pen, whatever it is (none: a fill's).
    TClipBox StrokeBoxOfPen() const
    {
        const TPenValues* pen = FindPen();
        if (!pen) return FillBox();
        const cairo_matrix_t matrix = CurrentMatrix(true);
        const double width = pen->width <= 0 ? HairlineWidth(matrix) : pen->width;
        return DeviceBox(StrokeReach(DeviceLineWidth(matrix, width), pen->join == CAIRO_LINE_JOIN_MITER),
                         !pen->dashes.empty());
    }
    TClipBox FillBox() const { return DeviceBox(4); }
    // The part of the device paths are cut to, widened by margin: a vector page is drawn whole and
    // cut near itself, a picture painted in parts to cairo's reach unless its stroke is dashed
    // (ClipBoxOf).
    TClipBox DeviceBox(double margin, bool dashed = false) const
    {
        return ClipBoxOf(m_probeCairo, margin,
                         dashed             ? TClipCut::CLIP
                         : m_keepEveryState ? TClipCut::PAGE
                                            : TClipCut::CAIRO_REACH);
    }
    // The made path emptied: paths made without a path object keep their points as a path object
    // of the renderer does (exactly when they reach past what cairo's keep exactly).
    void NewPath()
    {
        m_made.clear();
        m_madeKept.clear();
        m_madeFar = false;
    }
    // A point given exactly, and as cairo keeps it (for a rectangle's corners, moved from the last
    // point kept as cairo moves relatively).
    void AddMadePoint(cairo_path_data_type_t type, double x, double y, double keptX, double keptY)
    {
        cairo_path_data_t head, point;
        head.header.type = type;
        head.header.length = 2;
        point.point.x = x;
        point.point.y = y;
        m_made.push_back(head);
        m_made.push_back(point);
        point.point.x = keptX;
        point.point.y = keptY;
        m_madeKept.push_back(head);
        m_madeKept.push_back(point);
        m_madeFar = m_madeFar || !InCairoPathReach(x, y);
    }
    void AddMadePoint(cairo_path_data_type_t type, double x, double y)
    {
        AddMadePoint(type, x, y, AsCairoPathKeepsIt(x), AsCairoPathKeepsIt(y));
    }
    void AddMadeClose()
    {
        cairo_path_data_t head;
        head.header.type = CAIRO_PATH_CLOSE_PATH;
        head.header.length = 1;
        m_made.push_back(head);
        m_madeKept.push_back(head);
    }
    cairo_path_t MadePath()
    {
        std::vector<cairo_path_data_t>& made = m_madeFar ? m_made : m_madeKept;
        cairo_path_t path;
        path.status = CAIRO_STATUS_SUCCESS;
        path.data = made.data();
        path.num_data = static_cast<int>(made.size());
        return path;
    }
    // As cairo_rectangle makes it: a move, then three moves relative to the last point.
    void MakeRectangle(double x, double y, double w, double h)
    {
        NewPath();
        const double kx = AsCairoPathKeepsIt(x), ky = AsCairoPathKeepsIt(y);
        const double kw = AsCairoPathKeepsIt(w), kh = AsCairoPathKeepsIt(h);
        AddMadePoint(CAIRO_PATH_MOVE_TO, x, y, kx, ky);
        AddMadePoint(CAIRO_PATH_LINE_TO, x + w, y, kx + kw, ky);
        AddMadePoint(CAIRO_PATH_LINE_TO, x + w, y + h, kx + kw, ky + kh);
        AddMadePoint(CAIRO_PATH_LINE_TO, x, y + h, kx, ky + kh);
        AddMadeClose();
    }
    void AddLinesToMadePath(size_t n, const wxPoint2DDouble* points)
    {
        NewPath();
        AddMadePoint(CAIRO_PATH_MOVE_TO, points[0].m_x, points[0].m_y);
        for (size_t i = 1; i < n; ++i)
            AddMadePoint(CAIRO_PATH_LINE_TO, points[i].m_x, points[i].m_y);
    }
    void StrokeMadePath()
    {
        const cairo_path_t native = MadePath();
        StrokeNative(native);
    }
    // The fill and the outline, as the base class draws a path.
    void DrawMadePath(wxPolygonFillMode fillStyle)
    {
        const cairo_path_t native = MadePath();
        FillNative(native, fillStyle);
        StrokeNative(native);
    }
    TDisplayCommand StateCommand(TCommandKind kind) const
    {
        TDisplayCommand command;
        command.kind = kind;
        return command;
    }
    // The matrix cairo draws with, moved by half a device pixel where the pen asks for it.
    cairo_matrix_t CurrentMatrix(bool stroke) const
    {
        cairo_matrix_t matrix;
        cairo_get_matrix(m_probeCairo, &matrix);
        if (stroke && ShouldOffset()) {
            double x = GetContentScaleFactor(), y = x;
            cairo_user_to_device_distance(m_probeCairo, &x, &y);
            const double offset = 0.5 / std::min(std::fabs(x), std::fabs(y));
            cairo_matrix_translate(&matrix, offset, offset);
        }
        return matrix;
    }
    double HairlineWidth(const cairo_matrix_t& matrix) const
    {
        double x = GetContentScaleFactor(), y = x;
        cairo_matrix_transform_distance(&matrix, &x, &y);
        return 1 / std::min(std::fabs(x), std::fabs(y));
    }
    TDisplayCommand DrawCommand(TCommandKind kind, const cairo_matrix_t& matrix) const
    {
        TDisplayCommand command;
        command.kind = kind;
        command.matrix = matrix;
        command.antialias = static_cast<uint8_t>(cairo_get_antialias(m_probeCairo));
        command.op = static_cast<uint8_t>(cairo_get_operator(m_probeCairo));
        return command;
    }
    TDisplayCommand& GuiCommand(TGuiItem::Kind kind, const cairo_matrix_t& matrix)
    {
        TDisplayCommand command = DrawCommand(TCommandKind::GUI_ITEM, matrix);
        command.item = static_cast<uint32_t>(m_list->guiItems.size());
        m_list->guiItems.emplace_back();
        m_list->guiItems.back().kind = kind;
        m_list->Add(command);
        return m_list->commands.back();
    }
    void PushClip(const wxGraphicsPath& path)
    {
        TDisplayCommand command = StateCommand(TCommandKind::CLIP);
        cairo_get_matrix(m_probeCairo, &command.matrix);
        cairo_path_t* native = NativePath(path);
        if (!native) {
            m_complete = false;
            return;
        }
        TPathBox box;
        AddNativePath(command, *m_cut.Of(*native, command.matrix, FillBox(), TPathUse::FILL, 0), box);
        path.UnGetNativePath(native);
        KeepStates();
        m_list->Add(command);
    }
    // The saves not kept yet go into the list before a clip changes.
    void KeepStates()
    {
        for (size_t i = 0; i < m_states.size(); ++i)
            if (!m_states[i]) {
                m_list->Add(StateCommand(TCommandKind::SAVE));
                m_states[i] = true;
            }
    }
    // The path's points into the list's number pool, and their box.
    void AddNativePath(TDisplayCommand& command, const cairo_path_t& path, TPathBox& box)
    {
        command.path = nullptr;
        command.pathSize = 0;
        const cairo_path_t* native = &path;
        if (native->status == CAIRO_STATUS_SUCCESS && native->num_data > 0) {
            // An element of n data takes at most 2 n numbers: its code and two per point.
            double* const start = m_list->numbers.Reserve(2 * static_cast<size_t>(native->num_data));
            double* out = start;
            auto point = [&](const cairo_path_data_t& d) {
                *out++ = d.point.x;
                *out++ = d.point.y;
                box.low.m_x = std::min(box.low.m_x, d.point.x);
                box.low.m_y = std::min(box.low.m_y, d.point.y);
                box.high.m_x = std::max(box.high.m_x, d.point.x);
                box.high.m_y = std::max(box.high.m_y, d.point.y);
            };
            for (int i = 0; i < native->num_data; i += native->data[i].header.length) {
                const cairo_path_data_t* d = &native->data[i];
                switch (d->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    *out++ = PATH_MOVE;
                    point(d[1]);
                    break;
                case CAIRO_PATH_LINE_TO:
                    *out++ = PATH_LINE;
                    point(d[1]);
                    break;
                case CAIRO_PATH_CURVE_TO:
                    *out++ = PATH_CURVE;
                    point(d[1]);
                    point(d[2]);
                    point(d[3]);
                    break;
                case CAIRO_PATH_CLOSE_PATH:
                    *out++ = PATH_CLOSE;
                    break;
                }
            }
            command.path = start;
            command.pathSize = static_cast<uint32_t>(out - start);
            m_list->numbers.Commit(command.pathSize);
        }
    }
    void SetRectanglePath(TDisplayCommand& command, double x, double y, double w, double h)
    {
        double* numbers = m_list->numbers.Reserve(5);
        numbers[0] = PATH_RECTANGLE;
        numbers[1] = x;
        numbers[2] = y;
        numbers[3] = w;
        numbers[4] = h;
        m_list->numbers.Commit(5);
        command.path = numbers;
        command.pathSize = 5;
    }
    void AddRectangle(TDisplayCommand& command, double x, double y, double w, double h, double reach)
    {
        SetRectanglePath(command, x, y, w, h);
        TPathBox box;
        box.low = {std::min(x, x + w), std::min(y, y + h)};
        box.high = {std::max(x, x + w), std::max(y, y + h)};
        SetBox(command, box, reach);
    }
    static void SetColour(TDisplayCommand& command, const double (&rgba)[4])
    {
        command.red = rgba[0];
        command.green = rgba[1];
        command.blue = rgba[2];
        command.alpha = rgba[3];
    }
    // The device box of the user box low..high widened by reach user units, and a pixel of smoothing.
    static void SetBox(TDisplayCommand& command, const TPathBox& box, double reach)
    {
        const wxPoint2DDouble& low = box.low;
        const wxPoint2DDouble& high = box.high;
        if (low.m_x > high.m_x) {
            command.left = command.top = 1;
            command.right = command.bottom = 0;
            return;
        }
        const cairo_matrix_t& m = command.matrix;
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        const double xs[2] = {low.m_x - reach, high.m_x + reach}, ys[2] = {low.m_y - reach, high.m_y + reach};
        for (double px : xs)
            for (double py : ys) {
                double x = px, y = py;
                cairo_matrix_transform_point(&m, &x, &y);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        constexpr double kLimit = 1e30;
        command.left = static_cast<float>(std::clamp(left - 2, -kLimit, kLimit));
        command.top = static_cast<float>(std::clamp(top - 2, -kLimit, kLimit));
        command.right = static_cast<float>(std::clamp(right + 2, -kLimit, kLimit));
        command.bottom = static_cast<float>(std::clamp(bottom + 2, -kLimit, kLimit));
    }
    // The stroke of box (its path's points) into the list, its device box widened by the reach of
    // the pen's joins.
    void AddStroke(TDisplayCommand& command, const TPenValues& pen, const TPathBox& box)
    {
        const double reach = command.lineWidth / 2 * (pen.join == CAIRO_LINE_JOIN_MITER ? 10.0 : 1.5);
        SetBox(command, box, reach);
        m_list->Add(command);
    }
    // The pen's values in the command, its hairline made one device pixel wide.
    void SetStroke(TDisplayCommand& command, const TPenValues& pen)
    {
        SetColour(command, pen.rgba);
        command.lineWidth = pen.width <= 0 ? HairlineWidth(command.matrix) : pen.width;
        command.lineCap = static_cast<uint8_t>(pen.cap);
        command.lineJoin = static_cast<uint8_t>(pen.join);
        command.dashes = nullptr;
        command.dashCount = static_cast<uint32_t>(pen.dashes.size());
        if (pen.dashes.empty()) return;
        // Strokes of one dashed pen after another share its lengths in the pool.
        if (pen.dashes != m_lastDashes || !m_lastDashesAt ||
            m_lastDashesRecycle != m_list->GetRecycleCount()) {
            double* numbers = m_list->numbers.Reserve(pen.dashes.size());
            std::copy(pen.dashes.begin(), pen.dashes.end(), numbers);
            m_list->numbers.Commit(pen.dashes.size());
            m_lastDashes = pen.dashes;
            m_lastDashesAt = numbers;
            m_lastDashesRecycle = m_list->GetRecycleCount();
        }
        command.dashes = m_lastDashesAt;
    }

    TDisplayList* m_list;
    cairo_t* m_probeCairo = nullptr;
    // The surface the recording is drawn onto (one reference).
    cairo_surface_t* m_device = nullptr;
    std::vector<cairo_path_data_t> m_made;     // paths made without a path object, exactly
    std::vector<cairo_path_data_t> m_madeKept; // the same as cairo keeps them
    bool m_madeFar = false;                    // whether they reach past that
    TPathCut m_cut;                            // the last path cut to the device
    std::unique_ptr<wxGraphicsContext> m_probe;
    std::vector<bool> m_states; // per pushed state: whether its save is in the list
    std::vector<double> m_lastDashes;
    const double* m_lastDashesAt = nullptr;
    uint64_t m_lastDashesRecycle = 0; // the list's recycles when the lengths went in
    mutable TStandInPool<wxGraphicsPen, TPenValues, TPenKey> m_standInPens{
        [] { return CairoRenderer()->CreatePen(wxGraphicsPenInfo(*wxBLACK)); }};
    mutable TStandInPool<wxGraphicsBrush, TBrushValues, TBrushKey> m_standInBrushes{
        [] { return CairoRenderer()->CreateBrush(*wxBLACK_BRUSH); }};
    bool m_complete = true;
    bool m_keepEveryState = false;
};

} // namespace

wxGraphicsContext* CreateRecordingContext(TDisplayList* list, wxGraphicsContext* like, int width, int height,
                                          const wxRect& area)
{
    if (!list || !CairoRenderer()) return nullptr;
    if (like && !DrawsWithCairo(like)) return nullptr;
    return new TRecordingContext(list, like, width, height, area);
}

bool IsRecordingComplete(wxGraphicsContext* context)
{
    auto* recording = dynamic_cast<TRecordingContext*>(context);
    return recording && recording->IsComplete();
}
