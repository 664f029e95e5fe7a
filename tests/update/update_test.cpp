#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/gauge.h>
#include <wx/filename.h>
#include <wx/html/htmlcell.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>
#include <wx/html/htmlwin.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/app.h"
#include "app/language_guard.h"
#include "app/app_pictures.h"
#include "app/app_update.h"
#include "app/frame.h"
#include "base/browser.h"
#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "base/preferences.h"
#include "hang_guard.h"
#include "html_depth_probe.h"
#include "modal_script.h"
#include "program_windows.h"
#include "model/data_manager.h"
#include "model/stream.h"
#include "log_capture.h"
#include "test_util.h"
#include "wait_until.h"
#include "update/curl.h"
#include "update/curl_progress_graph.h"
#include "update/file_digest.h"
#include "update/private_folder.h"
#include "update/release_notes_bounds.h"
#include "update/update.h"
#include "update/update_dialog.h"
#include "update/https_server.h"
#include "shapes/rectangle.h"

namespace {

std::string Hex(const unsigned char* bytes, size_t length)
{
    std::string hex;
    char two[3];
    for (size_t i = 0; i < length; ++i) {
        snprintf(two, sizeof two, "%02x", bytes[i]);
        hex += two;
    }
    return hex;
}

std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// An Ed25519 key pair made for the run, to sign installers as the publisher would.
class TestKey
{
public:
    TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    // The 32 raw bytes of the public half as hexadecimal digits, as a build carries it.
    wxString PublicHex() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        if (!m_key || EVP_PKEY_get_raw_public_key(m_key.get(), raw, &length) != 1) return wxString();
        return wxString(Hex(raw, length));
    }
    // The detached signature of the bytes, 64 bytes; empty when OpenSSL failed.
    std::string Sign(const std::string& bytes) const
    {
        std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        std::string signature(64, '\0');
        size_t length = signature.size();
        if (!m_key || !context ||
            EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
            return std::string();
        signature.resize(length);
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_key;
};

// The plain files of a folder.
std::vector<wxString> FilesIn(const wxString& folder)
{
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    std::vector<wxString> files(names.begin(), names.end());
    std::sort(files.begin(), files.end());
    return files;
}

void RemoveFilesIn(const wxString& folder)
{
    for (const wxString& file : FilesIn(folder))
        wxRemoveFile(file);
}

// A listener on 127.0.0.1 that takes connections (the system completes them) and never answers one.
class SilentServer
{
public:
    ~SilentServer()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool Start(std::string* reason)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_fd, 16) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            *reason = std::string("listening on 127.0.0.1: ") + std::strerror(errno);
            return false;
        }
        m_port = ntohs(address.sin_port);
        return true;
    }
    wxString BaseUrl() const { return wxString::Format("https://127.0.0.1:%d/", m_port); }
    // Whether a client connected since the start.
    bool WasReached() const
    {
        const int client = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return false;
        close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

std::string ListOf(const std::string& updates)
{
    return "<?xml version=\"1.0\"?>\n<root>\n" + updates + "</root>\n";
}

std::string Entry(const std::string& version, const std::string& en, const std::string& attributes = "")
{
    return "<update version=\"" + version + "\"" + attributes + "><fr>Notes " + version + "</fr><en>" + en +
           "</en></update>\n";
}

std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int ModeOf(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

int CountPixels(const wxImage& image,
                const std::function<bool(unsigned char, unsigned char, unsigned char)>& match)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))) ++n;
    return n;
}

// How many colours the picture holds: one for a window that shows nothing drawn on it.
size_t ColoursOf(const wxImage& picture)
{
    std::set<unsigned long> colours;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            colours.insert((unsigned long)picture.GetRed(x, y) << 16 | picture.GetGreen(x, y) << 8 |
                           picture.GetBlue(x, y));
    return colours.size();
}

// The shown top-level window besides the given one that holds a gauge and a Cancel button: a progress.
wxWindow* ShownProgress(wxWindow* besides)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window != besides && window->IsShown() && FindChild<wxGauge>(window) &&
            FindChild<wxButton>(window, [](wxButton* b) { return b->GetId() == wxID_CANCEL; }))
            return window;
    return nullptr;
}

// The first cell of the page that is a link to the address, or null.
const wxHtmlCell* FindLinkCell(const wxHtmlCell* cell, const wxString& href)
{
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlLinkInfo* link = cell->GetLink();
            link && link->GetHref() == href && !cell->GetFirstChild())
            return cell;
        if (const wxHtmlCell* inner = FindLinkCell(cell->GetFirstChild(), href)) return inner;
    }
    return nullptr;
}

// Shows the dialog of a checked update, hands its notes and their text to look, then closes it with
// Cancel: what AskUser answered. The dialog was shown once.
int ShowNotes(DUpdate& update, const std::function<void(wxHtmlWindow* notes, const wxString& text)>& look)
{
    ModalScript script;
    script.Script(
        [&](wxDialog* dialog) {
            auto* notes = FindChild<wxHtmlWindow>(dialog);
            ASSERT_NE(notes, nullptr);
            look(notes, notes->ToText());
            EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
        },
        ModalScript::Is<DUpdateDialog>());
    const int answer = update.AskUser();
    EXPECT_EQ(script.Count(), 1);
    return answer;
}

// What a check from the menu tells when the list was not believed.
wxString NotVerifiedMessage(const std::string& baseUrl)
{
    return "The update list of " + wxString::FromUTF8(baseUrl) +
           " could not be verified: it does not carry a valid signature of the publisher.\n\nIt was not "
           "used.";
}

// A local HTTPS server with its own certificate, a private cache folder, and recorders in place of the
// browser and the installer launch.
class UpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        ASSERT_TRUE(server.Start(&reason)) << "the test HTTPS server did not start: " << reason;
        CurlCaFile = wxString::FromUTF8(server.CaFile());
        wxGetEnv("XDG_CACHE_HOME", &oldCache);
        char folder[] = "/tmp/drevon2-cache-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        cacheDir = folder;
        wxSetEnv("XDG_CACHE_HOME", cacheDir);
        oldInstaller = InstallerLauncher;
        SetBrowserLauncher([this](const wxString& url) {
            opened.push_back(url);
            return true;
        });
        InstallerLauncher = [this](const wxString& path) {
            started.push_back(path);
            return launchWorks;
        };
        PrefDisplayLanguage = DISPLAY_LANGUAGE_ENGLISH;
        oldPublicKey = UpdatePublicKey;
        UpdatePublicKey = signer.PublicHex();
        ASSERT_EQ(UpdatePublicKey.length(), 64u) << "OpenSSL made no Ed25519 key";
    }
    void TearDown() override
    {
        UpdatePublicKey = oldPublicKey;
        CurlCaFile.clear();
        SetBrowserLauncher(nullptr);
        InstallerLauncher = oldInstaller;
        if (oldCache.empty())
            wxUnsetEnv("XDG_CACHE_HOME");
        else
            wxSetEnv("XDG_CACHE_HOME", oldCache);
        wxExecute("rm -rf " + cacheDir, wxEXEC_SYNC);
        PrefDisplayLanguage = DISPLAY_LANGUAGE_ENGLISH;
    }

    DUpdate MakeUpdate(int interactive)
    {
        DUpdate update(wxString::FromUTF8(server.BaseUrl()), "download/", "Drevon2", "2.0.0 Beta",
                       interactive);
        // Short limits keep the slow cases quick; the program's own are 30 and 60 seconds.
        update.listLimits.totalTimeout = 3;
        update.installerLimits.lowSpeedBytes = 1000;
        update.installerLimits.lowSpeedSeconds = 2;
        return update;
    }
    // The list with the built-in key's signature of its bytes beside it, as the publisher serves it.
    void ServeList(const std::string& xml) { ServeListAnswer({200, xml}); }
    void ServeListAnswer(const HttpsAnswer& answer, const std::string& signedBytes)
    {
        server.Serve("/download/Drevon2Update.xml", answer);
        server.Serve("/download/Drevon2Update.xml.sig", {200, signer.Sign(signedBytes)});
    }
    void ServeListAnswer(const HttpsAnswer& answer) { ServeListAnswer(answer, answer.body); }
    // The installer with the signature of its bytes by the built-in key beside it.
    void ServeInstaller(const HttpsAnswer& answer)
    {
        server.Serve("/download/Drevon2Setup.run", answer);
        server.Serve("/download/Drevon2Setup.run.sig", {200, signer.Sign(answer.body)});
    }

    // The program's own launch of the installer, each one started kept.
    void LaunchForReal()
    {
        InstallerLauncher = [this](const wxString& path) {
            started.push_back(path);
            return oldInstaller(path);
        };
    }
    // An update found whose installer, served with its checksum and signature, is to be downloaded.
    DUpdate Found(const std::string& installer)
    {
        ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
        ServeInstaller({200, installer});
        DUpdate update = MakeUpdate(1);
        EXPECT_EQ(update.Check(), 1);
        return update;
    }
    // The installer is downloaded, checked and launched; the install tells nothing.
    DUpdate Launched(const std::string& installer)
    {
        DUpdate update = Found(installer);
        ModalScript script;
        EXPECT_EQ(update.DownloadAndLaunch(), 1);
        return update;
    }
    // The installer is downloaded and checked, and its launch fails: the user is told so.
    void ExpectLaunchRefused(const std::string& installer)
    {
        DUpdate update = Found(installer);
        ModalScript script;
        script.Answer(wxID_OK);
        EXPECT_EQ(update.DownloadAndLaunch(), -3);
        EXPECT_EQ(script.seen.back(), "Unable to launch update program!\n\nYou may try later.");
    }

    HttpsServer server;
    TestKey signer;
    wxString cacheDir, oldCache, oldPublicKey;
    std::function<bool(const wxString&)> oldInstaller;
    std::vector<wxString> opened, started;
    bool launchWorks = true;
};

} // namespace

