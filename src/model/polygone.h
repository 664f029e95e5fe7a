// The ordered list of integer points behind the point-based drawing objects. Its capacity is
// explicit and changed only by its owner: appending never grows it.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "model/streamable.h"

class TRect;

class TPolygone : public TStreamable
{
public:
    static constexpr int32_t kVersion = 0;

    explicit TPolygone(uint32_t capacity = 0);
    TPolygone(const wxPoint* points, unsigned n);
    TPolygone(const TPolygone& other);
    TPolygone& operator=(const TPolygone& other);
    ~TPolygone() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    // The storage itself (capacity slots), null when the capacity is 0.
    wxPoint* GetPointArray() { return m_capacity ? m_points.data() : nullptr; }
    const wxPoint* GetPointArray() const { return m_capacity ? m_points.data() : nullptr; }

    // Resizes the storage; new slots and those beyond the count hold (0, 0). False for 0 (the list
    // is emptied) and when the storage cannot be obtained (nothing changes).
    bool SetCapacity(uint32_t n);
    bool Resize(uint32_t n) { return SetCapacity(n); }
    // count = min(n, capacity); answers the new count.
    uint32_t SetCount(uint32_t n);
    bool GetPoint(uint32_t i, wxPoint* out) const;
    // Stores p at i < capacity and raises the count to i + 1 when it was lower.
    bool SetPoint(uint32_t i, const wxPoint& p);
    // False when the list is full.
    bool AddPoint(const wxPoint& p);
    // Appends a copy of the last point, (0, 0) for an empty list; dropped when full.
    bool RepeatLastPoint();
    bool RemoveLastPoint();
    bool SetPoints(const wxPoint* points, uint32_t n);
    // Copies the first min(n, count) points.
    bool GetPoints(wxPoint* out, uint32_t n) const;
    void Assign(const TPolygone& other);
    void MoveBy(int dx, int dy);
    // marks holds one byte per point; only points with a non-zero mark move.
    void MoveMarkedBy(int dx, int dy, const char* marks);
    bool Rotate(const wxPoint& centre, int angle);
    bool Reverse();
    // Smallest and largest x and y; a box is never empty. False for an empty list.
    bool GetBounds(TRect* out) const;
    // The enclosed area, whatever the direction of travel.
    double GetArea() const;
    // Sum of the segments' lengths, each rounded to a whole pixel.
    double GetLength(bool closed) const;

private:
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    // Sized to the capacity; its own reserve grows geometrically, so an owner that raises the
    // capacity one point at a time still appends in linear time.
    std::vector<wxPoint> m_points;
};
