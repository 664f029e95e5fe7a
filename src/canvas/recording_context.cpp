/*
 * Records drawing calls into a TDisplayList instead of painting them. A cairo context on a small
 * A8 surface (the probe) follows every transform, clip, antialias, operator and font change, so
 * queries like GetClipBox, GetTransform and text extents answer as a real cairo context would.
 * Each draw snapshots the probe's matrix and state into a command. Pens and brushes come from one
 * shared TRecordingRenderer, which remembers what each was made from. Plain colours and dashes
 * become direct stroke and fill commands with device-space boxes, while bitmaps, text, gradients,
 * stipples and hatches become GUI items. Anything that cannot be recorded faithfully clears
 * m_complete, which IsRecordingComplete reports.
 */
#include "canvas/recording_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/region.h>

#include "canvas/display_list.h"
#include "canvas/forwarding_renderer.h"
#include "canvas/made_from.h"

namespace {

// The toolkit's cairo renderer; CreateRecordingContext refuses to work when this is null.
wxGraphicsRenderer* Cairo()
{
    return wxGraphicsRenderer::GetCairoRenderer();
}

struct TPenValues
{
    std::shared_ptr<const TPlainPen> plain; // null: only the GUI thread can draw with it
    // The width exactly as the pen info gave it; ShouldOffset reads it, and zero or less means a
    // hairline.
    double width = 1;
};

// The user-space box of a path's points (control points included).
struct TPathBox
{
    // Starts inverted so the first point sets both corners; a path with no points stays inverted,
    // and SetBox reads that as an empty box.
    wxPoint2DDouble low{1e300, 1e300}, high{-1e300, -1e300};
};

struct TBrushValues
{
    // True only for solid brushes; any other brush is drawn as a GUI item.
    bool plain = false;
    double rgba[4] = {0, 0, 0, 0};
};

// Converts 0..255 channels to cairo's 0..1, for example a red of 255 becomes 1.0; a transparent or
// invalid colour gives all zeros, so anything drawn with it is fully transparent.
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

// The pen values cairo is given for a toolkit pen; null for stipples, hatches and gradients.
std::shared_ptr<TPlainPen> PlainPen(const wxGraphicsPenInfo& info)
{
    if (info.GetGradientType() != wxGRADIENT_NONE) return nullptr;
    auto pen = std::make_shared<TPlainPen>();
    double rgba[4];
    ColourValues(info.GetColour(), info.IsTransparent(), rgba);
    pen->red = rgba[0];
    pen->green = rgba[1];
    pen->blue = rgba[2];
    pen->alpha = rgba[3];
    pen->width = info.GetWidth();
    // A width of zero or less is a hairline; its replay width comes from HairlineWidth instead.
    pen->hairline = pen->width <= 0;
    switch (info.GetCap()) {
    case wxCAP_ROUND:
        pen->cap = CAIRO_LINE_CAP_ROUND;
        break;
    case wxCAP_PROJECTING:
        pen->cap = CAIRO_LINE_CAP_SQUARE;
        break;
    default:
        pen->cap = CAIRO_LINE_CAP_BUTT;
        break;
    }
    switch (info.GetJoin()) {
    case wxJOIN_BEVEL:
        pen->join = CAIRO_LINE_JOIN_BEVEL;
        break;
    case wxJOIN_ROUND:
        pen->join = CAIRO_LINE_JOIN_ROUND;
        break;
    default:
        pen->join = CAIRO_LINE_JOIN_MITER;
        break;
    }
    // User dashes scale with the width, but never by less than 1, so thin pens keep visible
    // dashes; a width of 3 makes the dot pattern {3, 5}, and a width of 0.5 makes it {1, 3}.
    const double unit = pen->width < 1.0 ? 1.0 : pen->width;
    switch (info.GetStyle()) {
    case wxPENSTYLE_SOLID:
    case wxPENSTYLE_TRANSPARENT:
        break;
    case wxPENSTYLE_DOT:
        pen->dashes = {unit, unit + 2.0};
        break;
    case wxPENSTYLE_LONG_DASH:
        // These fixed patterns do not grow with the pen width.
        pen->dashes = {19.0, 9.0};
        break;
    case wxPENSTYLE_SHORT_DASH:
        pen->dashes = {9.0, 6.0};
        break;
    case wxPENSTYLE_DOT_DASH:
        pen->dashes = {9.0, 6.0, 3.0, 3.0};
        break;
    case wxPENSTYLE_USER_DASH: {
        wxDash* dashes = nullptr;
        const int count = info.GetDashes(&dashes);
        for (int i = 0; dashes && i < count; ++i) {
            // Dashes (even indexes) are kept at least one unit long and gaps (odd indexes) at
            // least unit + 2; with width 2 and dashes {1, 1}, the scaled {2, 2} becomes {2, 4}.
            double length = dashes[i] * unit;
            if (i % 2 == 1 && length < unit + 2.0)
                length = unit + 2.0;
            else if (i % 2 == 0 && length < unit)
                length = unit;
            pen->dashes.push_back(length);
        }
        break;
    }
    default:
        return nullptr; // stipples and hatches
    }
    return pen;
}

// Identifies pens whose plain values depend only on these fields, so equal pens can share one
// TPlainPen; the colour is packed as RGBA in 32 bits, and an invalid colour becomes 0.
struct TPenKey
{
    uint32_t colour;
    double width;
    int style, cap, join;
    bool operator==(const TPenKey& o) const
    {
        return colour == o.colour && width == o.width && style == o.style && cap == o.cap && join == o.join;
    }
};

struct TPenKeyHash
{
    size_t operator()(const TPenKey& k) const
    {
        // Folds the colour, the width hash and the three small enums into one value, with
        // multipliers that keep the fields apart.
        size_t h = k.colour;
        h = h * 1000003u ^ std::hash<double>()(k.width);
        return h * 31u ^ static_cast<size_t>(k.style * 961 + k.cap * 31 + k.join);
    }
};

// Keeps what each pen and brush was made from, for the recording context to read.
class TRecordingRenderer : public TForwardingRenderer
{
public:
    TRecordingRenderer() : TForwardingRenderer("recording") {}

