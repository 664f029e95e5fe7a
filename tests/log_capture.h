// Collects the toolkit's log messages while it lives, so a test can check what the user was told.
#pragma once

#include <vector>

#include <wx/log.h>
#include <wx/string.h>

class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<wxString> messages;

    bool Contains(const wxString& part) const
    {
        for (const wxString& message : messages)
            if (message.Contains(part)) return true;
        return false;
    }

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Message) messages.push_back(text);
    }

private:
    wxLog* m_previous;
};
