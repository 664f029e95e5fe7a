#include "app/app.h"

#include "app/frame.h"

MyFrame* MainFrame = nullptr;

bool MyApp::OnInit()
{
    if (!wxApp::OnInit()) return false;
    SetAppName("Drevon2");
    SetVendorName("Drevon2");
    MainFrame = new MyFrame("Drevon2", wxDefaultPosition, wxSize(1024, 768));
    SetTopWindow(MainFrame);
    MainFrame->Show();
    return true;
}

int MyApp::OnExit()
{
    MainFrame = nullptr;
    return wxApp::OnExit();
}
