// The prompts wrap the toolkit's standard dialogs with the program's defaults.
#include "base/prompts.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include "base/file_messages.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/input_refusal.h"
#include "dialogs/whole_number_validator.h"

namespace {

TFileChooser& Chooser()
{
    static TFileChooser chooser;
    return chooser;
}

bool ShowFileDialog(const TFileChooserRequest& request, wxString& path)
{
    wxFileDialog dialog(request.parent, request.message, request.directory, request.fileName,
                        request.wildcard, request.style, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL) return false;
    path = dialog.GetPath();
    return true;
}

bool AskFileName(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard,
                 long style)
{
    TFileChooserRequest request;
    request.parent = parent;
    request.message = message;
    if (!path.empty()) {
        const wxFileName name(path);
        request.directory = name.GetPath(wxPATH_GET_VOLUME);
        request.fileName = name.GetFullName();
    }
    request.wildcard = wildcard.empty() ? _("All Files (*.*)|*.*") : wildcard;
    request.style = style;
    wxString chosen;
    const bool accepted = Chooser() ? Chooser()(request, chosen) : ShowFileDialog(request, chosen);
    if (!accepted) return false;
    path = chosen;
    return true;
}

// The extension of the wildcard's first filter ("png" for "PNG Files (*.png)|*.png"); empty when
// that filter is not of one plain extension.
wxString DefaultExtension(const wxString& wildcard)
{
    const wxString pattern = wildcard.AfterFirst('|').BeforeFirst('|').BeforeFirst(';').Strip(wxString::both);
    if (!pattern.StartsWith("*.")) return wxString();
    const wxString extension = pattern.Mid(2);
    if (extension.empty() || extension.find_first_of("*?.") != wxString::npos) return wxString();
    return extension;
}

// The file dialog asked about the name as typed; a name that got its extension only now is asked
// about here, before an existing file of that name is replaced.
bool ConfirmReplace(wxWindow* parent, const wxString& path, const wxString& caption)
{
    const int answer =
        wxMessageBox(PathInMessage(path) + "\n\n" + _("This file already exists\nreplace-it ?"), caption,
                     wxYES_NO | wxICON_WARNING, parent);
    return answer == wxYES;
}

// The toolkit builds its entry and choice dialogs as wide as their contents, which a longer title (in
// French, often) does not fit: widened for the title, still centred where the toolkit put it.
void FitTitle(wxDialog& dialog)
{
    WidenForTitle(&dialog);
    dialog.Layout();
    dialog.Centre(wxBOTH);
}

// The one text field of the toolkit's text-entry dialog.
wxWindow* EntryField(wxTextEntryDialog& dialog)
{
    for (wxWindow* child : dialog.GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child)) return child;
    return nullptr;
}

} // namespace

void SetFileChooser(TFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

bool AskOpenFileName(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard)
{
    return AskFileName(parent, path, message, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

bool AskSaveFileName(wxWindow* parent, wxString& path, const wxString& message, const wxString& wildcard)
{
    const wxString extension = DefaultExtension(wildcard);
    wxString chosen = path;
    for (;;) {
        if (!AskFileName(parent, chosen, message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT)) return false;
        wxFileName name(chosen);
        if (extension.empty() || !name.GetExt().empty()) break;
        name.SetExt(extension);
        chosen = name.GetFullPath();
        // No: the dialog comes back on the completed name, as after the dialog's own question.
        if (!name.FileExists() || ConfirmReplace(parent, chosen, message)) break;
    }
    path = chosen;
    return true;
}

bool AskText(wxWindow* parent, wxString& text, const wxString& caption, const wxString& message,
             int maxLength)
{
    const wxString refusal =
        wxString::Format(_("The text must not be empty or have more than %d characters."), maxLength);
    wxTextEntryDialog dialog(parent, message, caption, text, wxOK | wxCANCEL | wxCENTRE);
    dialog.SetMaxLength(maxLength > 0 ? maxLength : 0);
    FitTitle(dialog);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK) return false;
        const wxString entered = dialog.GetValue();
        if (!entered.empty() && (maxLength <= 0 || entered.length() <= static_cast<size_t>(maxLength))) {
            text = entered;
            return true;
        }
        RefuseEntry(EntryField(dialog), refusal);
    }
}

int AskInteger(wxWindow* parent, int& value, int min, int max, const wxString& caption,
               const wxString& message, int maxLength)
{
    const wxString refusal =
        wxString::Format(_("You must give an integer value between %d and %d"), min, max);
    wxTextEntryDialog dialog(parent, message, caption, wxString::Format("%d", value),
                             wxOK | wxCANCEL | wxCENTRE);
    dialog.SetTextValidator(wxFILTER_DIGITS);
    dialog.SetMaxLength(maxLength > 0 ? maxLength : 0);
    FitTitle(dialog);
    for (;;) {
        if (dialog.ShowModal() != wxID_OK) return 0;
        int typed = 0;
        const wxString entered = dialog.GetValue();
        if (entered == entered.Strip(wxString::both) &&
            TWholeNumberValidator::ParseInRange(entered, min, max, typed)) {
            value = typed;
            return wxID_OK;
        }
        RefuseEntry(EntryField(dialog), refusal);
    }
}

bool AskChoice(wxWindow* parent, wxString& choice, const wxString& caption, const wxString& message,
               const wxArrayString& choices)
{
    if (choices.empty()) return false;
    wxSingleChoiceDialog dialog(parent, message, caption, choices);
    dialog.SetSelection(0);
    FitTitle(dialog);
    if (dialog.ShowModal() != wxID_OK) return false;
    choice = dialog.GetStringSelection();
    return true;
}
