// The modal prompts for a file to open, a name to save under, a text, an integer and one of a list of
// choices. Each changes the caller's value only when the user accepts. The dialogs layer builds them,
// the entries and the list at least as wide as their titles.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// path: the folder and name to start from (empty: the platform's default folder); the chosen full
// path on true. An empty wildcard offers all files.
bool AskOpenFileName(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard);
// As AskOpenFileName; choosing an existing file asks whether to replace it first. A name chosen
// without extension gets the one of the wildcard's first filter, and the question is asked for
// that name.
bool AskSaveFileName(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard);
// A text of 1 to maxLength characters (maxLength 0: no upper limit); asked again after a message
// until it fits or the user cancels.
bool AskText(wxWindow* parent, wxString& text, const wxString& caption, const wxString& message,
             int maxLength);
// wxID_OK with an integer from min to max in value, 0 when cancelled; only digits can be typed.
int AskInteger(wxWindow* parent, int& value, int min, int max, const wxString& caption,
               const wxString& message, int maxLength);
// One of the choices, offered in their order with the first selected; true with it in choice, false
// when cancelled (or for no choices, without asking).
bool AskChoice(wxWindow* parent, wxString& choice, const wxString& caption, const wxString& message,
               const wxArrayString& choices);

// What a file dialog is asked to show.
struct TFileChooserRequest
{
    wxWindow* parent = nullptr;
    wxString message;
    wxString directory;
    wxString fileName;
    wxString wildcard;
    long style = 0; // wxFD_OPEN | wxFD_FILE_MUST_EXIST, or wxFD_SAVE | wxFD_OVERWRITE_PROMPT
};
// The platform's file chooser cannot be answered without showing it: a test sets a chooser of its
// own here, which returns true with the chosen full path, false for a cancelled dialog. An empty
// chooser puts the toolkit's file dialog back.
using TFileChooser = std::function<bool(const TFileChooserRequest& request, wxString& path)>;
void SetFileChooser(TFileChooser chooser);