TEST(UpdateVersions, CompareAsMajorMinorPatchThenSuffix)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"2.0.1", "2.0.0 Beta", 1},
        {"2.0.0", "2.0.0 Beta", 1},
        {"2.0.0 RC1", "2.0.0 Beta", 1},
        {"2.0.0 RC3", "2.0.0", -1},
        {"2.1", "2.0.9", 1},
        {"2.0.0 Beta", "2.0.0 Beta", 0},
        {"2.x.0", "2.0.0", 0},
        {"2.1.0", "2.0.1", 1},
        {"1.9.0", "2.0.0 Beta", -1},
        {"  2.0.0   RC2 x", "2.0.0 RC1", 1},
        {"", "0.0.0", 0},
        {"2..1", "2.0.1", 0},
        {"99999999999.0.0", "0.0.0", 0},
        {"2.0.0.9", "2.0.0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DUpdate::CompareVersions(c.a, c.b), c.expected) << c.a << " against " << c.b;
        EXPECT_EQ(DUpdate::CompareVersions(c.b, c.a), -c.expected) << c.b << " against " << c.a;
    }
}

TEST_F(UpdateTest, ServedListsGiveTheNewerVersionsOrAFailure)
{
    const std::string big(2 * 1024 * 1024, 'x');
    struct Case
    {
        const char* name;
        HttpsAnswer answer;
        int expected;
        std::vector<wxString> versions;
    } cases[] = {
        {"newer first",
         {200, ListOf(Entry("2.1.0", "b") + Entry("2.0.1", "a") + Entry("1.9.0", "z"))},
         1,
         {"2.1.0", "2.0.1"}},
        {"same version", {200, ListOf(Entry("2.0.0 Beta", "same"))}, 0, {}},
        {"oldest first", {200, ListOf(Entry("1.9.0", "z") + Entry("2.0.1", "a"))}, 0, {}},
        {"no version first", {200, ListOf("<update><en>x</en></update>" + Entry("2.0.1", "a"))}, 0, {}},
        {"malformed", {200, "<root><update version=\"2.1.0\">"}, -1, {}},
        {"no root", {200, "<list>" + Entry("2.1.0", "b") + "</list>"}, -1, {}},
        {"no update", {200, "<root><other/></root>"}, -1, {}},
        {"too large", {200, "<root>" + big + "</root>"}, -1, {}},
        {"too large, no length", {200, "<root>" + big + "</root>", "", false}, -1, {}},
        {"slow", {200, ListOf(Entry("2.1.0", "b")), "", true, 8, 800}, -1, {}},
        {"not found", {404, ListOf(Entry("2.1.0", "b"))}, -1, {}},
        {"server error", {500, ListOf(Entry("2.1.0", "b"))}, -1, {}},
        {"redirect to http",
         {302, "", "Location: http://127.0.0.1:" + std::to_string(server.Port()) + "/plain.xml\r\n"},
         -1,
         {}},
        {"redirect to https", {302, "", "Location: " + server.BaseUrl() + "moved.xml\r\n"}, 1, {"3.0.0"}},
    };
    const std::string moved = ListOf(Entry("3.0.0", "moved"));
    server.Serve("/moved.xml", {200, moved});
    server.Serve("/plain.xml", {200, ListOf(Entry("3.0.0", "plain"))});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The signature is served at the list's own address, of the bytes the list's address gives.
        ServeListAnswer(c.answer, c.answer.status == 302 ? moved : c.answer.body);
        DUpdate update = MakeUpdate(1);
        EXPECT_EQ(update.Check(), c.expected);
        EXPECT_EQ(std::vector<wxString>(update.Versions().begin(), update.Versions().end()), c.versions);
    }
    EXPECT_EQ(server.Requests("/plain.xml"), 0) << "a redirection to http must not be followed";
}

TEST_F(UpdateTest, NotesFollowTheDisplayLanguageAndAMissingOneIsEmpty)
{
    ServeList(
        ListOf(Entry("2.1.0", "English notes") + "<update version=\"2.0.5\"><fr>Seulement</fr></update>"));
    DUpdate english = MakeUpdate(1);
    ASSERT_EQ(english.Check(), 1);
    EXPECT_EQ(english.Notes()[0], "English notes");
    EXPECT_EQ(english.Notes()[1], "");
    PrefDisplayLanguage = DISPLAY_LANGUAGE_FRENCH;
    DUpdate french = MakeUpdate(1);
    ASSERT_EQ(french.Check(), 1);
    EXPECT_EQ(french.Notes()[0], "Notes 2.1.0");
    EXPECT_EQ(french.Notes()[1], "Seulement");
    EXPECT_TRUE(french.OpenWebsite());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wxString::FromUTF8(server.BaseUrl()) + "fr/logiciels/drevon2/");
}

TEST_F(UpdateTest, TheMenuCheckReportsEveryOutcomeAndTheStartUpCheckIsQuiet)
{
    {
        ModalScript script;
        script.Answer(wxID_OK);
        DUpdate update = MakeUpdate(1);
        EXPECT_EQ(update.Run(), -1);
        ASSERT_EQ(script.Count(), 2);
        EXPECT_EQ(script.seen[0], "Drevon2 - Update Error");
        EXPECT_EQ(script.seen[1], "Unable to reach the Internet server.\n" +
                                      wxString::FromUTF8(server.BaseUrl()) + "\n\nTry later.");
    }
    ServeList(ListOf(Entry("1.0.0", "old")));
    {
        ModalScript script;
        script.Answer(wxID_OK);
        DUpdate update = MakeUpdate(1);
        EXPECT_EQ(update.Run(), 0);
        EXPECT_EQ(script.seen, (std::vector<wxString>{"Drevon2 - Update", "No update available."}));
    }
    {
        ModalScript script; // any dialog fails the test
        DUpdate quiet = MakeUpdate(0);
        EXPECT_EQ(quiet.Run(), 0);
        server.Serve("/download/Drevon2Update.xml", {500, "down"});
        DUpdate failing = MakeUpdate(0);
        EXPECT_EQ(failing.Run(), -1);
        EXPECT_EQ(script.Count(), 0);
    }
}

TEST_F(UpdateTest, TheDialogOffersItsAnswersRendersTheNotesAndShowsVersionsAsText)
{
    ServeList(ListOf(Entry("2.1.0", "&lt;a href='http://evil/'&gt;click&lt;/a&gt; &amp; more",
                           " sha256=\"" + Sha256Hex("installer") + "\"") +
                     Entry("2.0.1 <b>x</b>", "older")));
    struct Case
    {
        int interactive;
        wxWindowID button;
        int expected;
    } cases[] = {{0, wxID_PREFERENCES, 3}, {0, wxID_OK, 1}, {0, wxID_OPEN, 2},
                 {0, wxID_CANCEL, 0},      {1, wxID_OK, 1}, {1, wxID_CANCEL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DUpdate update = MakeUpdate(c.interactive);
        ASSERT_EQ(update.Check(), 1);
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                EXPECT_EQ(dialog->GetTitle(), "Software Update");
                auto* dontAsk = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_PREFERENCES));
                auto* later = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
                ASSERT_TRUE(dontAsk && later);
                EXPECT_EQ(dontAsk->IsShown(), c.interactive == 0);
                EXPECT_EQ(later->GetLabel(), c.interactive ? "Cancel" : "Later");
                auto* notes = FindChild<wxHtmlWindow>(dialog);
                ASSERT_NE(notes, nullptr);
                const wxString shown = notes->ToText();
                // The notes' markup is rendered, a version's is shown as it is.
                EXPECT_NE(shown.Find("click & more"), wxNOT_FOUND) << shown;
                EXPECT_EQ(shown.Find("<a href"), wxNOT_FOUND) << shown;
                EXPECT_NE(shown.Find("Version 2.0.1 <b>x</b>"), wxNOT_FOUND) << shown;
                EXPECT_TRUE(PressButton(dialog, c.button));
            },
            ModalScript::Is<DUpdateDialog>());
        EXPECT_EQ(update.AskUser(), c.expected);
        EXPECT_EQ(script.Count(), 1);
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateTest, TheVersionLineIsWrappedAtFourHundredPixelsInEitherLanguage)
{
    ServeList(ListOf(Entry("2.1.0", "notes")));
    struct Case
    {
        long language;
        const char* line; // as one line
    } cases[] = {
        {DISPLAY_LANGUAGE_ENGLISH, "Drevon2 version 2.1.0 is available (you have 2.0.0 Beta)."},
        {DISPLAY_LANGUAGE_FRENCH, "Drevon2 version 2.1.0 est disponible (vous avez la version 2.0.0 Beta)."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LanguageGuard language(c.language);
        DUpdate update = MakeUpdate(0);
        ASSERT_EQ(update.Check(), 1);
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                auto* line = FindChild<wxStaticText>(
                    dialog, [](wxStaticText* text) { return text->GetLabel().Contains("2.0.0 Beta"); });
                ASSERT_NE(line, nullptr);
                wxString joined = line->GetLabel();
                joined.Replace("\n", " ");
                EXPECT_EQ(joined, wxString::FromUTF8(c.line));
                const wxArrayString rows = wxSplit(line->GetLabel(), '\n', 0);
                int widest = 0;
                for (const wxString& row : rows)
                    widest = std::max(widest, line->GetTextExtent(row).x);
                EXPECT_LE(widest, 400) << "each row of the line fits 400 pixels";
                EXPECT_LE(line->GetSize().x, 400);
                EXPECT_GE(line->GetSize().y, static_cast<int>(rows.size()) * line->GetCharHeight())
                    << "every row is shown";
                EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(line->GetRect()))
                    << "the dialog was fitted to the wrapped line";
                EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
            },
            ModalScript::Is<DUpdateDialog>());
        EXPECT_EQ(update.AskUser(), 0);
        EXPECT_EQ(script.Count(), 1);
    }
}

