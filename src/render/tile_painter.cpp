#include "render/tile_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The toolkit's settings first: its graphics-context DC header tests them before it includes any.
#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "base/drawing_device.h"
#include "pictures/picture_painting.h"
#include "render/display_list.h"
#include "render/paint_threads.h"
#include "render/recording_context.h"

namespace {

// A context drawing on the part box of image (which shows the device from (deviceX, deviceY)),
// in device co-ordinates.
cairo_t* CreatePartContext(cairo_surface_t* image, int deviceX, int deviceY, const TDeviceBox& box)
{
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const int x = box.left - deviceX, y = box.top - deviceY;
    cairo_surface_t* part =
        cairo_image_surface_create_for_data(data + static_cast<ptrdiff_t>(y) * stride + x * 4, format,
                                            box.right - box.left, box.bottom - box.top, stride);
    cairo_surface_set_device_offset(part, -box.left, -box.top);
    cairo_t* cr = cairo_create(part);
    cairo_surface_destroy(part);
    return cr;
}

void AddPathTo(wxGraphicsPath& path, const TDisplayCommand& command)
{
    const double* p = command.path;
    const double* end = p + command.pathSize;
    while (p < end) {
        switch (static_cast<int>(*p++)) {
        case PATH_MOVE:
            path.MoveToPoint(p[0], p[1]);
            p += 2;
            break;
        case PATH_LINE:
            path.AddLineToPoint(p[0], p[1]);
            p += 2;
            break;
        case PATH_CURVE:
            path.AddCurveToPoint(p[0], p[1], p[2], p[3], p[4], p[5]);
            p += 6;
            break;
        case PATH_CLOSE:
            path.CloseSubpath();
            break;
        case PATH_RECTANGLE:
            path.AddRectangle(p[0], p[1], p[2], p[3]);
            p += 4;
            break;
        default:
            return;
        }
    }
}

} // namespace

// Draws one GUI item with the toolkit's cairo renderer, in the state the list gives it.
void DrawGuiItem(wxGraphicsContext* gc, cairo_t* cr, const TDisplayList& list, const TDisplayCommand& command)
{
    const TGuiItem& item = list.guiItems[command.item];
    cairo_save(cr);
    cairo_set_matrix(cr, &command.matrix);
    cairo_set_antialias(cr, static_cast<cairo_antialias_t>(command.antialias));
    cairo_set_operator(cr, static_cast<cairo_operator_t>(command.op));
    switch (item.kind) {
    case TGuiItem::TEXT:
        if (item.fontOptions) cairo_set_font_options(cr, item.fontOptions);
        gc->SetFont(item.font);
        gc->DrawText(item.text, item.x, item.y);
        break;
    case TGuiItem::BITMAP: {
        // On pixels the picture is sampled inside its edges; a vector page is given it as it is.
        cairo_surface_t* target = cairo_get_target(cr);
        auto* picture = static_cast<cairo_surface_t*>(item.bitmap.GetNativeBitmap());
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
            !PaintPictureInside(cr, picture, item.x, item.y, item.w, item.h,
                                FilterOfQuality(item.interpolation))) {
            gc->SetInterpolationQuality(item.interpolation);
            gc->DrawBitmap(item.bitmap, item.x, item.y, item.w, item.h);
        }
        break;
    }
    case TGuiItem::STROKE:
    case TGuiItem::FILL: {
        wxGraphicsPath path = gc->CreatePath();
        AddPathTo(path, command);
        if (item.kind == TGuiItem::STROKE) {
            gc->SetPen(item.pen);
            gc->StrokePath(path);
        } else {
            gc->SetBrush(item.brush);
            gc->FillPath(path,
                         command.fillRule == CAIRO_FILL_RULE_EVEN_ODD ? wxODDEVEN_RULE : wxWINDING_RULE);
        }
        break;
    }
    }
    cairo_restore(cr);
}

