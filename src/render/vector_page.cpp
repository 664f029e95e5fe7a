#include "render/vector_page.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

// The toolkit's settings first: its graphics-context DC header tests them before it includes any.
#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/drawing_device.h"
#include "render/display_list.h"
#include "render/recording_context.h"
#include "render/tile_painter.h"

namespace {

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// The settings of the page's context that the commands give.
struct TPageState
{
    cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};
    bool colourSet = false; // a plain colour of the values below is the source
    double red = 0, green = 0, blue = 0, alpha = 0;
    double lineWidth = 0;
    int cap = 0, join = 0, fillRule = 0, antialias = 0, op = 0;
    bool dashesKnown = false;
    const double* dashes = nullptr;
    uint32_t dashCount = 0;
};

TPageState StateOf(cairo_t* cr)
{
    TPageState state;
    cairo_get_matrix(cr, &state.matrix);
    state.lineWidth = cairo_get_line_width(cr);
    state.cap = cairo_get_line_cap(cr);
    state.join = cairo_get_line_join(cr);
    state.fillRule = cairo_get_fill_rule(cr);
    state.antialias = cairo_get_antialias(cr);
    state.op = cairo_get_operator(cr);
    return state;
}

// Draws commands of a list onto a page's cairo context, giving the context only the settings that
// differ from what it holds: many objects share their matrix, width, ends and corners. GUI items are
// left to the caller, who draws them between two calls; they leave the context's settings as they
// found them.
class TPageReplay
{
public:
    explicit TPageReplay(cairo_t* cr)
        : m_cr(cr), m_state(StateOf(cr)),
          // An SVG file writes a path's matrix, a PDF or PostScript one only what it does to the
          // stroke: only these may take a move into the points and keep their bytes.
          m_movesIntoPoints(cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_SVG)
    {
    }

    void Replay(const TDisplayList& list, size_t from, size_t to)
    {
        cairo_new_path(m_cr);
        for (size_t i = from; i < to; ++i)
            Command(list.commands[i]);
    }

private:
    void Command(const TDisplayCommand& c)
    {
        switch (c.kind) {
        case TCommandKind::SAVE:
            cairo_save(m_cr);
            m_saved.push_back(m_state);
            break;
        case TCommandKind::RESTORE:
            cairo_restore(m_cr);
            if (m_saved.empty()) {
                m_state = StateOf(m_cr);
            } else {
                m_state = m_saved.back();
                m_saved.pop_back();
            }
            break;
        case TCommandKind::CLIP:
            Place(c);
            cairo_clip(m_cr);
            break;
        case TCommandKind::RESET_CLIP:
            cairo_reset_clip(m_cr);
            break;
        case TCommandKind::STROKE:
        case TCommandKind::FILL:
            if (c.antialias != m_state.antialias)
                cairo_set_antialias(m_cr, static_cast<cairo_antialias_t>(m_state.antialias = c.antialias));
            if (c.op != m_state.op)
                cairo_set_operator(m_cr, static_cast<cairo_operator_t>(m_state.op = c.op));
            Place(c);
            SetColour(c);
            if (c.kind == TCommandKind::FILL) {
                if (c.fillRule != m_state.fillRule)
                    cairo_set_fill_rule(m_cr, static_cast<cairo_fill_rule_t>(m_state.fillRule = c.fillRule));
                cairo_fill(m_cr);
            } else {
                SetStrokeStyle(c);
                cairo_stroke(m_cr);
            }
            break;
        case TCommandKind::GUI_ITEM:
            break;
        }
    }
    // The command's path on the page. A matrix that only moves is put into the points, which come
    // out the same: the page keeps one matrix for most objects, and cairo writes a path drawn
    // without a matrix of its own at less cost.
    void Place(const TDisplayCommand& c)
    {
        const cairo_matrix_t& m = c.matrix;
        if (m_movesIntoPoints && m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1) {
            SetMatrix(cairo_matrix_t{1, 0, 0, 1, 0, 0});
            AppendPath(m_cr, c, m.x0, m.y0);
        } else {
            SetMatrix(m);
            AppendPath(m_cr, c);
        }
    }
    void SetMatrix(const cairo_matrix_t& matrix)
    {
        if (SameMatrix(matrix, m_state.matrix)) return;
        cairo_set_matrix(m_cr, &matrix);
        m_state.matrix = matrix;
    }
    void SetColour(const TDisplayCommand& c)
    {
        if (m_state.colourSet && c.red == m_state.red && c.green == m_state.green && c.blue == m_state.blue &&
            c.alpha == m_state.alpha)
            return;
        cairo_set_source_rgba(m_cr, c.red, c.green, c.blue, c.alpha);
        m_state.colourSet = true;
        m_state.red = c.red;
        m_state.green = c.green;
        m_state.blue = c.blue;
        m_state.alpha = c.alpha;
    }
    void SetStrokeStyle(const TDisplayCommand& c)
    {
        if (c.lineWidth != m_state.lineWidth) cairo_set_line_width(m_cr, m_state.lineWidth = c.lineWidth);
        if (c.lineCap != m_state.cap)
            cairo_set_line_cap(m_cr, static_cast<cairo_line_cap_t>(m_state.cap = c.lineCap));
        if (c.lineJoin != m_state.join)
            cairo_set_line_join(m_cr, static_cast<cairo_line_join_t>(m_state.join = c.lineJoin));
        if (!SameDashes(c)) {
            cairo_set_dash(m_cr, c.dashes, static_cast<int>(c.dashCount), 0);
            m_state.dashesKnown = true;
            m_state.dashes = c.dashes;
            m_state.dashCount = c.dashCount;
        }
    }
    bool SameDashes(const TDisplayCommand& c) const
    {
        if (!m_state.dashesKnown || c.dashCount != m_state.dashCount) return false;
        if (c.dashes == m_state.dashes) return true;
        for (uint32_t i = 0; i < c.dashCount; ++i)
            if (c.dashes[i] != m_state.dashes[i]) return false;
        return true;
    }

