#include "shapes/device_path.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include <wx/graphics.h>

#include "base/line_in_box.h"

namespace {

// A device cell crossed where the pen draws at least from times shows as the pen's colour laid on
// with that opacity, its lines left out: a few lines cover the pixel; short dashes cover less of
// it, and by how many fall there it is covered more or less.
struct TShade
{
    uint8_t from;
    double opacity;
};
constexpr TShade kSolidShades[] = {{3, 1.0}};
constexpr TShade kDashShades[] = {{4, 0.7}, {6, 0.85}, {9, 1.0}};
// The most lines drawn across a cell that is not shaded.
constexpr uint8_t kDrawnBySolid = 3;
constexpr uint8_t kDrawnByDashes = 4;
// The most cells the coverage and the fill are kept in.
constexpr double kMostCells = 4.0 * 1024 * 1024;
// Points looked at for a unit of work: each is looked at twice (the crossings, then the parts that
// show), the two at about two thirds of what drawing a point costs.
constexpr double kPointsLookedAtPerWork = 1.5;
// The most points in one stroke handed on, and the most device pixels of a dashed one.
constexpr size_t kRunPoints = 65536;
constexpr double kDashedRunLength = 32768;
// The most points of a fill handed on as one path; past it the fill is its device pixels, in runs
// of rectangles, which are held to a number.
constexpr size_t kFillPathMost = 65536;
constexpr size_t kFillRunRects = 16384;
constexpr size_t kMostFillRects = 131072;
// Lines longer than this many device pixels are looked up among those drawn before.
constexpr double kLongLine = 48;
// The points looked at between two looks whether to stop.
constexpr uint32_t kStopLookStep = 65536;
// The kept points between two places the second look at an outline may go on from.
constexpr uint64_t kResumeStep = 256;

// A part of the device, in device units.
struct TBox
{
    double left = 0, top = 0, right = 0, bottom = 0;
    TBox Widened(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// Which sides of box (x, y) lies beyond, one bit each.
unsigned Outside(double x, double y, const TBox& box)
{
    return SidesBeyond(x, y, box.left, box.top, box.right, box.bottom);
}

// The part [t0, t1] of the line (x0, y0)-(x1, y1) in box; false when none is.
bool ClipLine(double x0, double y0, double x1, double y1, const TBox& box, double& t0, double& t1)
{
    return LineInBox(x0, y0, x1, y1, box.left, box.top, box.right, box.bottom, t0, t1);
}

struct TPoint
{
    double x = 0, y = 0;
};

// The user frame's matrix and its inverse.
struct TFrame
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    double ia = 1, ib = 0, ic = 0, id = 1;
    TPoint Device(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    TPoint User(double x, double y) const
    {
        x -= tx;
        y -= ty;
        return {ia * x + ic * y, ib * x + id * y};
    }
    bool Set(const wxGraphicsContext& gc)
    {
        gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
        const double det = a * d - b * c;
        if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
        ia = d / det;
        ib = -b / det;
        ic = -c / det;
        id = a / det;
        return true;
    }
    // Device pixels across a user unit, the larger way.
    double Scale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }
};

// The box gc can still draw on, in device units.
bool DeviceBoxOf(wxGraphicsContext& gc, const TFrame& frame, TBox& box)
{
    wxDouble x = 0, y = 0, w = 0, h = 0;
    gc.GetClipBox(&x, &y, &w, &h);
    if (!(w > 0) || !(h > 0) || !std::isfinite(x + y + w + h)) return false;
    const TPoint corners[4] = {frame.Device(x, y), frame.Device(x + w, y), frame.Device(x, y + h),
                               frame.Device(x + w, y + h)};
    box = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const TPoint& p : corners) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box.right > box.left && box.bottom > box.top;
}

// How many cells of cell device units wide a length of the device takes, one at least.
int CellsAcross(double length, double cell)
{
    return std::max(1, static_cast<int>(std::ceil(length / cell)));
}

// The sums of each two by two cells of a grid width by height cells, row by row, on a grid half
// as wide and tall (rounded up), whose size width and height become.
template <typename T> std::vector<unsigned> SumsOfFour(const std::vector<T>& cells, int& width, int& height)
{
    const int halfWidth = (width + 1) / 2, halfHeight = (height + 1) / 2;
    std::vector<unsigned> sums(size_t(halfWidth) * size_t(halfHeight), 0);
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i)
            sums[size_t(r / 2) * size_t(halfWidth) + size_t(i / 2)] +=
                cells[size_t(r) * size_t(width) + size_t(i)];
    width = halfWidth;
    height = halfHeight;
    return sums;
}

// The rectangles, in device units (left, top, right, bottom), of the runs of cells along each row
// of a grid over box for which held(cell) answers true, taller where the next rows repeat them.
template <typename Held>
void RunRects(int width, int height, const TBox& box, double cell, Held held, std::vector<double>& rects)
{
    rects.clear();
    struct TRun
    {
        int left, right, top;
    };
    std::vector<TRun> open, next;
    const auto close = [&](const TRun& run, int bottom) {
        rects.insert(rects.end(), {box.left + run.left * cell, box.top + run.top * cell,
                                   box.left + run.right * cell, box.top + bottom * cell});
    };
    for (int r = 0; r <= height; ++r) {
        next.clear();
        if (r < height) {
            const size_t row = size_t(r) * size_t(width);
            for (int i = 0; i < width;) {
                if (!held(row + size_t(i))) {
                    ++i;
                    continue;
                }
                const int start = i;
                while (i < width && held(row + size_t(i)))
                    ++i;
                next.push_back({start, i, r});
            }
        }
        // Both lists go left to right.
        size_t k = 0;
        for (TRun& run : next) {
            while (k < open.size() && open[k].left < run.left)
                close(open[k++], r);
            if (k < open.size() && open[k].left == run.left && open[k].right == run.right)
                run.top = open[k++].top;
        }
        while (k < open.size())
            close(open[k++], r);
        open.swap(next);
    }
}

// The cells of a box, each cell device pixels wide: how many times the outline's lines cross each.
// A cell crossed shaded times or more shows as a shade of the pen's colour (TShade).
class TCrossings
{
public:
    // Counted up to full, past which the cell is shaded whole.
    TCrossings(const TBox& box, double cell, uint8_t shaded, uint8_t full)
        : m_box(box), m_cell(cell), m_perCell(1 / cell), m_shaded(shaded), m_full(full)
    {
        m_width = CellsAcross(box.right - box.left, cell);
        m_height = CellsAcross(box.bottom - box.top, cell);
        m_counts.assign(size_t(m_width) * size_t(m_height), 0);
        m_blocksWide = (m_width + kBlock - 1) / kBlock;
        const size_t blocks = size_t(m_blocksWide) * size_t((m_height + kBlock - 1) / kBlock);
        m_shadedInBlock.assign(blocks, 0);
        m_fullInBlock.assign(blocks, 0);
    }
    // What drawn(i, t) answers of the place t (0 to 1) along a line's i-th part, asked in order:
    // whether the pen draws there, and whether it draws anywhere since the place asked before.
    static constexpr unsigned kDrawsAt = 1, kDrawsSince = 2, kDraws = kDrawsAt | kDrawsSince;