TEST_F(UpdateTest, AnInstallerThatDoesNotMatchItsChecksumIsDeleted)
{
    const std::string installer = "#!/bin/sh\necho installing\n" + std::string(300000, '#');
    struct Case
    {
        const char* name;
        std::string digestAttribute;
        HttpsAnswer answer;
        bool launches;
        int expected;
        const char* message; // start of the message shown, or empty
    } cases[] = {
        {"right checksum", " sha256=\"" + Sha256Hex(installer) + "\"", {200, installer}, true, 1, ""},
        {"right checksum, capitals",
         " sha256=\"" + wxString(Sha256Hex(installer)).Upper().ToStdString() + "\"",
         {200, installer},
         true,
         1,
         ""},
        {"wrong checksum",
         " sha256=\"" + Sha256Hex(installer + "x") + "\"",
         {200, installer},
         false,
         -2,
         "The downloaded installation program is damaged"},
        // An older installer carries a genuine signature of its own: only the signed list's checksum
        // tells it is not the version offered.
        {"an older installer, genuinely signed, in its place",
         " sha256=\"" + Sha256Hex(installer) + "\"",
         {200, "#!/bin/sh\necho installing 1.0\n"},
         false,
         -2,
         "The downloaded installation program is damaged"},
        // Without a checksum nothing tells which installer the list offers: none is fetched.
        {"no checksum",
         "",
         {200, installer},
         false,
         -3,
         "No installer can be started: the update list does not give the installer's checksum"},
        {"not found",
         " sha256=\"" + Sha256Hex(installer) + "\"",
         {404, "missing"},
         false,
         -2,
         "Unable to download installation program!"},
        {"stalled",
         " sha256=\"" + Sha256Hex(installer) + "\"",
         {200, installer, "", true, 100, 400},
         false,
         -2,
         "Unable to download installation program!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        ServeList(ListOf(Entry("2.1.0", "new", c.digestAttribute)));
        ServeInstaller(c.answer);
        DUpdate update = MakeUpdate(1);
        RemoveFilesIn(update.TempFolder());
        ASSERT_EQ(update.Check(), 1);
        ModalScript script;
        script.Answer(wxID_OK);
        EXPECT_EQ(update.DownloadAndLaunch(), c.expected);
        const wxString local = update.SetupPath();
        EXPECT_EQ(local.empty(), c.digestAttribute.empty()) << "downloaded only with a checksum to match";
        EXPECT_EQ(started.size(), c.launches ? 1u : 0u);
        EXPECT_EQ(FilesIn(update.TempFolder()),
                  c.launches ? std::vector<wxString>{local} : std::vector<wxString>{});
        if (c.launches) {
            EXPECT_EQ(started[0], local);
            EXPECT_EQ(ReadAll(local), installer);
            EXPECT_EQ(ModeOf(local), 0600);
        }
        EXPECT_EQ(ModeOf(update.TempFolder()), 0700);
        if (*c.message) {
            ASSERT_EQ(script.Count(), 2);
            EXPECT_TRUE(script.seen[1].StartsWith(c.message)) << script.seen[1];
            if (!local.empty()) {
                EXPECT_EQ(script.seen[1].Find(local), wxNOT_FOUND);
            }
        } else {
            EXPECT_EQ(script.Count(), 0);
        }
    }
    launchWorks = false;
    ExpectLaunchRefused(installer);
}

// Whether the server sends the installer's length or not (chunked, or ended by closing), slowly: the
// progress dialog is drawn, its gauge moves as the bytes come, and its Cancel button stops the download and
// leaves no file.
TEST_F(UpdateTest, CancellingTheDownloadLeavesNoFile)
{
    const std::string installer(400000, 'i');
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    for (bool sendLength : {true, false}) {
        SCOPED_TRACE(sendLength ? "length sent" : "no length");
        ServeInstaller({200, installer, "", sendLength, 2000, 50});
        const int completed = server.Completed("/download/Drevon2Setup.run");
        DUpdate update = MakeUpdate(1);
        ASSERT_EQ(update.Check(), 1);
        // The progress dialog is not a modal dialog: what the screen shows of its gauge is taken again until
        // it differs from the first picture, then its Cancel button is pressed while the transfer runs.
        wxImage first;
        bool moved = false;
        int pressed = 0;
        wxTimer presser;
        presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* progress = dynamic_cast<wxGenericProgressDialog*>(window);
                auto* gauge = progress ? FindChild<wxGauge>(progress) : nullptr;
                if (!gauge) continue;
                const wxImage now = ShownPictureOf(gauge);
                if (!first.IsOk()) {
                    first = now;
                } else if (!moved && now.IsOk() && now.GetSize() == first.GetSize() &&
                           memcmp(now.GetData(), first.GetData(),
                                  size_t(now.GetWidth()) * now.GetHeight() * 3)) {
                    moved = true;
                }
                if (moved && PressButton(progress, wxID_CANCEL)) ++pressed;
            }
        });
        presser.Start(100);
        ModalScript script; // a cancel shows no message
        EXPECT_EQ(update.DownloadAndLaunch(), 0);
        presser.Stop();
        EXPECT_TRUE(moved) << "the gauge did not move while the installer came";
        EXPECT_GT(pressed, 0);
        EXPECT_EQ(server.Completed("/download/Drevon2Setup.run"), completed)
            << "the download went on to its end";
        EXPECT_FALSE(update.SetupPath().empty());
        EXPECT_TRUE(FilesIn(update.TempFolder()).empty());
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(script.Count(), 0);
    }
}

TEST_F(UpdateTest, NothingIsDownloadedWithoutANewerVersion)
{
    ModalScript script;
    script.Answer(wxID_OK);
    DUpdate update = MakeUpdate(1);
    EXPECT_EQ(update.DownloadAndLaunch(), -1);
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Error", "Initialization error!\n\nYou may try later."}));
    EXPECT_FALSE(update.OpenWebsite());
    EXPECT_EQ(update.AskUser(), -1);
    EXPECT_EQ(server.Requests("/download/Drevon2Setup.run"), 0);
}

TEST(UpdateProgress, PercentagesStayWithinTheGauge)
{
    EXPECT_EQ(ProgressPercent(0, 5000), 0);
    EXPECT_EQ(ProgressPercent(100000000, 99999999), 99);
    EXPECT_EQ(ProgressPercent(100000000, 100000000), 100);
    EXPECT_EQ(ProgressPercent(4000000000u, 3999999999u), 99);
    EXPECT_EQ(ProgressPercent(100, 250), 100);
    // Without a size the gauge goes back and forth, short of the end that would close the dialog.
    EXPECT_EQ(UnknownSizePosition(0), 0);
    EXPECT_EQ(UnknownSizePosition(50 * 1024), 50);
    EXPECT_EQ(UnknownSizePosition(99 * 1024), 99);
    EXPECT_EQ(UnknownSizePosition(150 * 1024), 48);
    EXPECT_EQ(UnknownSizePosition(198 * 1024), 0);
    DCurlProgressGraph graph("Update", "Downloading installation program...");
    EXPECT_TRUE(graph.Show(0, 123));
    EXPECT_TRUE(graph.Show(0, 20 * 1024));
    EXPECT_EQ(graph.GetValue(), 20);
    EXPECT_TRUE(graph.Show(1000, 500));
    EXPECT_EQ(graph.GetValue(), 50);
    EXPECT_TRUE(graph.Show(1000, 5000));
}

TEST(UpdatePrivateFiles, DownloadsGoOnlyWhereOnlyTheUserReaches)
{
    char folder[] = "/tmp/drevon2-private-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const wxString base(folder);
    wxString reason;
    const wxString made = MakePrivateFolder(base + "/a/b", &reason);
    ASSERT_EQ(made, base + "/a/b/") << reason;
    EXPECT_EQ(ModeOf(base + "/a/b"), 0700);
    chmod((base + "/a/b").fn_str(), 0755);
    EXPECT_EQ(MakePrivateFolder(base + "/a/b", &reason), made);
    EXPECT_EQ(ModeOf(base + "/a/b"), 0700);
    ASSERT_EQ(symlink((base + "/a/b").fn_str(), (base + "/link").fn_str()), 0);
    EXPECT_TRUE(MakePrivateFolder(base + "/link", &reason).empty());
    EXPECT_FALSE(reason.empty());

    const wxString file = CreatePrivateTempFile(made, "Drevon2Setup", ".run", &reason);
    ASSERT_FALSE(file.empty()) << reason;
    EXPECT_TRUE(file.StartsWith(made + "Drevon2Setup-") && file.EndsWith(".run")) << file;
    EXPECT_EQ(ModeOf(file), 0600);
    const wxString another = CreatePrivateTempFile(made, "Drevon2Setup", ".run", &reason);
    EXPECT_NE(another, file) << "each download has a file of its own";
    EXPECT_EQ(FilesIn(made), (std::vector<wxString>{std::min(file, another), std::max(file, another)}));
    reason.clear();
    EXPECT_TRUE(CreatePrivateTempFile(base + "/missing/", "Drevon2Setup", ".run", &reason).empty());
    EXPECT_FALSE(reason.empty());
    wxExecute("rm -rf " + base, wxEXEC_SYNC);
}

TEST(UpdateDigest, MatchesOnlyTheWholeDigest)
{
    TempFile file("setup.run");
    file.Write("abc");
    const wxString digest = FileSha256(file.Path());
    EXPECT_EQ(digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(SameDigest(" BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD ", digest));
    EXPECT_FALSE(SameDigest("ba7816bf", digest));
    EXPECT_FALSE(SameDigest("", ""));
    EXPECT_TRUE(FileSha256("/nonexistent/file").empty());
}

TEST_F(UpdateTest, CheckForUpdateNowInstallsAfterClosingTheDocumentsAndClosesTheWindow)
{
    const std::string installer = "#!/bin/sh\nexit 0\n";
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    ServeInstaller({200, installer});
    const wxString savedBase = UpdateBaseUrl;
    const bool savedConfirm = PrefConfirmClose;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    PrefConfirmClose = true;
    CreateAppPictures();
    auto* frame = new MyFrame("Drevon2", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    frame->AddDocumentTab(new MyClient(frame->GetNotebook(), 400, 300, frame), "Document 1");
    bool destroyed = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame) destroyed = true;
        event.Skip();
    });
    ModalScript script;
    script.Script([](wxDialog* dialog) { EXPECT_TRUE(PressButton(dialog, wxID_OK)); },
                  ModalScript::Is<DUpdateDialog>());
    wxCommandEvent check(wxEVT_MENU, ID_CHECK_UPDATE);
    frame->GetEventHandler()->ProcessEvent(check);
    wxTheApp->ProcessIdle();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(ReadAll(started[0]), installer);
    EXPECT_TRUE(destroyed) << "the window closes once the installer runs";
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Software Update"}))
        << "no quit question on a forced close";
    if (!destroyed) frame->Destroy();
    DeleteAppPictures();
    UpdateBaseUrl = savedBase;
    PrefConfirmClose = savedConfirm;
}

