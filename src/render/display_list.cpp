#include "render/display_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/session_end_asked.h"
#include "render/path_clip.h"

TDisplayList::~TDisplayList()
{
    Clear();
}

void TDisplayList::Clear()
{
    Recycle();
    numbers.Clear();
}

void TDisplayList::Recycle()
{
    for (TGuiItem& item : guiItems)
        if (item.fontOptions) cairo_font_options_destroy(item.fontOptions);
    guiItems.clear();
    commands.Clear();
    numbers.KeepOnlyCurrentChunk();
    m_firstGuiItem = SIZE_MAX;
    m_nextTell = kTellStep;
    ++m_recycles;
}

void TDisplayList::SetOnFull(size_t count, std::function<void()> onFull)
{
    m_onFull = std::move(onFull);
    m_fullAt = m_onFull ? count : SIZE_MAX;
}

void TDisplayList::Add(const TDisplayCommand& command)
{
    // A GUI item's entry is made before its command is added: the list is not given up under it.
    if (commands.size() >= m_fullAt && command.kind != TCommandKind::GUI_ITEM) m_onFull();
    if (command.kind == TCommandKind::GUI_ITEM && m_firstGuiItem == SIZE_MAX)
        m_firstGuiItem = commands.size();
    commands.push_back(command);
    if (commands.size() >= m_nextTell && m_onComplete) {
        // Nothing more becomes complete after a GUI item until the drawing ends.
        m_nextTell = m_firstGuiItem == SIZE_MAX ? commands.size() + kTellStep : SIZE_MAX;
        m_onComplete(GetCompleteCount());
    }
}

void TDisplayList::SetOnComplete(std::function<void(uint32_t)> onComplete)
{
    m_onComplete = std::move(onComplete);
    m_nextTell = commands.size() + kTellStep;
}

void AppendPath(cairo_t* cr, const TDisplayCommand& command, double dx, double dy)
{
    const double* p = command.path;
    const double* end = p + command.pathSize;
    while (p < end) {
        switch (static_cast<int>(*p++)) {
        case PATH_MOVE:
            cairo_move_to(cr, p[0] + dx, p[1] + dy);
            p += 2;
            break;
        case PATH_LINE:
            cairo_line_to(cr, p[0] + dx, p[1] + dy);
            p += 2;
            break;
        case PATH_CURVE:
            cairo_curve_to(cr, p[0] + dx, p[1] + dy, p[2] + dx, p[3] + dy, p[4] + dx, p[5] + dy);
            p += 6;
            break;
        case PATH_CLOSE:
            cairo_close_path(cr);
            break;
        case PATH_RECTANGLE:
            cairo_rectangle(cr, p[0] + dx, p[1] + dy, p[2], p[3]);
            p += 4;
            break;
        default:
            return; // a list never holds other codes
        }
    }
}

void AppendPathNear(cairo_t* cr, const TDisplayCommand& command, const TClipBox& box)
{
    const cairo_matrix_t& m = command.matrix;
    const auto bits = [&](double x, double y) {
        cairo_matrix_transform_point(&m, &x, &y);
        return OutsideBits(x, y, box);
    };
    // A run of points all beyond one side of the box goes into the path as its first and its last
    // point, the line between them beyond that side too: what it encloses in the box and what its
    // stroke paints there are the same.
    unsigned runBits = 0;       // the sides every point of the run lies beyond; 0: no run
    bool runHasPending = false; // points of the run after its first, of which the last is owed
    double pendingX = 0, pendingY = 0;
    const auto endRun = [&] {
        if (runHasPending) cairo_line_to(cr, pendingX, pendingY);
        runHasPending = false;
        runBits = 0;
    };
    // Takes a piece ending at (x, y), whose points all lie beyond the sides b, into the run when
    // they share a side with it; else ends the run, which the piece (drawn by the caller) begins.
    const auto intoRun = [&](unsigned b, double x, double y, unsigned endBits) {
        if (runBits & b) {
            runBits &= b;
            runHasPending = true;
            pendingX = x;
            pendingY = y;
            return true;
        }
        endRun();
        runBits = endBits;
        return false;
    };
    const double* p = command.path;
    const double* end = p + command.pathSize;
    while (p < end) {
        switch (static_cast<int>(*p++)) {
        case PATH_MOVE:
            endRun();
            cairo_move_to(cr, p[0], p[1]);
            runBits = bits(p[0], p[1]);
            p += 2;
            break;
        case PATH_LINE: {
            const unsigned b = bits(p[0], p[1]);
            if (!intoRun(b, p[0], p[1], b)) cairo_line_to(cr, p[0], p[1]);
            p += 2;
            break;
        }
        case PATH_CURVE: {
            // A curve lies within its control points: beyond a side with all of them, it is too.
            const unsigned end = bits(p[4], p[5]);
            if (!intoRun(bits(p[0], p[1]) & bits(p[2], p[3]) & end, p[4], p[5], end))
                cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]);
            p += 6;
            break;
        }
        case PATH_CLOSE:
            endRun();
            cairo_close_path(cr);
            break;
        case PATH_RECTANGLE:
            endRun();
            cairo_rectangle(cr, p[0], p[1], p[2], p[3]);
            p += 4;
            break;
        default:
            return; // a list never holds other codes
        }
    }
    endRun();
}