    // The line through the device points counted in the cells it crosses where the pen draws, as
    // drawn answers (kDrawsAt); its first point is the last of the line before it, where it is not
    // counted again. Whether the pen draws in a cell not shaded until then: if not, it does not
    // show (Show).
    template <typename Drawn> bool Count(const TPoint* points, int count, Drawn drawn)
    {
        // Lines lying in full blocks change nothing.
        if (InBlocks(points, count, m_fullInBlock)) return false;
        bool below = false;
        for (int i = 0; i + 1 < count; ++i)
            Walk(points[i], points[i + 1], [&](size_t at, double t) {
                if (t == 0) return true;
                const unsigned draws = drawn(i, t);
                uint8_t& c = m_counts[at];
                if (c >= m_full || !draws) return true;
                below = below || c < m_shaded;
                if (!(draws & kDrawsAt)) return true;
                ++c;
                if (c == m_shaded || c == m_full) {
                    const size_t row = at / size_t(m_width), column = at % size_t(m_width);
                    const size_t block = row / kBlock * size_t(m_blocksWide) + column / kBlock;
                    ++(c == m_full ? m_fullInBlock : m_shadedInBlock)[block];
                    if (c == m_full && m_shaded == m_full) ++m_shadedInBlock[block];
                }
                return true;
            });
        return below;
    }
    // Whether the line through the device points shows: past its first point (as Count counts
    // it), the pen draws (as drawn answers) in a cell that is not shaded and that fewer than most of
    // the lines drawn before cross. If so, it is counted drawn in every such cell it crosses.
    template <typename Drawn> bool Show(const TPoint* points, int count, uint8_t most, Drawn drawn)
    {
        if (InBlocks(points, count, m_shadedInBlock)) return false;
        if (m_drawn.size() != m_counts.size()) m_drawn.assign(m_counts.size(), 0);
        m_at.clear();
        for (int i = 0; i + 1 < count; ++i)
            Walk(points[i], points[i + 1], [&](size_t at, double t) {
                if (t > 0 && drawn(i, t)) m_at.push_back(at);
                return true;
            });
        bool shows = false;
        for (const size_t at : m_at)
            if (m_counts[at] < m_shaded && m_drawn[at] < most) {
                shows = true;
                break;
            }
        if (!shows) return false;
        for (const size_t at : m_at)
            if (m_drawn[at] < 255) ++m_drawn[at];
        return true;
    }
    // The cells crossed from times and fewer than to times, as rectangles (RunRects), each widened
    // by grow device units.
    void Shaded(unsigned from, unsigned to, double grow, std::vector<double>& rects) const
    {
        RunRects(
            m_width, m_height, m_box, m_cell,
            [&](size_t at) { return m_counts[at] >= from && m_counts[at] < to; }, rects);
        for (size_t i = 0; i < rects.size(); i += 4) {
            rects[i] -= grow;
            rects[i + 1] -= grow;
            rects[i + 2] += grow;
            rects[i + 3] += grow;
        }
    }
    // Cells twice as wide, each crossed as many times as the four it is made of on the average.
    void Coarsen()
    {
        const std::vector<unsigned> sums = SumsOfFour(m_counts, m_width, m_height);
        m_counts.resize(sums.size());
        for (size_t i = 0; i < sums.size(); ++i)
            m_counts[i] = static_cast<uint8_t>((sums[i] + 2) / 4);
        m_cell *= 2;
        m_perCell = 1 / m_cell;
        m_coarsened = true;
    }
    double Cell() const { return m_cell; }

private:
    // Blocks of cells, counted shaded when each of their cells is: a short line lying in shaded
    // blocks is left out without a look at its cells.
    static constexpr int kBlock = 8;

    // Whether the line through the points lies in blocks each of whose cells the block's count
    // says are so.
    bool InBlocks(const TPoint* points, int count, const std::vector<uint16_t>& counts) const
    {
        double left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, points[i].x);
            right = std::max(right, points[i].x);
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        const double perBlock = m_perCell / kBlock;
        const double x0 = (left - m_box.left) * perBlock, x1 = (right - m_box.left) * perBlock;
        const double y0 = (top - m_box.top) * perBlock, y1 = (bottom - m_box.top) * perBlock;
        // Only lines within a few blocks, and in the box; the blocks' counts are for the cells as
        // they were first counted.
        if (!(x0 >= 0 && y0 >= 0 && x1 < m_blocksWide && y1 * kBlock < m_height && x1 - x0 < 3 &&
              y1 - y0 < 3) ||
            m_coarsened)
            return false;
        for (int by = static_cast<int>(y0); by <= static_cast<int>(y1); ++by)
            for (int bx = static_cast<int>(x0); bx <= static_cast<int>(x1); ++bx) {
                // A block cut by the grid's edge holds fewer cells.
                const int w = std::min(kBlock, m_width - bx * kBlock),
                          h = std::min(kBlock, m_height - by * kBlock);
                if (counts[size_t(by) * size_t(m_blocksWide) + size_t(bx)] < w * h) return false;
            }
        return true;
    }

    // Calls f(cell, t) on the cells along the part of the line in the box, from its start, t the
    // place along the whole line (0 to 1), while f answers true.
    template <typename F> void Walk(const TPoint& from, const TPoint& to, F f) const
    {
        double t0 = 0, t1 = 1;
        if ((Outside(from.x, from.y, m_box) | Outside(to.x, to.y, m_box)) &&
            !ClipLine(from.x, from.y, to.x, to.y, m_box, t0, t1))
            return;
        const double dx = to.x - from.x, dy = to.y - from.y;
        // In cells, kept within the grid.
        const double right = m_width - 1e-6, bottom = m_height - 1e-6;
        const double u0 = std::clamp((from.x + dx * t0 - m_box.left) * m_perCell, 0.0, right);
        const double v0 = std::clamp((from.y + dy * t0 - m_box.top) * m_perCell, 0.0, bottom);
        const double u1 = std::clamp((from.x + dx * t1 - m_box.left) * m_perCell, 0.0, right);
        const double v1 = std::clamp((from.y + dy * t1 - m_box.top) * m_perCell, 0.0, bottom);
        const double span = std::max(std::fabs(u1 - u0), std::fabs(v1 - v0));
        const int steps = std::isfinite(span) ? static_cast<int>(std::min(std::ceil(span), 1e7)) : 0;
        // In steps of a cell at most, in fixed point.
        constexpr double kOne = 65536;
        int64_t u = static_cast<int64_t>(u0 * kOne), v = static_cast<int64_t>(v0 * kOne);
        const double perStep = steps > 0 ? 1.0 / steps : 0;
        const int64_t su = static_cast<int64_t>((u1 - u0) * perStep * kOne);
        const int64_t sv = static_cast<int64_t>((v1 - v0) * perStep * kOne);
        const int64_t last = int64_t(m_width) * m_height - 1;
        const double along = (t1 - t0) * perStep;
        for (int k = 0; k <= steps; ++k, u += su, v += sv) {
            const int64_t at = std::min((v >> 16) * m_width + (u >> 16), last);
            if (!f(static_cast<size_t>(std::max<int64_t>(at, 0)), t0 + along * k)) return;
        }
    }

    TBox m_box;
    double m_cell, m_perCell;
    uint8_t m_shaded, m_full;
    bool m_coarsened = false;
    int m_width = 1, m_height = 1, m_blocksWide = 1;
    std::vector<uint8_t> m_counts;
    std::vector<uint8_t> m_drawn;                         // the lines drawn across each cell
    std::vector<size_t> m_at;                             // the cells a line draws in
    std::vector<uint16_t> m_shadedInBlock, m_fullInBlock; // the cells of each block that are so
};

