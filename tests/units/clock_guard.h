// A fixed clock in a fixed time zone (US Eastern, with its summer time) for one test.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "units/dates.h"

class FixedClockGuard
{
public:
    // 2024-01-05 14:30:00 in New York (19:30 UTC).
    static constexpr time_t Moment = 1704483000;

    FixedClockGuard()
    {
        const char* zone = getenv("TZ");
        m_hadZone = zone != nullptr;
        if (zone) m_zone = zone;
        // A POSIX rule, so no time-zone database is needed.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        SetDateClock([]() { return Moment; });
    }
    ~FixedClockGuard()
    {
        SetDateClock(nullptr);
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};
