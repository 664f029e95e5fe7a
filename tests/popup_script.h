// Answers the pop-up menus a test opens, through the pop-up menu seam (a pop-up menu is no modal
// dialog, so the modal script cannot take it).
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "base/popup_menu.h"

// One item of a menu as the user sees it; submenu items follow their submenu one level deeper.
struct PopupEntry
{
    wxString label;
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    bool subMenu = false;
    int depth = 0;
};
std::vector<PopupEntry> EntriesOf(const wxMenu& menu);
// The id of the first item with that label, submenus included; 0 when there is none.
int IdOfLabel(const wxMenu& menu, const wxString& label);

// While it lives, every pop-up menu is handed to the answer, which returns the id to choose
// (0 dismisses the menu); each menu's entries are kept, in the order shown.
class PopupScript
{
public:
    explicit PopupScript(std::function<int(TMenu&)> answer);
    // Chooses the item with that label (dismisses when there is none).
    static PopupScript Choose(const wxString& label);
    PopupScript(PopupScript&& other) = delete;
    ~PopupScript();

    std::vector<std::vector<PopupEntry>> shown;
    int Count() const { return static_cast<int>(shown.size()); }

private:
    std::function<int(TMenu&)> m_answer;
};