// Check for Update Now... against a server that sends the list slowly: the check shows its progress, drawn
// on the screen (its message, a gauge that moves, its Cancel), the document window repaints meanwhile, and a
// real click on Cancel ends the check at once, with nothing told and nothing left of the list.
TEST_F(UpdateTest, TheMenusCheckShowsItsProgressAndAClickOnCancelEndsIt)
{
    const std::string listPath = "/download/Drevon2Update.xml";
    // Eight bytes every half second: the list would take about twenty seconds of the check's thirty.
    ServeListAnswer({200, ListOf(Entry("2.1.0", std::string(200, 'n'))), "", true, 8, 500});
    const wxString savedBase = UpdateBaseUrl;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    CreateAppPictures();
    auto* frame = new MyFrame("Drevon2", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    auto* client = new MyClient(frame->GetNotebook(), 400, 300, frame);
    frame->AddDocumentTab(client, "Document 1");
    ASSERT_TRUE(WaitUntilPainted(client));
    int paints = 0;
    client->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Each step runs from the events of the check's wait, once what it looks for is there.
    const auto cancelOf = [](wxWindow* progress) {
        return FindChild<wxButton>(progress, [](wxButton* b) { return b->GetId() == wxID_CANCEL; });
    };
    wxUIActionSimulator pointer;
    wxImage gaugeFirst;
    bool drawn = false, moved = false, repainted = false, clicked = false;
    int step = 0, paintsAsked = 0;
    std::chrono::steady_clock::time_point clickedAt;
    wxTimer looker;
    looker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWindow* progress = ShownProgress(frame);
        if (!progress) return;
        auto* message = FindChild<wxStaticText>(
            progress, [](wxStaticText* t) { return t->GetLabel() == "Looking for a newer version..."; });
        auto* gauge = FindChild<wxGauge>(progress);
        wxButton* cancel = cancelOf(progress);
        switch (step) {
        case 0:
            // The message, the gauge and the button are each drawn on the screen, not one colour.
            drawn = message && ColoursOf(ShownPictureOf(message)) > 1 &&
                    ColoursOf(ShownPictureOf(gauge)) > 1 && ColoursOf(ShownPictureOf(cancel)) > 1;
            if (drawn) {
                gaugeFirst = ShownPictureOf(gauge);
                step = 1;
            }
            break;
        case 1: {
            const wxImage now = ShownPictureOf(gauge);
            moved = now.IsOk() && now.GetSize() == gaugeFirst.GetSize() &&
                    memcmp(now.GetData(), gaugeFirst.GetData(), size_t(now.GetWidth()) * now.GetHeight() * 3);
            if (moved) {
                paintsAsked = paints;
                client->Refresh();
                step = 2;
            }
            break;
        }
        case 2:
            repainted = paints > paintsAsked;
            if (repainted) {
                pointer.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                step = 3;
            }
            break;
        case 3:
            pointer.MouseClick();
            clickedAt = std::chrono::steady_clock::now();
            clicked = true;
            step = 4;
            break;
        default:
            break;
        }
    });
    looker.Start(50);
    ModalScript script; // a cancelled check tells nothing
    wxCommandEvent check(wxEVT_MENU, ID_CHECK_UPDATE);
    frame->GetEventHandler()->ProcessEvent(check);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clickedAt).count();
    looker.Stop();
    EXPECT_TRUE(drawn) << "the progress's message, gauge and Cancel were not drawn";
    EXPECT_TRUE(moved) << "the gauge did not move while the list came";
    EXPECT_TRUE(repainted) << "the document window did not repaint during the check";
    ASSERT_TRUE(clicked) << "the check ended before its Cancel was clicked";
    std::printf("from the click on Cancel to the check's end: %.3f s\n", seconds);
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(ShownProgress(frame), nullptr) << "the progress stays shown";
    EXPECT_EQ(server.Completed(listPath), 0) << "the check went on until the list had come";
    EXPECT_EQ(server.Requests(listPath + ".sig"), 0);
    wxString reason;
    EXPECT_TRUE(FilesIn(PrivateDownloadFolder(&reason)).empty());
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteAppPictures();
    UpdateBaseUrl = savedBase;
}

TEST_F(UpdateTest, ListsBeyondTheReadersBoundsAreRefusedAtOnce)
{
    // Distinct attribute names of four letters, as many as asked for.
    const auto attributes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char name[5] = {char('a' + i % 26), char('a' + i / 26 % 26), char('a' + i / 676 % 26),
                            char('a' + i / 17576 % 26), '\0'};
            text += std::string(" ") + name + "=\"\"";
        }
        return text;
    };
    std::string manyElements;
    for (int i = 0; i < 20000; ++i)
        manyElements += "<e/>";
    const struct
    {
        const char* name;
        std::string list;
        int expected;
    } cases[] = {
        {"100,000 attributes on one element", ListOf(Entry("2.1.0", "b", attributes(100000))), -1},
        {"100,000 attributes after a comment and CDATA",
         ListOf("<!-- <update version='9'> --><![CDATA[<x a='1'>]]>" +
                Entry("2.1.0", "b", attributes(100000))),
         -1},
        {"20,000 elements", ListOf(Entry("2.1.0", "b") + "<other>" + manyElements + "</other>"), -1},
        {"60 attributes", ListOf(Entry("2.1.0", "b", attributes(60))), 1},
        {"quoted '>' and '=' in values", ListOf(Entry("2.1.0", "b", " note=\"a > b = c\" other='\"'")), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.list.size(), 1024u * 1024);
        ServeList(c.list);
        DUpdate update = MakeUpdate(0);
        const double start = ProcessorSeconds();
        EXPECT_EQ(update.Check(), c.expected);
        EXPECT_LT(ProcessorSeconds() - start, 2.0);
        if (c.expected == 1) {
            EXPECT_EQ(std::vector<wxString>(update.Versions().begin(), update.Versions().end()),
                      std::vector<wxString>{"2.1.0"});
        }
    }
}

TEST_F(UpdateTest, AStartThatStartedTheInstallerEndsWithStatusZero)
{
    const std::string installer = "#!/bin/sh\nexit 0\n";
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    ServeInstaller({200, installer});
    const wxString savedBase = UpdateBaseUrl;
    const bool savedAuto = PrefAutoUpdate;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    PrefAutoUpdate = true;
    struct Case
    {
        wxWindowID button;
        bool ended;
        int status;
    } cases[] = {{wxID_CANCEL, false, 255}, {wxID_OK, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        InstallerStartedAtStartUp = false;
        started.clear();
        ModalScript script;
        script.Script([&](wxDialog* dialog) { EXPECT_TRUE(PressButton(dialog, c.button)); },
                      ModalScript::Is<DUpdateDialog>());
        EXPECT_EQ(RunStartUpUpdateCheck(), c.ended);
        EXPECT_EQ(started.size(), c.ended ? 1u : 0u);
        // What the toolkit returns for a start-up that ended before the event loop.
        EXPECT_EQ(ProgramExitStatus(255), c.status);
    }
    InstallerStartedAtStartUp = false;
    UpdateBaseUrl = savedBase;
    PrefAutoUpdate = savedAuto;
}

TEST_F(UpdateTest, NotesShowTheirMarkupFetchNothingAndOpenLinksOnlyWhenClicked)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // A red picture on disk: the notes name it, the dialog must not show it.
    TempFile red("red.png");
    wxImage square(40, 40);
    square.SetRGB(wxRect(0, 0, 40, 40), 255, 0, 0);
    ASSERT_TRUE(square.SaveFile(red.Path(), wxBITMAP_TYPE_PNG));
    const std::string picture = "file://" + std::string(red.Path().utf8_str());
    const std::string link = "https://www.osterlin.example/notes";
    ServeList(ListOf(Entry("2.1.0", "Faster &lt;b&gt;export&lt;/b&gt; &amp;amp; print &lt;img src='" +
                                        picture + "' width='40' height='40'&gt; &lt;a href='" + link +
                                        "'&gt;Read more&lt;/a&gt;")));
    DUpdate update = MakeUpdate(0);
    ASSERT_EQ(update.Check(), 1);
    EXPECT_EQ(ShowNotes(update,
                        [&](wxHtmlWindow* notes, const wxString& shown) {
                            EXPECT_NE(shown.Find("Faster export & print"), wxNOT_FOUND) << shown;
                            EXPECT_EQ(shown.Find("<b>"), wxNOT_FOUND) << shown;
                            EXPECT_EQ(shown.Find("&amp;"), wxNOT_FOUND) << shown;
                            ASSERT_TRUE(WaitUntilPainted(notes));
                            const wxImage seen = ScreenPictureOf(notes);
                            ASSERT_TRUE(seen.IsOk()) << "no picture of the notes was taken";
                            EXPECT_EQ(CountPixels(seen,
                                                  [](unsigned char r, unsigned char g, unsigned char b) {
                                                      return r > 200 && g < 60 && b < 60;
                                                  }),
                                      0)
                                << "the picture named by the notes was fetched";
                            EXPECT_TRUE(opened.empty()) << "nothing opens before a click";
                            // A real click on the link.
                            const wxHtmlCell* cell = FindLinkCell(notes->GetInternalRepresentation(), link);
                            ASSERT_NE(cell, nullptr);
                            const wxPoint inPage =
                                cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
                            wxUIActionSimulator mouse;
                            mouse.MouseMove(notes->ClientToScreen(notes->CalcScrolledPosition(inPage)));
                            HandleServerEvents();
                            mouse.MouseClick();
                            EXPECT_TRUE(WaitUntil([&] { return !opened.empty(); }))
                                << "the click reached the browser";
                            EXPECT_NE(notes->ToText().Find("Faster export & print"), wxNOT_FOUND)
                                << "the notes stay in place";
                        }),
              0);
    EXPECT_EQ(opened, (std::vector<wxString>{wxString::FromUTF8(link)}));
}