namespace {

// Paths of fewer numbers go to cairo whole: looking at their points would cost what it saves.
constexpr uint32_t kNumbersWorthCutting = 3 * 256;

// Calls part(code, numbers) on each element of the command's path, in order.
template <typename Part> void ForEachPathPart(const TDisplayCommand& c, Part part)
{
    const double* p = c.path;
    const double* end = p + c.pathSize;
    while (p < end) {
        const int code = static_cast<int>(*p++);
        int numbers = 0;
        switch (code) {
        case PATH_MOVE:
        case PATH_LINE:
            numbers = 2;
            break;
        case PATH_CURVE:
            numbers = 6;
            break;
        case PATH_CLOSE:
            break;
        case PATH_RECTANGLE:
            numbers = 4;
            break;
        default:
            return; // a list never holds other codes
        }
        part(code, p);
        p += numbers;
    }
}

// The command's path as cairo keeps one, for the cut of a dashed stroke.
void PathDataOf(const TDisplayCommand& c, std::vector<cairo_path_data_t>& out)
{
    out.clear();
    const auto head = [&](cairo_path_data_type_t type, int length) {
        cairo_path_data_t data;
        data.header.type = type;
        data.header.length = length;
        out.push_back(data);
    };
    const auto point = [&](double x, double y) {
        cairo_path_data_t data;
        data.point.x = x;
        data.point.y = y;
        out.push_back(data);
    };
    ForEachPathPart(c, [&](int code, const double* p) {
        switch (code) {
        case PATH_MOVE:
            head(CAIRO_PATH_MOVE_TO, 2);
            point(p[0], p[1]);
            break;
        case PATH_LINE:
            head(CAIRO_PATH_LINE_TO, 2);
            point(p[0], p[1]);
            break;
        case PATH_CURVE:
            head(CAIRO_PATH_CURVE_TO, 4);
            point(p[0], p[1]);
            point(p[2], p[3]);
            point(p[4], p[5]);
            break;
        case PATH_CLOSE:
            head(CAIRO_PATH_CLOSE_PATH, 1);
            break;
        case PATH_RECTANGLE:
            // As cairo_rectangle makes it.
            head(CAIRO_PATH_MOVE_TO, 2);
            point(p[0], p[1]);
            head(CAIRO_PATH_LINE_TO, 2);
            point(p[0] + p[2], p[1]);
            head(CAIRO_PATH_LINE_TO, 2);
            point(p[0] + p[2], p[1] + p[3]);
            head(CAIRO_PATH_LINE_TO, 2);
            point(p[0], p[1] + p[3]);
            head(CAIRO_PATH_CLOSE_PATH, 1);
            break;
        }
    });
}

// How far past its points the command's stroke reaches, or a fill's smoothing.
double ReachOf(const TDisplayCommand& c)
{
    return c.kind == TCommandKind::STROKE
               ? StrokeReach(DeviceLineWidth(c.matrix, c.lineWidth), c.lineJoin == CAIRO_LINE_JOIN_MITER)
               : 4;
}

// Whether the command's path is cut to the part box of the device: a long one that reaches past it.
bool CutForPart(const TDisplayCommand& c, const TDeviceBox& box)
{
    return c.pathSize >= kNumbersWorthCutting &&
           (c.left < box.left || c.top < box.top || c.right > box.right || c.bottom > box.bottom);
}

// The path of a drawing into cr for the part box of the device: a long one that reaches past the
// part only with what the part shows of it (AppendPathNear).
void AppendPathForPart(cairo_t* cr, const TDisplayCommand& c, const TDeviceBox& box)
{
    if (!CutForPart(c, box)) {
        AppendPath(cr, c);
        return;
    }
    AppendPathNear(cr, c, MakeClipBox(box.left, box.top, box.right, box.bottom, ReachOf(c)));
}

// About how many dashes the command's stroke draws, counted as ForEachDashRun counts them.
double DashCountOf(const TDisplayCommand& c)
{
    const double perDash = DashPeriod(c.dashes, static_cast<int>(c.dashCount)) / 2;
    double length = 0, x = 0, y = 0, startX = 0, startY = 0;
    const auto to = [&](double nx, double ny) {
        length += std::hypot(nx - x, ny - y);
        x = nx;
        y = ny;
    };
    ForEachPathPart(c, [&](int code, const double* p) {
        switch (code) {
        case PATH_MOVE:
            x = startX = p[0];
            y = startY = p[1];
            break;
        case PATH_LINE:
            to(p[0], p[1]);
            break;
        case PATH_CURVE:
            to(p[0], p[1]);
            to(p[2], p[3]);
            to(p[4], p[5]);
            break;
        case PATH_CLOSE:
            to(startX, startY);
            break;
        case PATH_RECTANGLE:
            length += 2 * (std::fabs(p[2]) + std::fabs(p[3]));
            x = startX = p[0];
            y = startY = p[1];
            break;
        }
    });
    return perDash > 0 ? length / perDash : 0;
}

// A dashed stroke of the command on cr, which holds its matrix and style: with box (device units),
// its path cut to it before cairo walks the pattern, each piece led in so that its dashes fall where
// the whole path puts them (ClipPath); in runs of at most kMostDashesPerStroke dashes or so.
void StrokeDashed(cairo_t* cr, const TDisplayCommand& c, const TClipBox* box)
{
    if (!box && !(DashCountOf(c) > kMostDashesPerStroke)) {
        cairo_new_path(cr);
        AppendPath(cr, c);
        cairo_stroke(cr);
        return;
    }
    std::vector<cairo_path_data_t> whole, cut;
    PathDataOf(c, whole);
    const cairo_path_t path{CAIRO_STATUS_SUCCESS, whole.data(), static_cast<int>(whole.size())};
    const double period = DashPeriod(c.dashes, static_cast<int>(c.dashCount));
    const bool isCut = box && ClipPath(path, c.matrix, *box, TPathUse::STROKE, period, cut);
    const cairo_path_t part{CAIRO_STATUS_SUCCESS, cut.data(), static_cast<int>(cut.size())};
    ForEachDashRun(isCut ? part : path, period, kMostDashesPerStroke, [&](const cairo_path_t& run) {
        // The session's end does not wait for the rest of a long stroke.
        if (IsSessionEndAsked()) return;
        cairo_new_path(cr);
        if (run.data == whole.data() && run.num_data == path.num_data)
            AppendPath(cr, c); // as it is
        else
            cairo_append_path(cr, &run);
        cairo_stroke(cr);
    });
}

// StrokeDashed for the part box of the device: a long path that reaches past the part is cut to it.
void StrokeDashedForPart(cairo_t* cr, const TDisplayCommand& c, const TDeviceBox& box)
{
    if (!CutForPart(c, box)) return StrokeDashed(cr, c, nullptr);
    const TClipBox near = MakeClipBox(box.left, box.top, box.right, box.bottom, ReachOf(c));
    StrokeDashed(cr, c, &near);
}

// What a replay last set on its context, so that unchanged settings are not set again.
struct TReplayState
{
    int antialias = -1;
    int op = -1;
};

void SetStrokeStyle(cairo_t* cr, const TDisplayCommand& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_set_line_width(cr, c.lineWidth);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(c.lineCap));
    cairo_set_line_join(cr, static_cast<cairo_line_join_t>(c.lineJoin));
    cairo_set_dash(cr, c.dashes, static_cast<int>(c.dashCount), 0);
}

