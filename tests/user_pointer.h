// The user's hand on the pointer while the program is busy: moves and clicks reach the X server on a
// connection of their own, and nothing of the program's runs meanwhile, so that it finds them queued
// when it next reads its events, as it would input made while it worked.
#pragma once

#include <wx/gdicmn.h>

class TUserPointer
{
public:
    TUserPointer();
    ~TUserPointer();
    TUserPointer(const TUserPointer&) = delete;
    TUserPointer& operator=(const TUserPointer&) = delete;
    bool IsOpen() const { return m_display != nullptr; }
    // Where the pointer is on the screen, after everything the program asked of the server so far.
    wxPoint Position() const;
    // Moves the pointer there and clicks the left button; comes back once the server has made the events.
    void ClickAt(const wxPoint& screen);

private:
    void* m_display = nullptr;
};
