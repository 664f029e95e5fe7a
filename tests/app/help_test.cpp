#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <wx/collpane.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/html/helpfrm.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/about_box.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/help_book_check.h"
#include "app/html_parse_cost.h"
#include "base/browser.h"
#include "base/main_window.h"
#include "app/language.h"
#include "base/preferences.h"
#include "environment.h"
#include "hang_guard.h"
#include "html_depth_probe.h"
#include "language_guard.h"
#include "modal_script.h"
#include "test_util.h"
#include "wait_until.h"

namespace {
const wxString Program = wxString(DREVON_BUILD_DIR) + "/drevon2";

// Until every window of the help that was closed or deleted is gone: they go when the toolkit is idle.
void WaitUntilHelpWindowsAreGone()
{
    EXPECT_TRUE(WaitUntil([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<wxHtmlHelpFrame*>(window) &&
                (!AppHelpController || window != AppHelpController->GetFrame() || !window->IsShown()))
                return false;
        return true;
    })) << "a closed help window stays";
}

// Records the addresses handed to the browser in place of starting one.
class BrowserRecorder
{
public:
    BrowserRecorder()
    {
        SetBrowserLauncher([this](const wxString& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~BrowserRecorder() { SetBrowserLauncher(nullptr); }
    std::vector<wxString> urls;
};

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterHelpFileSystem();
        SetHelpBookProgram(Program);
    }
    void TearDown() override
    {
        DeleteHelpController();
        WaitUntilHelpWindowsAreGone();
        SetHelpBookProgram(wxString());
    }
    BrowserRecorder m_browser;
};

bool HasContentsItem(const wxString& name)
{
    const wxHtmlHelpDataItems& items = AppHelpController->GetHelpData()->GetContentsArray();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return true;
    return false;
}

wxString BookTitle()
{
    const auto& books = AppHelpController->GetHelpData()->GetBookRecArray();
    return books.size() == 1 ? books[0].GetTitle() : wxString::Format("%zu books", books.size());
}
} // namespace

TEST_F(HelpTest, BookOfTheLanguageIsBesideTheProgramOrInTheInstalledFolder)
{
    EXPECT_EQ(HelpBookPath(DISPLAY_LANGUAGE_ENGLISH, Program),
              wxString(DREVON_BUILD_DIR) + "/drevon2Help_en.htb");
    EXPECT_EQ(HelpBookPath(DISPLAY_LANGUAGE_FRENCH, Program),
              wxString(DREVON_BUILD_DIR) + "/drevon2Help_fr.htb");
    // A renamed program looks for books of its own name.
    const wxString renamed = HelpBookPath(DISPLAY_LANGUAGE_FRENCH, "/opt/tools/Draw");
    EXPECT_TRUE(renamed.EndsWith("/share/drevon2/help/DrawHelp_fr.htb")) << renamed;
}

