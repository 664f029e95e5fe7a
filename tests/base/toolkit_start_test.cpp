// The toolkit starts without setting up OpenGL, and what the program starts later sees the
// environment as it was before.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/toolkit_start.h"

namespace {

// GDK_GL as it is now; "(unset)" when there is none.
std::string GdkGlNow()
{
    const char* value = std::getenv("GDK_GL");
    return value ? value : "(unset)";
}

} // namespace

TEST(ToolkitStartTest, OpenGlIsLeftOutOfTheStartOnlyAndAUsersChoiceStays)
{
    const std::string before = GdkGlNow();
    struct Case
    {
        const char* users; // nullptr: the user set nothing
        std::string duringStart, afterStart;
    };
    const Case cases[] = {{nullptr, "disable", "(unset)"}, {"always", "always", "always"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.users ? c.users : "unset");
        if (c.users)
            setenv("GDK_GL", c.users, 1);
        else
            unsetenv("GDK_GL");
        PrepareToolkitStart();
        EXPECT_EQ(c.duringStart, GdkGlNow());
        FinishToolkitStart();
        EXPECT_EQ(c.afterStart, GdkGlNow());
        // A second end changes nothing.
        FinishToolkitStart();
        EXPECT_EQ(c.afterStart, GdkGlNow());
    }
    if (before == "(unset)")
        unsetenv("GDK_GL");
    else
        setenv("GDK_GL", before.c_str(), 1);
}
