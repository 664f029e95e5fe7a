// The program's main window with a new document, made as the start makes it, for the tests that drive
// it under a window manager as a user does.
#pragma once

#include <gtest/gtest.h>

#include "app/window_preferences_guard.h"

class MyClient;
class MyFrame;

// Opened at 40,30 900x700 (not maximised), shown, raised and drawn with a document in its first tab;
// the drawing resources, object kinds and pictures the start makes are made for it and freed with it,
// and the window's preferences put back.
class TMainWindowWithDocument
{
public:
    TMainWindowWithDocument() = default;
    TMainWindowWithDocument(const TMainWindowWithDocument&) = delete;
    TMainWindowWithDocument& operator=(const TMainWindowWithDocument&) = delete;
    ~TMainWindowWithDocument();
    // Makes and shows it; the reason when the window or its document was not shown.
    testing::AssertionResult Open();

    MyFrame* frame = nullptr;
    MyClient* client = nullptr;

private:
    WindowPreferencesGuard m_preferences;
    bool m_made = false;
};
