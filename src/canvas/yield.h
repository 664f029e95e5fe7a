// One pass of event processing for the nested wait loops of the canvas.
#pragma once

// Processes the pending events once; false when a yield is already running (the caller's loop
// then ends as cancelled).
bool YieldEvents();