    cairo_t* m_cr;
    TPageState m_state;
    std::vector<TPageState> m_saved;
    bool m_movesIntoPoints;
};

// How many commands are recorded before they are drawn and their room used again: few enough to
// stay in the caches, many enough that drawing them in turns costs nothing.
constexpr size_t kCommandsAtATime = 4096;

// Draws what the list holds onto the page, the GUI items with gui (made on first use), and gives the
// list up.
void DrawAndRecycle(TDisplayList& list, TPageReplay& replay, cairo_t* cr,
                    std::unique_ptr<wxGraphicsContext>& gui)
{
    ForEachRunAndGuiItem(
        list, [&](size_t from, size_t to) { replay.Replay(list, from, to); },
        [&](const TDisplayCommand& item) {
            if (!gui) gui.reset(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            if (gui) DrawGuiItem(gui.get(), cr, list, item);
        });
    list.Recycle();
}

} // namespace

bool IsVectorSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
        return true;
    default:
        return false;
    }
}

struct TVectorPageRecorder::TState
{
    explicit TState(cairo_t* page) : cr(page), replay(page) {}
    cairo_t* cr;
    TPageReplay replay;
    // The toolkit's context for the GUI items, over the page's own.
    std::unique_ptr<wxGraphicsContext> gui;
    std::unique_ptr<wxGCDC> recording;
};

TVectorPageRecorder::TVectorPageRecorder(TDisplayList& list) : m_list(list) {}

TVectorPageRecorder::~TVectorPageRecorder()
{
    if (m_state) End(false);
}

wxGCDC* TVectorPageRecorder::Begin(wxGCDC& dc, int width, int height)
{
    if (m_state) return nullptr;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!DrawsWithCairo(gc)) return nullptr;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || !IsVectorSurface(cairo_get_target(cr)))
        return nullptr;
    m_list.Clear();
    m_state = std::make_unique<TState>(cr);
    TState& state = *m_state;
    // The page is drawn while it is recorded, a part at a time, in the same room: a page of many
    // objects needs no more memory than a few thousand of them.
    m_list.SetOnFull(kCommandsAtATime,
                     [this] { DrawAndRecycle(m_list, m_state->replay, m_state->cr, m_state->gui); });
    state.recording = std::make_unique<wxGCDC>(CreateRecordingContext(&m_list, gc, width, height, wxRect()));
    wxGraphicsContext* context = state.recording->GetGraphicsContext();
    if (!context) {
        End(false);
        return nullptr;
    }
    // Strokes move by half a pixel where the page's own context moves them.
    context->EnableOffset(gc->OffsetEnabled());
    return state.recording.get();
}

bool TVectorPageRecorder::End(bool draw)
{
    if (!m_state) return false;
    TState& state = *m_state;
    wxGraphicsContext* context = state.recording ? state.recording->GetGraphicsContext() : nullptr;
    const bool recorded = context && IsRecordingComplete(context);
    state.recording.reset();
    m_list.SetOnFull(0, nullptr);
    if (recorded && draw) DrawAndRecycle(m_list, state.replay, state.cr, state.gui);
    state.gui.reset();
    // The list holds toolkit items (fonts, pictures) that must not outlive the drawing.
    m_list.Clear();
    m_state.reset();
    return recorded && draw;
}

bool DrawOnVectorPage(wxGCDC& dc, int width, int height, const std::function<void(wxGCDC&)>& draw,
                      TDisplayList& list)
{
    TVectorPageRecorder recorder(list);
    wxGCDC* recording = recorder.Begin(dc, width, height);
    if (!recording) return false;
    draw(*recording);
    return recorder.End(true);
}