TEST_F(UpdateTest, AnInstallerRunsOnlyWhenSignedByTheBuiltInKey)
{
    // The program's own launch: a started installer leaves a marker.
    const wxString marker = cacheDir + "/installer-ran";
    const std::string installer = "#!/bin/sh\necho ran > '" + std::string(marker.utf8_str()) + "'\n";
    const std::string signature = signer.Sign(installer);
    ASSERT_EQ(signature.size(), 64u);
    const TestKey other;
    LaunchForReal();
    const wxString savedBase = UpdateBaseUrl;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    const wxString refused = "The installer's signature is missing or wrong; it was deleted.";
    const struct
    {
        const char* name;
        HttpsAnswer signature;
        int expected;
        wxString message; // empty when the installer runs
    } cases[] = {
        {"signed by the built-in key", {200, signature}, 1, ""},
        {"signature of other bytes", {200, signer.Sign(installer + "\n")}, -3, refused},
        {"signed by another key", {200, other.Sign(installer)}, -3, refused},
        {"no signature", {404, "not here"}, -3, refused},
        {"signature cut short", {200, signature.substr(0, 63)}, -3, refused},
        {"signature with more after it", {200, signature + "\n"}, -3, refused},
    };
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    server.Serve("/download/Drevon2Setup.run", {200, installer});
    wxString reason;
    const wxString folder = PrivateDownloadFolder(&reason);
    ASSERT_FALSE(folder.empty()) << reason;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        RemoveFilesIn(folder);
        if (wxFileExists(marker)) wxRemoveFile(marker);
        server.Serve("/download/Drevon2Setup.run.sig", c.signature);
        const int downloads = server.Requests("/download/Drevon2Setup.run");
        ModalScript script;
        script.Script([](wxDialog* dialog) { EXPECT_TRUE(PressButton(dialog, wxID_OK)); },
                      ModalScript::Is<DUpdateDialog>());
        script.Answer(wxID_OK);
        EXPECT_EQ(RunUpdateCheck(false), c.expected);
        if (c.message.empty()) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_TRUE(WaitUntilInFolder(std::string(cacheDir.utf8_str()), [&] {
                return wxFileExists(marker);
            })) << "the installer ran";
            EXPECT_EQ(FilesIn(folder), std::vector<wxString>{started[0]})
                << "the installer stays for its run; the list and the signature are gone";
            EXPECT_EQ(script.seen, std::vector<wxString>{"Software Update"});
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_FALSE(wxFileExists(marker));
            EXPECT_TRUE(FilesIn(folder).empty()) << "the download was deleted";
            EXPECT_EQ(script.seen, (std::vector<wxString>{"Software Update", "Error", c.message}));
            EXPECT_EQ(server.Requests("/download/Drevon2Setup.run") - downloads, 1);
        }
    }
    UpdateBaseUrl = savedBase;
}

TEST_F(UpdateTest, TheStartUpCheckGivesUpOnASilentServerWithinSeconds)
{
    SilentServer silent;
    std::string reason;
    ASSERT_TRUE(silent.Start(&reason)) << reason;
    const wxString savedBase = UpdateBaseUrl;
    const bool savedAuto = PrefAutoUpdate;
    UpdateBaseUrl = silent.BaseUrl();
    PrefAutoUpdate = true;
    ModalScript script; // the start-up check tells nothing
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunStartUpUpdateCheck());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The program's own limit is a few seconds, where a check the user asked for waits half a minute.
    EXPECT_LT(seconds, 15.0);
    EXPECT_TRUE(silent.WasReached());
    EXPECT_EQ(script.Count(), 0);
    wxString folderReason;
    EXPECT_TRUE(FilesIn(PrivateDownloadFolder(&folderReason)).empty());
    UpdateBaseUrl = savedBase;
    PrefAutoUpdate = savedAuto;
}

// One time covers the whole check: a list and a signature that each come well within it, one after the
// other, take longer than it together. The check ends at its time, once the list came whole and the
// signature not, whether the user asked for it or it runs at start-up.
TEST_F(UpdateTest, OneTimeCoversTheListAndItsSignature)
{
    const std::string listPath = "/download/Drevon2Update.xml";
    const std::string list = ListOf(Entry("2.1.0", std::string(400, 'n')));
    // Of the check's 3 s, the list takes about 1.2 s and its signature 2.4 s.
    server.Serve(listPath, {200, list, "", true, list.size() / 12 + 1, 100});
    server.Serve(listPath + ".sig", {200, signer.Sign(list), "", true, 4, 150});
    for (int interactive : {1, 0}) {
        SCOPED_TRACE(interactive ? "from the menu" : "at start-up");
        const int lists = server.Completed(listPath);
        const int signatures = server.Requests(listPath + ".sig");
        DUpdate update = MakeUpdate(interactive);
        ModalScript script; // the check itself tells nothing
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(update.Check(), -1);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(update.Failure(), TUpdateFailure::Unreachable);
        EXPECT_EQ(server.Completed(listPath), lists + 1) << "the list did not come whole";
        EXPECT_EQ(server.Requests(listPath + ".sig"), signatures + 1) << "the signature was not asked for";
        EXPECT_EQ(server.Completed(listPath + ".sig"), 0) << "the signature came whole";
        std::printf("a check of 3 s, its list 1.2 s and its signature 2.4 s: ended after %.3f s\n", seconds);
        EXPECT_LT(seconds, 3.0 + 1.0) << "the list and its signature each had a time of their own";
        EXPECT_EQ(script.Count(), 0);
        EXPECT_TRUE(FilesIn(update.TempFolder()).empty());
    }
}

TEST_F(UpdateTest, TwoChecksAtOnceKeepTheirListsApart)
{
    HttpsServer second;
    std::string reason;
    ASSERT_TRUE(second.Start(&reason)) << "the second HTTPS server did not start: " << reason;
    const std::string listPath = "/download/Drevon2Update.xml";
    // The first list comes slowly, so the second check runs whole while the first one is downloading.
    const std::string firstList = ListOf(Entry("2.1.0", "first")),
                      secondList = ListOf(Entry("2.2.0", "second"));
    server.Serve(listPath, {200, firstList, "", true, 8, 150});
    server.Serve(listPath + ".sig", {200, signer.Sign(firstList)});
    second.Serve(listPath, {200, secondList});
    second.Serve(listPath + ".sig", {200, signer.Sign(secondList)});
    // Both servers' certificates are trusted.
    const wxString bothCertificates = cacheDir + "/both.pem";
    {
        std::ofstream out(bothCertificates.fn_str());
        out << ReadAll(wxString::FromUTF8(server.CaFile())) << ReadAll(wxString::FromUTF8(second.CaFile()));
    }
    CurlCaFile = bothCertificates;
    ASSERT_TRUE(DCurl::GlobalInit());
    DUpdate first = MakeUpdate(0);
    first.listLimits.totalTimeout = 60;
    DUpdate other(wxString::FromUTF8(second.BaseUrl()), "download/", "Drevon2", "2.0.0 Beta", 0);
    LogCapture log;
    std::atomic<int> firstResult{-2};
    server.OnRequest([] { wxWakeUpIdle(); });
    std::thread worker([&] {
        firstResult = first.Check();
        wxWakeUpIdle();
    });
    EXPECT_TRUE(WaitUntil([&] { return server.Requests(listPath) > 0; }));
    EXPECT_EQ(other.Check(), 1);
    worker.join();
    EXPECT_EQ(firstResult, 1);
    EXPECT_EQ(std::vector<wxString>(first.Versions().begin(), first.Versions().end()),
              std::vector<wxString>{"2.1.0"});
    EXPECT_EQ(std::vector<wxString>(other.Versions().begin(), other.Versions().end()),
              std::vector<wxString>{"2.2.0"});
    EXPECT_TRUE(FilesIn(first.TempFolder()).empty()) << "each check removed its own list";
    wxLog::FlushActive();
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// The versions offered and the installer's checksum are believed only when the list is signed by the
// built-in key: anyone who can serve a list (a stale mirror, a host it redirects to) could offer any
// version otherwise.
TEST_F(UpdateTest, AListIsBelievedOnlyWhenSignedByTheBuiltInKey)
{
    const std::string list = ListOf(Entry("99.0", "new", " sha256=\"" + Sha256Hex("installer") + "\""));
    const std::string signature = signer.Sign(list);
    ASSERT_EQ(signature.size(), 64u);
    const TestKey other;
    // The list served differs by one byte from the list signed.
    std::string changed = list;
    changed[changed.size() / 2] ^= 1;
    const struct
    {
        const char* name;
        HttpsAnswer signature;
        bool believed;
    } cases[] = {
        {"the list changed by one byte", {200, signer.Sign(changed)}, false},
        {"signed by the built-in key", {200, signature}, true},
        {"unsigned", {404, "not here"}, false},
        {"signed by another key", {200, other.Sign(list)}, false},
        {"signature of other bytes", {200, signer.Sign(list + " ")}, false},
        {"signature cut short", {200, signature.substr(0, 63)}, false},
        {"signature a byte longer", {200, signature + "\n"}, false},
        {"empty signature", {200, ""}, false},
        {"a signature of 64 MB", {200, std::string(64 * 1024 * 1024, 's')}, false},
    };
    server.Serve("/download/Drevon2Update.xml", {200, list});
    // The server was reached: the user is told the list is not the publisher's, not to try again later.
    const std::vector<wxString> failed = {"Drevon2 - Update Error", NotVerifiedMessage(server.BaseUrl())};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve("/download/Drevon2Update.xml.sig", c.signature);
        {
            // Asked for from the menu: the newer version, or a failed check told as one.
            ModalScript script;
            script.Script([](wxDialog* dialog) { EXPECT_TRUE(PressButton(dialog, wxID_CANCEL)); },
                          ModalScript::Is<DUpdateDialog>());
            script.Answer(wxID_OK);
            DUpdate update = MakeUpdate(1);
            EXPECT_EQ(update.Run(), c.believed ? 0 : -1);
            EXPECT_EQ(update.Versions().size(), c.believed ? 1u : 0u);
            EXPECT_EQ(script.seen, c.believed ? std::vector<wxString>{"Software Update"} : failed);
            EXPECT_TRUE(FilesIn(update.TempFolder()).empty()) << "the list and its signature are removed";
        }
        {
            // At start-up a list that is not the publisher's tells nothing.
            ModalScript script;
            script.Script([](wxDialog* dialog) { EXPECT_TRUE(PressButton(dialog, wxID_CANCEL)); },
                          ModalScript::Is<DUpdateDialog>());
            DUpdate quiet = MakeUpdate(0);
            EXPECT_EQ(quiet.Run(), c.believed ? 0 : -1);
            EXPECT_EQ(script.Count(), c.believed ? 1 : 0);
        }
    }
}