// The long lines met lately, by the device pixels of their ends.
class TLongLines
{
public:
    TLongLines() : m_keys(65536, 0) {}
    // Whether a line between those device points, of that kind, was met before; it is noted.
    bool Seen(const TPoint& a, const TPoint& b, unsigned kind)
    {
        int64_t k[5] = {std::llround(a.x), std::llround(a.y), std::llround(b.x), std::llround(b.y), kind};
        if (k[0] > k[2] || (k[0] == k[2] && k[1] > k[3])) {
            std::swap(k[0], k[2]);
            std::swap(k[1], k[3]);
        }
        uint64_t key = 1469598103934665603ull;
        for (const int64_t v : k)
            key = (key ^ uint64_t(v)) * 1099511628211ull;
        // Mixed, so that keys apart in a few bits fall in slots apart.
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        key |= 1; // never the empty slot's 0
        uint64_t& slot = m_keys[(key >> 17) % m_keys.size()];
        if (slot == key) return true;
        slot = key;
        return false;
    }

private:
    std::vector<uint64_t> m_keys;
};

// The parts of a path handed on, in user units: a code, then its points.
enum TPart : uint8_t
{
    PART_MOVE,
    PART_LINE,
    PART_QUAD,
};

struct TOutline
{
    std::vector<double> numbers; // the code, then x y, or cx cy x y for a quad
    bool open = false;           // a part ends where the next may go on
    TPoint end;                  // where that is, in user units

    // Whether the part from from goes on from the last part.
    bool GoesOn(const TPoint& from, bool joined) const
    {
        return open && joined && end.x == from.x && end.y == from.y;
    }
    void Move(const TPoint& to)
    {
        numbers.insert(numbers.end(), {double(PART_MOVE), to.x, to.y});
        open = true;
        end = to;
    }
    void Line(const TPoint& to)
    {
        numbers.insert(numbers.end(), {double(PART_LINE), to.x, to.y});
        end = to;
    }
    void Add(const TPoint& from, const TPoint* control, const TPoint& to, bool joined)
    {
        if (!GoesOn(from, joined)) Move(from);
        if (control)
            numbers.insert(numbers.end(), {double(PART_QUAD), control->x, control->y, to.x, to.y});
        else
            numbers.insert(numbers.end(), {double(PART_LINE), to.x, to.y});
        end = to;
    }
};

// The path's points as they are looked at: every step-th of them and its last, each less than a
// device pixel from the last kept merged into it.
class TKeptPoints
{
public:
    TKeptPoints(const TDevicePath& path, const TFrame& frame, uint32_t step)
        : m_path(path), m_frame(frame), m_step(step)
    {
    }
    // The next kept point: its user and device places; false past the last.
    bool Next(TPoint& user, TPoint& device)
    {
        const uint32_t n = m_path.count;
        while (m_s.index < n) {
            const uint32_t i = m_s.index;
            // The last point is always looked at.
            m_s.index = i == n - 1 ? n : n - 1 - i > m_step ? i + m_step : n - 1;
            if ((++m_s.looked & (kStopLookStep - 1)) == 0 && m_path.toStop && m_path.toStop()) {
                m_stopped = true;
                m_s.index = n;
                return false;
            }
            const wxPoint& p = m_path.points[i];
            const TPoint d = m_frame.Device(p.x, p.y);
            if (m_s.any && i != n - 1) {
                const double dx = d.x - m_s.last.x, dy = d.y - m_s.last.y;
                if (dx * dx + dy * dy < 1) continue;
            }
            m_s.any = true;
            m_s.last = d;
            user = {double(p.x), double(p.y)};
            device = d;
            return true;
        }
        return false;
    }
    bool Stopped() const { return m_stopped; }

    // Where the looking is, to go on from there again.
    struct TState
    {
        uint32_t index = 0;
        uint64_t looked = 0;
        bool any = false;
        TPoint last;
    };
    const TState& State() const { return m_s; }
    void GoOnFrom(const TState& state) { m_s = state; }

private:
    const TDevicePath& m_path;
    const TFrame& m_frame;
    uint32_t m_step;
    TState m_s;
    bool m_stopped = false;
};

