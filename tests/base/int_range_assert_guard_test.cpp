#include <vector>

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/math.h>
#include <wx/string.h>

#include "base/int_range_assert_guard.h"

namespace {

std::vector<wxString> Seen;

void Note(const wxString&, int, const wxString& func, const wxString&, const wxString& msg)
{
    Seen.push_back(func + ": " + msg);
}

// Puts the test program's own handler back however the test ends.
class IntRangeAssertGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Seen.clear();
        m_before = wxSetAssertHandler(Note);
    }
    void TearDown() override { wxSetAssertHandler(m_before); }

private:
    wxAssertHandler_t m_before = nullptr;
};

volatile double Far = 1e12; // not folded away

} // namespace

// Only the check that a rounded number fits in an int is passed over, in nested guards too; every
// other failure is seen while a guard lives, and that check again once the last one goes.
TEST_F(IntRangeAssertGuardTest, PassesOverTheIntRangeCheckAlone)
{
    {
        const TIntRangeAssertGuard outer;
        (void)wxRound(Far);
        {
            const TIntRangeAssertGuard inner;
            (void)wxRound(-Far);
            wxFAIL_MSG("a programming error in a drawing");
        }
        (void)wxRound(Far);
        wxASSERT_MSG(Far < 0, "another check");
        EXPECT_EQ(2, wxRound(2.4)); // and rounds as before
    }
    (void)wxRound(Far);
    ASSERT_EQ(3u, Seen.size());
    EXPECT_TRUE(Seen[0].Contains("a programming error in a drawing")) << Seen[0];
    EXPECT_TRUE(Seen[1].Contains("another check")) << Seen[1];
    EXPECT_EQ("wxRound: argument out of supported range", Seen[2]);
}