    wxGraphicsPen CreatePen(const wxGraphicsPenInfo& info) override
    {
        const wxGraphicsPen pen = TForwardingRenderer::CreatePen(info);
        // Only gradient-free pens with a style from solid to dot-dash go through the cache; user
        // dashes and every other style get a fresh PlainPen each time.
        const bool keyed = info.GetGradientType() == wxGRADIENT_NONE &&
                           info.GetStyle() != wxPENSTYLE_USER_DASH && info.GetStyle() >= wxPENSTYLE_SOLID &&
                           info.GetStyle() <= wxPENSTYLE_DOT_DASH;
        const wxColour& c = info.GetColour();
        const TPenKey key{c.IsOk() ? (uint32_t(c.Red()) << 24 | uint32_t(c.Green()) << 16 |
                                      uint32_t(c.Blue()) << 8 | c.Alpha())
                                   : 0u,
                          info.GetWidth(), int(info.GetStyle()), int(info.GetCap()), int(info.GetJoin())};
        TPenValues values;
        values.width = info.GetWidth();
        if (keyed) {
            auto found = m_pens.find(key);
            if (found == m_pens.end()) {
                // The cache is emptied wholesale once it passes 4096 entries; pens already handed
                // out stay alive through their shared pointers.
                if (m_pens.size() > 4096) m_pens.clear();
                found = m_pens.emplace(key, PlainPen(info)).first;
            }
            values.plain = found->second;
        } else {
            values.plain = PlainPen(info);
        }
        // Remembers the values for this pen object, so FindPen can find them when the pen is set
        // on a recording context.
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
    // Null for a pen this renderer did not create.
    const TPenValues* FindPen(const wxGraphicsPen& pen) const { return m_madePens.Find(pen); }
    const TBrushValues* FindBrush(const wxGraphicsBrush& brush) const { return m_madeBrushes.Find(brush); }

private:
    TMadeFrom<wxGraphicsPen, TPenValues> m_madePens;
    TMadeFrom<wxGraphicsBrush, TBrushValues> m_madeBrushes;
    // Sharing one TPlainPen between identical pens lets KeepPen skip storing the same pen again
    // for consecutive strokes.
    std::unordered_map<TPenKey, std::shared_ptr<const TPlainPen>, TPenKeyHash> m_pens;
};

TRecordingRenderer* Renderer()
{
    // One instance serves every recording context and lives until program exit, so pens and
    // brushes made on one context are known to all of them.
    static TRecordingRenderer renderer;
    return &renderer;
}

class TRecordingContext : public wxGraphicsContext
{
public:
    // The list is borrowed, not owned. The offset setting, content scale, matrix, antialias and
    // font options are copied from the model. The device clip is found before the probe wrapper is
    // made.
    TRecordingContext(TDisplayList* list, wxGraphicsContext* model, int width, int height, const wxRect& area)
        : wxGraphicsContext(Renderer()), m_list(list)
    {
        m_width = width;
        m_height = height;
        // GetNativeContext is read as a cairo_t here; CreateRecordingContext only passes a model
        // that uses the cairo renderer.
        cairo_t* like = model ? static_cast<cairo_t*>(model->GetNativeContext()) : nullptr;
        if (model) {
            m_enableOffset = model->OffsetEnabled();
            SetContentScaleFactor(model->GetContentScaleFactor());
        }
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 1), std::max(height, 1));
        m_probeCairo = cairo_create(surface);
        // The cairo_t keeps its own reference to the surface, which therefore lives until
        // cairo_destroy in the destructor.
        cairo_surface_destroy(surface);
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
            cairo_get_font_options(like, options);
            cairo_set_font_options(m_probeCairo, options);
            cairo_font_options_destroy(options);
            // The clip extents are read in device pixels by dropping the matrix; the save and
            // restore leave the model's matrix as it was.
            cairo_save(like);
            cairo_identity_matrix(like);
            cairo_clip_extents(like, &x1, &y1, &x2, &y2);
            cairo_restore(like);
        }
        if (!area.IsEmpty()) {
            x1 = std::max(x1, double(area.x));
            y1 = std::max(y1, double(area.y));
            // wxRect's right and bottom edges are inclusive, so 1 is added; an area at x 10 with
            // width 20 has GetRight 29 and limits x2 to 30.
            x2 = std::min(x2, double(area.GetRight() + 1));
            y2 = std::min(y2, double(area.GetBottom() + 1));
        }
        // An empty intersection collapses to zero size instead of a negative one.
        if (x2 < x1) x2 = x1;
        if (y2 < y1) y2 = y1;
        // A clip is recorded only when it is narrower than the whole surface, and it goes first in
        // the list, outside any saved state.
        if (x1 > 0 || y1 > 0 || x2 < width || y2 < height) {
            // The rectangle is in device pixels, so the probe clips under the identity matrix and
            // then takes back the model's matrix.
            cairo_identity_matrix(m_probeCairo);
            cairo_rectangle(m_probeCairo, x1, y1, x2 - x1, y2 - y1);
            cairo_clip(m_probeCairo);
            cairo_set_matrix(m_probeCairo, &matrix);
            TDisplayCommand clip = StateCommand(TCommandKind::CLIP);
            SetRectanglePath(clip, x1, y1, x2 - x1, y2 - y1);
            m_list->Add(clip);
        }
        m_probe.reset(Cairo()->CreateContextFromNativeContext(m_probeCairo));
        // Every forwarded call is guarded by m_probe, so the context still works without a probe
        // but is reported incomplete.
        if (!m_probe) m_complete = false;
    }
    ~TRecordingContext() override
    {
        // The wrapper is released before the cairo_t it was made on is destroyed.
        m_probe.reset();
        cairo_destroy(m_probeCairo);
    }

    bool IsComplete() const { return m_complete; }

    // Every drawing carries its whole state but the clip, so a state is kept in the list only when
    // a clip changes inside it: replaying a save and restore per object in every tile would cost
    // more than many drawings.
    void PushState() override
    {
        if (m_probe) m_probe->PushState();
        // False means this state's SAVE is not in the list yet.
        m_states.push_back(false);
    }
    void PopState() override
    {
        if (m_probe) m_probe->PopState();
        if (m_states.empty()) {
            m_complete = false; // a state that was never pushed here
            return;
        }
        // A RESTORE is written only when this state's SAVE was written, which keeps saves and
        // restores balanced in the list.
        if (m_states.back()) m_list->Add(StateCommand(TCommandKind::RESTORE));
        m_states.pop_back();
    }
    void Clip(const wxRegion& region) override
    {
        if (m_probe) m_probe->Clip(region);
        // The region becomes one path made of its rectangles.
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
        // The enclosing states are saved in the list before the reset, so their restores can
        // follow it.
        KeepStates();
        m_list->Add(StateCommand(TCommandKind::RESET_CLIP));
    }
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        // The probe carries the clip set in the constructor, so the box never goes past the replay
        // area.
        if (m_probe) return m_probe->GetClipBox(x, y, w, h);
        // Without a probe the box is empty, so drawings that check it leave everything out.
        if (x) *x = 0;
        if (y) *y = 0;
        if (w) *w = 0;
        if (h) *h = 0;
    }
    // Callers get the probe, whose matrix and clip follow this context; anything they draw on it
    // directly is not recorded.
    void* GetNativeContext() override { return m_probeCairo; }
    bool SetAntialiasMode(wxAntialiasMode antialias) override
    {
        // Draw commands take their antialias from the probe's cairo state, not from this stored
        // value.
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
        // Layers cannot be recorded, but they are still forwarded so the probe's state stays
        // balanced.
        m_complete = false;
        if (m_probe) m_probe->BeginLayer(opacity);
    }
    void EndLayer() override
    {
        if (m_probe) m_probe->EndLayer();
    }
    void Translate(wxDouble dx, wxDouble dy) override
    {
        // Transforms only change the probe; each command copies the probe's matrix when it is
        // drawn, so later changes leave earlier commands alone.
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
        // The base class keeps m_font, which DoDrawText records.
        wxGraphicsContext::SetFont(font);
        if (m_probe) m_probe->SetFont(font);
    }

    void StrokePath(const wxGraphicsPath& path) override
    {
        const TPenValues* pen = Pen();
        // No pen draws nothing; a pen from another renderer also marks the recording incomplete.
        if (!pen) return;
        const cairo_matrix_t matrix = CurrentMatrix(true);
        if (!pen->plain) {
            // A pen cairo cannot be given directly is kept as a wx pen for the GUI thread; no box
            // is computed for it.
            TDisplayCommand& command = GuiCommand(TGuiItem::STROKE, matrix);
            m_list->guiItems.back().pen = m_pen;
            TPathBox box;
            AddPath(command, path, box);
            return;
        }
        TDisplayCommand command = DrawCommand(TCommandKind::STROKE, matrix);
        command.pen = KeepPen(pen->plain);
        // A hairline gets the user width that comes out as one device pixel; otherwise the pen's
        // own width is used.
        command.lineWidth = pen->plain->hairline ? HairlineWidth(matrix) : pen->plain->width;
        TPathBox box;
        if (!AddPath(command, path, box)) return;
        // The stroke can reach past the path by half the width, and further at corners: up to 10
        // half-widths for cairo's default miter limit, 1.5 otherwise, which covers square caps
        // (about 1.41). Width 4 gives a reach of 20 with miter joins and 3 with round or bevel
        // joins.
        const double reach = command.lineWidth / 2 * (pen->plain->join == CAIRO_LINE_JOIN_MITER ? 10.0 : 1.5);
        SetBox(command, box, reach);
        m_list->Add(command);
    }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fillStyle) override
    {
        const TBrushValues* brush = Brush();
        if (!brush) return;
        const cairo_matrix_t matrix = CurrentMatrix(true);
        const cairo_fill_rule_t rule =
            fillStyle == wxODDEVEN_RULE ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
        TPathBox box;
        // Stipples, hatches, gradients and brushes from other renderers are kept as wx brushes for
        // the GUI thread.
        if (!brush->plain) {
            TDisplayCommand& command = GuiCommand(TGuiItem::FILL, matrix);
            m_list->guiItems.back().brush = m_brush;
            command.fillRule = rule;
            AddPath(command, path, box);
            return;
        }
        TDisplayCommand command = DrawCommand(TCommandKind::FILL, matrix);
        command.fillRule = rule;
        SetColour(command, brush->rgba);
        if (!AddPath(command, path, box)) return;
        SetBox(command, box, 0);
        m_list->Add(command);
    }
    void ClearRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        // A clear ignores the brush and colour; the CLEAR operator replaces the probe's operator
        // that DrawCommand copied.
        TDisplayCommand command = DrawCommand(TCommandKind::FILL, CurrentMatrix(false));
        command.op = CAIRO_OPERATOR_CLEAR;
        AddRectangle(command, x, y, w, h, 0);
        m_list->Add(command);
    }
    // As the cairo renderer draws it: the fill on the plain matrix, the outline offset like a path.
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        // The fill uses the matrix without the pen offset, so it covers exactly x..x+w.
        if (const TBrushValues* brush = Brush()) {
            if (!brush->plain) {
                wxGraphicsPath path = CreatePath();
                path.AddRectangle(x, y, w, h);
                // A non-plain brush goes through FillPath, which records it as a GUI item.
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
                command.pen = KeepPen(pen->plain);
                command.lineWidth = pen->plain->hairline ? HairlineWidth(matrix) : pen->plain->width;
                // The outline's corners are right angles, where a miter reaches √2, about 1.41,
                // half-widths, so a reach of 1.5 half-widths is enough.
                AddRectangle(command, x, y, w, h, command.lineWidth / 2 * 1.5);
                m_list->Add(command);
            }
        }
    }
    void DrawBitmap(const wxGraphicsBitmap& bmp, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        // Bitmaps are always GUI items, with the matrix without offset and the interpolation in
        // force at the time of the call.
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
        // The wxBitmap is turned into a graphics bitmap by the cairo renderer, then recorded like
        // any other bitmap.
        DrawBitmap(Cairo()->CreateBitmap(bmp), x, y, w, h);
    }
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        DrawBitmap(Cairo()->CreateBitmap(icon), x, y, w, h);
    }
    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        // Measurements come from the probe's font, matrix and font options; without a probe the
        // outputs are left untouched.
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
        // Stroke offset rule: never when offset is off or the pen is unknown, and always for
        // hairlines. Otherwise both the device scale and the width must be odd: at scale 1 a width
        // of 1 is offset and a width of 2 is not, and at scale 2 nothing but a hairline is offset.
        if (!m_enableOffset || m_pen.IsNull()) return false;
        const TPenValues* pen = Renderer()->FindPen(m_pen);
        if (!pen) return false;
        if (pen->width <= 0) return true;
        double x = GetContentScaleFactor(), y = x;
        // The content scale factor is mapped through the probe's matrix to its size in device
        // pixels.
        cairo_user_to_device_distance(m_probeCairo, &x, &y);
        if (!wxIsSameDouble(std::fmod(std::min(std::fabs(x), std::fabs(y)), 2.0), 1.0)) return false;
        return wxIsSameDouble(std::fmod(pen->width, 2.0), 1.0);
    }

