#include "app/help.h"

#include "app/help_book_check.h"
#include "base/browser.h"
#include "base/file_messages.h"
#include "base/main_window.h"

#include <algorithm>
#include <memory>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "base/preferences.h"
#include "base/regular_file.h"

DHelpController* AppHelpController = nullptr;
bool FileSystemReady = false;

namespace {
wxString& HelpBookProgram()
{
    static wxString path;
    return path;
}

bool HelpBookLeftForFirstUse = false;

// A page of the book beside its contents; the toolkit opens its help window far smaller, wherever
// the window system puts it.
constexpr int kHelpPageWidth = 960;
constexpr int kHelpPageHeight = 720;

// Centred over the main window, four fifths of its size and never less than a page, inside the work
// area of the screen the main window is on (the screen's middle without a main window).
wxRect HelpWindowRect()
{
    const wxFrame* main = GetMainWindow();
    const bool overMain = main && main->IsShown() && !main->IsIconized();
    int display = overMain ? wxDisplay::GetFromWindow(main) : wxNOT_FOUND;
    if (display == wxNOT_FOUND) display = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    const wxRect around = overMain ? main->GetScreenRect() : area;
    const wxSize size(std::min(std::max(around.width * 4 / 5, kHelpPageWidth), area.width),
                      std::min(std::max(around.height * 4 / 5, kHelpPageHeight), area.height));
    const wxPoint corner(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
    return wxRect(std::clamp(corner.x, area.x, area.GetRight() + 1 - size.x),
                  std::clamp(corner.y, area.y, area.GetBottom() + 1 - size.y), size.x, size.y);
}
} // namespace

DHtmlEventHandler::DHtmlEventHandler()
{
    Bind(wxEVT_HTML_LINK_CLICKED, &DHtmlEventHandler::OnLinkClicked, this);
}

void DHtmlEventHandler::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString href = event.GetLinkInfo().GetHref();
    // Exact, case-sensitive prefixes: other schemes stay with the help window.
    if (href.StartsWith("http:") || href.StartsWith("mailto:")) {
        OpenInBrowser(href);
        return;
    }
    event.Skip();
}

DHelpController::DHelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr) {}

DHelpController::~DHelpController()
{
    *m_self = nullptr;
    if (m_shownWindow) m_shownWindow->RemoveEventHandler(&handler);
    m_shownWindow = nullptr;
    // The toolkit would only schedule the help frame's destruction, yet the frame and its pages
    // read this controller's book data until they are gone: end them now, while the data lives.
    wxWindow* top = (m_helpFrame || m_helpDialog) ? FindTopLevelWindow() : nullptr;
    if (m_helpWindow) m_helpWindow->SetController(nullptr);
    if (m_helpFrame) m_helpFrame->SetController(nullptr);
    if (m_helpDialog) m_helpDialog->SetController(nullptr);
    m_helpWindow = nullptr;
    m_helpFrame = nullptr;
    m_helpDialog = nullptr;
    delete top;
}

wxWindow* DHelpController::CreateHelpWindow()
{
    wxWindow* window = wxHtmlHelpController::CreateHelpWindow();
    if (window && window != m_shownWindow) {
        if (m_helpFrame) m_helpFrame->SetSize(HelpWindowRect());
        if (m_shownWindow) m_shownWindow->RemoveEventHandler(&handler);
        window->PushEventHandler(&handler);
        m_shownWindow = window;
        // However the window ends, it does not end with this handler still on it. The window may
        // outlive this controller (its destruction is delayed), so the binding holds no pointer
        // that could be stale.
        std::shared_ptr<DHelpController*> self = m_self;
        window->Bind(wxEVT_DESTROY, [self, window](wxWindowDestroyEvent& event) {
            if (*self && event.GetEventObject() == window && (*self)->m_shownWindow == window)
                (*self)->OnQuit();
            event.Skip();
        });
    }
    return window;
}

void DHelpController::OnQuit()
{
    if (m_shownWindow) m_shownWindow->RemoveEventHandler(&handler);
    m_shownWindow = nullptr;
}

void RegisterHelpFileSystem()
{
    if (FileSystemReady) return;
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    FileSystemReady = true;
}

