// The main window's status bar: five fields, each covered by a pane that shows its text and, when clicked,
// queues a command for the frame.
#pragma once

#include <wx/generic/stattextg.h>
#include <wx/statusbr.h>

#include "model/ptrarray.h"

class TStatusBar;

// A label that takes clicks: GTK's static text cannot, so the pane is the toolkit's generic one.
class TStatusPane : public wxGenericStaticText
{
public:
    TStatusPane(TStatusBar* parent, long style);
    void SetCommandId(int id) { m_commandId = id; }
    int GetCommandId() const { return m_commandId; }

private:
    void OnLeftUp(wxMouseEvent& event);
    int m_commandId = 0;
};

class TStatusBar : public wxStatusBar
{
public:
    // The space a pane leaves to its field's edges, on every side.
    static constexpr int PaneInset = 2;

    TStatusBar(int count, const int* widths, wxFrame* parent, long style);
    ~TStatusBar() override;

    void SetStatusWidths(int count, const int widths[]) override;

    void SetPaneToolTip(const wxString& text, int index);
    void SetPaneCommand(int commandId, int index);
    TStatusPane* GetPane(int index) const;

protected:
    void DoUpdateStatusText(int index) override;

private:
    void OnSize(wxSizeEvent& event);
    // Puts each pane over its field.
    void PlacePanes();
    TPtrArray<TStatusPane*> m_panes;
};
