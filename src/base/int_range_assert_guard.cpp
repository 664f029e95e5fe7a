/*
 * Installs an assertion filter while any guard lives. Nested guards are counted, so only the last
 * one to go puts back the handler that was in force before.
 */
#include "base/int_range_assert_guard.h"

#include <wx/debug.h>
#include <wx/string.h>

namespace {

int Guards = 0;
wxAssertHandler_t Before = nullptr;

void PassOverIntRange(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    // Matched by function name and message text together, so any other wxRound assertion still
    // passes on.
    if (func == "wxRound" && msg == "argument out of supported range") return;
    if (Before) Before(file, line, func, cond, msg);
}

} // namespace

TIntRangeAssertGuard::TIntRangeAssertGuard()
{
    if (Guards++ == 0) Before = wxSetAssertHandler(PassOverIntRange);
}

TIntRangeAssertGuard::~TIntRangeAssertGuard()
{
    if (--Guards == 0) wxSetAssertHandler(Before);
}