TPoint Middle(const TPoint& a, const TPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The parts of the outline as the path draws them, from its kept points: lines between them, or
// for a rounded path a line to the first middle, curves through the points between middles, and
// its end. Each part goes to take.Take(user, device, count) as its points in user and device
// units: a line's two, a curve's start, control point and end.
template <typename Take> class TParts
{
public:
    TParts(const TDevicePath& path, Take& take) : m_path(path), m_take(take) {}

    // Where the parts are, to go on from there again.
    struct TState
    {
        uint64_t count = 0;
        TPoint firstUser, firstDevice, lastUser, lastDevice;
        TPoint middleUser, middleDevice, firstMiddleUser, firstMiddleDevice;
    };
    const TState& State() const { return m_s; }
    void GoOnFrom(const TState& state) { m_s = state; }

    void Point(const TPoint& user, const TPoint& device)
    {
        if (m_s.count == 0) {
            m_s.firstUser = user;
            m_s.firstDevice = device;
        } else if (!m_path.rounded) {
            Line(m_s.lastUser, m_s.lastDevice, user, device);
        } else if (m_s.count == 1) {
            const TPoint mu = Middle(m_s.lastUser, user), md = Middle(m_s.lastDevice, device);
            m_s.firstMiddleUser = mu;
            m_s.firstMiddleDevice = md;
            if (!m_path.regular) Line(m_s.lastUser, m_s.lastDevice, mu, md);
            m_s.middleUser = mu;
            m_s.middleDevice = md;
        } else {
            Curve(m_s.lastUser, m_s.lastDevice, Middle(m_s.lastUser, user), Middle(m_s.lastDevice, device));
        }
        m_s.lastUser = user;
        m_s.lastDevice = device;
        ++m_s.count;
    }
    void End()
    {
        if (m_s.count < 2) return;
        if (!m_path.rounded) {
            if (m_path.closed) Line(m_s.lastUser, m_s.lastDevice, m_s.firstUser, m_s.firstDevice);
            return;
        }
        if (m_s.count == 2) {
            // Too few points to round: a line, of which the half to the middle is drawn.
            Line(m_s.middleUser, m_s.middleDevice, m_s.lastUser, m_s.lastDevice);
            return;
        }
        if (!m_path.closed) {
            Line(m_s.middleUser, m_s.middleDevice, m_s.lastUser, m_s.lastDevice);
            return;
        }
        Curve(m_s.lastUser, m_s.lastDevice, Middle(m_s.lastUser, m_s.firstUser),
              Middle(m_s.lastDevice, m_s.firstDevice));
        if (m_path.regular)
            Curve(m_s.firstUser, m_s.firstDevice, m_s.firstMiddleUser, m_s.firstMiddleDevice);
        else
            Line(m_s.middleUser, m_s.middleDevice, m_s.firstUser, m_s.firstDevice);
    }

private:
    void Line(const TPoint& fu, const TPoint& fd, const TPoint& tu, const TPoint& td)
    {
        const TPoint user[2] = {fu, tu}, device[2] = {fd, td};
        m_take.Take(user, device, 2);
    }
    // The curve from the last middle through control to the middle (mu, md).
    void Curve(const TPoint& cu, const TPoint& cd, const TPoint& mu, const TPoint& md)
    {
        const TPoint user[3] = {m_s.middleUser, cu, mu}, device[3] = {m_s.middleDevice, cd, md};
        m_take.Take(user, device, 3);
        m_s.middleUser = mu;
        m_s.middleDevice = md;
    }

    const TDevicePath& m_path;
    Take& m_take;
    TState m_s;
};

// A pen's dash pattern along a path, in user units.
class TPattern
{
public:
    explicit TPattern(const std::vector<double>& dashes) : m_dashes(dashes)
    {
        // An odd count repeats with the dashes and gaps exchanged.
        if (m_dashes.size() % 2) m_dashes.insert(m_dashes.end(), dashes.begin(), dashes.end());
        for (double& d : m_dashes) {
            d = std::fabs(d);
            m_period += d;
        }
        m_inverse = m_period > 0 ? 1 / m_period : 0;
    }
    bool Dashed() const { return m_period > 0; }
    // How far into the pattern a length is, 0 for a solid pen.
    double Wrap(double along) const
    {
        if (!(m_period > 0)) return 0;
        if (along >= 0 && along < m_period) return along;
        if (along >= m_period && along < 2 * m_period) return along - m_period;
        // Lengths along a path are not negative; whole periods are taken off by truncation.
        const double periods = along * m_inverse;
        if (!(periods >= 0 && periods < 4e18)) return 0;
        const double at = along - m_period * static_cast<double>(static_cast<int64_t>(periods));
        return at >= 0 && at < m_period ? at : at >= m_period ? at - m_period : 0;
    }
    // Whether the pen draws at each of the places handed in, in order, from 0 on: a line's dashes
    // followed along it.
    class TFollow
    {
    public:
        TFollow(const TPattern& pattern, double start, double length)
            : m_pattern(pattern), m_start(start), m_length(length)
        {
        }
        // At t (0 to 1) along the line, t more than the last: whether the pen draws there
        // (TCrossings::kDrawsAt), and whether it draws anywhere since the last t, or 0
        // (TCrossings::kDrawsSince).
        unsigned On(double t)
        {
            const double from = m_began ? m_at : m_start, along = (t - m_t) * m_length;
            m_at = m_pattern.Wrap(from + along);
            m_began = true;
            m_t = t;
            if (m_pattern.OnAtPhase(m_at)) return TCrossings::kDraws;
            return m_pattern.ToNextDash(from) <= along ? TCrossings::kDrawsSince : 0;
        }

    private:
        const TPattern& m_pattern;
        double m_start, m_length, m_at = 0, m_t = 0;
        bool m_began = false;
    };
    // Which quarter of the pattern that far into it lies in, 0 for a solid pen.
    unsigned Quarter(double at) const
    {
        return m_period > 0 ? std::min(3u, static_cast<unsigned>(Wrap(at) * m_inverse * 4)) : 0;
    }
    // How far on from that far into the pattern the next dash begins; 0 within a dash.
    double ToNextDash(double at) const
    {
        if (!(m_period > 0)) return 0;
        if (!(at >= 0 && at < m_period)) at = Wrap(at);
        if (m_dashes.size() == 2) return at < m_dashes[0] ? 0 : m_period - at;
        double begins = 0;
        for (size_t i = 0; i < m_dashes.size(); ++i) {
            const double ends = begins + m_dashes[i];
            if (at < ends) return i % 2 == 0 ? 0 : ends - at;
            begins = ends;
        }
        return 0;
    }
    // Whether the pen draws that far into the pattern, from 0 on.
    bool OnAtPhase(double at) const
    {
        if (!(m_period > 0)) return true;
        if (!(at >= 0 && at < m_period)) at = Wrap(at);
        if (m_dashes.size() == 2) return at < m_dashes[0];
        for (size_t i = 0; i < m_dashes.size(); ++i) {
            if (at < m_dashes[i]) return i % 2 == 0;
            at -= m_dashes[i];
        }
        return false;
    }

private:
    std::vector<double> m_dashes;
    double m_period = 0, m_inverse = 0;
};

double Distance(const TPoint& a, const TPoint& b)
{
    const double x = b.x - a.x, y = b.y - a.y;
    return std::sqrt(x * x + y * y);
}

// The outline's parts as the device shows them: those within the pen's reach of it, a line running
// far off it cut at its edge, a long line drawn before drawn once. Looked at twice: first each is
// counted in the cells it crosses, then kept where it crosses a cell that is not inked.
class TOutlineParts
{
public:
    TOutlineParts(const TBox& reach, TCrossings& crossings, const TPattern& pattern, uint8_t most)
        : m_reach(reach), m_crossings(crossings), m_pattern(pattern), m_most(most)
    {
    }
    void Begin(bool keep)
    {
        m_keep = keep;
        m_lines = TLongLines();
        m_joined = false;
        m_phase = 0;
        m_behind = 0;
        m_part = 0;
    }
    void Take(const TPoint* user, const TPoint* device, int count)
    {
        const uint64_t part = m_part++;
        // How far into the pattern the path is at every 64th part, so that the second time round
        // parts of which none may show are passed over.
        if (part % 64 == 0) {
            if (!m_keep)
                m_phases.push_back(m_phase);
            else if (part / 64 < m_phases.size())
                m_phase = m_phases[part / 64];
        }
        if (m_pattern.Dashed()) Behind(user[0]);
        if (m_keep && !(part / 64 < m_mayShow.size() && m_mayShow[part / 64])) {
            m_joined = false;
            return;
        }
        // How far into the pattern the path is where the part begins: its cells are counted where
        // its dashes fall.
        const double start = m_phase;
        unsigned common = 15, any = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned bits = Outside(device[i].x, device[i].y, m_reach);
            common &= bits;
            any |= bits;
        }
        if (common) {
            // A curve's length lies between its chord's and its control polygon's.
            if (m_pattern.Dashed())
                m_phase = m_pattern.Wrap(m_phase + (count == 3 ? Distance(user[0], user[1]) / 2 +
                                                                     Distance(user[1], user[2]) / 2 +
                                                                     Distance(user[0], user[2]) / 2
                                                               : Distance(user[0], user[1])));
            m_joined = false;
            return;
        }
        // A curve within a pixel or two of its chord is drawn as that.
        const double extent =
            count < 3
                ? 0
                : std::max({std::fabs(device[1].x - device[0].x), std::fabs(device[2].x - device[1].x),
                            std::fabs(device[1].y - device[0].y), std::fabs(device[2].y - device[1].y)});
        if (extent >= 2) {
            // A curve is kept whole, the device's cut takes what lies past it; its cells are those
            // of the lines it is flattened into, as many as a curve that size needs.
            const int lines = extent < 8 ? 2 : 4;
            TPoint flat[5];
            double lengths[5] = {start}; // into the pattern at each flattened point, when dashed
            TPoint last = user[0];
            for (int k = 0; k <= lines; ++k) {
                const double t = double(k) / lines, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
                flat[k] = {a * device[0].x + b * device[1].x + c * device[2].x,
                           a * device[0].y + b * device[1].y + c * device[2].y};
                if (!m_pattern.Dashed()) continue;
                const TPoint u = {a * user[0].x + b * user[1].x + c * user[2].x,
                                  a * user[0].y + b * user[1].y + c * user[2].y};
                if (k > 0) lengths[k] = lengths[k - 1] + Distance(last, u);
                last = u;
            }
            // The curve as long as the lines it is flattened into.
            if (m_pattern.Dashed()) m_phase = m_pattern.Wrap(lengths[lines]);
            TPattern::TFollow follow[4] = {{m_pattern, lengths[0], lengths[1] - lengths[0]},
                                           {m_pattern, lengths[1], lengths[2] - lengths[1]},
                                           {m_pattern, lengths[2], lengths[3] - lengths[2]},
                                           {m_pattern, lengths[3], lengths[4] - lengths[3]}};
            const auto on = [&](int i, double t) { return follow[i].On(t); };
            if (!m_keep) {
                if (m_pattern.Dashed()
                        ? m_crossings.Count(flat, lines + 1, on)
                        : m_crossings.Count(flat, lines + 1, [](int, double) { return TCrossings::kDraws; }))
                    MayShow(part);
                return;
            }
            if (!Shows(part) ||
                !(m_pattern.Dashed() ? m_crossings.Show(flat, lines + 1, m_most, on)
                                     : m_crossings.Show(flat, lines + 1, m_most,
                                                        [](int, double) { return TCrossings::kDraws; }))) {
                m_joined = false;
                return;
            }
            if (!outline.GoesOn(user[0], m_joined)) Begin(user[0], start);
            outline.Add(user[0], &user[1], user[2], true);
            m_joined = true;
            return;
        }
        const TPoint& from = user[0];
        const TPoint& to = user[count - 1];
        const double length = m_pattern.Dashed() ? Distance(from, to) : 0;
        if (m_pattern.Dashed()) m_phase = m_pattern.Wrap(m_phase + length);
        if (m_keep && !Shows(part)) {
            m_joined = false;
            return;
        }
        TPoint u[2] = {from, to}, d[2] = {device[0], device[count - 1]};
        bool cutAtStart = false, cutAtEnd = false;
        double t0 = 0, t1 = 1;
        if (any) {
            // Cut at the device's edge: far points would cost the cut downstream and every dash.
            if (!ClipLine(d[0].x, d[0].y, d[1].x, d[1].y, m_reach, t0, t1)) {
                m_joined = false;
                return;
            }
            const auto at = [](const TPoint& a, const TPoint& b, double t) {
                return TPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            };
            cutAtStart = t0 > 0;
            cutAtEnd = t1 < 1;
            const TPoint ends[2] = {d[0], d[1]};
            u[0] = at(from, to, t0);
            u[1] = at(from, to, t1);
            d[0] = at(ends[0], ends[1], t0);
            d[1] = at(ends[0], ends[1], t1);
        }
        // A long line met again draws the pixels it drew before: it is counted and drawn once. Dashed,
        // it draws them again where its dashes fall elsewhere: once for each quarter of the pattern
        // it may begin in.
        const double ex = d[1].x - d[0].x, ey = d[1].y - d[0].y;
        if (!m_keep && ex * ex + ey * ey > kLongLine * kLongLine &&
            m_lines.Seen(d[0], d[1], m_pattern.Quarter(start + t0 * length)))
            return;
        TPattern::TFollow follow(m_pattern, m_pattern.Wrap(start + t0 * length), (t1 - t0) * length);
        const auto on = [&](int, double t) { return follow.On(t); };
        const auto always = [](int, double) { return TCrossings::kDraws; };
        if (!m_keep) {
            if (m_pattern.Dashed() ? m_crossings.Count(d, 2, on) : m_crossings.Count(d, 2, always))
                MayShow(part);
            return;
        }
        if (!(m_pattern.Dashed() ? m_crossings.Show(d, 2, m_most, on)
                                 : m_crossings.Show(d, 2, m_most, always))) {
            m_joined = false;
            return;
        }
        if (!outline.GoesOn(u[0], m_joined && !cutAtStart)) {
            // Begun in a gap, the piece begins where the next dash does, at the pattern's start.
            const double phase = m_pattern.Wrap(start + t0 * length), gap = m_pattern.ToNextDash(phase);
            const double drawn = (t1 - t0) * length;
            if (gap > 0 && gap >= drawn) {
                m_joined = false;
                return;
            }
            if (gap > 0) {
                u[0] = {u[0].x + (u[1].x - u[0].x) * gap / drawn, u[0].y + (u[1].y - u[0].y) * gap / drawn};
                outline.Move(u[0]);
            } else {
                Begin(u[0], phase);
            }
        }
        outline.Add(u[0], nullptr, u[1], true);
        m_joined = !cutAtEnd;
    }

    TOutline outline;

    // Where the parts are along the path and its pattern, to go on from there again.
    struct TState
    {
        double phase = 0;
        TPoint back[8];
        unsigned behind = 0;
        uint64_t part = 0;
    };
    TState State() const
    {
        TState state{m_phase, {}, m_behind, m_part};
        std::copy(std::begin(m_back), std::end(m_back), state.back);
        return state;
    }
    void GoOnFrom(const TState& state)
    {
        m_phase = state.phase;
        std::copy(std::begin(state.back), std::end(state.back), m_back);
        m_behind = state.behind;
        m_part = state.part;
        m_joined = false;
    }
    // Whether any of the parts from from to before to may show.
    bool AnyMayShow(uint64_t from, uint64_t to) const
    {
        for (uint64_t part = from; part < to;) {
            const size_t word = part / 64;
            if (word >= m_mayShow.size()) return false;
            uint64_t bits = m_mayShow[word] >> (part % 64);
            const uint64_t left = to - part;
            if (left < 64) bits &= (uint64_t(1) << left) - 1;
            if (bits) return true;
            part = (word + 1) * 64;
        }
        return false;
    }

private:
    // The parts counted, first time round, in a cell not shaded until then: only they may show.
    void MayShow(uint64_t part)
    {
        if (m_mayShow.size() <= part / 64) m_mayShow.resize(part / 64 + 1 + m_mayShow.size() / 2, 0);
        m_mayShow[part / 64] |= uint64_t(1) << (part % 64);
    }
    bool Shows(uint64_t part) const
    {
        return part / 64 < m_mayShow.size() && (m_mayShow[part / 64] >> (part % 64) & 1);
    }

    // The points the last parts began at.
    static constexpr unsigned kBehind = 8;
    void Behind(const TPoint& at) { m_back[m_behind++ % kBehind] = at; }
    // A piece of the outline begins at from, phase into the pattern. Dashed, it is led in along the
    // path before it by that much, so that its dashes fall where the whole path puts them: the
    // lines it goes back over are the path's own.
    void Begin(const TPoint& from, double phase)
    {
        TPoint lead[kBehind + 1] = {from};
        unsigned leads = 1;
        double left = phase;
        TPoint at = from;
        for (unsigned k = 1; left > 1e-9 && k <= std::min(m_behind, kBehind); ++k) {
            const TPoint& back = m_back[(m_behind - k) % kBehind];
            const double length = Distance(at, back);
            if (length <= 0) continue;
            if (length >= left) {
                lead[leads++] = {at.x + (back.x - at.x) * left / length,
                                 at.y + (back.y - at.y) * left / length};
                break;
            }
            lead[leads++] = back;
            left -= length;
            at = back;
        }
        outline.Move(lead[leads - 1]);
        for (unsigned i = leads - 1; i-- > 0;)
            outline.Line(lead[i]);
    }

    TBox m_reach;
    TCrossings& m_crossings;
    const TPattern& m_pattern;
    uint8_t m_most; // lines drawn across a cell that is not inked
    TPoint m_back[kBehind];
    unsigned m_behind = 0;
    TLongLines m_lines;
    std::vector<uint64_t> m_mayShow; // a bit for each part, in order
    std::vector<double> m_phases;    // into the pattern at every 64th part
    uint64_t m_part = 0;
    double m_phase = 0; // into the pattern, user units
    bool m_keep = false;
    bool m_joined = false; // the next part goes on from the last, which was kept to its end
};

