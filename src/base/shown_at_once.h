// Top-level windows shown without waiting for the window manager. GUI thread only.
#pragma once

// The toolkit holds a new top-level window back until the window manager has told the size of the
// frame it puts around it, and once a window manager has answered it waits for that without a limit:
// one that is still starting, or that lost the question at its start, would leave the window unseen,
// and a modal one the program unusable. From this call on, a window held back so is shown as soon as
// the event loop runs, and takes its frame's size when the answer comes. A second call changes nothing.
void ShowHeldBackWindowsAtOnce();
