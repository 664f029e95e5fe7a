// What the toolkit's start needs to know beforehand. The program draws with cairo alone, never with
// OpenGL, but GDK loads and starts the GL drivers when it opens the display, to choose its visuals:
// a tenth of a second or more of every start. It is told not to, for its start only.
#pragma once

// Before the toolkit starts (wxEntry, wxEntryStart).
void PrepareToolkitStart();

// Once the display is open: programs started from here (the browser, the installer) see the
// environment as it was, and top-level windows are shown without waiting for the window manager.
void FinishToolkitStart();