// The cells of the fill, cell device pixels wide, whose middles the polygon holds (even-odd), as
// its edges are handed in.
class TFilledCells
{
public:
    TFilledCells(const TBox& box, double cell) : m_box(box), m_cell(cell)
    {
        m_width = CellsAcross(box.right - box.left, cell);
        m_height = CellsAcross(box.bottom - box.top, cell);
        m_cells.assign(size_t(m_width) * size_t(m_height), 0);
    }
    // Each row's middle line the edge crosses toggles the first cell whose middle lies past it.
    void Edge(const TPoint& a, const TPoint& b)
    {
        const double ay = (a.y - m_box.top) / m_cell, by = (b.y - m_box.top) / m_cell;
        if (ay == by || !std::isfinite(ay) || !std::isfinite(by)) return;
        const double ax = (a.x - m_box.left) / m_cell, bx = (b.x - m_box.left) / m_cell;
        const double low = std::min(ay, by), high = std::max(ay, by);
        const int first = static_cast<int>(std::clamp(std::ceil(low - 0.5), 0.0, double(m_height)));
        const int last = static_cast<int>(std::clamp(std::ceil(high - 0.5) - 1, -1.0, m_height - 1.0));
        if (last < first) return;
        const double slope = (bx - ax) / (by - ay);
        // Half a cell on, so that the cell is the whole part of it.
        double x = ax + (first + 0.5 - ay) * slope + 0.5;
        uint8_t* row = &m_cells[size_t(first) * size_t(m_width)];
        for (int r = first; r <= last; ++r, x += slope, row += m_width)
            if (x < m_width) row[x < 1 ? 0 : static_cast<size_t>(x)] ^= 1;
    }
    // The toggles become the cells held.
    void Close()
    {
        for (int r = 0; r < m_height; ++r) {
            uint8_t inside = 0;
            uint8_t* row = &m_cells[size_t(r) * size_t(m_width)];
            for (int i = 0; i < m_width; ++i)
                row[i] = inside ^= row[i];
        }
    }
    // Cells twice as wide, held where two of the four they are made of are.
    void Coarsen()
    {
        const std::vector<unsigned> sums = SumsOfFour(m_cells, m_width, m_height);
        m_cells.resize(sums.size());
        for (size_t i = 0; i < sums.size(); ++i)
            m_cells[i] = sums[i] >= 2;
        m_cell *= 2;
    }
    // The cells held, as rectangles (RunRects).
    void Rects(std::vector<double>& rects) const
    {
        RunRects(
            m_width, m_height, m_box, m_cell, [&](size_t at) { return m_cells[at] != 0; }, rects);
    }
    double Cell() const { return m_cell; }

private:
    TBox m_box;
    double m_cell;
    int m_width = 1, m_height = 1;
    std::vector<uint8_t> m_cells;
};

