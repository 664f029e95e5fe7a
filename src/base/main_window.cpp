/*
 * Keeps the main frame in one file-level pointer, set and read elsewhere.
 */
#include "base/main_window.h"

namespace {

wxFrame* mainWindow = nullptr;

} // namespace

wxFrame* GetMainWindow()
{
    return mainWindow;
}

void SetMainWindow(wxFrame* frame)
{
    mainWindow = frame;
}
