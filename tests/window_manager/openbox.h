// Openbox on a test's display, for the tests that need a window manager: it frames, maximises and
// gives the keyboard to windows as the user's desktop does.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

// Openbox on the test's display for as long as the object lives; nothing where a window manager runs
// already.
class TOpenbox
{
public:
    TOpenbox() = default;
    TOpenbox(const TOpenbox&) = delete;
    TOpenbox& operator=(const TOpenbox&) = delete;
    // Starts it and waits until it has taken the display and handles what comes; the reason when it could
    // not.
    testing::AssertionResult Start();
    ~TOpenbox();

private:
    pid_t m_pid = -1;
    // Where openbox's start command tells that openbox has started; open while openbox runs.
    int m_started = -1;
};
