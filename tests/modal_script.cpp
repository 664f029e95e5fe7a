#include "modal_script.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/timer.h>

bool PressButton(wxWindow* dialog, wxWindowID id)
{
    wxWindow* button = dialog->FindWindow(id);
    if (!button) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

ModalScript::ModalScript(int timeoutMs) : m_timeoutMs(timeoutMs) { Register(); }

ModalScript::~ModalScript() { Unregister(); }

void ModalScript::Exit(wxDialog* dialog) { m_watchdogs.erase(dialog); }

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

ModalScript::Match ModalScript::TitleIs(const wxString& title)
{
    return [title](wxDialog* d) { return d->GetTitle() == title; };
}

int ModalScript::Enter(wxDialog* dialog)
{
    seen.push_back(dialog->GetTitle());
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) seen.push_back(box->GetMessage());
    for (Step& step : m_steps) {
        if (step.times == 0 || (step.match && !step.match(dialog))) continue;
        if (step.times > 0) --step.times;
        if (!step.run) return step.code;
        Run run = step.run;
        dialog->CallAfter([run, dialog] { run(dialog); });
        // A dialog the script leaves open is failed and cancelled, so no test waits for ever.
        auto watchdog = std::make_unique<wxTimer>();
        const int ms = m_timeoutMs;
        watchdog->Bind(wxEVT_TIMER, [dialog, ms](wxTimerEvent&) {
            if (dialog->IsModal()) {
                ADD_FAILURE() << "dialog \"" << dialog->GetTitle().utf8_str().data() << "\" still open after "
                              << ms << " ms";
                dialog->EndModal(wxID_CANCEL);
            }
        });
        watchdog->StartOnce(ms);
        m_watchdogs[dialog] = std::move(watchdog);
        return wxID_NONE;
    }
    ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str().data() << "\"";
    return wxID_CANCEL;
}
