// Whether the end of the session was asked (SIGTERM, SIGHUP). The signal handler sets it; work that
// runs long on the GUI thread (a paint) reads it and stops, so that the event loop takes the end.
#pragma once

#include <atomic>

// Set from a signal handler: it must be lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);
inline std::atomic<bool> SessionEndAskedFlag{false};

inline void NoteSessionEndAsked()
{
    SessionEndAskedFlag.store(true, std::memory_order_relaxed);
}

inline bool IsSessionEndAsked()
{
    return SessionEndAskedFlag.load(std::memory_order_relaxed);
}
