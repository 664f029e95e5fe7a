// The help book of the display language, its window and the hand-over of web links to the browser.
#pragma once

#include <functional>
#include <memory>

#include <wx/arrstr.h>
#include <wx/html/helpctrl.h>
#include <wx/string.h>

class wxHtmlLinkEvent;

// Opens a web or mail address in the user's browser. Tests put a recorder in its place; null
// puts the system's browser launch back.

// Hands links to the web and to e-mail to the browser; every other link is followed by the help
// window itself (pages of the book, anchors).
class DHtmlEventHandler : public wxEvtHandler
{
public:
    DHtmlEventHandler();
    void OnLinkClicked(wxHtmlLinkEvent& event);
};

class DHelpController : public wxHtmlHelpController
{
public:
    DHelpController();
    ~DHelpController() override;
    // The window the link handler is pushed on; null while no help is shown.
    wxWindow* GetShownWindow() const { return m_shownWindow; }
    // The book that was found damaged and not read; empty when the book was read or missing.
    const wxString& GetDamagedBook() const { return m_damagedBook; }
    void SetDamagedBook(const wxString& book) { m_damagedBook = book; }
    // Where the book was looked for and not found; empty when a book was found.
    const wxArrayString& GetMissingBook() const { return m_missingBook; }
    void SetMissingBook(const wxArrayString& places) { m_missingBook = places; }

protected:
    wxWindow* CreateHelpWindow() override;
    void OnQuit() override;

private:
    DHtmlEventHandler handler;
    wxWindow* m_shownWindow = nullptr;
    wxString m_damagedBook;
    wxArrayString m_missingBook;
    // Cleared when this controller goes, for the bindings that outlive it.
    std::shared_ptr<DHelpController*> m_self = std::make_shared<DHelpController*>(this);
};

// The one help controller; null before the first SetupLanguage and after DeleteHelpController.
extern DHelpController* AppHelpController;
// Set once zipped books can be read.
extern bool FileSystemReady;

// Lets the toolkit read zipped books; start-up calls it before the display language is set.
void RegisterHelpFileSystem();
// Where the book of the language for the program at executablePath is looked for, in order:
// <name>Help_fr.htb or <name>Help_en.htb beside it, then in the installed help folder, then the
// same under the name the books are built with, so that a program copied or linked under another
// name still finds them.
wxArrayString HelpBookPlaces(long language, const wxString& executablePath);
// The first of those places that holds a file; without one, the installed book of the program's
// name.
wxString HelpBookPath(long language, const wxString& executablePath);
// Which program's books SetupLanguage loads (the running executable unless set).
void SetHelpBookProgram(const wxString& executablePath);
const wxString& GetHelpBookProgram();

// Replaces the help controller by one holding the book; the result of adding the book. A book
// that is damaged is not added.
bool CreateHelpController(const wxString& book);
// The same with the book of the language for the help's program; a book found nowhere keeps every
// place it was looked for, for the message.
bool CreateHelpControllerOfLanguage(long language);
// Opens the help window on the book's contents; false without a controller, and false with a
// message when the book was found damaged. A book left for its first use is read now, in the
// display language of the moment.
bool ShowHelpContents();
// Leaves the help book to the first time the help is shown: SetupLanguage reads none until then.
// The start-up does so, since the book is not needed to show the first document.
void LeaveHelpBookForFirstUse();
// Whether the help book still waits for its first use.
bool IsHelpBookLeftForFirstUse();
void DeleteHelpController();