// A build without a key believes no list: the check from the menu fails as a check does, before any
// document is closed, and offers nothing to install.
TEST_F(UpdateTest, ABuildWithoutAKeyOffersNoInstallAndClosesNoDocument)
{
    const std::string installer = "#!/bin/sh\nexit 0\n";
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    ServeInstaller({200, installer});
    UpdatePublicKey.clear();
    const wxString savedBase = UpdateBaseUrl;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    CreateAppPictures();
    auto* frame = new MyFrame("Drevon2", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    frame->AddDocumentTab(new MyClient(frame->GetNotebook(), 400, 300, frame), "Document 1");
    bool destroyed = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame) destroyed = true;
        event.Skip();
    });
    ModalScript script;
    script.Answer(wxID_OK);
    wxCommandEvent check(wxEVT_MENU, ID_CHECK_UPDATE);
    frame->GetEventHandler()->ProcessEvent(check);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 1u) << "a document was closed";
    EXPECT_EQ(script.seen, (std::vector<wxString>{"Drevon2 - Update Error",
                                                  "This copy of the program has no key to verify updates "
                                                  "with: it cannot check for them."}));
    EXPECT_EQ(server.Requests("/download/Drevon2Update.xml"), 0) << "a list nobody can verify was fetched";
    EXPECT_EQ(server.Requests("/download/Drevon2Setup.run"), 0);
    EXPECT_TRUE(started.empty());
    if (!destroyed) frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteAppPictures();
    UpdateBaseUrl = savedBase;
}

// A signed entry without the installer's checksum names no installer: the dialog does not offer to install
// it, and nothing is downloaded or started.
TEST_F(UpdateTest, AnEntryWithoutAChecksumOffersNoInstall)
{
    ServeList(ListOf(Entry("2.1.0", "new")));
    ServeInstaller({200, "#!/bin/sh\nexit 0\n"});
    for (int interactive : {0, 1}) {
        SCOPED_TRACE(interactive);
        DUpdate update = MakeUpdate(interactive);
        ASSERT_EQ(update.Check(), 1);
        EXPECT_FALSE(update.CanInstall());
        ModalScript script;
        script.Script(
            [](wxDialog* dialog) {
                auto* install = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
                auto* website = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OPEN));
                ASSERT_TRUE(install && website);
                EXPECT_FALSE(install->IsShown());
                EXPECT_TRUE(website->IsShown());
                EXPECT_EQ(FindChild<wxStaticText>(dialog,
                                                  [](wxStaticText* text) {
                                                      return text->IsShown() &&
                                                             text->GetLabel().StartsWith(
                                                                 "Would you like to download");
                                                  }),
                          nullptr)
                    << "the dialog still asks whether to install";
                // Enter no longer installs.
                EXPECT_EQ(dynamic_cast<wxDialog*>(dialog)->GetDefaultItem(), website);
                EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
            },
            ModalScript::Is<DUpdateDialog>());
        script.Answer(wxID_OK);
        EXPECT_EQ(update.AskUser(), 0);
        EXPECT_EQ(update.DownloadAndLaunch(), -3);
        EXPECT_EQ(script.seen.back(),
                  "No installer can be started: the update list does not give the "
                  "installer's checksum, or this build of the program has no key to verify "
                  "it.");
    }
    EXPECT_EQ(server.Requests("/download/Drevon2Setup.run"), 0);
    EXPECT_TRUE(started.empty());
}

