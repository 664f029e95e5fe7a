// Answers the modal dialogs a test opens, so a test drives real dialogs and can never hang on one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "wait_until.h"

// Depth-first search for a child window of the type that matches.
template <typename T> T* FindChild(wxWindow* root, const std::function<bool(T*)>& match = nullptr)
{
    for (wxWindow* child : root->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child))
            if (!match || match(typed)) return typed;
        if (T* inner = FindChild<T>(child, match)) return inner;
    }
    return nullptr;
}

// Presses a dialog button as a click would (OK runs the validators first). False if no such button.
bool PressButton(wxWindow* dialog, wxWindowID id);

// A message box is a GTK dialog of its own: whether it is on the screen, and a click on its button
// (false while it is not shown or has no such button).
bool MessageBoxIsShown(wxDialog* box);
bool PressMessageBoxButton(wxDialog* box, wxWindowID button);

// While it lives, every modal dialog is offered to the steps in order. A step answers a dialog it takes:
// - `Answer(code)` closes the dialog unseen with that code (message boxes, questions);
// - `Script(fn)` lets the dialog open and runs fn inside its modal loop; fn must end the dialog;
// - `Press(id)` lets the dialog open and, inside its modal loop once the X server shows it, clicks its
//   button `id` as the user would: the toolkit's own button of a dialog, the GTK button of a native message
//   box.
// A dialog no step takes, or one still open `timeoutMs` after it opened, fails the test and is cancelled:
// a guard, far longer than any answer takes.
class ModalScript : public wxModalDialogHook
{
public:
    using Match = std::function<bool(wxDialog*)>;
    using Run = std::function<void(wxDialog*)>;

    explicit ModalScript(int timeoutMs = kWaitGuardSeconds * 1000);
    ~ModalScript() override;

    // Takes dialogs that match (null: any), each time one opens, until `times` dialogs were taken (-1:
    // always).
    ModalScript& Answer(int code, Match match = nullptr, int times = -1);
    ModalScript& Script(Run run, Match match = nullptr, int times = -1);
    ModalScript& Press(wxWindowID button, Match match = nullptr, int times = -1);

    // Titles and messages of every dialog offered, in order (a message box's message follows its title).
    std::vector<wxString> seen;
    int Count() const { return static_cast<int>(seen.size()); }

    static Match TitleIs(const wxString& title);
    template <typename T> static Match Is()
    {
        return [](wxDialog* d) { return dynamic_cast<T*>(d) != nullptr; };
    }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Step
    {
        Match match;
        int code;
        Run run;
        int times;
        wxWindowID button = wxID_NONE;
    };
    void StartPressing(wxDialog* dialog, wxWindowID button);
    // Fails the test with the text and closes the dialog when it is still open at the time-out.
    void Watch(wxDialog* dialog, const std::string& failure);
    std::vector<Step> m_steps;
    int m_timeoutMs;
    // The watchdog of each dialog a step took, while it is open.
    std::map<wxDialog*, std::unique_ptr<wxTimer>> m_timers;
    // False once the script is gone: a press still queued for a dialog then does nothing.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
};

// Presses Cancel in the first progress dialog that shows while it lives, as the user would: long work
// shows one once it has taken a moment. Shown() says whether one did.
class TWorkProgressDialog;

class CancelShownProgress
{
public:
    // meanwhile, when given, runs first, once the dialog shows: what the user looks at before Cancel.
    explicit CancelShownProgress(std::function<void(TWorkProgressDialog*)> meanwhile = nullptr);
    ~CancelShownProgress();
    bool Shown() const { return m_shown; }

private:
    std::function<void(TWorkProgressDialog*)> m_meanwhile;
    wxTimer m_looks;
    bool m_shown = false;
};

// Clicks Cancel with the pointer, through the X server as the user would, in the first progress
// dialog that shows while it lives, once the work stands held at the part HoldWorkAt named and the
// server shows the dialog drawn: its message, its gauge and its Cancel each of more than one colour.
// meanwhile, when given, runs first, once the dialog is drawn: what the user does while the work runs. A
// click not taken fails the test, and Cancel is then pressed all the same, so that no work waits for ever.
class ClickShownProgressCancel
{
public:
    explicit ClickShownProgressCancel(std::function<void(TWorkProgressDialog*)> meanwhile = nullptr);
    ~ClickShownProgressCancel();
    bool Clicked() const { return m_clicked; }
    // Whether the dialog was drawn when it was clicked.
    bool WasDrawn() const { return m_drawn; }

private:
    void Look();

    std::function<void(TWorkProgressDialog*)> m_meanwhile;
    wxTimer m_looks;
    wxTimer m_guard;
    bool m_clicked = false;
    bool m_drawn = false;
};