namespace {

// What a drawing may cost to replay, in no unit: a share for the call, then its size and points.
double ReplayCost(const TDisplayCommand& c)
{
    return 4.0 + (double(c.right) - c.left + double(c.bottom) - c.top) / 16.0 + c.pathSize / 8.0;
}

constexpr int kMinimumStripHeight = 16;

int StripCount(const TDeviceBox& area, int threads)
{
    return std::clamp((area.bottom - area.top) / kMinimumStripHeight, 1, std::max(threads, 1));
}

// Full-width strips, top to bottom: a shape crossing an edge between two parts is stroked whole by
// both, and strips have the fewest such edges. The cuts between count strips of equal height.
std::vector<int> EqualCuts(const TDeviceBox& area, int count)
{
    std::vector<int> cuts;
    for (int k = 1; k < count; ++k)
        cuts.push_back(area.top + static_cast<int>(int64_t(area.bottom - area.top) * k / count));
    return cuts;
}

// The cuts between count strips that each hold about as much drawing as the others by the
// commands' places and sizes, so that a dense part does not keep one thread busy while the others
// wait.
std::vector<int> BalancedCuts(const TDisplayList& list, const TDeviceBox& area, int count)
{
    const int height = area.bottom - area.top;
    std::vector<int> cuts;
    if (count < 2) return cuts;
    std::vector<double> rowCost(static_cast<size_t>(height), 0.0);
    double total = 0;
    const size_t size = list.commands.size();
    for (size_t i = 0; i < size; ++i) {
        const TDisplayCommand& c = list.commands[i];
        if (c.kind != TCommandKind::STROKE && c.kind != TCommandKind::FILL) continue;
        if (c.right < area.left || c.left > area.right || c.bottom < area.top || c.top > area.bottom)
            continue;
        const double middle = (double(c.top) + c.bottom) / 2 - area.top;
        const int row = static_cast<int>(std::clamp(middle, 0.0, double(height - 1)));
        const double cost = ReplayCost(c);
        rowCost[static_cast<size_t>(row)] += cost;
        total += cost;
    }
    int top = area.top;
    double sum = 0;
    int row = 0;
    for (int k = 1; k < count; ++k) {
        const double wanted = total * k / count;
        while (row < height && sum + rowCost[static_cast<size_t>(row)] <= wanted)
            sum += rowCost[static_cast<size_t>(row++)];
        // Every strip keeps its least height, and leaves enough for those after it.
        const int cut = std::clamp(area.top + row, top + kMinimumStripHeight,
                                   area.bottom - (count - k) * kMinimumStripHeight);
        cuts.push_back(cut);
        top = cut;
        while (area.top + row < top)
            sum += rowCost[static_cast<size_t>(row++)];
    }
    return cuts;
}

// The strips of area: cut where the last replay of the list over the same area found the drawing
// balanced, or in equal heights for an area drawn the first time.
std::vector<TDeviceBox> CutIntoStrips(const TDisplayList& list, const TDeviceBox& area, int threads)
{
    const int count = StripCount(area, threads);
    std::vector<int> cuts = list.lastArea == area && list.lastCuts.size() + 1 == size_t(count)
                                ? list.lastCuts
                                : EqualCuts(area, count);
    std::vector<TDeviceBox> strips;
    int top = area.top;
    for (int cut : cuts) {
        strips.push_back({area.left, top, area.right, cut});
        top = cut;
    }
    strips.push_back({area.left, top, area.right, area.bottom});
    return strips;
}

// One strip of the picture and how far its replay has come. Any thread may take a strip that has
// commands left to replay; only the one holding it touches its context.
struct TStrip
{
    TDeviceBox box;
    cairo_t* cr = nullptr;
    uint32_t next = 0; // the first command not replayed yet
    std::atomic<bool> held{false};
};

// The strips of one picture, replayed by the pool's threads and the GUI thread as far as the list
// allows them: while the GUI thread still records, the commands it has completed; then up to each
// GUI item, which the GUI thread draws when every strip has reached it.
class TStripReplay
{
public:
    TStripReplay(const TDisplayList& list, cairo_surface_t* image, int deviceX, int deviceY,
                 const std::vector<TDeviceBox>& boxes, std::function<void()> reached)
        : m_list(list), m_strips(boxes.size()), m_onReached(std::move(reached))
    {
        for (size_t i = 0; i < boxes.size(); ++i) {
            m_strips[i].box = boxes[i];
            m_strips[i].cr = CreatePartContext(image, deviceX, deviceY, boxes[i]);
        }
    }
    ~TStripReplay()
    {
        for (TStrip& strip : m_strips)
            cairo_destroy(strip.cr);
    }