// Release notes are measured as help pages are: notes nested 20,000 tags deep in 140 KB, which would
// overflow the toolkit's parser's stack, are shown as plain text with a line that says so.
TEST_F(UpdateTest, ReleaseNotesNestedBeyondTheParsersBoundAreShownAsPlainText)
{
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<font>x";
    const struct
    {
        const char* name;
        std::string notes; // inside CDATA
        const char* shown;
        bool plain;
    } cases[] = {
        {"20,000 deep", deep, "<font>x<font>x", true},
        {"sound markup", "Faster <b>export</b> and <i>print</i>", "Faster export and print", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServeList(ListOf("<update version=\"2.1.0\"><en><![CDATA[" + c.notes + "]]></en></update>"));
        DUpdate update = MakeUpdate(0);
        ASSERT_EQ(update.Check(), 1);
        EXPECT_EQ(ShowNotes(update,
                            [&](wxHtmlWindow* notes, const wxString& text) {
                                EXPECT_NE(text.Find(c.shown), wxNOT_FOUND) << text.Left(200);
                                EXPECT_EQ(text.Find("shown as plain text") != wxNOT_FOUND, c.plain)
                                    << text.Left(200);
                                EXPECT_TRUE(WaitUntilPainted(notes));
                            }),
                  0);
    }
}

// The notes' bounds are measured on their text, at values the toolkit's parser is shown here to take: notes
// at each bound are shown with their markup, quickly, one past it as plain text; a quote, a table or a
// preformatted block (whose boxes markup out of place closes under the parser) is shown as plain text.
TEST_F(UpdateTest, ReleaseNotesAtTheirBoundsAreShownWithTheirMarkup)
{
    // The page puts the notes inside html, body and p, after a heading of three elements: twelve tags.
    const int around = 3;
    const size_t tagsAround = 12;
    const auto repeated = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const struct
    {
        const char* name;
        std::string notes;
        bool plain;
    } cases[] = {
        {"elements left open, as deep as allowed", repeated("<font>x", MaxReleaseNotesNesting - around),
         false},
        {"elements left open, one deeper", repeated("<font>x", MaxReleaseNotesNesting - around + 1), true},
        {"elements nested and ended, as deep as allowed",
         repeated("<b>", MaxReleaseNotesNesting - around) + "x" +
             repeated("</b>", MaxReleaseNotesNesting - around),
         false},
        {"end tags without a start, as many as allowed",
         "x" + repeated("</i>", MaxReleaseNotesTags - tagsAround), false},
        {"end tags without a start, one more", "x" + repeated("</i>", MaxReleaseNotesTags - tagsAround + 1),
         true},
        {"a quote around a list item", "<blockquote><li>x</blockquote>", true},
        {"a table cell", "<table><tr><td>x</td></tr></table>", true},
        {"a long text", std::string(MaxReleaseNotesCharacters - 200, 'x'), false},
        {"a longer text", std::string(MaxReleaseNotesCharacters, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServeList(ListOf("<update version=\"2.1.0\"><en><![CDATA[" + c.notes + "]]></en></update>"));
        DUpdate update = MakeUpdate(0);
        ASSERT_EQ(update.Check(), 1);
        const wxString page = update.NotesPage();
        if (!c.plain) {
            // The toolkit's parsers really go that deep, and take the page within a fraction of a second.
            const double start = ProcessorSeconds();
            const int depth = ToolkitHtmlNestingDepth(page);
            EXPECT_LT(ProcessorSeconds() - start, 2.0);
            // The measure never counts less than the parser nests.
            EXPECT_GE(MeasureReleaseNotes(page).nesting, depth);
        }
        const double start = ProcessorSeconds();
        EXPECT_EQ(ShowNotes(update,
                            [&](wxHtmlWindow* notes, const wxString& text) {
                                const bool plain = text.Find("shown as plain text") != wxNOT_FOUND ||
                                                   text.Find("were shortened") != wxNOT_FOUND;
                                EXPECT_EQ(plain, c.plain) << text.Left(200);
                                EXPECT_NE(text.Find("x"), wxNOT_FOUND);
                                EXPECT_TRUE(WaitUntilPainted(notes));
                            }),
                  0);
        EXPECT_LT(ProcessorSeconds() - start, 5.0);
    }
}

// Whether from the menu or at start-up, the update dialog opens centred on the screen, wherever the main
// window is.
TEST_F(UpdateTest, TheUpdateDialogOpensCentredOnTheScreen)
{
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex("x") + "\"")));
    const wxString savedBase = UpdateBaseUrl;
    const bool savedAuto = PrefAutoUpdate;
    UpdateBaseUrl = wxString::FromUTF8(server.BaseUrl());
    PrefAutoUpdate = true;
    CreateAppPictures();
    const wxRect screen = wxGetClientDisplayRect();
    for (bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "at start-up");
        MyFrame* frame = nullptr;
        if (fromMenu) {
            // Near the screen's top left corner, far from its centre.
            frame = new MyFrame("Drevon2", screen.GetPosition() + wxPoint(10, 10), wxSize(560, 420));
            frame->Show();
            ASSERT_TRUE(WaitUntilPainted(frame));
        }
        ModalScript script;
        script.Script(
            [&](wxDialog* dialog) {
                const wxRect asked = dialog->GetRect();
                EXPECT_NEAR(asked.x + asked.width / 2, screen.x + screen.width / 2, 2);
                EXPECT_NEAR(asked.y + asked.height / 2, screen.y + screen.height / 2, 2);
                ASSERT_TRUE(WaitUntilShown(dialog));
                if (!WindowManagerRuns()) {
                    // Without a window manager the dialog shows where the program put it.
                    const wxRect shown(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
                    EXPECT_NEAR(shown.x + shown.width / 2, screen.x + screen.width / 2, 2);
                    EXPECT_NEAR(shown.y + shown.height / 2, screen.y + screen.height / 2, 2);
                }
                EXPECT_TRUE(PressButton(dialog, wxID_CANCEL));
            },
            ModalScript::Is<DUpdateDialog>());
        if (fromMenu) {
            wxCommandEvent check(wxEVT_MENU, ID_CHECK_UPDATE);
            frame->GetEventHandler()->ProcessEvent(check);
        } else {
            EXPECT_FALSE(RunStartUpUpdateCheck());
        }
        EXPECT_EQ(script.seen, std::vector<wxString>{"Software Update"});
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    DeleteAppPictures();
    UpdateBaseUrl = savedBase;
    PrefAutoUpdate = savedAuto;
}

namespace {

// The program itself, asking the test's update server, started on a home folder of its own; killed by its
// id if the test ends first.
class UpdatingProgram : public TStartedProgram
{
public:
    // folder: where the home folder lies; its files wake the waits. The program's log, beside the home
    // folder, tells its canvases' paints.
    UpdatingProgram(const std::string& folder, const std::string& baseUrl, const wxString& key,
                    const std::string& caFile, const std::vector<std::string>& arguments = {})
    {
        const std::string home = folder + "/home";
        mkdir(home.c_str(), 0700);
        const std::string binary = std::string(DREVON_BUILD_DIR) + "/drevon2-test-server";
        const std::string runtime = home + "/.run";
        mkdir(runtime.c_str(), 0700);
        m_pid = fork();
        if (m_pid == 0) {
            if (FILE* log = std::fopen((home + "/../program.log").c_str(), "a")) {
                dup2(fileno(log), 1);
                dup2(fileno(log), 2);
            }
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("LANGUAGE", "en", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("DREVON_TEST_UPDATE_URL", baseUrl.c_str(), 1);
            setenv("DREVON_TEST_UPDATE_KEY", key.utf8_str().data(), 1);
            setenv("DREVON_TEST_CA_FILE", caFile.c_str(), 1);
            setenv("DREVON_PAINT_LOG", "1", 1);
            // Under ThreadSanitizer: the session's end ends the program from inside the command that runs,
            // leaving the threads of its work to the kernel as the process goes, which is no leak; and the
            // end is timed without the sanitizer's pause at exit.
            if (const char* sanitizer = getenv("TSAN_OPTIONS"))
                setenv("TSAN_OPTIONS",
                       (std::string(sanitizer) + ":report_thread_leaks=0:atexit_sleep_ms=0").c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        windows = std::make_unique<TProgramWindows>(m_pid, folder);
    }
    // Keys typed into the window that has the keyboard, each taken in by the program before the next.
    void Keys(unsigned long main, const std::string& keys)
    {
        std::istringstream names(keys);
        for (std::string key; names >> key;) {
            EXPECT_EQ(std::system(("xdotool key " + key).c_str()), 0) << key;
            EXPECT_TRUE(windows->Sync(main)) << "after " << key;
        }
    }
    // Preferences > Check for Update Now..., from the keyboard: the menu opened, and once it shows, the item
    // after the first, whether the menu opens on its first item or on none.
    void CheckForUpdateNow(unsigned long main)
    {
        Keys(main, "alt+p");
        EXPECT_TRUE(windows->WaitUntil([&] { return !windows->ShownPopups().empty() || windows->Ended(); }))
            << "the Preferences menu does not open";
        Keys(main, "Home Down Return");
    }
};

} // namespace

// The session's end (SIGTERM at a logout, SIGHUP when the terminal goes) while Check for Update Now...
// downloads the installer behind its progress dialog, whether the server sends its length or not: the
// download stops, the program ends with status 0 and its preferences written, and starts nothing.
TEST_F(UpdateTest, TheSessionsEndDuringTheInstallersDownloadStartsNothingAndWritesThePreferences)
{
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
    ASSERT_TRUE(wxFileExists(std::string(DREVON_BUILD_DIR) + "/drevon2-test-server"));
    // The server goes on writing to a program that ended.
    signal(SIGPIPE, SIG_IGN);
    const std::string home = std::string(cacheDir.utf8_str()) + "/home";
    const std::string marker = std::string(cacheDir.utf8_str()) + "/installer-ran";
    // Sent slowly: the whole installer would take half a minute.
    const std::string installer =
        "#!/bin/sh\necho ran > '" + marker + "'\n" + std::string(300000, '#') + "\n";
    ServeList(ListOf(Entry("2.1.0", "new", " sha256=\"" + Sha256Hex(installer) + "\"")));
    const wxString settings = wxString::FromUTF8(home) + "/.config/Osterlin/Drevon2/";
    const struct
    {
        int signalSent;
        bool sendLength;
    } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signalSent)) + (c.sendLength ? ", length sent" : ", no length"));
        ServeInstaller({200, installer, "", c.sendLength, 1000, 100});
        if (wxFileExists(settings + "Drevon2.ini")) wxRemoveFile(settings + "Drevon2.ini");
        const int downloads = server.Requests("/download/Drevon2Setup.run");
        const int completed = server.Completed("/download/Drevon2Setup.run");
        const int signatures = server.Requests("/download/Drevon2Setup.run.sig");
        wxRect placed;
        {
            UpdatingProgram program(std::string(cacheDir.utf8_str()), server.BaseUrl(), signer.PublicHex(),
                                    server.CaFile());
            ASSERT_TRUE(program.windows->Error().empty()) << program.windows->Error();
            const unsigned long window = program.windows->WaitForWindow("Drevon2");
            ASSERT_NE(window, 0u) << "the program shows no window";
            placed = program.windows->Geometry(window);
            ASSERT_TRUE(program.windows->Focus(window));
            // Check for Update Now..., then Install update, the default button.
            program.CheckForUpdateNow(window);
            const unsigned long dialog = program.windows->WaitForWindow("Software Update");
            ASSERT_NE(dialog, 0u) << "no update dialog";
            ASSERT_TRUE(program.windows->Focus(dialog));
            program.Keys(window, "Return");
            const unsigned long progress = program.windows->WaitForWindow("Update");
            ASSERT_NE(progress, 0u) << "no progress dialog";
            ASSERT_TRUE(program.windows->WaitUntil([&] {
                return server.Requests("/download/Drevon2Setup.run") > downloads;
            })) << "the installer is not being downloaded";
            // The progress dialog takes input while the installer comes.
            EXPECT_TRUE(program.windows->Sync(progress)) << "the progress dialog does not answer";
            ASSERT_EQ(kill(program.Pid(), c.signalSent), 0);
            ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
            EXPECT_EQ(program.ExitCode(), 0);
        }
        EXPECT_EQ(server.Completed("/download/Drevon2Setup.run"), completed)
            << "the download went on to its end";
        EXPECT_EQ(server.Requests("/download/Drevon2Setup.run.sig"), signatures)
            << "the download went on to its signature";
        EXPECT_FALSE(wxFileExists(marker)) << "the installer was started";
        ASSERT_TRUE(wxFileExists(settings + "Drevon2.ini")) << "the preferences were not written";
        wxFileConfig ini(wxEmptyString, wxEmptyString, settings + "Drevon2.ini", wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ(wxSize(ini.ReadLong("DPrefs/frame_width", -1), ini.ReadLong("DPrefs/frame_height", -1)),
                  placed.GetSize());
    }
}

// The list check from the menu waits up to half a minute on a slow server: the session's end as soon as the
// list is asked for stops it, and the program ends with its preferences written, before the list has come.
TEST_F(UpdateTest, TheSessionsEndDuringTheMenusListCheckEndsTheProgram)
{
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
    ASSERT_TRUE(wxFileExists(std::string(DREVON_BUILD_DIR) + "/drevon2-test-server"));
    signal(SIGPIPE, SIG_IGN);
    const std::string home = std::string(cacheDir.utf8_str()) + "/home";
    const wxString settings = wxString::FromUTF8(home) + "/.config/Osterlin/Drevon2/";
    const std::string listPath = "/download/Drevon2Update.xml";
    // Eight bytes every half second: the list would take about twenty seconds.
    const std::string list = ListOf(Entry("2.1.0", std::string(200, 'n')));
    ServeListAnswer({200, list, "", true, 8, 500});
    UpdatingProgram program(std::string(cacheDir.utf8_str()), server.BaseUrl(), signer.PublicHex(),
                            server.CaFile());
    ASSERT_TRUE(program.windows->Error().empty()) << program.windows->Error();
    // The session ends as soon as the list is asked for.
    const pid_t pid = program.Pid();
    server.OnRequest([pid] { kill(pid, SIGTERM); });
    const unsigned long window = program.windows->WaitForWindow("Drevon2");
    ASSERT_NE(window, 0u) << "the program shows no window";
    ASSERT_TRUE(program.windows->Focus(window));
    program.CheckForUpdateNow(window);
    const bool ended = program.WaitForExit();
    server.OnRequest(nullptr);
    EXPECT_EQ(server.Requests(listPath), 1) << "the list was not asked for";
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(server.Completed(listPath), 0) << "the check went on until the list had come";
    EXPECT_EQ(server.Requests(listPath + ".sig"), 0);
    EXPECT_TRUE(wxFileExists(settings + "Drevon2.ini")) << "the preferences were not written";
}

namespace {

// A document of `count` rectangles, written as the program writes one.
void WriteDocument(const wxString& path, int count)
{
    CreateAppPictures();
    auto* frame = new MyFrame("Drevon2", wxDefaultPosition, wxSize(400, 300));
    auto* client = new MyClient(frame->GetNotebook(), 400, 300, frame);
    frame->AddDocumentTab(client, "Document");
    for (int i = 0; i < count; ++i)
        client->GetDocument()->AddObject(new TDataRectangle(20 + 30 * i, 20, 25, 15), NOTIFY_ADDED, true,
                                         true);
    DStreamOut out;
    EXPECT_TRUE(out.Open(path) && client->WriteDocumentFile(out) && out.Close());
    frame->Destroy();
    wxTheApp->ProcessIdle();
    DeleteAppPictures();
}

} // namespace

// Check for Update Now... in the program itself, against a server that sends the list slowly: its progress
// shows, the window answers all the while, a second start hands a document over, which opens and paints
// while the check goes on, and the session's end then ends the program at once, its preferences written with
// the document among the recent files.
TEST_F(UpdateTest, DuringTheMenusCheckTheWindowAnswersAndADocumentHandedOverOpens)
{
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
    ASSERT_TRUE(wxFileExists(std::string(DREVON_BUILD_DIR) + "/drevon2-test-server"));
    signal(SIGPIPE, SIG_IGN);
    const std::string folder(cacheDir.utf8_str());
    const wxString settings = cacheDir + "/home/.config/Osterlin/Drevon2/";
    const std::string listPath = "/download/Drevon2Update.xml";
    // Eight bytes every half second: the list would take about twenty seconds of the check's thirty.
    ServeListAnswer({200, ListOf(Entry("2.1.0", std::string(200, 'n'))), "", true, 8, 500});
    const wxString document = cacheDir + "/handed.dv1";
    ASSERT_NO_FATAL_FAILURE(WriteDocument(document, 3));
    UpdatingProgram program(folder, server.BaseUrl(), signer.PublicHex(), server.CaFile());
    ASSERT_TRUE(program.windows->Error().empty()) << program.windows->Error();
    const unsigned long window = program.windows->WaitForWindow("Drevon2");
    ASSERT_NE(window, 0u) << "the program shows no window";
    ASSERT_TRUE(program.windows->Focus(window));
    program.CheckForUpdateNow(window);
    ASSERT_NE(program.windows->WaitForWindow("Update"), 0u) << "the check shows no progress";
    // The window is pinged again as soon as it answered, until the document handed over meanwhile has
    // painted or the list has come.
    const auto handedOverPainted = [&] {
        return ReadAll(cacheDir + "/program.log").find("paint done: 3 objects") != std::string::npos;
    };
    double longest = 0;
    int pings = 0;
    {
        UpdatingProgram second(folder, server.BaseUrl(), signer.PublicHex(), server.CaFile(),
                               {std::string(document.utf8_str())});
        while (!(handedOverPainted() && !second.Running()) && server.Completed(listPath) == 0) {
            const auto asked = std::chrono::steady_clock::now();
            ASSERT_TRUE(program.windows->Sync(window)) << "the window does not answer during the check";
            longest = std::max(
                longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
            ++pings;
        }
        ASSERT_TRUE(second.WaitForExit());
        EXPECT_EQ(second.ExitCode(), 0) << "the second start's document was not taken";
    }
    std::printf("longest answer to a ping during the check: %.3f s of %d\n", longest, pings);
    EXPECT_TRUE(handedOverPainted()) << "the document handed over did not open during the check";
    EXPECT_EQ(server.Completed(listPath), 0) << "the list came before the document opened";
    EXPECT_FALSE(program.windows->Shown("Update").empty()) << "the check's progress went";
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    ASSERT_TRUE(program.WaitForExit()) << "the program did not end";
    const double ending = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    std::printf("from SIGTERM to the program's end during the check: %.3f s\n", ending);
    EXPECT_LT(ending, 2.0);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(server.Completed(listPath), 0);
    ASSERT_TRUE(wxFileExists(settings + "Drevon2.ini")) << "the preferences were not written";
    wxFileConfig ini(wxEmptyString, wxEmptyString, settings + "Drevon2.ini", wxEmptyString,
                     wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(ini.Read("DPrefs/recent_files/0", ""), document);
}

namespace {

// Another process that holds a download's lock, as a copy of the program downloading into it does.
class TLockHolder
{
public:
    explicit TLockHolder(const wxString& path)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_release) != 0) return;
        const std::string file(path.fn_str());
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
            const char locked = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            [[maybe_unused]] const ssize_t told = write(ready[1], &locked, 1);
            close(m_release[1]);
            char byte;
            [[maybe_unused]] const ssize_t got = read(m_release[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(m_release[0]);
        char locked = 0;
        m_locked = read(ready[0], &locked, 1) == 1 && locked == 1;
        close(ready[0]);
    }
    ~TLockHolder() { Release(); }
    bool Locked() const { return m_locked; }
    void Release()
    {
        if (m_pid <= 0) return;
        close(m_release[1]);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_locked = false;
};

} // namespace

// Each check removes the program's downloads that no process uses: what a copy that ended left
// half-downloaded, an installer that has run. An installer still running, a download another copy
// holds and the files that are not the program's stay.
TEST_F(UpdateTest, TheNextCheckRemovesTheDownloadsNoProcessUses)
{
    const std::string folderOfTest(cacheDir.utf8_str());
    const std::string fifo = folderOfTest + "/go-on", marker = folderOfTest + "/installer-runs";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Started by the program's own launch, it runs until the test writes to the fifo.
    const std::string installer = "#!/bin/sh\necho runs > '" + marker + "'\nread line < '" + fifo + "'\n";
    LaunchForReal();
    DUpdate first = Launched(installer);
    ASSERT_EQ(started.size(), 1u);
    const wxString running = started[0];
    ASSERT_TRUE(WaitUntilInFolder(folderOfTest, [&] { return wxFileExists(marker); }))
        << "the installer did not start";
    const wxString folder = first.TempFolder();
    const std::vector<wxString> leftOver = {folder + "Drevon2Setup-a1b2c3.run",
                                            folder + "Drevon2Update-d4e5f6.xml",
                                            folder + "Drevon2Setup.run-g7h8i9.sig"};
    for (const wxString& file : leftOver)
        std::ofstream(file.fn_str()) << "left by a copy that ended";
    const wxString foreign = folder + "notes.txt";
    std::ofstream(foreign.fn_str()) << "not a download";
    TLockHolder holder(folder + "Drevon2Setup-j1k2l3.run");
    ASSERT_TRUE(holder.Locked());

    DUpdate second = MakeUpdate(1);
    ASSERT_EQ(second.Check(), 1);
    std::vector<wxString> kept = {running, folder + "Drevon2Setup-j1k2l3.run", foreign};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FilesIn(folder), kept);

    // The installer ends and the other copy lets its download go: the next check removes both.
    {
        HangGuard guard(kWaitGuardSeconds, "the installer's end");
        std::ofstream(fifo) << "go on\n";
        // The lock is free once the installer and every process it started have ended.
        const int fd = open(running.fn_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX), 0);
        close(fd);
    }
    holder.Release();
    DUpdate third = MakeUpdate(1);
    ASSERT_EQ(third.Check(), 1);
    EXPECT_EQ(FilesIn(folder), std::vector<wxString>{foreign});
}

// The installer gets the program's environment, its standard descriptors and the lock of its download
// as descriptor 3, none of the others the program holds, even one open without close-on-exec; the
// program takes its end, so that it is not left over as a child nobody waited for. A file that cannot
// be run is a launch that failed.
TEST_F(UpdateTest, TheInstallerGetsTheStandardDescriptorsAndItsLockOnly)
{
    const std::string installer = ReadAll(std::string(DREVON_BUILD_DIR) + "/installer-descriptors");
    ASSERT_FALSE(installer.empty());
    const std::string folder(cacheDir.utf8_str()), report = folder + "/descriptors";
    wxSetEnv("DREVON_TEST_INSTALLER_REPORT", report);
    LaunchForReal();
    std::vector<int> expected;
    for (int fd = 0; fd < 3; ++fd)
        if (fcntl(fd, F_GETFD) != -1) expected.push_back(fd);
    expected.push_back(3);
    const int unflagged = open("/dev/null", O_RDONLY);
    ASSERT_GE(unflagged, 0);
    Launched(installer);
    close(unflagged);
    wxUnsetEnv("DREVON_TEST_INSTALLER_REPORT");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_TRUE(WaitUntilInFolder(folder, [&] { return wxFileExists(report); }))
        << "the installer did not run";
    std::istringstream lines(ReadAll(report));
    pid_t pid = 0;
    lines >> pid;
    std::vector<int> given;
    std::string lock;
    for (int fd; lines >> fd;) {
        given.push_back(fd);
        std::string target;
        std::getline(lines >> std::ws, target);
        if (fd == 3) lock = target;
    }
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, expected);
    EXPECT_EQ(lock, std::string(started[0].fn_str()));
    EXPECT_TRUE(WaitUntil([&] { return kill(pid, 0) != 0 && errno == ESRCH; }))
        << "the installer that ended is left as a child of the program";

    ExpectLaunchRefused("neither a script nor a program\n");
}

