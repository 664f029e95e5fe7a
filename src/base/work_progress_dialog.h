// The dialog of a piece of work that takes more than a moment: what it does, a gauge of how far it is,
// and Cancel. It is shown by the work's progress (base/work_progress.h), not modally: the progress's
// loop runs the events. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

class TWorkProgressDialog : public wxDialog
{
public:
    // cancel is called when the user presses Cancel, or Escape, or closes the dialog; the dialog then
    // takes no second press.
    TWorkProgressDialog(wxWindow* parent, const wxString& title, const wxString& message,
                        std::function<void()> cancel);
    ~TWorkProgressDialog() override;

    // done of total on the gauge; a total of 0 moves it on, back and forth, at every call.
    void ShowProgress(uint64_t done, uint64_t total);
    void SetMessage(const wxString& message);
    // The cancel given is not called any more (its work is gone).
    void Forget() { m_cancel = nullptr; }

    wxStaticText* GetMessage() const { return m_message; }
    wxGauge* GetGauge() const { return m_gauge; }
    wxButton* GetCancelButton() const { return m_cancelButton; }

private:
    void Press();

    std::function<void()> m_cancel;
    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancelButton = nullptr;
};
