/*
 * Installs a handler that only counts toolkit assertion failures, and restores the handler it
 * replaced when the guard is destroyed.
 */
#include "base/toolkit_assert_guard.h"

namespace {
int Failures = 0;

void NoteFailure(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++Failures;
}
} // namespace

TToolkitAssertGuard::TToolkitAssertGuard()
    : m_previous(wxSetAssertHandler(NoteFailure)), m_failuresBefore(Failures)
{
}

TToolkitAssertGuard::~TToolkitAssertGuard()
{
    wxSetAssertHandler(m_previous);
}

bool TToolkitAssertGuard::Failed() const
{
    // The shared count is compared with its value when this guard was made.
    return Failures != m_failuresBefore;
}
