// The application object: start-up and shutdown of the program.
#pragma once

#include <wx/app.h>

class MyFrame;

class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(MyApp);

// The application's main frame; null before start-up has created it.
extern MyFrame* MainFrame;