// A copy of the program, or one started through a link of another name, still finds the books built
// beside it or installed under the program's own name; where there is none, Help says so and names
// every place it looked, instead of opening an empty window.
TEST_F(HelpTest, AProgramUnderAnotherNameFindsTheBookOrSaysWhereItLooked)
{
    const wxString copy = wxString(DREVON_BUILD_DIR) + "/draw";
    EXPECT_EQ(HelpBookPath(DISPLAY_LANGUAGE_ENGLISH, copy),
              wxString(DREVON_BUILD_DIR) + "/drevon2Help_en.htb");
    SetHelpBookProgram(copy);
    {
        LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
        ASSERT_NE(AppHelpController, nullptr);
        EXPECT_EQ(BookTitle(), "Aide de Drevon2");
        EXPECT_TRUE(ShowHelpContents());
        EXPECT_TRUE(AppHelpController->GetFrame()->IsShown());
    }
    DeleteHelpController();
    WaitUntilHelpWindowsAreGone();

    const wxString folder = wxFileName::CreateTempFileName("drevon2-help");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    SetHelpBookProgram(folder + "/draw");
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        const wxString suffix = language == DISPLAY_LANGUAGE_FRENCH ? "Help_fr.htb" : "Help_en.htb";
        SCOPED_TRACE(suffix.utf8_string());
        ASSERT_NE(AppHelpController, nullptr);
        ModalScript script;
        script.Press(wxID_OK);
        EXPECT_FALSE(ShowHelpContents());
        ASSERT_EQ(script.Count(), 2) << "Help said nothing";
        EXPECT_EQ(script.seen[0], _("Help"));
        EXPECT_TRUE(script.seen[1].StartsWith(_("The help book cannot be found. It was looked for as:")))
            << script.seen[1];
        for (const wxString& place :
             {folder + "/draw" + suffix, folder + "/drevon2" + suffix, "/share/drevon2/help/draw" + suffix,
              "/share/drevon2/help/drevon2" + suffix})
            EXPECT_TRUE(script.seen[1].Contains(place)) << place << " not named in " << script.seen[1];
        EXPECT_EQ(AppHelpController->GetFrame(), nullptr) << "an empty help window opened";
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// The first steps lead through what New Document shows first: the menu of the kinds of page a document
// starts with, named as the menu names them, in each language's book.
TEST_F(HelpTest, TheFirstStepsNameThePageKindsThatNewDocumentOffers)
{
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        ASSERT_NE(AppHelpController, nullptr);
        ASSERT_TRUE(ShowHelpContents());
        ASSERT_TRUE(AppHelpController->Display("start.html"));
        wxHtmlWindow* page = FindChild<wxHtmlWindow>(AppHelpController->GetFrame());
        ASSERT_NE(page, nullptr);
        const wxString text = page->ToText();
        SCOPED_TRACE(page->GetOpenedPageTitle().utf8_string());
        const wxString newDocument = wxString(_("New Document...")).BeforeFirst('.');
        ASSERT_TRUE(text.Contains(newDocument)) << text;
        const size_t steps = text.find(newDocument);
        for (const char* kind :
             {"Default page", "Sheet from printer", "Drawing to export (png, jpg)", "From a model"}) {
            const size_t at = text.find(wxGetTranslation(kind));
            EXPECT_NE(at, wxString::npos) << wxGetTranslation(kind) << " is not named";
            if (at != wxString::npos) {
                EXPECT_GT(at, steps) << "named before New Document";
            }
        }
    }
}

TEST_F(HelpTest, ChangingTheLanguageLeavesOneControllerWithTheBookOfTheLastLanguage)
{
    LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
    ASSERT_NE(AppHelpController, nullptr);
    EXPECT_EQ(BookTitle(), "Aide de Drevon2");
    EXPECT_GT(AppHelpController->GetHelpData()->GetContentsArray().size(), 20u);
    EXPECT_TRUE(HasContentsItem("Premiers pas"));
    EXPECT_TRUE(HasContentsItem(wxString::FromUTF8("Ligne à main levée")));
    EXPECT_TRUE(ShowHelpContents());
    EXPECT_TRUE(AppHelpController->GetFrame()->IsShown());
    ASSERT_TRUE(AppHelpController->Display("window.html"));
    wxHtmlWindow* french = FindChild<wxHtmlWindow>(AppHelpController->GetFrame());
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->GetOpenedPageTitle(), wxString::FromUTF8("La fenêtre principale"));

    SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
    SetupLanguage(DISPLAY_LANGUAGE_FRENCH);
    SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
    ASSERT_NE(AppHelpController, nullptr);
    EXPECT_EQ(BookTitle(), "Drevon2 Help");
    EXPECT_TRUE(HasContentsItem("Getting started"));
    EXPECT_FALSE(HasContentsItem("Premiers pas"));
    EXPECT_TRUE(ShowHelpContents());
    wxHtmlWindow* page = FindChild<wxHtmlWindow>(AppHelpController->GetFrame());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetOpenedPage().EndsWith("index.html")) << page->GetOpenedPage();
    EXPECT_EQ(page->GetOpenedPageTitle(), "Welcome to Drevon2");
}