// How far past the part a dash that reaches into it may begin, in device pixels: its longest dash
// and its width, at the command's scale.
double DashReach(const TDisplayCommand& c)
{
    double longest = 0;
    for (uint32_t i = 0; i < c.dashCount; ++i)
        longest = std::max(longest, std::fabs(c.dashes[i]));
    const double scale = std::max(std::hypot(c.matrix.xx, c.matrix.yx), std::hypot(c.matrix.xy, c.matrix.yy));
    return (longest + std::fabs(c.lineWidth)) * scale + 2;
}

// cairo leaves out a dash of a stroke with round or bevelled corners that crosses the whole surface
// or clip it draws on, both of the dash's ends outside: a narrow part painted again (a strip, or
// the band an edit marks) would lose a piece of every dash across it. Such a stroke that leaves the
// part is drawn on a picture of its own reaching past the part further than any dash, then laid on
// the part. False when that picture would be too large: the stroke is drawn as it is.
bool StrokeOnItsOwnPicture(cairo_t* cr, const TDisplayCommand& c, const TDeviceBox& part, double dashReach)
{
    constexpr double kLargestPicture = 4096.0 * 4096.0;
    const double reach = std::ceil(std::min(dashReach, 1e7));
    const double left = std::max(std::floor(double(c.left)), part.left - reach);
    const double top = std::max(std::floor(double(c.top)), part.top - reach);
    const double right = std::min(std::ceil(double(c.right)), part.right + reach);
    const double bottom = std::min(std::ceil(double(c.bottom)), part.bottom + reach);
    if (!(right > left && bottom > top)) return true; // nothing of it shows
    if ((right - left) * (bottom - top) > kLargestPicture) return false;
    const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_set_device_offset(picture, -left, -top);
    cairo_t* own = cairo_create(picture);
    cairo_set_antialias(own, static_cast<cairo_antialias_t>(c.antialias));
    cairo_set_matrix(own, &c.matrix);
    SetStrokeStyle(own, c);
    // Cut as in a part (StrokeDashedForPart): a short path goes whole.
    const TClipBox near = MakeClipBox(left, top, right, bottom, ReachOf(c));
    StrokeDashed(own, c, c.pathSize < kNumbersWorthCutting ? nullptr : &near);
    cairo_destroy(own);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    return true;
}

