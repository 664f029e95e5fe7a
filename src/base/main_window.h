// The application's main frame as the layers below the application see it: the canvas shows its
// point-entry prompts in its status pane 0 and changes its cursor while a loop waits.
#pragma once

class wxFrame;

// Null before start-up has made the main frame and after it is gone.
wxFrame* GetMainWindow();
void SetMainWindow(wxFrame* frame);
