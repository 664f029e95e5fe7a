/*
 * Exercises a point list with a fixed capacity. The tests cover construction, appending and
 * setting points, capacity changes, moves, rotation, bounds, area, length and the text record.
 * PointsOf copies only the first GetCount points, so slots past the count never enter a
 * comparison. It returns an empty vector when the list has no array. Appending never grows the
 * list; its capacity changes through SetCapacity, Resize, copying and assignment, and reading a
 * record.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/polygone.h"
#include "model/rect.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

std::vector<wxPoint> PointsOf(const TPolygone& list)
{
    const wxPoint* points = list.GetPointArray();
    return points ? std::vector<wxPoint>(points, points + list.GetCount()) : std::vector<wxPoint>();
}

} // namespace

TEST(Polygone, Constructors)
{
    const TPolygone empty;
    EXPECT_EQ(empty.GetKind(), KIND_POLYGONE);
    EXPECT_EQ(empty.GetCapacity(), 0u);
    EXPECT_EQ(empty.GetPointArray(), nullptr);

    const TPolygone room(4);
    EXPECT_EQ(room.GetCount(), 0u);
    EXPECT_EQ(room.GetCapacity(), 4u);
    // Slots past the count start as (0, 0) and can be read through the raw array.
    EXPECT_EQ(room.GetPointArray()[3], wxPoint(0, 0));

    const wxPoint points[] = {{1, 2}, {3, 4}};
    TPolygone two(points, 2);
    EXPECT_EQ(two.GetCount(), 2u);
    EXPECT_EQ(two.GetCapacity(), 2u);
    // SetCapacity(5) raises the capacity of two. The copy and the Assign below take that capacity,
    // not just the count.
    EXPECT_TRUE(two.SetCapacity(5));
    const TPolygone copy(two);
    EXPECT_EQ(copy.GetCapacity(), 5u);
    EXPECT_EQ(PointsOf(copy), PointsOf(two));

    TPolygone assigned(1);
    assigned.Assign(copy);
    EXPECT_EQ(assigned.GetCapacity(), 5u);
    EXPECT_EQ(PointsOf(assigned), PointsOf(two));
    // Assigning an empty list drops both the count and the capacity to 0.
    assigned = TPolygone();
    EXPECT_EQ(assigned.GetCapacity(), 0u);
    EXPECT_EQ(assigned.GetCount(), 0u);
}

TEST(Polygone, AppendingNeverGrows)
{
    TPolygone list(3);
    EXPECT_TRUE(list.AddPoint({1, 1}));
    EXPECT_TRUE(list.AddPoint({2, 2}));
    EXPECT_TRUE(list.AddPoint({3, 3}));
    EXPECT_FALSE(list.AddPoint({4, 4}));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetCapacity(), 3u);
    // Unlike AddPoint, RepeatLastPoint on a full list reports success but adds nothing.
    EXPECT_TRUE(list.RepeatLastPoint()); // dropped silently when full
    EXPECT_EQ(list.GetCount(), 3u);

    EXPECT_TRUE(list.RemoveLastPoint());
    EXPECT_TRUE(list.RepeatLastPoint());
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{1, 1}, {2, 2}, {2, 2}}));

    TPolygone empty(2);
    EXPECT_FALSE(empty.RemoveLastPoint());
    // On an empty list with room, RepeatLastPoint appends (0, 0).
    EXPECT_TRUE(empty.RepeatLastPoint());
    EXPECT_EQ(PointsOf(empty), (std::vector<wxPoint>{{0, 0}}));
}

TEST(Polygone, SetPointAndGetPoint)
{
    TPolygone list(10);
    list.AddPoint({1, 1});
    list.AddPoint({2, 2});
    // SetPoint past the count raises the count to index plus one and leaves (0, 0) in the gap.
    // Index 5 on a count of 2 gives a count of 6 with three zero points. The index must be below
    // the capacity, so index 10 fails.
    EXPECT_TRUE(list.SetPoint(5, {9, 9}));
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{1, 1}, {2, 2}, {0, 0}, {0, 0}, {0, 0}, {9, 9}}));
    EXPECT_TRUE(list.SetPoint(0, {7, 7}));
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_FALSE(list.SetPoint(10, {1, 1}));

    wxPoint p(-1, -1);
    EXPECT_TRUE(list.GetPoint(5, &p));
    EXPECT_EQ(p, wxPoint(9, 9));
    // GetPoint checks the index against the count, not the capacity, so index 6 fails although the
    // capacity is 10.
    EXPECT_FALSE(list.GetPoint(6, &p));
    EXPECT_FALSE(TPolygone().GetPoint(0, &p));

    // SetCount clamps to the capacity and returns the count it set, so 20 becomes 10.
    EXPECT_EQ(list.SetCount(20), 10u);
    EXPECT_EQ(list.SetCount(1), 1u);
}

TEST(Polygone, SetCapacity)
{
    const wxPoint five[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    TPolygone list(five, 5);
    // Shrinking the capacity below the count cuts the count to fit and keeps the first points.
    EXPECT_TRUE(list.SetCapacity(2));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{1, 1}, {2, 2}}));
    EXPECT_TRUE(list.SetCapacity(2));
    EXPECT_TRUE(list.Resize(4));
    EXPECT_EQ(list.GetCount(), 2u);
    // Slots beyond the count hold (0, 0) after growing, even those that held points before.
    EXPECT_EQ(list.GetPointArray()[2], wxPoint(0, 0));
    EXPECT_EQ(list.GetPointArray()[3], wxPoint(0, 0));
    // A capacity of 0 reports false, yet the list is still emptied and its array freed.
    EXPECT_FALSE(list.SetCapacity(0));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetCapacity(), 0u);
    EXPECT_EQ(list.GetPointArray(), nullptr);
}

TEST(Polygone, SetPointsAndGetPoints)
{
    const wxPoint three[] = {{1, 1}, {2, 2}, {3, 3}};
    TPolygone list(2);
    // SetPoints fails when the count exceeds the capacity, when the array is null, or when the
    // count is 0. On success the list's count equals the number given.
    EXPECT_FALSE(list.SetPoints(three, 3));
    EXPECT_FALSE(list.SetPoints(nullptr, 2));
    EXPECT_FALSE(list.SetPoints(three, 0));
    EXPECT_TRUE(list.SetPoints(three, 2));
    EXPECT_EQ(list.GetCount(), 2u);

    wxPoint out[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    // GetPoints copies only the list's count into a buffer that may be larger, so out[2] stays
    // (-1, -1). A list with no points fails.
    EXPECT_TRUE(list.GetPoints(out, 3));
    EXPECT_EQ(out[1], wxPoint(2, 2));
    EXPECT_EQ(out[2], wxPoint(-1, -1));
    EXPECT_FALSE(list.GetPoints(nullptr, 3));
    EXPECT_FALSE(list.GetPoints(out, 0));
    EXPECT_FALSE(TPolygone(3).GetPoints(out, 3));
}

TEST(Polygone, MovingTurningReversing)
{
    const wxPoint three[] = {{10, 0}, {20, 0}, {30, 5}};
    TPolygone list(three, 3);
    list.MoveBy(1, 2);
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{11, 2}, {21, 2}, {31, 7}}));
    const char marks[] = {1, 0, 1};
    // A point moves only where its mark is nonzero, so the first and third points go back by (-1,
    // -2) and the second stays at (21, 2). With null marks nothing moves.
    list.MoveMarkedBy(-1, -2, marks);
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{10, 0}, {21, 2}, {30, 5}}));
    list.MoveMarkedBy(5, 5, nullptr);
    EXPECT_TRUE(list.Reverse());
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{30, 5}, {21, 2}, {10, 0}}));
    // A turn of 90 about (0, 0) sends (x, y) to (y, -x), so (30, 5) becomes (5, -30).
    EXPECT_TRUE(list.Rotate(wxPoint(0, 0), 90));
    EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{5, -30}, {2, -21}, {0, -10}}));
    EXPECT_FALSE(TPolygone(3).Rotate(wxPoint(0, 0), 90));
    EXPECT_FALSE(TPolygone().Reverse());
}

TEST(Polygone, BoundsAreNeverEmpty)
{
    const wxPoint one[] = {{4, 7}};
    TRect out(1, 1, 1, 1);
    out.corner = 3;
    // A single point gives a 1 by 1 box. Only the bounds are set, so the output's corner field
    // stays 3.
    EXPECT_TRUE(TPolygone(one, 1).GetBounds(&out));
    EXPECT_EQ(out.ToWxRect(), wxRect(4, 7, 1, 1));
    EXPECT_EQ(out.corner, 3);

    const wxPoint three[] = {{4, 7}, {-3, 7}, {0, 7}};
    EXPECT_TRUE(TPolygone(three, 3).GetBounds(&out));
    // An extent that is not zero is max minus min, and a zero extent becomes 1: x from -3 to 4
    // gives 7, and y all at 7 gives 1.
    EXPECT_EQ(out.ToWxRect(), wxRect(-3, 7, 7, 1));

    TRect untouched(9, 9, 9, 9);
    // A list with no points fails and leaves the output untouched.
    EXPECT_FALSE(TPolygone(3).GetBounds(&untouched));
    EXPECT_EQ(untouched.x1, 9);
}

TEST(Polygone, AreaTable)
{
    // The area is unsigned, so both directions of travel give 100, and fewer than three points
    // give 0. Corner products such as 200000 * 200000 = 4e10 need 64 bits. The last triangle has
    // base 300,000 and height 200,000, so its area is half of 6e10, which is 3e10.
    const struct
    {
        std::vector<wxPoint> points;
        double area;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100}, // the other direction of travel
        {{{0, 0}, {10, 0}}, 0},
        {{{0, 0}, {10, 0}, {0, 5}}, 25},
        {{}, 0},
        // Coordinates near 100,000: each product exceeds 32 bits.
        {{{100000, 100000}, {200000, 100000}, {200000, 200000}, {100000, 200000}}, 1e10},
        {{{-150000, 100000}, {150000, 100000}, {0, -100000}}, 3e10},
    };
    for (const auto& c : cases) {
        const TPolygone list(c.points.data(), static_cast<unsigned>(c.points.size()));
        EXPECT_DOUBLE_EQ(list.GetArea(), c.area) << c.points.size() << " points";
    }
}

TEST(Polygone, LengthRoundsEachSegment)
{
    const wxPoint three[] = {{0, 0}, {3, 4}, {3, 5}};
    const TPolygone list(three, 3);
    // Each segment is rounded before summing. (0, 0) to (3, 4) is 5, and (3, 4) to (3, 5) is 1, so
    // the open length is 6.
    EXPECT_EQ(list.GetLength(false), 6.0);
    EXPECT_EQ(list.GetLength(true), 12.0); // 5.83 back to the start rounds to 6
    const wxPoint one[] = {{1, 1}};
    // A single point has no segment, even when the list is closed.
    EXPECT_EQ(TPolygone(one, 1).GetLength(true), 0.0);
}

TEST(Polygone, RecordBytes)
{
    const wxPoint three[] = {{1, -2}, {30, 40}, {-5, 0}};
    const TPolygone list(three, 3);
    const std::string bytes = WrittenBytes([&](DStreamOut& out) { list.Write(out); });
    // The record is the kind word, version 0, the count, then x and y of each point, each followed
    // by a space. The line therefore ends in a space before its newline, and an empty list writes
    // just a count of 0.
    EXPECT_EQ(bytes, "TPolygone 0 3 1 -2 30 40 -5 0 \n");

    MemoryIn in(bytes + "TRect 1 1 2 3 4 0 0\n");
    TPolygone back;
    back.Read(in);
    EXPECT_EQ(PointsOf(back), PointsOf(list));
    // Read sizes an empty list's capacity to the count, 3. It stops at its newline, so the TRect
    // record that follows reads as (1, 2) to (3, 4).
    EXPECT_EQ(back.GetCapacity(), 3u);
    TRect next;
    next.Read(in);
    EXPECT_EQ(next.ToWxRect(), wxRect(1, 2, 2, 2));

    const std::string emptyBytes = WrittenBytes([&](DStreamOut& out) { TPolygone().Write(out); });
    EXPECT_EQ(emptyBytes, "TPolygone 0 0 \n");
}

TEST(Polygone, RecordReading)
{
    {
        // Count 0: an empty list; the capacity stays.
        MemoryIn in("TPolygone 0 0 \n");
        TPolygone list(5);
        list.AddPoint({1, 1});
        list.Read(in);
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetCapacity(), 5u);
    }
    {
        // A larger capacity stays; a smaller one grows to the count.
        MemoryIn in("TPolygone 0 2 1 2 3 4 \n");
        TPolygone list(8);
        list.Read(in);
        EXPECT_EQ(list.GetCapacity(), 8u);
        EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{1, 2}, {3, 4}}));
    }
    {
        // A newer version: the points, then the rest of the line dropped.
        MemoryIn in("TPolygone 1 2 1 2 3 4 77 88 \nTPen 2\n");
        TPolygone list;
        list.Read(in);
        EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{1, 2}, {3, 4}}));
        std::string word;
        in.ReadRawWord(word, 99);
        EXPECT_EQ(word, "TPen");
    }
    {
        // Another record: nothing read.
        MemoryIn in("TRect 1 1 2 3 4 0 0\n");
        TPolygone list(2);
        list.AddPoint({5, 5});
        list.Read(in);
        // Tell stays 0, so the stream remains at the start of the other record, and the list keeps
        // its point (5, 5).
        EXPECT_EQ(in.Tell(), 0);
        EXPECT_EQ(PointsOf(list), (std::vector<wxPoint>{{5, 5}}));
    }
}

TEST(Polygone, DamagedCountIsBoundedByTheFile)
{
    // Each input claims about four billion points but holds at most two. The capacity stays within
    // 8 instead of following the claimed count, the stream reports the damage, and the count never
    // passes the capacity.
    const char* const damaged[] = {"TPolygone 0 4000000000 1 2 3 4 \n", "TPolygone 0 4294967295 1 2",
                                   "TPolygone 0 4000000000"};
    for (const char* bytes : damaged) {
        MemoryIn in(bytes);
        TPolygone list;
        list.Read(in);
        EXPECT_FALSE(in.IsOk()) << bytes; // the reader sees the damage
        EXPECT_LE(list.GetCapacity(), 8u) << bytes;
        EXPECT_LE(list.GetCount(), list.GetCapacity());
    }
    {
        MemoryIn in("TPolygone 0 4000000000 1 2 3 4 \n");
        TPolygone list;
        list.Read(in);
        // ASSERT_GE ends the test before the array is indexed if fewer than two points were kept.
        ASSERT_GE(list.GetCount(), 2u);
        EXPECT_EQ(list.GetPointArray()[0], wxPoint(1, 2));
        EXPECT_EQ(list.GetPointArray()[1], wxPoint(3, 4));
    }
}

TEST(Polygone, GrowingOnePointAtATime)
{
    // An owner that raises the capacity point by point sees exactly the capacity it asked for.
    TPolygone list;
    // The loop runs 100,000 steps of one. Each SetCapacity must keep the earlier points, and the
    // final check on (99999, -99999) confirms this.
    for (uint32_t i = 0; i < 100000; ++i) {
        ASSERT_TRUE(list.SetCapacity(i + 1));
        ASSERT_TRUE(list.AddPoint(wxPoint(int(i), -int(i))));
    }
    EXPECT_EQ(list.GetCapacity(), 100000u);
    EXPECT_EQ(list.GetCount(), 100000u);
    EXPECT_EQ(list.GetPointArray()[99999], wxPoint(99999, -99999));
}
