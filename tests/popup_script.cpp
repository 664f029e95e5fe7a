/*
 * Flattens a wxMenu into PopupEntry rows and installs a pop-up answer that records each menu
 * shown, then asks the stored callback for the id to choose; the destructor clears that answer.
 */
#include "popup_script.h"

namespace {

// Depth-first: a submenu's items are appended right after the item that opens it, one level
// deeper, so the rows follow reading order.
void Collect(const wxMenu& menu, int depth, std::vector<PopupEntry>& out)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        PopupEntry entry;
        entry.label = item->GetItemLabelText();
        entry.id = item->GetId();
        entry.enabled = item->IsEnabled();
        entry.checked = item->IsCheckable() && item->IsChecked();
        entry.separator = item->IsSeparator();
        entry.subMenu = item->IsSubMenu();
        entry.depth = depth;
        out.push_back(entry);
        if (item->GetSubMenu()) Collect(*item->GetSubMenu(), depth + 1, out);
    }
}

} // namespace

std::vector<PopupEntry> EntriesOf(const wxMenu& menu)
{
    std::vector<PopupEntry> entries;
    Collect(menu, 0, entries);
    return entries;
}

int IdOfLabel(const wxMenu& menu, const wxString& label)
{
    for (const PopupEntry& entry : EntriesOf(menu))
        if (!entry.separator && !entry.subMenu && entry.label == label) return entry.id;
    return 0;
}

PopupScript::PopupScript(std::function<int(TMenu&)> answer) : m_answer(std::move(answer))
{
    // The lambda holds this, so the script must stay where it was built while the answer is set;
    // with no callback, 0 dismisses the menu.
    SetPopupMenuAnswer([this](TMenu& menu) {
        shown.push_back(EntriesOf(menu));
        return m_answer ? m_answer(menu) : 0;
    });
}

PopupScript PopupScript::Choose(const wxString& label)
{
    return PopupScript([label](TMenu& menu) { return IdOfLabel(menu, label); });
}

PopupScript::~PopupScript()
{
    SetPopupMenuAnswer(nullptr);
}
