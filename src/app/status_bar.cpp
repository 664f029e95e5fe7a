#include "app/status_bar.h"

#include <algorithm>
#include <vector>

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
    // Tall enough for a line of text with its descenders inside the panes' insets.
    SetMinHeight(GetTextExtent("Ag|jpy").GetHeight() + 2 * PaneInset + 2);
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

void TStatusBar::SetStatusWidths(int count, const int widths[])
{
    wxStatusBar::SetStatusWidths(count, widths);
    PlacePanes();
}

void TStatusBar::OnSize(wxSizeEvent& event)
{
    PlacePanes();
    event.Skip();
}

void TStatusBar::PlacePanes()
{
    // The toolkit lays its fields out anew on a change of size only, leaving room for the size grip while
    // the window is not maximised: a window maximised at the size it had hides the grip and moves the
    // fields when the toolkit's own size handler runs, after this one. Setting the same widths again
    // lays them out now, for the panes to follow.
    std::vector<int> widths(static_cast<size_t>(GetFieldsCount()));
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = GetStatusWidth(static_cast<int>(i));
    if (!widths.empty()) wxStatusBar::SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    const int barHeight = GetClientSize().GetHeight();
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        wxRect field;
        TStatusPane* pane = GetPane(i);
        if (!pane || !GetFieldRect(i, field)) continue;
        field.Deflate(PaneInset);
        // A field lower than a line of text keeps the line whole, centred on the field and inside the bar.
        const int lineHeight = pane->GetTextExtent("Ag|jpy").GetHeight();
        if (field.height < lineHeight) {
            const int height = std::min(lineHeight, barHeight);
            field.y = std::clamp(field.y + (field.height - height) / 2, 0, barHeight - height);
            field.height = height;
        }
        pane->SetSize(field);
    }
}