// The kept points of a fill, each run of them beyond one side of the box as its first and last:
// the line between lies beyond that side too, and the fill in the box is the same.
class TFillPoints
{
public:
    explicit TFillPoints(const TBox& box, bool collapse) : m_box(box), m_collapse(collapse) {}
    // False once there are more than one path may hold.
    bool Add(const TPoint& user, const TPoint& device)
    {
        if (m_tooMany) return false;
        const unsigned bits = m_collapse ? Outside(device.x, device.y, m_box) : 0;
        if (m_run & bits) {
            m_run &= bits;
            m_pending = true;
            m_pendingPoint = user;
            return true;
        }
        if (m_pending) points.push_back(m_pendingPoint);
        m_pending = false;
        m_run = bits;
        points.push_back(user);
        m_tooMany = points.size() > kFillPathMost;
        if (m_tooMany) points = {};
        return !m_tooMany;
    }
    void End()
    {
        if (m_pending && !m_tooMany) points.push_back(m_pendingPoint);
        m_pending = false;
    }
    bool TooMany() const { return m_tooMany; }

    std::vector<TPoint> points;

private:
    TBox m_box;
    bool m_collapse;
    unsigned m_run = 0;
    bool m_pending = false, m_tooMany = false;
    TPoint m_pendingPoint;
};

