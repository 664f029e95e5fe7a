// The update check the program runs at start-up and from Preferences > "Check for Update Now...".
#pragma once

// 1: the installer was started (the main frame's documents were closed first); 0 nothing to do, cancelled or
// refused; 2 the web site was opened; 3 automatic checks were switched off; -1 the check failed.
int RunUpdateCheck(bool atStart);

// The check at start-up, when automatic checks are on. True when the installer was started: start-up then
// ends without a window and without writing the settings, and the program exits with 0.
bool RunStartUpUpdateCheck();
