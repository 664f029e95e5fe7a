/*
 * Holds the tool buttons in a wrapping horizontal sizer, so they flow onto further rows as the
 * panel narrows. Each tool is a borderless bitmap button. A click is passed on to the parent's
 * event handler as a menu command carrying the tool's id. m_tools keeps id, label and button in
 * the order added: lookups by id go through Find, and lookups by position index that vector.
 * Separators are only counted. Realize must follow changes so the panel and its parent lay out
 * again.
 */
#include "app/tool_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/statline.h>
#include <wx/wrapsizer.h>

#include "app/tooltip_pause.h"

TToolPanel::TToolPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "toolbar")
{
    // A wrap sizer starts a new row when the next item no longer fits the width, which is what
    // GetRows counts.
    m_sizer = new wxWrapSizer(wxHORIZONTAL);
    SetSizer(m_sizer);
}

void TToolPanel::AddTool(int id, const wxString& label, const wxBitmap& normal, const wxBitmap& disabled,
                         const wxString& shortHelp)
{
    auto* button = new wxBitmapButton(this, id, normal, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    button->SetBitmapDisabled(disabled);
    button->SetToolTip(shortHelp);
    button->SetName(label);
    button->Bind(wxEVT_BUTTON, &TToolPanel::OnButton, this);
    m_sizer->Add(button, 0, wxALL, 1);
    // Position order is add order over tools only: separators are not in m_tools, so they take no
    // position.
    m_tools.push_back({id, label, button});
}

void TToolPanel::AddSeparator()
{
    // A fixed 24-pixel-high vertical line with 4 pixels either side; wxEXPAND stretches it across
    // its row.
    m_sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 24), wxLI_VERTICAL), 0,
                 wxLEFT | wxRIGHT | wxEXPAND, 4);
    ++m_separators;
}

void TToolPanel::ClearTools()
{
    // Clear(true) destroys the buttons too, so m_tools is emptied right after to drop pointers to
    // them.
    m_sizer->Clear(true);
    m_tools.clear();
    m_separators = 0;
}

void TToolPanel::Realize()
{
    Layout();
    // The parent lays out again so a change in the panel's number of rows moves the windows below
    // it.
    if (GetParent()) GetParent()->Layout();
}

// The first tool with the id wins, so a later tool that reuses an id is never found by id.
const TToolPanel::Tool* TToolPanel::Find(int id) const
{
    for (const Tool& tool : m_tools)
        if (tool.id == id) return &tool;
    return nullptr;
}

void TToolPanel::EnableTool(int id, bool enable)
{
    if (const Tool* tool = Find(id)) tool->button->Enable(enable);
}

bool TToolPanel::GetToolEnabled(int id) const
{
    const Tool* tool = Find(id);
    return tool && tool->button->IsEnabled();
}

int TToolPanel::GetToolId(int position) const
{
    // Out of range, including any position when there are no tools, gives id 0.
    return position >= 0 && position < GetToolsCount() ? m_tools[position].id : 0;
}

wxString TToolPanel::GetToolLabel(int position) const
{
    return position >= 0 && position < GetToolsCount() ? m_tools[position].label : wxString();
}

wxString TToolPanel::GetToolShortHelp(int position) const
{
    return position >= 0 && position < GetToolsCount() ? m_tools[position].button->GetToolTipText()
                                                       : wxString();
}

wxBitmapButton* TToolPanel::GetToolButton(int id) const
{
    const Tool* tool = Find(id);
    return tool ? tool->button : nullptr;
}

int TToolPanel::GetRows() const
{
    int rows = 0, lastTop = 0;
    for (const Tool& tool : m_tools) {
        const int top = tool.button->GetPosition().y;
        // Tops within 2 pixels count as one row. For example, tops 1, 2 and 28 give rows at 1 and
        // 28, so 2. No tools gives 0.
        if (rows == 0 || top > lastTop + 2) {
            ++rows;
            lastTop = top;
        }
    }
    return rows;
}

void TToolPanel::OnButton(wxCommandEvent& event)
{
    // Takes the tooltip off the clicked button until this handler returns, so it does not hover
    // over what the command opens.
    const TToolTipPause pause(dynamic_cast<wxWindow*>(event.GetEventObject()));
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    // ProcessEvent runs the command before returning, so the pause lasts through it.
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(command);
}
