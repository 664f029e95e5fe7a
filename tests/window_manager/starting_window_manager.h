// A window manager that has taken the display and says what it supports but handles nothing yet, as
// one that is still starting: the X server hands it the map requests of the windows shown meanwhile,
// and the toolkit's questions about the frames around them wait, until it is told to go on.
#pragma once

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

class wxWindow;

class TStartingWindowManager
{
public:
    TStartingWindowManager() = default;
    TStartingWindowManager(const TStartingWindowManager&) = delete;
    TStartingWindowManager& operator=(const TStartingWindowManager&) = delete;
    // Takes the display on a connection of its own; the reason when it could not.
    testing::AssertionResult Start();
    // Gives the display back, and the root window as it was.
    ~TStartingWindowManager();
    // Handles what comes as a window manager that has started would, until the X server shows the window:
    // it tells the size of the frame asked for (none: it frames nothing), places and maps the windows.
    testing::AssertionResult RunUntilShown(wxWindow* window);
    // Handles nothing until the X server has handed it the window's map request.
    testing::AssertionResult WaitForMapRequest(wxWindow* window);

private:
    testing::AssertionResult TakeEventsUntil(const std::function<bool()>& holds, bool answer,
                                             const std::function<std::string()>& seen);
    Display* m_display = nullptr;
    Window m_sign = None;
    std::set<Window> m_mapRequests;
};
