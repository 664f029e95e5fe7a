// What drawing an object costs, in units of about one path point drawn: the measure the page's
// bound holds a paint to, counted before the paint from the objects alone.
#pragma once

#include <cstdint>

// The share of any drawn object: the call, its state and its place in the paint.
constexpr uint64_t kDrawWorkPerObject = 16;
// One character of a text: shaped, laid out and drawn by the toolkit on the GUI thread.
constexpr uint64_t kDrawWorkPerGlyph = 4;
// Picture pixels that cost one unit, scaled and drawn.
constexpr uint64_t kPicturePixelsPerDrawWork = 16;
// Most work one paint of a page may draw, its instances expanded (TDataManager::BoundPageDrawing):
// about two seconds of one core's processor time, whatever the page holds.
constexpr uint64_t kMaxPageDrawWork = 8000000;
// The least an object past the page's bound is left to draw itself with, in a bounded form, while
// what the objects past the bound share lasts (kPastBoundDrawWork); after that, each draws a rough
// outline within the work of a frame (kDrawWorkPerObject), so that the page's bound holds however
// many objects lie past it.
constexpr uint64_t kMinObjectDrawWork = 65536;
constexpr uint64_t kPastBoundDrawWork = kMaxPageDrawWork / 4;

class TData;
// The work an object past the page's bound may draw itself with.
struct TObjectDrawBound
{
    const TData* object = nullptr;
    uint64_t most = 0;
    bool operator<(const TObjectDrawBound& other) const { return object < other.object; }
};
// Most work the ghost of a group may draw at one step of a drag, its members in view counted: a few
// hundredths of a second. Past it the group's frame stands for them.
constexpr uint64_t kMaxGhostDrawWork = 160000;

// a + b, held at UINT64_MAX.
inline uint64_t AddDrawWork(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}
