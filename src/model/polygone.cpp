/*
 * Implements TPolygone, a point list in a vector. The vector's size is m_capacity, and only the
 * first m_count points are in use. SetCapacity is the only place that resizes the vector. It keeps
 * m_count no larger than the capacity and zeroes the unused slots, so the point setters only check
 * indexes against m_capacity. Read sizes the storage from what the input can still hold. Write
 * stores the count followed by x/y pairs on one line.
 */
#include "model/polygone.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "model/geometry.h"
#include "model/record.h"
#include "model/rect.h"
#include "model/stream.h"

namespace {

// A stored point is two numbers each followed by a blank or a line end: at least four bytes.
constexpr size_t kMinPointBytes = 4;

} // namespace

TPolygone::TPolygone(uint32_t capacity)
{
    m_kind = KIND_POLYGONE;
    SetCapacity(capacity);
}

TPolygone::TPolygone(const wxPoint* points, unsigned n)
{
    m_kind = KIND_POLYGONE;
    SetCapacity(n);
    SetPoints(points, n);
}

TPolygone::TPolygone(const TPolygone& other) : TStreamable(other)
{
    m_kind = KIND_POLYGONE;
    Assign(other);
}

TPolygone& TPolygone::operator=(const TPolygone& other)
{
    // The count is reset first, so copying from an empty polygon, which SetPoints refuses, leaves
    // this one empty too.
    if (this != &other) {
        SetCapacity(other.m_capacity);
        m_count = 0;
        if (m_capacity) SetPoints(other.m_points.data(), other.m_count);
    }
    return *this;
}

TPolygone::~TPolygone() = default;

DStreamIn& TPolygone::Read(DStreamIn& in)
{
    int32_t version = 0;
    if (!ReadRecordHead(in, KIND_POLYGONE, version)) return in;
    uint32_t n = 0;
    in.ReadUInt(n);
    // A count the rest of the input cannot hold is damage: the storage is bounded by what is
    // there, and the reading stops at the end of the input.
    const size_t fits = (in.GetRemaining() + 1) / kMinPointBytes;
    const uint32_t wanted = static_cast<uint32_t>(std::min<size_t>(n, fits));
    if (m_capacity < wanted) SetCapacity(wanted);
    uint32_t stored = 0;
    // The loop still reads all n pairs while the input is good. Pairs past the capacity are
    // dropped, and SetCount trims stored down to the capacity.
    for (uint32_t i = 0; i < n && in.IsOk(); ++i) {
        int32_t x = 0, y = 0;
        in.ReadInt(x).ReadInt(y);
        SetPoint(i, wxPoint(x, y)); // a pair beyond the capacity is dropped
        stored = i + 1;
    }
    SetCount(stored);
    // Records after version 0 may hold more fields; the rest of the line is skipped.
    if (version > 0) in.Skip(kRecordSkipBytes, '\n');
    return in;
}

DStreamOut& TPolygone::Write(DStreamOut& out) const
{
    WriteRecordHead(out, KIND_POLYGONE, kVersion);
    out.PutChar(' ').WriteUInt(m_count).PutChar(' ');
    for (uint32_t i = 0; i < m_count; ++i)
        out.WriteInt(m_points[i].x).PutChar(' ').WriteInt(m_points[i].y).PutChar(' ');
    return out.PutChar('\n');
}

