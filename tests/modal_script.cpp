/*
 * Steers modal dialogs during tests: ModalScript keeps an ordered list of steps, and Enter matches
 * each dialog against them to return a fixed answer, schedule a script inside the dialog's modal
 * loop, or schedule a button press. Each deferred action gets a one-shot watchdog timer, stored
 * per dialog, that fails the test and closes the dialog if it stays open; Exit erases that
 * dialog's timer. Native message boxes are answered through their GTK widget, other dialogs
 * through a synthesized button event. CancelShownProgress and ClickShownProgressCancel poll the
 * top-level windows every 50 ms for a shown TWorkProgressDialog and cancel it, the latter with a
 * real click once it is drawn.
 */
#include "modal_script.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/timer.h>

#include "base/work_progress.h"
#include "base/work_progress_dialog.h"
#include "test_util.h"
#include "wait_until.h"

// Delivers a wxEVT_BUTTON event to the button's own handler, as a click would; the result is false
// only when the dialog has no child with that id, not when the event goes unhandled.
bool PressButton(wxWindow* dialog, wxWindowID id)
{
    wxWindow* button = dialog->FindWindow(id);
    if (!button) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

namespace {

// The GTK answer of a native message box's button.
int GtkResponseOf(wxWindowID button)
{
    // Any id other than Yes, No or OK maps to Cancel; for example, wxID_CLOSE gives
    // GTK_RESPONSE_CANCEL.
    switch (button) {
    case wxID_YES:
        return GTK_RESPONSE_YES;
    case wxID_NO:
        return GTK_RESPONSE_NO;
    case wxID_OK:
        return GTK_RESPONSE_OK;
    default:
        return GTK_RESPONSE_CANCEL;
    }
}

// Clicks the button of a native message box; false while the box is not shown yet or has no such
// button.
bool ClickNativeButton(wxMessageDialog* box, wxWindowID button)
{
    auto* widget = static_cast<GtkWidget*>(box->GetHandle());
    // Before the box is realized and mapped, its handle may be null or hidden, so nothing is
    // clicked yet.
    if (!widget || !GTK_IS_DIALOG(widget) || !gtk_widget_get_visible(widget)) return false;
    GtkWidget* pressed = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GtkResponseOf(button));
    if (!pressed || !GTK_IS_BUTTON(pressed)) return false;
    gtk_button_clicked(GTK_BUTTON(pressed));
    return true;
}

} // namespace

bool MessageBoxIsShown(wxDialog* box)
{
    auto* widget = box ? static_cast<GtkWidget*>(box->GetHandle()) : nullptr;
    return widget && GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget);
}

bool PressMessageBoxButton(wxDialog* box, wxWindowID button)
{
    auto* message = dynamic_cast<wxMessageDialog*>(box);
    return message && ClickNativeButton(message, button);
}

namespace {

// A native box is closed as if its window were closed; another dialog is ended with wxID_CANCEL
// only while it is still modal, so a dialog that is already closed is left alone.
void CloseUnanswered(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        if (auto* widget = static_cast<GtkWidget*>(box->GetHandle()); widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
    } else if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
    }
}

} // namespace

ModalScript::ModalScript(int timeoutMs) : m_timeoutMs(timeoutMs)
{
    Register();
}

ModalScript::~ModalScript()
{
    *m_open = false;
    Unregister();
}

void ModalScript::Exit(wxDialog* dialog)
{
    // Destroying the timer stops it, so a dialog that closed in time is not failed later.
    m_timers.erase(dialog);
}

// Steps are tried in the order they were added; times counts the dialogs a step may still take: 2
// takes two, 0 is used up, and a negative value never runs out because only positive counts are
// decremented.
ModalScript& ModalScript::Answer(int code, Match match, int times)
{
    m_steps.push_back({std::move(match), code, nullptr, times});
    return *this;
}

ModalScript& ModalScript::Script(Run run, Match match, int times)
{
    m_steps.push_back({std::move(match), wxID_NONE, std::move(run), times});
    return *this;
}

ModalScript& ModalScript::Press(wxWindowID button, Match match, int times)
{
    m_steps.push_back({std::move(match), wxID_NONE, nullptr, times, button});
    return *this;
}

void ModalScript::StartPressing(wxDialog* dialog, wxWindowID button)
{
    // Inside the dialog's modal loop, once the X server shows the dialog, its button is clicked as the
    // user would; a dialog still open at the time-out fails the test and is closed, so no test waits
    // for ever.
    std::shared_ptr<bool> open = m_open;
    // The press is deferred until the dialog's modal loop handles events, because the dialog is
    // not yet shown while Enter runs.
    dialog->CallAfter([dialog, button, open] {
        if (!*open || !WaitUntilShown(dialog)) return;
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        const bool pressed =
            box ? ClickNativeButton(box, button) : dialog->IsModal() && PressButton(dialog, button);
        if (!pressed)
            ADD_FAILURE() << "no button " << button << " to press in \""
                          << dialog->GetTitle().utf8_str().data() << "\"";
    });
    Watch(dialog, "button " + std::to_string(button) + " of \"" + std::string(dialog->GetTitle().utf8_str()) +
                      "\" not pressed within");
}

