#include "app/status_bar.h"

#include "base/events.h"

TStatusPane::TStatusPane(TStatusBar* parent, long style)
    : wxGenericStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                          "staticText")
{
    // Opaque: the bar draws its field's own text underneath, which must not show through.
    SetBackgroundColour(parent->GetBackgroundColour());
    Bind(wxEVT_LEFT_UP, &TStatusPane::OnLeftUp, this);
}

void TStatusPane::OnLeftUp(wxMouseEvent& event)
{
    // Queued, so the command runs after this click has been handled; it reaches the frame through the bar.
    if (m_commandId != 0) QueuePaneCommand(this, m_commandId);
    event.Skip();
}

TStatusBar::TStatusBar(int count, const int* widths, wxFrame* parent, long style)
    : wxStatusBar(parent, wxID_ANY, style, "statusBar"), m_panes(count, 32)
{
    SetFieldsCount(count, widths);
    for (int i = 0; i < count; ++i)
        m_panes.Add(
            new TStatusPane(this, (i == 0 ? wxALIGN_LEFT : wxALIGN_CENTRE_HORIZONTAL) | wxST_NO_AUTORESIZE));
    Bind(wxEVT_SIZE, &TStatusBar::OnSize, this);
}

// The panes are child windows: the toolkit destroys them with the bar.
TStatusBar::~TStatusBar() = default;

TStatusPane* TStatusBar::GetPane(int index) const
{
    TStatusPane* pane = nullptr;
    m_panes.Get(pane, index);
    return pane;
}

void TStatusBar::SetPaneToolTip(const wxString& text, int index)
{
    if (TStatusPane* pane = GetPane(index)) pane->SetToolTip(text);
}

void TStatusBar::SetPaneCommand(int commandId, int index)
{
    if (TStatusPane* pane = GetPane(index)) pane->SetCommandId(commandId);
}

void TStatusBar::DoUpdateStatusText(int index)
{
    wxStatusBar::DoUpdateStatusText(index);
    if (TStatusPane* pane = GetPane(index)) pane->SetLabel(GetStatusText(index));
}

void TStatusBar::OnSize(wxSizeEvent& event)
{
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        wxRect field;
        if (TStatusPane* pane = GetPane(i); pane && GetFieldRect(i, field)) {
            field.Deflate(2);
            pane->SetSize(field);
        }
    }
    event.Skip();
}