class TDeviceDrawing
{
public:
    TDeviceDrawing(wxGraphicsContext& gc, const TDevicePath& path, const TFrame& frame, const TBox& box)
        : m_gc(gc), m_path(path), m_frame(frame), m_box(box)
    {
        const double scale = frame.Scale();
        const double width = path.penWidth > 0 ? path.penWidth * scale : 1; // 0: a pixel wide
        // A miter may reach ten half widths past a corner.
        m_reach = width * 5 + 4;
        // Looked at with every step-th point at most, so that looking stays within the work.
        const double looked = std::max(1.0, double(path.most) * kPointsLookedAtPerWork);
        m_step = static_cast<uint32_t>(std::clamp(std::ceil(path.count / looked), 1.0, 4294967295.0));
        // Cells of a quarter of the pen, not smaller than a pixel, fewer than the work allows.
        const double area = (box.right - box.left + 2 * m_reach) * (box.bottom - box.top + 2 * m_reach);
        const double cells = std::min(kMostCells, std::max(1.0, double(path.most) / 4));
        m_cell = std::max({1.0, width / 4, std::sqrt(area / cells)});
        m_fillCell = std::max(1.0, std::sqrt(area / cells));
        m_halfWidth = width / 2;
    }

    // The points looked at for the fill and the outline's crossings together, then again for the
    // outline's parts that show; then the fill, the inked cells and those parts over them.
    bool Draw()
    {
        const TBox fillBox = m_box.Widened(4);
        TFillPoints fill(fillBox, !m_path.rounded);
        std::unique_ptr<TFilledCells> cells;
        if (m_path.filled) cells = std::make_unique<TFilledCells>(fillBox, m_fillCell);
        const TBox reach = m_box.Widened(m_reach);
        TCrossings crossings(reach, m_cell, m_path.dashed ? kDashShades[0].from : kSolidShades[0].from,
                             m_path.dashed ? std::end(kDashShades)[-1].from
                                           : std::end(kSolidShades)[-1].from);
        const TPattern pattern(m_path.dashes);
        TOutlineParts shown(reach, crossings, pattern, m_path.dashed ? kDrawnByDashes : kDrawnBySolid);
        TParts<TOutlineParts> parts(m_path, shown);
        shown.Begin(false);
        // Where the outline's parts were every kResumeStep kept points, so that the second look
        // passes over the points none of whose parts may show.
        struct TResume
        {
            TKeptPoints::TState kept;
            TParts<TOutlineParts>::TState parts;
            TOutlineParts::TState outline;
        };
        std::vector<TResume> resumes;
        {
            TKeptPoints kept(m_path, m_frame, m_step);
            TPoint user, device, firstDevice, lastDevice;
            bool any = false;
            for (uint64_t looked = 0;; ++looked) {
                if (m_path.stroked && looked % kResumeStep == 0)
                    resumes.push_back({kept.State(), parts.State(), shown.State()});
                if (!kept.Next(user, device)) break;
                if (cells) {
                    fill.Add(user, device);
                    if (any) cells->Edge(lastDevice, device);
                }
                if (m_path.stroked) parts.Point(user, device);
                if (!any) firstDevice = device;
                lastDevice = device;
                any = true;
            }
            if (kept.Stopped()) return false;
            if (cells && any) cells->Edge(lastDevice, firstDevice);
        }
        if (cells) {
            fill.End();
            if (!fill.TooMany()) {
                if (fill.points.size() >= 3) FillPath(fill.points);
            } else {
                cells->Close();
                std::vector<double> rects;
                for (cells->Rects(rects); rects.size() / 4 > kMostFillRects && cells->Cell() < 1e6;
                     cells->Rects(rects))
                    cells->Coarsen();
                if (!FillRects(rects)) return false;
            }
        }
        if (!m_path.stroked) return true;
        parts.End();
        // The shades, lightest first, each where it is and no further, but the last, which is the
        // pen's colour whole and reaches as far as the pen.
        const TShade* const shades = m_path.dashed ? kDashShades : kSolidShades;
        const size_t count = m_path.dashed ? std::size(kDashShades) : std::size(kSolidShades);
        std::vector<std::vector<double>> shaded(count);
        for (;;) {
            size_t rects = 0;
            for (size_t k = 0; k < count; ++k) {
                crossings.Shaded(shades[k].from, k + 1 < count ? shades[k + 1].from : 256,
                                 k + 1 < count ? 0 : m_halfWidth, shaded[k]);
                rects += shaded[k].size() / 4;
            }
            if (rects <= kMostFillRects || crossings.Cell() > 1e6) break;
            crossings.Coarsen();
        }
        for (size_t k = 0; k < count; ++k) {
            if (shaded[k].empty()) continue;
            const wxColour& ink = m_path.ink;
            m_gc.SetBrush(
                wxBrush(wxColour(ink.Red(), ink.Green(), ink.Blue(),
                                 static_cast<unsigned char>(std::lround(ink.Alpha() * shades[k].opacity)))));
            const bool filled = FillRects(shaded[k]);
            m_gc.SetBrush(m_path.brush);
            if (!filled) return false;
        }
        TParts<TOutlineParts> shownParts(m_path, shown);
        shown.Begin(true);
        TKeptPoints kept(m_path, m_frame, m_step);
        TPoint user, device;
        for (uint64_t looked = 0;; ++looked) {
            if (looked % kResumeStep == 0) {
                // On to the first run of points with a part that may show; the last is always
                // looked at, which the path's end goes on from.
                size_t k = looked / kResumeStep;
                while (k + 1 < resumes.size() &&
                       !shown.AnyMayShow(resumes[k].outline.part, resumes[k + 1].outline.part))
                    ++k;
                if (k != looked / kResumeStep && k < resumes.size()) {
                    kept.GoOnFrom(resumes[k].kept);
                    shownParts.GoOnFrom(resumes[k].parts);
                    shown.GoOnFrom(resumes[k].outline);
                    looked = k * kResumeStep;
                }
            }
            if (!kept.Next(user, device)) break;
            shownParts.Point(user, device);
        }
        if (kept.Stopped()) return false;
        shownParts.End();
        return HandOn(shown.outline);
    }

private:
    bool Stopped() const { return m_path.toStop && m_path.toStop(); }

