// The end of the user's session as it reaches the program: SIGTERM (a logout, a shutdown) and SIGHUP
// (the terminal gone). The handlers only wake the event loop through a pipe; the loop runs the end.
#pragma once

#include <functional>

// Installs the handlers of both signals; `end` then runs on the GUI thread, from the event loop, when
// one came. False when the pipe or its watch cannot be had: the signals then end the program at once,
// as they do by default.
bool WatchSessionEndSignals(std::function<void()> end);

// Whether a loop of its own runs over the main one: a modal dialog, a message box or a file chooser
// (the toolkit's or GTK's own), a progress loop, or a command that yields to the main loop while it
// works (a progress dialog, a download, printing).
bool ALoopOverTheMainOneRuns();