bool TPolygone::SetCapacity(uint32_t n)
{
    // A capacity of 0 frees the storage and empties the polygon, and answers false.
    if (n == 0) {
        std::vector<wxPoint>().swap(m_points);
        m_count = 0;
        m_capacity = 0;
        return false;
    }
    if (n == m_capacity) return true;
    try {
        // Growth at least doubles the reserve, so repeated growth by one point does not copy every
        // time.
        if (n > m_points.capacity()) m_points.reserve(std::max<size_t>(n, 2 * m_points.capacity()));
        m_points.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_capacity = n;
    m_count = std::min(m_count, m_capacity);
    // Slots past the count are zeroed, so a later SetPoint beyond the count exposes zeros rather
    // than stale points.
    std::fill(m_points.begin() + m_count, m_points.end(), wxPoint(0, 0));
    return true;
}

uint32_t TPolygone::SetCount(uint32_t n)
{
    m_count = std::min(n, m_capacity);
    return m_count;
}

bool TPolygone::GetPoint(uint32_t i, wxPoint* out) const
{
    if (m_count == 0 || m_capacity == 0 || i >= m_count) return false;
    if (out) *out = m_points[i];
    return true;
}

bool TPolygone::SetPoint(uint32_t i, const wxPoint& p)
{
    if (i >= m_capacity) return false;
    m_points[i] = p;
    // Writing past the count extends the count to i + 1. Any points skipped in between keep their
    // stored values.
    if (m_count < i + 1) m_count = i + 1;
    return true;
}

bool TPolygone::AddPoint(const wxPoint& p)
{
    if (m_count >= m_capacity) return false;
    m_points[m_count++] = p;
    return true;
}

bool TPolygone::RepeatLastPoint()
{
    // On an empty polygon this adds (0, 0). When the storage is full, nothing is added.
    const wxPoint last = m_count ? m_points[m_count - 1] : wxPoint(0, 0);
    AddPoint(last);
    return true;
}

bool TPolygone::RemoveLastPoint()
{
    if (m_count == 0) return false;
    --m_count;
    return true;
}

bool TPolygone::SetPoints(const wxPoint* points, uint32_t n)
{
    // A list longer than the capacity is refused whole, with no partial copy.
    if (!points || n == 0 || n > m_capacity) return false;
    std::copy(points, points + n, m_points.begin());
    m_count = n;
    return true;
}

bool TPolygone::GetPoints(wxPoint* out, uint32_t n) const
{
    if (!out || n == 0 || m_count == 0 || m_capacity == 0) return false;
    // Copies min(n, count) points; the rest of out is left untouched.
    std::copy(m_points.begin(), m_points.begin() + std::min(n, m_count), out);
    return true;
}

void TPolygone::Assign(const TPolygone& other)
{
    if (this == &other) return;
    SetCapacity(other.m_capacity);
    if (m_capacity) SetPoints(other.m_points.data(), other.m_count);
}

void TPolygone::MoveBy(int dx, int dy)
{
    for (uint32_t i = 0; i < m_count; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
}

// marks is read for every used point, so it needs at least m_count entries.
void TPolygone::MoveMarkedBy(int dx, int dy, const char* marks)
{
    if (!marks) return;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (!marks[i]) continue;
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
}

bool TPolygone::Rotate(const wxPoint& centre, int angle)
{
    if (m_count == 0) return false;
    for (uint32_t i = 0; i < m_count; ++i)
        RotatePoint(&m_points[i], centre.x, centre.y, angle);
    return true;
}

bool TPolygone::Reverse()
{
    if (m_capacity == 0) return false;
    std::reverse(m_points.begin(), m_points.begin() + m_count);
    return true;
}

bool TPolygone::GetBounds(TRect* out) const
{
    if (m_count == 0) return false;
    TRect box;
    GetPointsBounds(m_points.data(), static_cast<int>(std::min<uint32_t>(m_count, INT32_MAX)), &box);
    // A flat box is widened by one: points all on x = 5 give x1 = 5, x2 = 6, so a vertical or
    // horizontal line still has bounds.
    if (box.x2 == box.x1) ++box.x2;
    if (box.y2 == box.y1) ++box.y2;
    if (out) out->SetRect(box);
    return true;
}

double TPolygone::GetArea() const
{
    // Shoelace formula. For the triangle (0,0), (4,0), (0,3), the terms are 0, 12 and 0, so the
    // area is 6. The absolute value makes the winding order irrelevant.
    if (m_capacity == 0 || m_count <= 2) return 0.0;
    double sum = 0.0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const wxPoint& a = m_points[i];
        const wxPoint& b = m_points[(i + 1) % m_count];
        // 64-bit products: each one overflows 32 bits for coordinates beyond about 46,000.
        sum += static_cast<double>(int64_t(a.x) * b.y - int64_t(b.x) * a.y);
    }
    return sum < 0 ? -sum / 2 : sum / 2;
}

double TPolygone::GetLength(bool closed) const
{
    if (m_capacity == 0 || m_count < 2) return 0.0;
    double length = 0.0;
    for (uint32_t i = 0; i + 1 < m_count; ++i)
        length += Distance(m_points[i], m_points[i + 1]);
    // The closing segment runs from the last point back to the first.
    if (closed) length += Distance(m_points[0], m_points[m_count - 1]);
    return length;
}
