// What a document window asks of the window that holds it as a tab: the main frame implements
// it. A document window without one (a null owner) leaves tabs and status panes alone and its
// file operations do nothing.
#pragma once

#include <wx/string.h>

class MyClient;

class TDocumentFrame
{
public:
    virtual ~TDocumentFrame() = default;
    // Makes the tab holding client the current one; false when no tab holds it.
    virtual bool SelectTab(MyClient* client) = 0;
    // The text of client's tab; empty when no tab holds it.
    virtual wxString GetTabTitle(MyClient* client) = 0;
    virtual bool SetTabTitle(MyClient* client, const wxString& text) = 0;
    // The tab picture of a document with or without unsaved changes.
    virtual void SetTabIcon(MyClient* client, bool modified) = 0;
};
