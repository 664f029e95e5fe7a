/*
 * Builds pop-up menus over a TMenu that the TPopupMenu owns and deletes. Each add answers 0 or
 * null, adding nothing, for an empty label or a missing menu. Showing goes through a function the
 * canvas registers, and Show answers 0 when none is registered. When a test answer is set,
 * PopUpAndWait asks it for an id and sends the menu event itself, in place of the toolkit's
 * pop-up.
 */
#include "base/popup_menu.h"

#include <wx/window.h>

namespace {

TPopupMenuShow g_show = nullptr;

// A function-local static, so the answer exists before its first use whatever the order of static
// initialisation.
TPopupMenuAnswer& Answer()
{
    static TPopupMenuAnswer answer;
    return answer;
}

// Shared by the top-level and submenu appends; kind decides between a normal, check or radio item.
int AppendTo(wxMenu* menu, const wxString& label, int id, const wxString& help, wxItemKind kind)
{
    if (!menu || label.empty()) return 0;
    return menu->Append(id, label, help, kind) ? 1 : 0;
}

} // namespace

TMenu::TMenu(long style) : wxMenu(style) {}

TMenu::~TMenu() = default;

TPopupMenu::TPopupMenu() : m_menu(new TMenu(0)) {}

TPopupMenu::~TPopupMenu()
{
    delete m_menu;
}

int TPopupMenu::SetTitle(const wxString& label)
{
    if (!m_menu || label.empty()) return 0;
    wxMenuItem* item = m_menu->Append(0, label);
    if (!item) return 0;
    // Disabled, so PopUpAndWait's test path never sends an event for the title.
    item->Enable(false);
    m_menu->AppendSeparator();
    return 1;
}

int TPopupMenu::Append(const wxString& label, int id, const wxString& help)
{
    return AppendTo(m_menu, label, id, help, wxITEM_NORMAL);
}

int TPopupMenu::AppendCheck(const wxString& label, int id, const wxString& help)
{
    return AppendTo(m_menu, label, id, help, wxITEM_CHECK);
}

int TPopupMenu::AppendRadio(const wxString& label, int id, const wxString& help)
{
    return AppendTo(m_menu, label, id, help, wxITEM_RADIO);
}

TMenu* TPopupMenu::AppendSubMenu(const wxString& label, const wxString& help)
{
    if (!m_menu || label.empty()) return nullptr;
    auto* subMenu = new TMenu(0);
    // The parent menu owns the submenu only once Append succeeds; on failure the submenu is
    // deleted here and null is answered.
    if (!m_menu->Append(wxID_ANY, label, subMenu, help)) {
        delete subMenu;
        return nullptr;
    }
    return subMenu;
}

int TPopupMenu::AppendToSubMenu(TMenu* subMenu, const wxString& label, int id, const wxString& help)
{
    return AppendTo(subMenu, label, id, help, wxITEM_NORMAL);
}

int TPopupMenu::AppendCheckToSubMenu(TMenu* subMenu, const wxString& label, int id, const wxString& help)
{
    return AppendTo(subMenu, label, id, help, wxITEM_CHECK);
}

int TPopupMenu::AppendRadioToSubMenu(TMenu* subMenu, const wxString& label, int id, const wxString& help)
{
    return AppendTo(subMenu, label, id, help, wxITEM_RADIO);
}

int TPopupMenu::AppendSeparator()
{
    if (!m_menu) return 0;
    return m_menu->AppendSeparator() ? 1 : 0;
}

int TPopupMenu::Check(int id, bool on)
{
    if (!m_menu) return 0;
    // FindItem also searches submenus, so items added to a submenu can be checked or enabled
    // through their ids.
    wxMenuItem* item = m_menu->FindItem(id);
    if (!item || !item->IsCheckable()) return 0;
    item->Check(on);
    return 1;
}

int TPopupMenu::Enable(int id, bool on)
{
    if (!m_menu) return 0;
    wxMenuItem* item = m_menu->FindItem(id);
    if (!item) return 0;
    item->Enable(on);
    return 1;
}

int TPopupMenu::Show(TClient* view, const wxPoint& position)
{
    if (!view || !m_menu || !g_show) return 0;
    return g_show(view, *this, position);
}

void SetPopupMenuShow(TPopupMenuShow show)
{
    g_show = show;
}

void SetPopupMenuAnswer(TPopupMenuAnswer answer)
{
    Answer() = std::move(answer);
}

bool HasPopupMenuAnswer()
{
    return static_cast<bool>(Answer());
}

bool PopUpAndWait(wxWindow* window, TMenu& menu, const wxPoint& position)
{
    if (!window) return false;
    // Without a test answer the toolkit's own pop-up runs, and its result says only whether the
    // menu could be shown.
    if (!Answer()) return window->PopupMenu(&menu, position);

    const int id = Answer()(menu);
    wxMenu* owner = nullptr;
    // Id 0, or an id that is in neither the menu nor its submenus, finds no item; this counts as a
    // dismissal and still answers true.
    wxMenuItem* item = id != 0 ? menu.FindItem(id, &owner) : nullptr;
    if (!item || item->IsSeparator() || item->IsSubMenu() || !item->IsEnabled()) return true;
    // A click on a check item flips it before the menu event is sent.
    if (item->IsCheck()) item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(owner);
    // Check and radio items both carry their state in the event's integer, as the toolkit's menu
    // events do.
    if (item->IsCheckable()) event.SetInt(item->IsChecked() ? 1 : 0);
    // Processed at once on the window's handler, so the command has run by the time this returns.
    window->GetEventHandler()->ProcessEvent(event);
    return true;
}