    // The outline to the context in runs, each a stroke of its own.
    bool HandOn(const TOutline& outline)
    {
        const std::vector<double>& n = outline.numbers;
        wxGraphicsPath path = m_gc.CreatePath();
        size_t points = 0;
        double length = 0; // in device pixels, for a dashed pen
        TPoint at;
        const auto flush = [&] {
            if (points > 0) m_gc.StrokePath(path);
            path = m_gc.CreatePath();
            points = 0;
            length = 0;
        };
        for (size_t i = 0; i < n.size();) {
            const auto code = static_cast<TPart>(n[i]);
            if (points >= kRunPoints || (m_path.dashed && length >= kDashedRunLength)) {
                flush();
                if (Stopped()) return false;
                if (code != PART_MOVE) path.MoveToPoint(at.x, at.y);
            }
            const TPoint before = at;
            switch (code) {
            case PART_MOVE:
                at = {n[i + 1], n[i + 2]};
                path.MoveToPoint(at.x, at.y);
                i += 3;
                break;
            case PART_LINE:
                at = {n[i + 1], n[i + 2]};
                path.AddLineToPoint(at.x, at.y);
                i += 3;
                break;
            case PART_QUAD:
                at = {n[i + 3], n[i + 4]};
                path.AddQuadCurveToPoint(n[i + 1], n[i + 2], at.x, at.y);
                i += 5;
                break;
            }
            ++points;
            if (m_path.dashed && code != PART_MOVE) {
                const TPoint a = m_frame.Device(before.x, before.y), b = m_frame.Device(at.x, at.y);
                length += std::hypot(b.x - a.x, b.y - a.y);
            }
        }
        flush();
        return true;
    }

    // A fill of few enough points, as the path draws it.
    void FillPath(const std::vector<TPoint>& p)
    {
        wxGraphicsPath path = m_gc.CreatePath();
        const size_t n = p.size();
        if (m_path.rounded) {
            const TPoint m0 = Middle(p[0], p[1]);
            if (m_path.regular) {
                path.MoveToPoint(m0.x, m0.y);
            } else {
                path.MoveToPoint(p[0].x, p[0].y);
                path.AddLineToPoint(m0.x, m0.y);
            }
            for (size_t i = 1; i + 1 < n; ++i) {
                const TPoint m = Middle(p[i], p[i + 1]);
                path.AddQuadCurveToPoint(p[i].x, p[i].y, m.x, m.y);
            }
            const TPoint m = Middle(p[n - 1], p[0]);
            path.AddQuadCurveToPoint(p[n - 1].x, p[n - 1].y, m.x, m.y);
            if (m_path.regular)
                path.AddQuadCurveToPoint(p[0].x, p[0].y, m0.x, m0.y);
            else
                path.AddLineToPoint(p[0].x, p[0].y);
        } else {
            path.MoveToPoint(p[0].x, p[0].y);
            for (size_t i = 1; i < n; ++i)
                path.AddLineToPoint(p[i].x, p[i].y);
        }
        path.CloseSubpath();
        m_gc.FillPath(path, wxODDEVEN_RULE);
    }

    // Rectangles (device units) filled with the context's brush, in runs, each a fill of its own;
    // overlapping ones fill their union.
    bool FillRects(const std::vector<double>& rects)
    {
        for (size_t from = 0; from < rects.size(); from += 4 * kFillRunRects) {
            wxGraphicsPath path = m_gc.CreatePath();
            const size_t to = std::min(rects.size(), from + 4 * kFillRunRects);
            for (size_t i = from; i < to; i += 4) {
                const TPoint corners[4] = {
                    m_frame.User(rects[i], rects[i + 1]), m_frame.User(rects[i + 2], rects[i + 1]),
                    m_frame.User(rects[i + 2], rects[i + 3]), m_frame.User(rects[i], rects[i + 3])};
                path.MoveToPoint(corners[0].x, corners[0].y);
                for (int k = 1; k < 4; ++k)
                    path.AddLineToPoint(corners[k].x, corners[k].y);
                path.CloseSubpath();
            }
            m_gc.FillPath(path, wxWINDING_RULE);
            if (Stopped()) return false;
        }
        return true;
    }

    wxGraphicsContext& m_gc;
    const TDevicePath& m_path;
    const TFrame& m_frame;
    TBox m_box;
    double m_reach = 4;
    double m_cell = 1, m_fillCell = 1, m_halfWidth = 0.5;
    uint32_t m_step = 1;
};

} // namespace

// The device box of the path's points, widened by reach device pixels. Its curves stay within its
// points' hull.
TBox DeviceBoundsOf(const TDevicePath& path, const TFrame& frame, double reach)
{
    int64_t left = path.points[0].x, right = left, top = path.points[0].y, bottom = top;
    for (uint32_t i = 1; i < path.count; ++i) {
        left = std::min<int64_t>(left, path.points[i].x);
        right = std::max<int64_t>(right, path.points[i].x);
        top = std::min<int64_t>(top, path.points[i].y);
        bottom = std::max<int64_t>(bottom, path.points[i].y);
    }
    TBox bounds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const TPoint corner :
         {frame.Device(double(left), double(top)), frame.Device(double(right), double(top)),
          frame.Device(double(left), double(bottom)), frame.Device(double(right), double(bottom))}) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    return bounds.Widened(reach);
}

bool DrawDevicePath(wxGraphicsContext& gc, const TDevicePath& path)
{
    TFrame frame;
    TBox box;
    if (path.count < 2 || !frame.Set(gc) || !DeviceBoxOf(gc, frame, box)) return false;
    // What is kept of the drawing covers the part of the device the path reaches, not the whole of
    // it: a small path on a large page keeps little.
    const double reach = (path.penWidth > 0 ? path.penWidth * frame.Scale() : 1) * 5 + 8;
    const TBox bounds = DeviceBoundsOf(path, frame, reach);
    box = {std::max(box.left, bounds.left), std::max(box.top, bounds.top), std::min(box.right, bounds.right),
           std::min(box.bottom, bounds.bottom)};
    if (!(box.left < box.right && box.top < box.bottom)) return true;
    TDeviceDrawing(gc, path, frame, box).Draw();
    return true;
}

TMarkerCells::TMarkerCells(wxGraphicsContext& gc, double reach)
{
    TFrame frame;
    TBox box;
    if (!frame.Set(gc) || !DeviceBoxOf(gc, frame, box)) return;
    box = box.Widened(reach);
    m_a = frame.a;
    m_b = frame.b;
    m_c = frame.c;
    m_d = frame.d;
    m_tx = frame.tx;
    m_ty = frame.ty;
    m_left = box.left;
    m_top = box.top;
    // Cells of about half a marker, no more of them than the coverage keeps.
    const double area = (box.right - box.left) * (box.bottom - box.top);
    m_cell = std::max(std::max(1.0, reach / 2), std::sqrt(area / kMostCells));
    m_width = CellsAcross(box.right - box.left, m_cell);
    m_height = CellsAcross(box.bottom - box.top, m_cell);
    m_taken.assign(size_t(m_width) * size_t(m_height), 0);
    m_valid = true;
}

bool TMarkerCells::Take(const wxPoint& p)
{
    if (!m_valid) return true;
    const double x = m_a * p.x + m_c * p.y + m_tx, y = m_b * p.x + m_d * p.y + m_ty;
    const double u = std::floor((x - m_left) / m_cell), v = std::floor((y - m_top) / m_cell);
    if (!(u >= 0 && u < m_width && v >= 0 && v < m_height)) return false;
    uint8_t& taken = m_taken[size_t(v) * size_t(m_width) + size_t(u)];
    if (taken) return false;
    taken = 1;
    return true;
}