// The start-up leaves the book to the first time the help is shown, which reads the book of the
// language set by then; from that time on a language change replaces the book at once.
TEST_F(HelpTest, ABookLeftForItsFirstUseIsReadInTheLanguageOfThatTime)
{
    DeleteHelpController();
    LeaveHelpBookForFirstUse();
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    EXPECT_EQ(AppHelpController, nullptr) << "the book was read before the help was asked for";
    // The options dialog changes the language before anyone asks for help.
    SetupLanguage(DISPLAY_LANGUAGE_FRENCH);
    EXPECT_EQ(AppHelpController, nullptr);
    ASSERT_TRUE(ShowHelpContents());
    ASSERT_NE(AppHelpController, nullptr);
    EXPECT_FALSE(IsHelpBookLeftForFirstUse());
    EXPECT_EQ(BookTitle(), "Aide de Drevon2");
    EXPECT_TRUE(AppHelpController->GetFrame()->IsShown());
    SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
    ASSERT_NE(AppHelpController, nullptr);
    EXPECT_EQ(BookTitle(), "Drevon2 Help");
    EXPECT_TRUE(ShowHelpContents());
}

TEST_F(HelpTest, WebAndMailLinksGoToTheBrowserAndOthersStayInTheHelp)
{
    ASSERT_TRUE(CreateHelpController(wxString(DREVON_BUILD_DIR) + "/drevon2Help_en.htb"));
    ASSERT_TRUE(ShowHelpContents());
    // Asking again while the window is open brings the same window; the handler is there once.
    ASSERT_TRUE(ShowHelpContents());
    wxHtmlHelpFrame* frame = AppHelpController->GetFrame();
    ASSERT_NE(frame, nullptr);
    wxWindow* window = AppHelpController->GetHelpWindow();
    EXPECT_EQ(AppHelpController->GetShownWindow(), window);
    ASSERT_NE(window->GetEventHandler(), window);
    EXPECT_EQ(window->GetEventHandler()->GetNextHandler(), window);
    wxHtmlWindow* page = FindChild<wxHtmlWindow>(frame);
    ASSERT_NE(page, nullptr);

    const struct
    {
        const char* href;
        bool toBrowser;
    } links[] = {
        {"http://www.osterlin.example/drevon2/", true}, {"mailto:drevon2@osterlin.example", true},
        {"https://www.osterlin.example/", false},       {"HTTP://www.osterlin.example/", false},
        {"Mailto:someone@osterlin.example", false},     {"menu_file.html", false},
    };
    for (const auto& link : links) {
        const size_t before = m_browser.urls.size();
        const wxString pageBefore = page->GetOpenedPage();
        {
            wxLogNull quiet; // the help window's own message about an address it cannot load
            page->OnLinkClicked(wxHtmlLinkInfo(link.href));
        }
        EXPECT_EQ(m_browser.urls.size(), before + (link.toBrowser ? 1 : 0)) << link.href;
        if (link.toBrowser) {
            EXPECT_EQ(m_browser.urls.back(), link.href);
            EXPECT_EQ(page->GetOpenedPage(), pageBefore) << link.href;
        }
    }
    // The page link was followed inside the help window.
    EXPECT_TRUE(page->GetOpenedPage().EndsWith("menu_file.html")) << page->GetOpenedPage();

    // Closing the help takes the handler off the window before the window goes.
    frame->Close();
    WaitUntilHelpWindowsAreGone();
    EXPECT_EQ(AppHelpController->GetShownWindow(), nullptr);
    EXPECT_TRUE(ShowHelpContents());
    ASSERT_NE(AppHelpController->GetFrame(), nullptr);
    EXPECT_EQ(AppHelpController->GetShownWindow(), AppHelpController->GetHelpWindow());
}

