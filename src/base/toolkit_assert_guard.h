// While it lives, a failed toolkit assertion is noted instead of being shown: reading a file that
// comes from outside may trip the toolkit's own checks, and its dialog would offer to end the
// program with unsaved documents. The caller treats a noted failure as a damaged file.
#pragma once

#include <wx/debug.h>

class TToolkitAssertGuard
{
public:
    TToolkitAssertGuard();
    ~TToolkitAssertGuard();
    TToolkitAssertGuard(const TToolkitAssertGuard&) = delete;
    TToolkitAssertGuard& operator=(const TToolkitAssertGuard&) = delete;

    // Whether an assertion failed since the guard was made.
    bool Failed() const;

private:
    wxAssertHandler_t m_previous;
    int m_failuresBefore;
};
