#include "base/work_progress.h"

#include <algorithm>
#include <thread>

#include <wx/progdlg.h>

#include "base/session_end_asked.h"

namespace {
// What a user takes for the program at work rather than stuck; shorter work shows no dialog.
constexpr std::chrono::milliseconds kMoment{400};
// How often the dialog takes the windows' events: often enough for a smooth gauge and a quick Cancel.
constexpr std::chrono::milliseconds kLookEvery{40};
// How long a wait for another thread sleeps before it looks again.
constexpr std::chrono::milliseconds kWaitStep{5};
} // namespace

TWorkProgress::TWorkProgress(const wxString& title, const wxString& message, wxWindow* parent)
    : m_title(title), m_message(message), m_parent(parent), m_begun(std::chrono::steady_clock::now()),
      m_looked(m_begun)
{
}

TWorkProgress::~TWorkProgress() = default;

bool TWorkProgress::Stopped() const
{
    return m_cancelled || IsSessionEndAsked();
}

bool TWorkProgress::Step(uint64_t done, uint64_t total)
{
    if (Stopped()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_looked < kLookEvery || now - m_begun < kMoment) return true;
    return Look(done, total);
}

bool TWorkProgress::Wait()
{
    std::this_thread::sleep_for(kWaitStep);
    const auto now = std::chrono::steady_clock::now();
    if (IsSessionEndAsked()) {
        TakeSessionEnd();
        return false;
    }
    // Once cancelled too, the windows still repaint until the other thread has given up.
    if (now - m_looked >= kLookEvery && now - m_begun >= kMoment) Look(0, 0);
    return !Stopped();
}

void TWorkProgress::TakeSessionEnd()
{
    if (IsSessionEndAsked()) Look(0, 0);
}

bool TWorkProgress::Look(uint64_t done, uint64_t total)
{
    m_looked = std::chrono::steady_clock::now();
    if (!m_dialog)
        m_dialog = std::make_unique<wxProgressDialog>(m_title, m_message, 1000, m_parent,
                                                      wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
    // The dialog takes the windows' events while it is updated, the session's end among them.
    const bool goOn =
        total == 0 ? m_dialog->Pulse() : m_dialog->Update(int(std::min<uint64_t>(done * 1000 / total, 999)));
    if (!goOn) m_cancelled = true;
    return !Stopped();
}
