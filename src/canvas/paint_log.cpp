/*
 * Writes paint events to standard error when the environment variable is set, flushing each line
 * so that an outside reader sees it at once.
 */
#include "canvas/paint_log.h"

#include <cstdio>
#include <cstdlib>

bool PaintLogOn()
{
    // Read on the first call only; later changes to the environment are not seen.
    static const bool on = std::getenv("DREVON_PAINT_LOG") != nullptr;
    return on;
}

void LogShowAsked(const char* why)
{
    if (!PaintLogOn()) return;
    std::fprintf(stderr, "show asked: %s\n", why);
    std::fflush(stderr);
}

void LogPaintBegun(int objects)
{
    if (!PaintLogOn()) return;
    std::fprintf(stderr, "paint begun: %d objects\n", objects);
    std::fflush(stderr);
}

void LogPaintDone(int objects, const wxSize& window)
{
    if (!PaintLogOn()) return;
    std::fprintf(stderr, "paint done: %d objects, window %d x %d\n", objects, window.x, window.y);
    std::fflush(stderr);
}