// Each refused check from the menu says what failed; only a server that gives no list is "unreachable".
// At start-up none of them tells anything.
TEST_F(UpdateTest, ARefusedCheckSaysWhatFailed)
{
    HttpsServer other;
    std::string reason;
    ASSERT_TRUE(other.Start(&reason)) << "the second HTTPS server did not start: " << reason;
    const std::string big = "<root>" + std::string(2 * 1024 * 1024, 'x') + "</root>";
    const wxString base = wxString::FromUTF8(server.BaseUrl());
    wxString folderReason;
    const wxString folder = wxFileName::DirName(PrivateDownloadFolder(&folderReason)).GetPath();
    ASSERT_FALSE(folder.empty()) << folderReason;
    const wxString elsewhere = cacheDir + "/elsewhere";
    ASSERT_TRUE(wxMkdir(elsewhere, 0700));
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        wxString message;
    } cases[] = {
        {"no list on the server",
         [&] {
             server.Serve("/download/Drevon2Update.xml", {404, "not here"});
         },
         "Unable to reach the Internet server.\n" + base + "\n\nTry later."},
        {"a list larger than allowed", [&] { ServeList(big); },
         "The update list of " + base + " is larger than allowed.\n\nIt was not used."},
        {"a list larger than allowed, sent without a length",
         [&] {
             ServeListAnswer({200, big, "", false});
         },
         "The update list of " + base + " is larger than allowed.\n\nIt was not used."},
        {"a certificate not trusted",
         [&] {
             ServeList(ListOf(Entry("2.1.0", "new")));
             CurlCaFile = wxString::FromUTF8(other.CaFile());
         },
         "The certificate of the update server " + base + " is not trusted.\n\nNothing was read from it."},
        {"a download folder that is not the user's",
         [&] {
             ServeList(ListOf(Entry("2.1.0", "new")));
             ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
             ASSERT_EQ(symlink(elsewhere.fn_str(), folder.fn_str()), 0);
         },
         "The folder " + folder + " is not a private folder of this user."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const int lists = server.Requests("/download/Drevon2Update.xml");
        {
            ModalScript script;
            script.Answer(wxID_OK);
            DUpdate update = MakeUpdate(1);
            EXPECT_EQ(update.Run(), -1);
            EXPECT_EQ(script.seen, (std::vector<wxString>{"Drevon2 - Update Error", c.message}));
        }
        {
            ModalScript script; // at start-up nothing is told
            DUpdate quiet = MakeUpdate(0);
            EXPECT_EQ(quiet.Run(), -1);
            EXPECT_EQ(script.Count(), 0);
        }
        EXPECT_TRUE(FilesIn(elsewhere).empty()) << "a download went through the link";
        if (c.message.StartsWith("The folder")) {
            EXPECT_EQ(server.Requests("/download/Drevon2Update.xml"), lists) << "fetched without a folder";
        }
        CurlCaFile = wxString::FromUTF8(server.CaFile());
        // The link goes; a real folder stays.
        unlink(folder.fn_str());
    }
}