// The help opens over the main window, at least as large as a page of the book needs beside its
// contents: the page shows without a scroll bar across it, and the window lies on the screen where the
// program put it (no window manager moves it here).
TEST_F(HelpTest, TheHelpWindowOpensOverTheMainWindowShowingAPage)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "Drevon2", wxPoint(40, 30), wxSize(1000, 760));
    main->Show();
    ASSERT_TRUE(WaitUntilShown(main));
    SetMainWindow(main);
    ASSERT_TRUE(CreateHelpController(wxString(DREVON_BUILD_DIR) + "/drevon2Help_en.htb"));
    ASSERT_TRUE(ShowHelpContents());
    wxHtmlHelpFrame* help = AppHelpController->GetFrame();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntilShown(help));
    const wxRect over = main->GetScreenRect();
    const wxRect shown = help->GetScreenRect();
    const wxRect area = wxGetClientDisplayRect();
    const int slack = WindowManagerRuns() ? 64 : 2;
    EXPECT_NEAR(shown.x + shown.width / 2, over.x + over.width / 2, slack) << "centred on the main window";
    EXPECT_NEAR(shown.y + shown.height / 2, over.y + over.height / 2, slack) << "centred on the main window";
    EXPECT_TRUE(wxRect(area).Inflate(slack).Contains(shown)) << "inside the work area";
    EXPECT_GE(shown.width, 900);
    EXPECT_GE(shown.height, 700);
    wxHtmlWindow* page = FindChild<wxHtmlWindow>(help);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitUntil([page] { return page->GetOpenedPage().EndsWith("index.html"); }));
    EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x) << "the page is wider than its window";
    EXPECT_GE(page->GetClientSize().y, 400) << "a page's worth of lines";
    SetMainWindow(nullptr);
    main->Destroy();
}

TEST_F(HelpTest, WithoutAControllerOrABookTheHelpDoesNothing)
{
    DeleteHelpController();
    EXPECT_FALSE(ShowHelpContents());
    EXPECT_FALSE(CreateHelpController(wxString(DREVON_BUILD_DIR) + "/missingHelp_en.htb"));
    EXPECT_NE(AppHelpController, nullptr);
}

namespace {
std::string Repeated(const std::string& text, size_t times)
{
    std::string all;
    all.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

struct BookMember
{
    std::string name;
    std::string text;
    size_t times = 1; // the text written that many times over
};

// A zipped book of the toolkit's format holding the members given.
void WriteBook(const wxString& path, const std::vector<BookMember>& members)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const BookMember& member : members) {
        zip.PutNextEntry(member.name);
        for (size_t i = 0; i < member.times; ++i)
            zip.Write(member.text.data(), member.text.size());
    }
    zip.Close();
    file.Close();
}

// The book at path was left out: the controller holds none, and Help says the book is damaged.
void ExpectHelpSaysTheBookIsDamaged(const wxString& book)
{
    EXPECT_EQ(AppHelpController->GetDamagedBook(), book);
    EXPECT_EQ(AppHelpController->GetHelpData()->GetBookRecArray().size(), 0u);
    ModalScript script;
    script.Press(wxID_OK);
    EXPECT_FALSE(ShowHelpContents());
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.seen[0], "Help");
    EXPECT_EQ(script.seen[1], "The help book \"" + book + "\" is damaged and cannot be shown.");
}
} // namespace

