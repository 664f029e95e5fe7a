// Work on the GUI thread that may take more than a moment: an export, a print, a document's pictures
// decoding. Once it has taken a moment a progress dialog with Cancel shows it, and each step lets the
// windows repaint and the user press Cancel. A step answers false once the work is to stop, cancelled
// or because the session's end was asked: the work then gives up what it made and returns.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include <wx/string.h>

class wxProgressDialog;
class wxWindow;

class TWorkProgress
{
public:
    TWorkProgress(const wxString& title, const wxString& message, wxWindow* parent = nullptr);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // done of total; a total of 0 is not known (the gauge pulses). Cheap enough to be called for
    // every object drawn: the dialog is looked at a few times a second.
    bool Step(uint64_t done, uint64_t total);
    // Waits a little for work that runs on another thread, showing it as Step does (its gauge pulses);
    // false once the work is to stop. Once the session's end is asked the windows' events are taken at
    // once, so that the end is taken there and never waits for that work.
    bool Wait();
    // Whether the work is to stop: cancelled, or the session's end asked. Any thread may ask.
    bool Stopped() const;
    // Once the session's end is asked, takes the windows' events at once: the end is taken where the
    // work stands, never after what its caller goes on to do (the toolkit ending a print job).
    void TakeSessionEnd();
    bool Cancelled() const { return m_cancelled.load(); }

private:
    bool Look(uint64_t done, uint64_t total);

    wxString m_title, m_message;
    wxWindow* m_parent;
    std::chrono::steady_clock::time_point m_begun, m_looked;
    std::unique_ptr<wxProgressDialog> m_dialog;
    std::atomic<bool> m_cancelled{false};
};