protected:
    void DoDrawText(const wxString& text, wxDouble x, wxDouble y) override
    {
        // Without a font or text, nothing is recorded.
        if (m_font.IsNull() || text.empty()) return;
        GuiCommand(TGuiItem::TEXT, CurrentMatrix(false));
        TGuiItem& item = m_list->guiItems.back();
        item.text = text;
        item.x = x;
        item.y = y;
        item.font = m_font;
        // Each text item gets its own copy of the probe's font options as they are at this call.
        item.fontOptions = cairo_font_options_create();
        cairo_get_font_options(m_probeCairo, item.fontOptions);
    }

private:
    // Pens, brushes and paths of another renderer cannot be kept: the drawing is then made the usual way.
    const TPenValues* Pen()
    {
        if (m_pen.IsNull()) return nullptr;
        // An unknown pen clears m_complete so the caller knows to draw the usual way.
        const TPenValues* pen = Renderer()->FindPen(m_pen);
        if (!pen) m_complete = false;
        return pen;
    }
    const TBrushValues* Brush()
    {
        if (m_brush.IsNull()) return nullptr;
        const TBrushValues* brush = Renderer()->FindBrush(m_brush);
        // Gradients are the cairo renderer's own: the GUI thread draws them.
        static const TBrushValues pattern;
        return brush ? brush : &pattern;
    }
    TDisplayCommand StateCommand(TCommandKind kind) const
    {
        TDisplayCommand command;
        // Only the kind is set; every other field keeps its default.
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
            // The half pixel is turned into user units: a device scale of 2 gives 0.25 user units,
            // which is half a device pixel.
            const double offset = 0.5 / std::min(std::fabs(x), std::fabs(y));
            cairo_matrix_translate(&matrix, offset, offset);
        }
        return matrix;
    }
    double HairlineWidth(const cairo_matrix_t& matrix) const
    {
        double x = GetContentScaleFactor(), y = x;
        cairo_matrix_transform_distance(&matrix, &x, &y);
        // At a device scale of 2, the width is 0.5 user units, which is one device pixel.
        return 1 / std::min(std::fabs(x), std::fabs(y));
    }
    TDisplayCommand DrawCommand(TCommandKind kind, const cairo_matrix_t& matrix) const
    {
        TDisplayCommand command;
        command.kind = kind;
        command.matrix = matrix;
        // Antialias and operator are copied from the probe now, so later Set calls do not change
        // this command.
        command.antialias = static_cast<uint8_t>(cairo_get_antialias(m_probeCairo));
        command.op = static_cast<uint8_t>(cairo_get_operator(m_probeCairo));
        return command;
    }
    TDisplayCommand& GuiCommand(TGuiItem::Kind kind, const cairo_matrix_t& matrix)
    {
        TDisplayCommand command = DrawCommand(TCommandKind::GUI_ITEM, matrix);
        // The command finds its item by index in guiItems; the caller fills in the returned
        // command and the last item before anything else is added.
        command.item = static_cast<uint32_t>(m_list->guiItems.size());
        m_list->guiItems.emplace_back();
        m_list->guiItems.back().kind = kind;
        m_list->Add(command);
        return m_list->commands.back();
    }
    void PushClip(const wxGraphicsPath& path)
    {
        TDisplayCommand command = StateCommand(TCommandKind::CLIP);
        // Clips use the probe's matrix without any stroke offset.
        cairo_get_matrix(m_probeCairo, &command.matrix);
        TPathBox box;
        // A clip whose path cannot be copied is not recorded at all, and the recording is marked
        // incomplete.
        if (!AddPath(command, path, box)) {
            m_complete = false;
            return;
        }
        // The saves go in before the clip, so the clip lies inside them and a restore can undo it.
        KeepStates();
        m_list->Add(command);
    }
    // The saves not kept yet go into the list before a clip changes.
    void KeepStates()
    {
        // SAVEs are written outermost first, matching push order; after three pushes and a clip in
        // the innermost, three SAVEs precede the CLIP and each PopState writes a RESTORE.
        for (size_t i = 0; i < m_states.size(); ++i)
            if (!m_states[i]) {
                m_list->Add(StateCommand(TCommandKind::SAVE));
                m_states[i] = true;
            }
    }
    // The path as cairo would be given it, into the list's number pool; false for a path that is
    // not cairo's.
    bool AddPath(TDisplayCommand& command, const wxGraphicsPath& path, TPathBox& box)
    {
        // Cleared first so a refused path leaves no stale pointer in the command.
        command.path = nullptr;
        command.pathSize = 0;
        if (path.IsNull() || path.GetRenderer() != Cairo()) {
            m_complete = false;
            return false;
        }
        auto* native = static_cast<cairo_path_t*>(path.GetNativePath());
        // A missing native path returns false without marking the recording incomplete.
        if (!native) return false;
        // A path with an error status or no data still counts as copied, with a null path and a
        // size of 0.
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
            // Each element spans header.length data entries: its header plus its points.
            for (int i = 0; i < native->num_data; i += native->data[i].header.length) {
                const cairo_path_data_t* d = &native->data[i];
                // Element types other than these four write nothing.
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
            // Only the numbers actually written are committed; a curve of 4 data writes 7 of its 8
            // reserved numbers.
            command.pathSize = static_cast<uint32_t>(out - start);
            m_list->numbers.Commit(command.pathSize);
        }
        // The native path is handed back once its data has been copied into the pool.
        path.UnGetNativePath(native);
        return true;
    }
    void SetRectanglePath(TDisplayCommand& command, double x, double y, double w, double h)
    {
        double* numbers = m_list->numbers.Reserve(5);
        // A rectangle is a single code followed by x, y, w and h.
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
        // Min and max handle negative sizes: x 10 with w −4 spans 6 to 10.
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
            // An inverted box is stored as left 1 and right 0, so the command's box is empty.
            command.left = command.top = 1;
            command.right = command.bottom = 0;
            return;
        }
        const cairo_matrix_t& m = command.matrix;
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        // All four corners are transformed, because a rotation or skew can put any of them at an
        // edge of the device box.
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
        // Values are clamped before the cast to float, so huge boxes stay finite instead of
        // becoming infinities; a margin of 2 device pixels is added on each side.
        constexpr double kLimit = 1e30;
        command.left = static_cast<float>(std::clamp(left - 2, -kLimit, kLimit));
        command.top = static_cast<float>(std::clamp(top - 2, -kLimit, kLimit));
        command.right = static_cast<float>(std::clamp(right + 2, -kLimit, kLimit));
        command.bottom = static_cast<float>(std::clamp(bottom + 2, -kLimit, kLimit));
    }
    // The list keeps the pen alive for the commands that point to it.
    const TPlainPen* KeepPen(const std::shared_ptr<const TPlainPen>& pen)
    {
        // Only the last kept pen is compared, so pens used alternately are stored again each time.
        if (m_list->pens.empty() || m_list->pens.back() != pen) m_list->pens.push_back(pen);
        return pen.get();
    }

    TDisplayList* m_list;
    // Owned: created in the constructor and destroyed in the destructor.
    cairo_t* m_probeCairo = nullptr;
    std::unique_ptr<wxGraphicsContext> m_probe;
    std::vector<bool> m_states; // per pushed state: whether its save is in the list
    // Cleared by anything that could not be recorded faithfully; it is never set back.
    bool m_complete = true;
};

} // namespace

// Null for a null list, a missing cairo renderer, or a model on another renderer; otherwise the
// caller owns the new context.
wxGraphicsContext* CreateRecordingContext(TDisplayList* list, wxGraphicsContext* like, int width, int height,
                                          const wxRect& area)
{
    if (!list || !Cairo()) return nullptr;
    if (like && like->GetRenderer() != Cairo()) return nullptr;
    return new TRecordingContext(list, like, width, height, area);
}

bool IsRecordingComplete(wxGraphicsContext* context)
{
    auto* recording = dynamic_cast<TRecordingContext*>(context);
    // Any context that is not a recording context counts as not complete.
    return recording && recording->IsComplete();
}
