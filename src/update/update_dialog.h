// The dialog that offers a newer version: headline, version line, release notes and four answers.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxButton;
class wxHtmlWindow;
class wxHtmlLinkEvent;
class wxStaticBitmap;
class wxStaticText;

// The dialog's own picture, drawn once on first use.
const wxBitmap& GetUpdateDialogIcon();

class BUpdateDialog : public wxDialog
{
public:
    BUpdateDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                  const wxSize& size, long style);

protected:
    wxStaticBitmap* m_picture;
    wxStaticText* m_headline;
    wxStaticText* m_versionLine;
    wxStaticText* m_question;
    wxStaticText* m_notesLabel;
    wxHtmlWindow* m_notes;
    wxButton* m_dontAskAgain;
    wxButton* m_later;
    wxButton* m_website;
    wxButton* m_install;
};

class DUpdateDialog : public BUpdateDialog
{
public:
    DUpdateDialog(const wxString& headline, const wxString& versionText, const wxString& html);

    void HideDontAskAgain();
    // Without a verifiable installer there is nothing to install: the question and its button go.
    void HideInstall();
    void SetLaterLabel(const wxString& label);
    void SetBitmap(const wxBitmap& bitmap);

private:
    void OnButton(wxCommandEvent& event);
    void OnLink(wxHtmlLinkEvent& event);
};