    // The strips may replay the commands before limit (which never goes back). GUI thread.
    void Allow(uint32_t limit)
    {
        if (limit <= m_limit.load(std::memory_order_relaxed)) return;
        m_limit.store(limit, std::memory_order_release);
        Wake();
    }
    // No more commands come: the pool's threads leave once nothing is left to replay. GUI thread.
    void End()
    {
        m_ended.store(true, std::memory_order_release);
        Wake();
    }
    // The strips stop where they are; the pool's threads leave. Any thread.
    void Stop()
    {
        m_stopped.store(true, std::memory_order_release);
        End();
    }
    // Whether the GUI thread waits for the strips: each of them tells it when it has come further.
    void SetWatched(bool watched) { m_watched.store(watched, std::memory_order_release); }
    // A pool thread's part: replays strips until the replay ends.
    void Work()
    {
        for (;;) {
            const uint64_t seen = m_generation.load(std::memory_order_acquire);
            if (ReplayOne()) continue;
            if (m_ended.load(std::memory_order_acquire)) return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] {
                return m_generation.load(std::memory_order_relaxed) != seen ||
                       m_ended.load(std::memory_order_relaxed);
            });
        }
    }
    // The GUI thread's part: replays with the others until every strip has reached the limit.
    void Reach(uint32_t limit)
    {
        for (;;) {
            const uint64_t seen = m_generation.load(std::memory_order_acquire);
            if (ReplayOne()) continue;
            if (AllReached(limit) || m_stopped.load(std::memory_order_acquire)) return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_generation.load(std::memory_order_relaxed) != seen; });
        }
    }
    bool AllReached(uint32_t limit) const
    {
        for (size_t i = 0; i < m_strips.size(); ++i)
            if (m_reached[i].load(std::memory_order_acquire) < limit) return false;
        return true;
    }

private:
    // Commands replayed between two looks at the stop: a few milliseconds of work.
    static constexpr uint32_t kReplayRun = 4096;

    void Wake()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_generation.fetch_add(1, std::memory_order_release);
        }
        m_wake.notify_all();
    }
    // Takes the strip furthest behind that has commands left and replays them, so that every
    // strip comes along while the drawing is recorded; false when there is none to take.
    bool ReplayOne()
    {
        if (m_stopped.load(std::memory_order_acquire)) return false;
        const uint32_t limit = m_limit.load(std::memory_order_acquire);
        size_t taken = 0;
        for (;;) {
            uint32_t least = limit;
            taken = m_strips.size();
            for (size_t i = 0; i < m_strips.size(); ++i) {
                const uint32_t reached = m_reached[i].load(std::memory_order_relaxed);
                if (reached < least && !m_strips[i].held.load(std::memory_order_relaxed)) {
                    least = reached;
                    taken = i;
                }
            }
            if (taken == m_strips.size()) return false;
            if (m_strips[taken].held.exchange(true, std::memory_order_acquire)) continue;
            if (m_strips[taken].next < limit) break;
            m_strips[taken].held.store(false, std::memory_order_release);
        }
        TStrip& strip = m_strips[taken];
        while (strip.next < limit && !m_stopped.load(std::memory_order_acquire)) {
            const uint32_t to = std::min(limit, strip.next + kReplayRun);
            ReplayCommands(strip.cr, m_list, strip.next, to, &strip.box);
            strip.next = to;
        }
        m_reached[taken].store(strip.next, std::memory_order_release);
        strip.held.store(false, std::memory_order_release);
        // The GUI thread may be waiting for this strip to come this far.
        Wake();
        if (m_onReached && m_watched.load(std::memory_order_acquire)) m_onReached();
        return true;
    }

    const TDisplayList& m_list;
    std::vector<TStrip> m_strips;
    std::unique_ptr<std::atomic<uint32_t>[]> m_reached { new std::atomic<uint32_t>[ m_strips.size() ]() };
    std::atomic<uint32_t> m_limit{0};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_watched{false};
    std::atomic<uint64_t> m_generation{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()> m_onReached;
};

} // namespace

struct TStripPainting::TRun
{
    TDeviceBox area;
    std::unique_ptr<TStripReplay> replay;
    std::function<void(int)> work;
    bool poolStarted = false;
    // The GUI thread follows the clips and states too, for the items it draws itself.
    cairo_t* guiCairo = nullptr;
    std::unique_ptr<wxGraphicsContext> gui;
    bool recording = true;
    size_t from = 0; // the first command the GUI thread has not gone past
    bool over = false;
};

