// Every pop-up menu of the program: built on the caller's stack, shown once on a canvas, and
// answered with the id of the chosen item (0 when the menu was dismissed).
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/string.h>

class TClient;

// The program's own menu class, for menus and their submenus alike.
class TMenu : public wxMenu
{
public:
    explicit TMenu(long style = 0);
    ~TMenu() override;
};

// Labels come translated from the caller. Every operation answers 1 (or the submenu) on success
// and 0 (or null) for an empty label or a missing submenu, adding nothing then.
class TPopupMenu
{
public:
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    // A disabled item of id 0 followed by a separator.
    int SetTitle(const wxString& label);
    int Append(const wxString& label, int id, const wxString& help = wxEmptyString);
    int AppendCheck(const wxString& label, int id, const wxString& help = wxEmptyString);
    int AppendRadio(const wxString& label, int id, const wxString& help = wxEmptyString);
    // The submenu belongs to the menu from then on.
    TMenu* AppendSubMenu(const wxString& label, const wxString& help = wxEmptyString);
    int AppendToSubMenu(TMenu* subMenu, const wxString& label, int id, const wxString& help = wxEmptyString);
    int AppendCheckToSubMenu(TMenu* subMenu, const wxString& label, int id,
                             const wxString& help = wxEmptyString);
    int AppendRadioToSubMenu(TMenu* subMenu, const wxString& label, int id,
                             const wxString& help = wxEmptyString);
    int AppendSeparator();
    int Check(int id, bool on);
    int Enable(int id, bool on);

    // Pops the menu up on the view (at the mouse pointer for wxDefaultPosition, else at a point
    // in the view's client coordinates) and waits; the chosen id, 0 when none or without a view.
    int Show(TClient* view, const wxPoint& position = wxDefaultPosition);
    TMenu* GetMenu() { return m_menu; }

private:
    TMenu* m_menu;
};

// The canvas shows the menus; it registers how here, since this layer cannot see it.
using TPopupMenuShow = int (*)(TClient* view, TPopupMenu& menu, const wxPoint& position);
void SetPopupMenuShow(TPopupMenuShow show);

// A pop-up menu is no modal dialog: a test answers it through this seam instead. While an answer
// is set, PopUpAndWait hands it the menu in place of popping it up; the answer returns the id to
// choose (0 dismisses). Only an enabled item that is no separator can be chosen, as with the mouse.
using TPopupMenuAnswer = std::function<int(TMenu& menu)>;
void SetPopupMenuAnswer(TPopupMenuAnswer answer);
bool HasPopupMenuAnswer();

// Pops the menu up on the window and waits until it closes; the chosen item's menu event reaches
// the window as a click would send it. False when the window could not show it.
bool PopUpAndWait(wxWindow* window, TMenu& menu, const wxPoint& position);
