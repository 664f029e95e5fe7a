// The main window's tool buttons. GTK's toolbar cannot wrap its buttons onto further rows, so the frame uses
// this panel: the buttons flow onto as many rows as the window's width needs.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxBitmapButton;
class wxWrapSizer;

class TToolPanel : public wxPanel
{
public:
    explicit TToolPanel(wxWindow* parent);

    // A tool raises a menu command with its id on the panel's parent, as the menu item with that id does.
    void AddTool(int id, const wxString& label, const wxBitmap& normal, const wxBitmap& disabled,
                 const wxString& shortHelp);
    void AddSeparator();
    void ClearTools();
    void Realize();

    void EnableTool(int id, bool enable);
    bool GetToolEnabled(int id) const;
    int GetToolsCount() const { return static_cast<int>(m_tools.size()); }
    int GetSeparatorsCount() const { return m_separators; }
    // The tool at a position: its id, label and tooltip (0 and empty texts past the end).
    int GetToolId(int position) const;
    wxString GetToolLabel(int position) const;
    wxString GetToolShortHelp(int position) const;
    wxBitmapButton* GetToolButton(int id) const;
    // Rows the tools take at the panel's present width.
    int GetRows() const;

private:
    struct Tool
    {
        int id;
        wxString label;
        wxBitmapButton* button;
    };
    const Tool* Find(int id) const;
    void OnButton(wxCommandEvent& event);

    std::vector<Tool> m_tools;
    int m_separators = 0;
    wxWrapSizer* m_sizer;
};