TStripPainting::TStripPainting(TDisplayList& list) : m_list(list) {}

TStripPainting::~TStripPainting()
{
    Stop();
}

void TStripPainting::SetOnProgress(std::function<void()> progressed)
{
    m_progressed = std::move(progressed);
}

bool TStripPainting::Begin(cairo_surface_t* image, int deviceX, int deviceY)
{
    if (m_run || !image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    TWorkerPool& pool = PaintThreads();
    if (pool.GetSize() < 2 || !pool.TryClaim()) return false;
    m_run = std::make_unique<TRun>();
    cairo_surface_flush(image);
    m_image = image;
    m_deviceX = deviceX;
    m_deviceY = deviceY;
    m_run->area = TDeviceBox{deviceX, deviceY, deviceX + cairo_image_surface_get_width(image),
                             deviceY + cairo_image_surface_get_height(image)};
    m_run->replay = std::make_unique<TStripReplay>(
        m_list, image, deviceX, deviceY, CutIntoStrips(m_list, m_run->area, pool.GetSize()), [this] {
            if (m_progressed) m_progressed();
        });
    m_run->work = [replay = m_run->replay.get()](int) { replay->Work(); };
    pool.Start(pool.GetSize() - 1, m_run->work);
    m_run->poolStarted = true;
    // The strips are painted while the drawing is being recorded, from what it has completed.
    m_list.SetOnComplete([replay = m_run->replay.get()](uint32_t complete) { replay->Allow(complete); });
    return true;
}

void TStripPainting::EndRecording()
{
    if (!m_run || !m_run->recording) return;
    m_run->recording = false;
    m_list.SetOnComplete(nullptr);
    if (m_list.HasGuiItems()) {
        m_run->guiCairo = CreatePartContext(m_image, m_deviceX, m_deviceY, m_run->area);
        m_run->gui.reset(
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(m_run->guiCairo));
    }
}

TWorkStep TStripPainting::Step(bool takePart)
{
    if (!m_run || m_run->over) return TWorkStep::Done;
    EndRecording();
    TRun& run = *m_run;
    const size_t count = m_list.commands.size();
    // The run of commands up to the next GUI item, which the strips replay first.
    size_t to = run.from;
    while (to < count && m_list.commands[to].kind != TCommandKind::GUI_ITEM)
        ++to;
    run.replay->Allow(static_cast<uint32_t>(to));
    if (takePart) {
        run.replay->Reach(static_cast<uint32_t>(to));
    } else if (!run.replay->AllReached(static_cast<uint32_t>(to))) {
        run.replay->SetWatched(true);
        // A strip may have come that far before it was watched.
        if (!run.replay->AllReached(static_cast<uint32_t>(to))) return TWorkStep::Wait;
    }
    run.replay->SetWatched(false);
    if (run.guiCairo) ReplayCommands(run.guiCairo, m_list, run.from, to, nullptr);
    // The item only the GUI thread may draw, at its place: every strip has stopped before it.
    if (to < count) {
        if (run.gui) DrawGuiItem(run.gui.get(), run.guiCairo, m_list, m_list.commands[to]);
        run.from = to + 1;
        return TWorkStep::More;
    }
    run.from = to;
    Release();
    cairo_surface_mark_dirty(m_image);
    // The next drawing of this area cuts where this one would have been balanced.
    m_list.lastArea = run.area;
    m_list.lastCuts = BalancedCuts(m_list, run.area, StripCount(run.area, PaintThreads().GetSize()));
    run.over = true;
    m_painted = true;
    return TWorkStep::Done;
}

void TStripPainting::Finish()
{
    while (Step(true) != TWorkStep::Done) {
    }
}

void TStripPainting::Stop()
{
    if (!m_run || m_run->over) return;
    m_run->replay->Stop();
    Release();
    m_run->over = true;
}

void TStripPainting::Release()
{
    TRun& run = *m_run;
    if (run.recording) {
        run.recording = false;
        m_list.SetOnComplete(nullptr);
    }
    run.gui.reset();
    if (run.guiCairo) cairo_destroy(run.guiCairo);
    run.guiCairo = nullptr;
    if (run.poolStarted) {
        run.poolStarted = false;
        run.replay->End();
        PaintThreads().Finish();
        PaintThreads().Release();
    }
}

namespace {

// Paints list onto image in strips. record, when given, fills the list first: the strips then
// replay what it has completed while it goes on. False, with the picture to be thrown away, when
// record fails; the list is replayed by the calling thread alone where the paint threads cannot be had.
bool PaintInStrips(TDisplayList& list, cairo_surface_t* image, int deviceX, int deviceY,
                   const std::function<bool()>& record)
{
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    TStripPainting painting(list);
    if (!painting.Begin(image, deviceX, deviceY)) {
        if (record && !record()) return false;
        cairo_surface_flush(image);
        const TDeviceBox area{deviceX, deviceY, deviceX + cairo_image_surface_get_width(image),
                              deviceY + cairo_image_surface_get_height(image)};
        cairo_t* cr = CreatePartContext(image, deviceX, deviceY, area);
        std::unique_ptr<wxGraphicsContext> gui;
        ForEachRunAndGuiItem(
            list, [&](size_t from, size_t to) { ReplayCommands(cr, list, from, to, &area); },
            [&](const TDisplayCommand& item) {
                if (!gui)
                    gui.reset(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
                if (gui) DrawGuiItem(gui.get(), cr, list, item);
            });
        gui.reset();
        cairo_destroy(cr);
        cairo_surface_mark_dirty(image);
        return true;
    }
    if (record && !record()) {
        painting.Stop();
        return false;
    }
    painting.Finish();
    return true;
}

} // namespace

void PaintDisplayListInTiles(TDisplayList& list, cairo_surface_t* image, int deviceX, int deviceY)
{
    PaintInStrips(list, image, deviceX, deviceY, nullptr);
}

bool DrawInTiles(wxGCDC& dc, const wxRect& area, const std::function<void(wxGCDC&)>& draw, TDisplayList& list,
                 TTileBlend blend)
{
    // The pool serves one picture at a time: a drawing made while another holds it (an export that
    // runs the events, a picture being encoded) is drawn the usual way.
    if (GetPaintThreadCount() < 2 || PaintThreads().IsBusy()) return false;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!DrawsWithCairo(gc)) return false;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    // Printers and vector files keep their drawing as it is.
    cairo_surface_t* target = cairo_get_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const wxSize size = dc.GetSize();
    wxRect device;
    if (area.IsEmpty()) {
        double x1, y1, x2, y2;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_restore(cr);
        const double left = std::max(std::floor(x1), 0.0), top = std::max(std::floor(y1), 0.0);
        const double right = std::min(std::ceil(x2), double(size.x)),
                     bottom = std::min(std::ceil(y2), double(size.y));
        if (!(right > left && bottom > top)) return false;
        device = wxRect(int(left), int(top), int(right - left), int(bottom - top));
    } else {
        // Tiles line up with device pixels only under a whole-pixel shift.
        cairo_matrix_t start;
        cairo_get_matrix(cr, &start);
        if (start.xx != 1 || start.yy != 1 || start.xy != 0 || start.yx != 0 ||
            start.x0 != std::floor(start.x0) || start.y0 != std::floor(start.y0) ||
            std::fabs(start.x0) > 1e6 || std::fabs(start.y0) > 1e6)
            return false;
        device = wxRect(area.x + static_cast<int>(start.x0), area.y + static_cast<int>(start.y0), area.width,
                        area.height)
                     .Intersect(wxRect(size));
    }
    if (device.IsEmpty()) return false;

    list.Clear();
    // The strips are painted while the drawing is being recorded, from what it has completed.
    const auto record = [&] {
        wxGCDC recording(CreateRecordingContext(&list, gc, size.x, size.y, device));
        if (!recording.GetGraphicsContext()) return false;
        // Strokes move by half a pixel where the device's own context moves them.
        recording.GetGraphicsContext()->EnableOffset(gc->OffsetEnabled());
        draw(recording);
        return IsRecordingComplete(recording.GetGraphicsContext());
    };
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device.width, device.height);
    const bool painted = PaintInStrips(list, picture, device.x, device.y, record);
    if (!painted) {
        cairo_surface_destroy(picture);
        list.Clear();
        return false;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, blend == TILES_REPLACE ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, picture, device.x, device.y);
    cairo_rectangle(cr, device.x, device.y, device.width, device.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    // The list holds toolkit items (fonts, pictures) that must not outlive the drawing.
    list.Clear();
    return true;
}
