// Closing the main window stores its geometry and recent files in the preferences; a test that closes one
// puts the values back, so the tests after it see the defaults. It also sets the quit question for the test.
#pragma once

#include <array>

#include <wx/gdicmn.h>

#include "base/preferences.h"

class WindowPreferencesGuard
{
public:
    explicit WindowPreferencesGuard(bool confirmClose = false)
        : m_geometry{PrefFrameX, PrefFrameY, PrefFrameWidth, PrefFrameHeight},
          m_maximized(PrefFrameMaximized), m_confirm(PrefConfirmClose)
    {
        for (int i = 0; i < RecentFileCount; ++i)
            m_recent[i] = PrefRecentFiles[i];
        PrefConfirmClose = confirmClose;
    }
    // Where the main window is to come, as a closed one left it.
    void Place(const wxRect& place, bool maximised)
    {
        PrefFrameX = place.x;
        PrefFrameY = place.y;
        PrefFrameWidth = place.width;
        PrefFrameHeight = place.height;
        PrefFrameMaximized = maximised;
    }
    ~WindowPreferencesGuard()
    {
        PrefFrameX = m_geometry[0];
        PrefFrameY = m_geometry[1];
        PrefFrameWidth = m_geometry[2];
        PrefFrameHeight = m_geometry[3];
        PrefFrameMaximized = m_maximized;
        PrefConfirmClose = m_confirm;
        for (int i = 0; i < RecentFileCount; ++i)
            PrefRecentFiles[i] = m_recent[i];
    }

private:
    std::array<long, 4> m_geometry;
    bool m_maximized;
    bool m_confirm;
    std::array<wxString, RecentFileCount> m_recent;
};
