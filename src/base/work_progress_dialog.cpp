#include "base/work_progress_dialog.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// The gauge's steps: fine enough that a long piece of work moves it often.
constexpr int kGaugeRange = 1000;
// Wide enough for the message of every piece of work in both languages at once.
constexpr int kGaugeWidth = 360;
// The space around the dialog's content and between its rows, as in the program's other dialogs.
constexpr int kBorder = 10;
} // namespace

TWorkProgressDialog::TWorkProgressDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                         std::function<void()> cancel)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX,
               "progress"),
      m_cancel(std::move(cancel))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "message");
    column->Add(m_message, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, kBorder);
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(kGaugeWidth, -1),
                          wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    column->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, kBorder);
    auto* buttons = new wxStdDialogButtonSizer();
    m_cancelButton = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_cancelButton);
    buttons->Realize();
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, kBorder);
    SetSizerAndFit(column);
    // Escape presses the Cancel button; the button and the close box end nothing but the work.
    SetEscapeId(wxID_CANCEL);
    m_cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
        Press();
    });
    // A window not on the screen has no place to centre on.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (parent && parent->IsShownOnScreen()) {
        CentreOnParent(wxBOTH);
    } else if (top && top->IsShownOnScreen()) {
        const wxRect around = top->GetScreenRect();
        const wxSize size = GetSize();
        Move(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
    } else {
        CentreOnScreen(wxBOTH);
    }
}

TWorkProgressDialog::~TWorkProgressDialog() = default;

void TWorkProgressDialog::ShowProgress(uint64_t done, uint64_t total)
{
    if (total == 0) {
        m_gauge->Pulse();
        return;
    }
    const uint64_t part = std::min(done, total);
    // Without overflow for any count.
    const int value = static_cast<int>(part >= UINT64_MAX / kGaugeRange ? part / (total / kGaugeRange + 1)
                                                                        : part * kGaugeRange / total);
    if (m_gauge->GetValue() != value) m_gauge->SetValue(std::min(value, kGaugeRange));
}

void TWorkProgressDialog::SetMessage(const wxString& message)
{
    if (m_message->GetLabel() == message) return;
    m_message->SetLabel(message);
    // A longer message widens the dialog; a shorter one leaves it as it is.
    const wxSize best = GetBestSize();
    if (best.x > GetSize().x || best.y > GetSize().y)
        SetSize(wxSize(std::max(best.x, GetSize().x), std::max(best.y, GetSize().y)));
    Layout();
}

void TWorkProgressDialog::Press()
{
    if (!m_cancel) return;
    const std::function<void()> cancel = std::move(m_cancel);
    m_cancel = nullptr;
    m_cancelButton->Disable();
    cancel();
}