void ModalScript::Watch(wxDialog* dialog, const std::string& failure)
{
    auto watchdog = std::make_unique<wxTimer>();
    const int ms = m_timeoutMs;
    watchdog->Bind(wxEVT_TIMER, [dialog, ms, failure](wxTimerEvent&) {
        ADD_FAILURE() << failure << " " << ms << " ms";
        CloseUnanswered(dialog);
    });
    watchdog->StartOnce(ms);
    // Replacing the entry for the same dialog destroys, and so stops, any earlier watchdog for it.
    m_timers[dialog] = std::move(watchdog);
}

ModalScript::Match ModalScript::TitleIs(const wxString& title)
{
    return [title](wxDialog* d) { return d->GetTitle() == title; };
}

int ModalScript::Enter(wxDialog* dialog)
{
    // seen records every dialog's title, plus the message of message boxes, in the order they
    // arrive.
    seen.push_back(dialog->GetTitle());
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) seen.push_back(box->GetMessage());
    for (Step& step : m_steps) {
        // A step without a match takes any dialog.
        if (step.times == 0 || (step.match && !step.match(dialog))) continue;
        if (step.times > 0) --step.times;
        if (step.button != wxID_NONE) {
            StartPressing(dialog, step.button);
            return wxID_NONE;
        }
        // A step with neither button nor script answers with its code; the others return wxID_NONE
        // and act later inside the dialog's loop.
        if (!step.run) return step.code;
        Run run = step.run;
        dialog->CallAfter([run, dialog] { run(dialog); });
        // A dialog the script leaves open is failed and cancelled, so no test waits for ever.
        Watch(dialog, "dialog \"" + std::string(dialog->GetTitle().utf8_str()) + "\" still open after");
        return wxID_NONE;
    }
    ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str().data() << "\"";
    // An unmatched dialog fails the test and is answered with Cancel.
    return wxID_CANCEL;
}

CancelShownProgress::CancelShownProgress(std::function<void(TWorkProgressDialog*)> meanwhile)
    : m_meanwhile(std::move(meanwhile))
{
    m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<TWorkProgressDialog*>(top); progress && progress->IsShown()) {
                // Polling stops at the first shown progress dialog, so it is cancelled only once,
                // after meanwhile has run.
                m_shown = true;
                m_looks.Stop();
                if (m_meanwhile) m_meanwhile(progress);
                PressButton(progress, wxID_CANCEL);
                return;
            }
    });
    m_looks.Start(50);
}

CancelShownProgress::~CancelShownProgress()
{
    m_looks.Stop();
}

ClickShownProgressCancel::ClickShownProgressCancel(std::function<void(TWorkProgressDialog*)> meanwhile)
    : m_meanwhile(std::move(meanwhile))
{
    m_looks.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
    m_looks.Start(50);
    // Not started here; Look starts it after the click, and it presses Cancel itself if the dialog
    // is still shown.
    m_guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<TWorkProgressDialog*>(top); progress && progress->IsShown()) {
                ADD_FAILURE() << "the click on Cancel was not taken";
                PressButton(progress, wxID_CANCEL);
            }
    });
}

ClickShownProgressCancel::~ClickShownProgressCancel()
{
    m_looks.Stop();
    m_guard.Stop();
}

void ClickShownProgressCancel::Look()
{
    TWorkProgressDialog* dialog = nullptr;
    // If several progress dialogs are shown, the last one in the list is taken.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<TWorkProgressDialog*>(top); progress && progress->IsShown())
            dialog = progress;
    // However slow the work, the dialog may show before the work stands where it is to be caught.
    if (!dialog || !HasWorkReachedHold()) return;
    m_looks.Stop();
    // m_drawn records whether the message, gauge and Cancel button each showed more than one
    // colour, that is, were drawn on screen rather than blank.
    m_drawn = WaitUntilOnScreen(dialog, [dialog] {
        const wxImage picture = ShownPictureOf(dialog);
        return picture.IsOk() && ColoursOf(picture, dialog->GetMessage()) > 1 &&
               ColoursOf(picture, dialog->GetGauge()) > 1 &&
               ColoursOf(picture, dialog->GetCancelButton()) > 1;
    });
    if (m_meanwhile) m_meanwhile(dialog);
    ClickMiddleOf(dialog->GetCancelButton());
    m_clicked = true;
    m_guard.StartOnce(kWaitGuardSeconds * 1000);
}
