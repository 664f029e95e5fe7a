/*
 * Builds the dialog that offers a newer version and turns the user's button into ShowModal's
 * result. BUpdateDialog creates the widgets with default texts and lays them out. DUpdateDialog
 * puts in the caller's headline, version line and HTML notes, then binds the two buttons wxDialog
 * does not close by itself. Each Hide or Set method refits the dialog, so it shrinks or grows to
 * what is still shown.
 */
#include "update/update_dialog.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "base/browser.h"
#include "base/svg_picture.h"
#include "dialogs/dialog_layout.h"
#include "update/release_notes_window.h"
#include "resources/svg_resources.h"

namespace {

// The headline and the version line are wrapped at this width.
constexpr int kTextWidth = 400;

} // namespace

const wxBitmap& GetUpdateDialogIcon()
{
    // A function-local static: the SVG is rendered at 32 pixels on the first call, and later calls
    // return that same bitmap.
    static const wxBitmap icon = RenderSvg(kSvg_update_32, 32);
    return icon;
}

BUpdateDialog::BUpdateDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    m_picture = new wxStaticBitmap(this, wxID_ANY, GetUpdateDialogIcon());
    m_headline = new wxStaticText(this, wxID_ANY, _("A new version is available."), wxDefaultPosition,
                                  wxSize(kTextWidth, -1));
    // Wrapping here breaks a long headline into lines no wider than kTextWidth.
    m_headline->Wrap(kTextWidth);
    m_headline->SetForegroundColour(wxColour(0, 0, 255));
    m_versionLine = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_versionLine->Wrap(kTextWidth);
    m_question = new wxStaticText(this, wxID_ANY, _("Would you like to download and install it now?"));
    m_notesLabel = new wxStaticText(this, wxID_ANY, _("Release notes:"));
    m_notes = new DReleaseNotesWindow(this, wxSize(450, 200), wxHW_SCROLLBAR_AUTO | wxBORDER_SIMPLE);
    // The minimum size outweighs the 450×200 given at creation once the sizer fits the dialog.
    m_notes->SetMinSize(wxSize(500, 400));
    m_dontAskAgain = new wxButton(this, wxID_PREFERENCES, _("Don't ask again"));
    m_later = new wxButton(this, wxID_CANCEL, _("Later"));
    m_website = new wxButton(this, wxID_OPEN, _("Go to website"));
    m_install = new wxButton(this, wxID_OK, _("Install update"));
    // Enter chooses "Install update" unless HideInstall passes the default to "Go to website".
    m_install->SetDefault();

    auto* texts = new wxFlexGridSizer(1, 0, 0);
    texts->AddGrowableCol(0);
    texts->Add(m_headline, 0, wxALL, 5);
    texts->Add(m_versionLine, 0, wxALL, 5);
    texts->Add(m_question, 0, wxALL, 5);
    auto* top = new wxFlexGridSizer(2, 0, 0);
    top->AddGrowableCol(1);
    top->Add(m_picture, 0, wxALL, 5);
    top->Add(texts, 1, wxEXPAND);
    auto* buttons = new wxFlexGridSizer(5, 0, 0);
    // Column 3 is the stretch spacer, the fourth item, so "Install update" sits at the right edge
    // and the other three buttons at the left.
    buttons->AddGrowableCol(3);
    buttons->Add(m_dontAskAgain, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    buttons->Add(m_later, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    buttons->Add(m_website, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(m_install, 0, wxALL, 5);
    auto* column = new wxFlexGridSizer(1, 0, 0);
    column->AddGrowableCol(0);
    // Row 2 holds m_notes, after the top block and its label, so extra height goes to the release
    // notes.
    column->AddGrowableRow(2);
    column->Add(top, 1, wxEXPAND);
    column->Add(m_notesLabel, 0, wxALL, 5);
    column->Add(m_notes, 1, wxEXPAND | wxALL, 5);
    column->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(column);
    // As at start-up, when there is no main window yet: on the screen.
    OpenOnScreen(this);
    FitToContent(this);
}

DUpdateDialog::DUpdateDialog(const wxString& headline, const wxString& versionText, const wxString& html)
    : BUpdateDialog(nullptr, wxID_ANY, _("Software Update"), wxDefaultPosition, wxSize(654, 445),
                    wxDEFAULT_DIALOG_STYLE)
{
    // An empty argument keeps the base constructor's text; the version line is then left empty.
    if (!headline.empty()) m_headline->SetLabel(headline);
    if (!versionText.empty()) m_versionLine->SetLabel(versionText);
    // A label set anew is one line again: wrapped as the layout wraps it, before the dialog is fitted.
    m_headline->Wrap(kTextWidth);
    m_versionLine->Wrap(kTextWidth);
    m_notes->SetPage(html);
    FitToContent(this);
    // wxDialog closes itself on wxID_OK and wxID_CANCEL, returning those ids; binding these two
    // lets ShowModal return wxID_PREFERENCES or wxID_OPEN as well.
    Bind(wxEVT_BUTTON, &DUpdateDialog::OnButton, this, wxID_PREFERENCES);
    Bind(wxEVT_BUTTON, &DUpdateDialog::OnButton, this, wxID_OPEN);
    m_notes->Bind(wxEVT_HTML_LINK_CLICKED, &DUpdateDialog::OnLink, this);
}

void DUpdateDialog::OnButton(wxCommandEvent& event)
{
    // The button's id becomes ShowModal's result.
    EndModal(event.GetId());
}

void DUpdateDialog::OnLink(wxHtmlLinkEvent& event)
{
    // The page comes from the network: it never navigates, and only secure addresses reach the browser.
    const wxString href = event.GetLinkInfo().GetHref();
    if (href.Lower().StartsWith("https://")) OpenInBrowser(href);
}

void DUpdateDialog::HideDontAskAgain()
{
    m_dontAskAgain->Hide();
    FitToContent(this);
}

void DUpdateDialog::HideInstall()
{
    m_question->Hide();
    m_install->Hide();
    // With the install button gone, Enter goes to "Go to website".
    m_website->SetDefault();
    FitToContent(this);
}

void DUpdateDialog::SetLaterLabel(const wxString& label)
{
    // A new label can change the button's width, so the layout is fitted again.
    m_later->SetLabel(label);
    FitToContent(this);
}

void DUpdateDialog::SetBitmap(const wxBitmap& bitmap)
{
    m_picture->SetBitmap(bitmap);
    FitToContent(this);
}