TEST_F(HelpTest, DamagedBookIsNotReadAndHelpSaysSoWhenAskedFor)
{
    const BookMember project{"book.hhp", "[OPTIONS]\nContents file=contents.hhc\nIndex file=index.hhk\n"
                                         "Default topic=index.html\nTitle=Hostile\n\n[FILES]\nindex.html\n"};
    const BookMember page{"index.html", "<html><body><p>Hello</body></html>"};
    const BookMember index{"index.hhk", "<ul><li><object><param name=\"Name\" value=\"x\"></object></ul>"};
    const BookMember fineContents{"contents.hhc",
                                  "<ul><li><object><param name=\"Name\" value=\"Hello\">"
                                  "<param name=\"Local\" value=\"index.html\"></object><ul><li><object>"
                                  "<param name=\"Name\" value=\"Inner\"></object></ul></ul>"};
    std::string nested;
    for (int i = 0; i < 50000; ++i)
        nested += "<ul><li><object><param name=\"Name\" value=\"x\"></object>";
    // Each end tag closes the nearest open element of its name: the items nest 100,000 deep.
    const std::string items = Repeated("<li>", 100000) + Repeated("</li>", 100000);
    const std::string paragraphs = Repeated("<p>", 100000) + Repeated("</p>", 100000);
    // A quote inside a value that is not quoted is no quote to the parser; a quoted value runs
    // on to the end of the page, tags and all.
    const std::string unquoted = "<ul x=a'>" + Repeated("<ul>", 100000);
    const std::string quoted = "<ul x='>" + Repeated("<ul>", 100000);
    // Each list opened on the unclosed object before it runs on to the end.
    const std::string objects = Repeated("<object><ul>x</object>", 20000);
    const BookMember projectNamingText{"book.hhp",
                                       "[OPTIONS]\nContents file=contents.txt\nIndex file=index.hhk\n"
                                       "Default topic=index.html\nTitle=Hostile\n"};
    const struct
    {
        const char* name;
        std::vector<BookMember> members;
        bool sound;
    } cases[] = {
        {"a sound book", {project, page, index, fineContents}, true},
        {"contents holding one tag whose quoted value runs to its end",
         {project, page, index, {"contents.hhc", quoted}},
         true},
        {"contents nesting 50,000 lists", {project, page, index, {"contents.hhc", nested}}, false},
        {"contents nesting 100,000 list items", {project, page, index, {"contents.hhc", items}}, false},
        {"contents nesting 100,000 paragraphs", {project, page, index, {"contents.hhc", paragraphs}}, false},
        {"contents nesting 100,000 lists after a quote in a bare value",
         {project, page, index, {"contents.hhc", unquoted}},
         false},
        {"contents whose lists run on past 20,000 objects",
         {project, page, index, {"contents.hhc", objects}},
         false},
        {"a page nesting 100,000 list items", {project, {"index.html", items}, index, fineContents}, false},
        {"a page nesting 100,000 paragraphs",
         {project, {"index.html", paragraphs}, index, fineContents},
         false},
        {"a page of 50,000 breaks, each appended after all the others",
         {project, {"index.html", Repeated("<br>", 50000)}, index, fineContents},
         false},
        {"a page of 100,000 end tags, each searched for among all tags before it",
         {project, {"index.html", "<html>" + Repeated("</x>", 100000)}, index, fineContents},
         false},
        {"a page whose blocks around a list item close the page itself",
         {project, {"index.html", "<ul>" + Repeated("<blockquote>", 8) + "<li>x"}, index, fineContents},
         false},
        {"a page whose blocks around a table cell close the page itself",
         {project,
          {"index.html", "<table>" + Repeated("<pre>", 3) + "<td>x" + Repeated("</pre>", 3)},
          index,
          fineContents},
         false},
        {"contents of another name that the project names",
         {projectNamingText, page, index, {"contents.txt", items}},
         false},
        {"a cached copy of the contents beside the project",
         {project,
          page,
          index,
          fineContents,
          {"book.hhp.cached", std::string("\5\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 16)}},
         false},
        {"an index of 40 MB",
         {project, page, fineContents, {"index.hhk", std::string(1024 * 1024, ' '), 40}},
         false},
        {"a picture of 40 MB",
         {project, page, index, fineContents, {"big.png", std::string(1024 * 1024, 'x'), 40}},
         false},
    };
    const wxString folder = wxFileName::CreateTempFileName("drevon2-help");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    const wxString book = folder + "/hostileHelp_en.htb";
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBook(book, c.members);
        const long memoryBefore = PeakMemoryKb();
        // As a start does: the book of the display language beside the program.
        SetHelpBookProgram(folder + "/hostile");
        SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
        ASSERT_NE(AppHelpController, nullptr);
        EXPECT_LT(PeakMemoryKb() - memoryBefore, 200 * 1024);
        if (c.sound) {
            EXPECT_EQ(AppHelpController->GetDamagedBook(), "");
            EXPECT_EQ(BookTitle(), "Hostile");
            continue;
        }
        ExpectHelpSaysTheBookIsDamaged(book);
        EXPECT_EQ(AppHelpController->GetFrame(), nullptr);
    }
    DeleteHelpController();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST_F(HelpTest, BookThatIsAKernelFileIsNotReadAndHelpSaysSoWhenAskedFor)
{
    const wxString folder = wxFileName::CreateTempFileName("drevon2-help");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    const wxString book = folder + "/kernelHelp_en.htb";
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    // The kernel's files look regular, but a read of the first blocks for ever and of the second
    // never ends.
    for (const char* target : {"/proc/kmsg", "/proc/self/pagemap"}) {
        SCOPED_TRACE(target);
        wxRemoveFile(book);
        ASSERT_EQ(symlink(target, book.fn_str()), 0);
        SetHelpBookProgram(folder + "/kernel");
        {
            HangGuard guard(20, std::string("loading the help book linked to ") + target);
            SetupLanguage(DISPLAY_LANGUAGE_ENGLISH);
        }
        ASSERT_NE(AppHelpController, nullptr);
        ExpectHelpSaysTheBookIsDamaged(book);
    }
    DeleteHelpController();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(HelpBookCheck, NestingIsCountedAsTheToolkitsParserNests)
{
    const struct
    {
        const char* html;
        int depth;
    } cases[] = {
        {"", 0},
        {"<html><body><p>a<p>b<br><img src='x>y'></body></html>", 3},
        {"<ul><li>a<li>b<ul><li>c</ul><li>d</ul>", 3},
        {"<object><param name=a><param name=b></object>", 2},
        {"<!-- <ul><ul><ul> --><div/><b>x</b>", 1},
        {"<a><b><c></a><d>", 3},
        {"<ul", 1},
        // End tags close the nearest open element of their name, in any order.
        {"<li><li><li></li></li></li>", 3},
        {"<p><p><p></p></p></p>", 3},
        // A handler parsing its content runs on to the end of the enclosing element.
        {"<object><ul>x</object><object><ul>x</object><object><ul>x</object>", 4},
        {"<table><tr><td><td><td></table>", 4},
        {"<a href=x><a href=y><a>", 3},
        {"<map><map><map>x</map></map></map>", 3},
        {"<pre><pre><b>x</pre><b>y", 3},
        {"<title><b><b></b></b></title>", 3},
        // Quotes count only where a value begins, and a quoted value hides what it holds.
        {"<ul x='><ul><ul><ul>", 1},
        {"<ul 'x><ul><ul>", 3},
        {"<ul x=a'><ul><ul>", 3},
        {"<b x='<!--'><i><u>z -->", 3},
        // A script holds no tags, unless it is never closed.
        {"<script><b><i></script><u><s>", 2},
        {"<script><b><i><u>", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlNestingDepth(c.html, strlen(c.html)), c.depth) << c.html;
        EXPECT_EQ(ToolkitHtmlNestingDepth(c.html, strlen(c.html)), c.depth) << c.html;
    }
}

// The page is measured in one pass however the toolkit's own work grows: a million tags of each
// kind the toolkit takes time over are checked here (a check taking time with the square of the
// tags would not end), and the steps counted are the toolkit's own.
TEST(HelpBookCheck, PagesTheToolkitWouldTakeLongOverAreMeasuredInOnePass)
{
    const size_t many = 1000000;
    const std::string pages[] = {
        "<html>" + Repeated("</x>", many), // each end tag searched for among all before it
        Repeated("<br>", many),            // each top tag appended after all the others
        Repeated("<script>", many),        // each open script searched to the end
        Repeated("<li>", many) + Repeated("</li>", many),
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page.substr(0, 20));
        EXPECT_FALSE(IsSoundHelpPage(page.data(), page.size()));
    }
    // The steps of stray end tags: the k-th searches back through the k tags before it.
    for (const size_t tags : {1000u, 2000u}) {
        const std::string page = "<html>" + Repeated("</x>", tags);
        const THtmlParseCost cost = MeasureHtmlParse(wxString(page), 10, UINT64_MAX, UINT64_MAX);
        EXPECT_EQ(cost.steps, uint64_t(tags) * (tags + 3) / 2) << tags;
    }
    const std::string sound = "<html><body>" +
                              Repeated("<p>Some <b>text</b> and <a href=x>a link</a></p>\n", 20000) +
                              "</body></html>";
    EXPECT_TRUE(IsSoundHelpPage(sound.data(), sound.size()));
}

// The books the program comes with pass the check.
TEST_F(HelpTest, TheProgramsOwnBooksAreSound)
{
    for (const char* language : {"en", "fr"}) {
        const wxString book = wxString(DREVON_BUILD_DIR) + "/drevon2Help_" + language + ".htb";
        ASSERT_TRUE(wxFileExists(book)) << book;
        EXPECT_TRUE(IsSoundHelpBook(book)) << book;
    }
}

TEST_F(HelpTest, AboutBoxShowsTheDescriptionOfTheLanguageAndItsWebLinkClosesIt)
{
    {
        LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
        EXPECT_EQ(MakeAboutInfo().GetDescription(),
                  wxString::FromUTF8("Un logiciel de dessin puissant, mais simple et fonctionnel."));
    }
    LanguageGuard language(DISPLAY_LANGUAGE_ENGLISH);
    const wxAboutDialogInfo info = MakeAboutInfo();
    EXPECT_EQ(info.GetName(), "Drevon2");
    EXPECT_EQ(info.GetVersion(), "2.0.0 Beta");
    EXPECT_EQ(info.GetDescription(), "A powerful but easy to use drawing program.");
    EXPECT_EQ(info.GetWebSiteURL(), WebSiteAddress);
    ASSERT_EQ(info.GetDevelopers().size(), 4u);
    EXPECT_EQ(info.GetDevelopers()[2], "\nUsing the Cairo graphics library");

    ModalScript script;
    bool sawLink = false;
    script.Script(
        [&](wxDialog* dialog) {
            auto* link = FindChild<wxHyperlinkCtrl>(dialog);
            sawLink = link != nullptr;
            if (!link) {
                dialog->EndModal(wxID_ABORT);
                return;
            }
            wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
            link->GetEventHandler()->ProcessEvent(click);
        },
        ModalScript::Is<DAboutBox>());
    ShowAboutBox();
    EXPECT_TRUE(sawLink);
    EXPECT_EQ(m_browser.urls, (std::vector<wxString>{WebSiteAddress}));
}

TEST_F(HelpTest, AboutBoxShowsTheProgramIconAndOneDeveloperLineEachWithoutCommas)
{
    struct Case
    {
        long language;
        const char* team;
        const char* cairo;
    } cases[] = {
        {DISPLAY_LANGUAGE_ENGLISH, "The Drevon2 team at Osterlin", "Using the Cairo graphics library"},
        {DISPLAY_LANGUAGE_FRENCH, "L'équipe Drevon2 d'Osterlin", "Avec la bibliothèque graphique Cairo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageGuard language(c.language);
        ModalScript script;
        wxArrayString lines;
        wxSize icon;
        script.Script(
            [&](wxDialog* dialog) {
                if (auto* picture = FindChild<wxStaticBitmap>(dialog)) icon = picture->GetBitmap().GetSize();
                if (auto* pane = FindChild<wxCollapsiblePane>(dialog))
                    if (auto* text = FindChild<wxStaticText>(pane->GetPane()))
                        lines = wxStringTokenize(text->GetLabel(), "\n", wxTOKEN_STRTOK);
                dialog->EndModal(wxID_OK);
            },
            ModalScript::Is<DAboutBox>());
        ShowAboutBox();
        EXPECT_EQ(icon, wxSize(64, 64)) << "the program's icon beside the texts";
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].Strip(wxString::both), wxString::FromUTF8(c.team));
        EXPECT_TRUE(lines[1].Contains(" wxWidgets 3.")) << lines[1];
        EXPECT_EQ(lines[2].Strip(wxString::both), wxString::FromUTF8(c.cairo));
        for (const wxString& line : lines)
            EXPECT_FALSE(line.Strip(wxString::both).EndsWith(",")) << line;
    }
}

namespace {

// Every item of the menu bar as a path the user follows, the way the help writes it: "File > Save",
// "Objects > New Object > Text"; labels as the menus show them, without their mnemonics.
void AddMenuPaths(const wxMenu* menu, const wxString& path, std::set<wxString>& paths)
{
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const wxString itemPath = path + " > " + item->GetItemLabelText();
        paths.insert(itemPath);
        if (item->GetSubMenu()) AddMenuPaths(item->GetSubMenu(), itemPath, paths);
    }
}

// The pages of the book, name and UTF-8 text, as the program's help reads them.
std::vector<std::pair<std::string, std::string>> BookPages(const wxString& book)
{
    std::vector<std::pair<std::string, std::string>> pages;
    wxFFileInputStream file(book);
    if (!file.IsOk()) return pages;
    wxZipInputStream zip(file);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        const std::string name = entry->GetName().utf8_string();
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".html") != 0) continue;
        std::string text;
        char buffer[4096];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            text.append(buffer, zip.LastRead());
        pages.emplace_back(name, text);
    }
    return pages;
}

