/*
 * Checks that YieldEvents runs the pending events and, when called again inside one of them,
 * returns false at once.
 */
#include <gtest/gtest.h>

#include <wx/app.h>

#include "canvas/yield.h"

namespace {

TEST(YieldEvents, RunsPendingEventsAndRefusesToNest)
{
    bool ran = false;
    bool nested = true;
    wxTheApp->CallAfter([&] {
        ran = true;
        // This call runs inside the outer YieldEvents, so it is the nested one.
        nested = YieldEvents();
    });
    EXPECT_TRUE(YieldEvents());
    EXPECT_TRUE(ran) << "the pending event was processed";
    EXPECT_FALSE(nested) << "a wait loop inside a yield ends as cancelled";
    EXPECT_TRUE(YieldEvents()) << "the next turn yields again";
}

} // namespace