namespace {
// The name the books are built and installed under, whatever the program file is called.
const wxString OwnBookProgramName = "drevon2";

wxString HelpBookName(long language, const wxString& programName)
{
    return programName + (language == DISPLAY_LANGUAGE_FRENCH ? "Help_fr.htb" : "Help_en.htb");
}

wxString InstalledHelpFolder()
{
    return wxStandardPaths::Get().GetInstallPrefix() + "/share/drevon2/help/";
}
} // namespace

wxArrayString HelpBookPlaces(long language, const wxString& executablePath)
{
    const wxFileName program(executablePath);
    wxArrayString places;
    for (const wxString& name : {program.GetName(), OwnBookProgramName})
        for (const wxString& folder : {program.GetPath() + "/", InstalledHelpFolder()}) {
            const wxString place = folder + HelpBookName(language, name);
            if (places.Index(place) == wxNOT_FOUND) places.Add(place);
        }
    return places;
}

wxString HelpBookPath(long language, const wxString& executablePath)
{
    for (const wxString& place : HelpBookPlaces(language, executablePath))
        if (wxFileExists(place)) return place;
    return InstalledHelpFolder() + HelpBookName(language, wxFileName(executablePath).GetName());
}

void SetHelpBookProgram(const wxString& executablePath)
{
    HelpBookProgram() = executablePath;
}

const wxString& GetHelpBookProgram()
{
    if (HelpBookProgram().empty()) HelpBookProgram() = wxStandardPaths::Get().GetExecutablePath();
    return HelpBookProgram();
}

bool CreateHelpController(const wxString& book)
{
    DeleteHelpController();
    AppHelpController = new DHelpController;
    // A missing or unreadable book is not reported here: the help says so when asked for.
    wxLogNull quiet;
    if (!wxFileName::Exists(book)) {
        AppHelpController->SetMissingBook(wxArrayString(1, &book));
        return false;
    }
    // A damaged book never reaches the toolkit's reader, nor one that is no regular file (a pipe,
    // a device or a kernel file could block the start for ever); the program starts without help.
    if (!IsRegularFile(book) || !IsSoundHelpBook(book)) {
        AppHelpController->SetDamagedBook(book);
        return false;
    }
    return AppHelpController->AddBook(wxFileName(book), false);
}

bool CreateHelpControllerOfLanguage(long language)
{
    const bool added = CreateHelpController(HelpBookPath(language, GetHelpBookProgram()));
    if (!AppHelpController->GetMissingBook().empty())
        AppHelpController->SetMissingBook(HelpBookPlaces(language, GetHelpBookProgram()));
    return added;
}

void LeaveHelpBookForFirstUse()
{
    HelpBookLeftForFirstUse = true;
}

bool IsHelpBookLeftForFirstUse()
{
    return HelpBookLeftForFirstUse;
}

bool ShowHelpContents()
{
    if (HelpBookLeftForFirstUse) {
        HelpBookLeftForFirstUse = false;
        if (FileSystemReady) CreateHelpControllerOfLanguage(PrefDisplayLanguage);
    }
    if (!AppHelpController) return false;
    if (!AppHelpController->GetMissingBook().empty()) {
        wxArrayString places;
        for (const wxString& place : AppHelpController->GetMissingBook())
            places.Add(PathInMessage(place));
        // Without a book the toolkit would open an empty help window and say nothing.
        wxMessageDialog box(nullptr,
                            _("The help book cannot be found. It was looked for as:") + "\n" +
                                wxJoin(places, '\n', '\0'),
                            _("Help"), wxOK | wxICON_EXCLAMATION);
        box.ShowModal();
        return false;
    }
    if (!AppHelpController->GetDamagedBook().empty()) {
        wxMessageDialog box(nullptr,
                            wxString::Format(_("The help book \"%s\" is damaged and cannot be shown."),
                                             PathInMessage(AppHelpController->GetDamagedBook())),
                            _("Help"), wxOK | wxICON_EXCLAMATION);
        box.ShowModal();
        return false;
    }
    return AppHelpController->DisplayContents();
}

void DeleteHelpController()
{
    delete AppHelpController;
    AppHelpController = nullptr;
}