// The text of a piece of a page as it reads: entities replaced, white space as single spaces.
wxString Readable(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("\\s+"), " ");
    for (const auto& [entity, character] :
         {std::pair<const char*, const char*>{"&gt;", ">"}, {"&lt;", "<"}, {"&nbsp;", " "}, {"&amp;", "&"}})
        text = std::regex_replace(text, std::regex(entity), character);
    return wxString::FromUTF8(text).Strip(wxString::both);
}

// The menu items a page names: "Menu > Item" in bold of the class "menu" in its text, and each item in
// bold of the class "item" of a table of the class "menu" whose summary names the menu.
std::vector<wxString> NamedMenuItems(const std::string& page)
{
    std::vector<wxString> named;
    const std::regex table("<table class=\"menu\" summary=\"([^\"]*)\"[^>]*>([\\s\\S]*?)</table>");
    const std::regex item("<b class=\"item\">([\\s\\S]*?)</b>");
    for (std::sregex_iterator t(page.begin(), page.end(), table), end; t != end; ++t) {
        const wxString menu = Readable((*t)[1]);
        const std::string rows = (*t)[2];
        for (std::sregex_iterator i(rows.begin(), rows.end(), item); i != end; ++i)
            named.push_back(menu + " > " + Readable((*i)[1]));
    }
    const std::regex path("<b class=\"menu\">([\\s\\S]*?)</b>");
    for (std::sregex_iterator p(page.begin(), page.end(), path), end; p != end; ++p)
        named.push_back(Readable((*p)[1]));
    return named;
}

} // namespace