// The dash reach of a stroke that may lose a dash on the part, 0 for one that cannot: only a dash
// longer than the part is wide or tall can cross it whole.
double ReachOfLosableDashes(const TDisplayCommand& c, const TDeviceBox& part)
{
    if (c.dashCount == 0 || c.lineJoin == CAIRO_LINE_JOIN_MITER || c.op != CAIRO_OPERATOR_OVER) return 0;
    if (c.left >= part.left && c.top >= part.top && c.right <= part.right && c.bottom <= part.bottom)
        return 0;
    const double reach = DashReach(c);
    return part.right - part.left < reach || part.bottom - part.top < reach ? reach : 0;
}

void ReplayCommand(cairo_t* cr, const TDisplayCommand& c, const TDeviceBox* box, TReplayState& state)
{
    switch (c.kind) {
    case TCommandKind::SAVE:
        cairo_save(cr);
        break;
    case TCommandKind::RESTORE:
        cairo_restore(cr);
        state = TReplayState();
        break;
    case TCommandKind::CLIP:
        cairo_set_matrix(cr, &c.matrix);
        cairo_new_path(cr);
        AppendPath(cr, c);
        cairo_clip(cr);
        break;
    case TCommandKind::RESET_CLIP:
        cairo_reset_clip(cr);
        break;
    case TCommandKind::STROKE:
    case TCommandKind::FILL: {
        if (!box || c.right < box->left || c.left > box->right || c.bottom < box->top || c.top > box->bottom)
            break;
        if (c.antialias != state.antialias)
            cairo_set_antialias(cr, static_cast<cairo_antialias_t>(state.antialias = c.antialias));
        if (c.kind == TCommandKind::STROKE)
            if (const double reach = ReachOfLosableDashes(c, *box);
                reach > 0 && StrokeOnItsOwnPicture(cr, c, *box, reach))
                break;
        if (c.op != state.op) cairo_set_operator(cr, static_cast<cairo_operator_t>(state.op = c.op));
        cairo_set_matrix(cr, &c.matrix);
        if (c.kind == TCommandKind::STROKE && c.dashCount > 0) {
            SetStrokeStyle(cr, c);
            StrokeDashedForPart(cr, c, *box);
            break;
        }
        cairo_new_path(cr);
        AppendPathForPart(cr, c, *box);
        if (c.kind == TCommandKind::FILL) {
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
            cairo_set_fill_rule(cr, static_cast<cairo_fill_rule_t>(c.fillRule));
            cairo_fill(cr);
        } else {
            SetStrokeStyle(cr, c);
            cairo_stroke(cr);
        }
        break;
    }
    case TCommandKind::GUI_ITEM:
        break;
    }
}

} // namespace

void ReplayCommands(cairo_t* cr, const TDisplayList& list, size_t from, size_t to, const TDeviceBox* box)
{
    TReplayState state;
    // The session's end does not wait for the rest of a long drawing.
    for (size_t i = from; i < to && !IsSessionEndAsked(); ++i)
        ReplayCommand(cr, list.commands[i], box, state);
}

void ForEachRunAndGuiItem(const TDisplayList& list, const std::function<void(size_t, size_t)>& commands,
                          const std::function<void(const TDisplayCommand&)>& guiItem)
{
    const size_t count = list.commands.size();
    size_t from = 0;
    while (from < count && !IsSessionEndAsked()) {
        size_t to = from;
        while (to < count && list.commands[to].kind != TCommandKind::GUI_ITEM)
            ++to;
        if (to > from) commands(from, to);
        for (; to < count && list.commands[to].kind == TCommandKind::GUI_ITEM; ++to)
            guiItem(list.commands[to]);
        from = to;
    }
}