// Each menu item the help names, in the tables of the menu pages and in the text of every page, is an
// item of the real menus, under its own name, in each language's book; and each menu page names every
// item of its menu.
TEST_F(HelpTest, EveryMenuItemTheHelpNamesIsInTheMenusUnderThatName)
{
    CreateAppPictures();
    auto* frame = new MyFrame("Drevon2", wxPoint(10, 10), wxSize(900, 600));
    for (long language : {DISPLAY_LANGUAGE_ENGLISH, DISPLAY_LANGUAGE_FRENCH}) {
        LanguageGuard guard(language);
        ASSERT_EQ(frame->CreateMenus(), 1);
        wxMenuBar* bar = frame->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        std::set<wxString> paths;
        for (size_t m = 0; m < bar->GetMenuCount(); ++m)
            AddMenuPaths(bar->GetMenu(m), wxMenuItem::GetLabelText(bar->GetMenuLabel(m)), paths);

        const wxString book = HelpBookPath(language, Program);
        SCOPED_TRACE(book.utf8_string());
        const auto pages = BookPages(book);
        ASSERT_FALSE(pages.empty()) << "the book has no page";
        std::set<wxString> named;
        for (const auto& [name, text] : pages)
            for (const wxString& item : NamedMenuItems(text)) {
                named.insert(item);
                EXPECT_TRUE(paths.count(item)) << name << " names \"" << item << "\", which no menu has";
            }
        for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
            const wxString menu = wxMenuItem::GetLabelText(bar->GetMenuLabel(m));
            for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
                if (!item->IsSeparator()) {
                    const wxString path = menu + " > " + item->GetItemLabelText();
                    EXPECT_TRUE(named.count(path)) << "the help does not name \"" << path << "\"";
                }
        }
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteAppPictures();
}
