#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "app/single_instance.h"
#include "base/events.h"
#include "environment.h"
#include "modal_script.h"
#include "test_util.h"
#include "wait_until.h"

namespace {
using namespace std::chrono_literals;

// Keeps every EVT_IPC_OPEN that reaches the frame's place.
struct Recorder : wxEvtHandler
{
    Recorder()
    {
        Bind(EVT_IPC_OPEN, [this](wxCommandEvent& event) {
            ids.push_back(event.GetId());
            texts.push_back(event.GetString());
        });
        Bind(EVT_IPC_DONE, [this](wxCommandEvent&) { ++done; });
    }
    std::vector<int> ids;
    std::vector<wxString> texts;
    int done = 0; // EVT_IPC_DONE, once after each run of requests
};

// The server hands each request it took on to its target through a queued event.
void DeliverTakenRequests()
{
    wxTheApp->ProcessPendingEvents();
}

// Runs the work on a thread while this thread serves the event loop (the server answers there), until
// the work is done.
template <typename Work> void WhileServing(Work work)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
        wxWakeUpIdle();
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); })) << "the work on the other thread did not end";
    thread.join();
}

bool FillAddress(const wxString& path, sockaddr_un& address)
{
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string bytes(path.fn_str());
    if (bytes.size() >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, bytes.c_str(), bytes.size() + 1);
    return true;
}

// A client of its own: sends the raw request and returns the answer byte ('\0' for none).
char Ask(const wxString& path, const std::string& request)
{
    sockaddr_un address;
    if (!FillAddress(path, address)) return 0;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    char answer = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        shutdown(fd, SHUT_WR);
        pollfd entry = {fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) == 1 && recv(fd, &answer, 1, 0) != 1) answer = 0;
    }
    close(fd);
    return answer;
}

std::string Request(const char* topic, const std::string& data)
{
    return std::string(topic) + '\0' + data;
}

// The inodes of the TCP sockets listening on this machine.
std::set<std::string> ListeningTcpInodes()
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state == "0A") inodes.insert(inode);
        }
    }
    return inodes;
}

// The socket inodes this process holds.
std::set<std::string> OwnSocketInodes()
{
    std::set<std::string> inodes;
    wxDir fds("/proc/self/fd");
    wxString name;
    for (bool more = fds.GetFirst(&name); more; more = fds.GetNext(&name)) {
        char target[256] = {};
        const ssize_t n = readlink(("/proc/self/fd/" + name).fn_str(), target, sizeof target - 1);
        const std::string link(target, n > 0 ? size_t(n) : 0);
        if (link.rfind("socket:[", 0) == 0) inodes.insert(link.substr(8, link.size() - 9));
    }
    return inodes;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_address = SingleInstanceAddress("drevon2");
        ASSERT_FALSE(m_address.empty());
        m_file = m_home.Path() + "/plan.dv1";
        std::ofstream(std::string(m_file.fn_str())) << "PAGE\n";
    }

    CleanHome m_home;
    wxString m_address;
    wxString m_file;
};
} // namespace

TEST_F(SingleInstanceTest, AddressIsInTheUsersPrivateRuntimeFolderOrAPrivateFolderOfItsOwn)
{
    const wxString display = "-" + DisplayInFileName(CurrentDisplayName());
    ASSERT_NE(display, "-");
    EXPECT_EQ(m_address, m_home.Path() + "/run/drevon2-" + wxGetUserId() + display);
    // Another executable name is another service.
    EXPECT_EQ(SingleInstanceAddress("Draw"), m_home.Path() + "/run/Draw-" + wxGetUserId() + display);

    ScopedEnvironment environment("TMPDIR", m_home.Path());
    const wxString own = m_home.Path() + wxString::Format("/drevon2-%u", unsigned(geteuid()));
    const wxString expected = own + "/drevon2-" + wxGetUserId() + display;
    // A runtime folder that others can enter is not used.
    chmod((m_home.Path() + "/run").fn_str(), 0755);
    EXPECT_EQ(SingleInstanceAddress("drevon2"), expected);
    EXPECT_EQ(EntryModeOf(own), S_IFDIR | 0700u);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceAddress("drevon2"), expected);

    // A fallback folder that is open to others, or a link, is refused rather than used.
    chmod(own.fn_str(), 0755);
    EXPECT_EQ(SingleInstanceAddress("drevon2"), "");
    rmdir(own.fn_str());
    ASSERT_EQ(symlink((m_home.Path() + "/run").fn_str(), own.fn_str()), 0);
    chmod((m_home.Path() + "/run").fn_str(), 0700);
    EXPECT_EQ(SingleInstanceAddress("drevon2"), "");
    // A name too long for a socket address gives no service.
    EXPECT_EQ(SingleInstanceAddress(wxString('d', 200)), "");
}

TEST_F(SingleInstanceTest, ServerTakesOnlyAbsolutePathsOnTopicOpen)
{
    const wxString folder = m_home.Path() + "/folder";
    const wxString fifo = m_home.Path() + "/pipe.dv1";
    wxFileName::Mkdir(folder, 0700);
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const std::set<std::string> before = OwnSocketInodes();

    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    EXPECT_EQ(EntryModeOf(m_address), S_IFSOCK | 0600u); // a socket, for the user alone
    Recorder frame;
    server.SetTarget(&frame);

    const std::string file(m_file.utf8_str());
    const struct
    {
        std::string request;
        char answer;
    } cases[] = {
        {Request("open", file), '1'},
        {Request("open", ""), '1'},
        // A relative name, however short, would be read against this copy's folder.
        {Request("open", "x"), '0'},
        {Request("open", "plan.dv1"), '0'},
        {Request("open", "../home/plan.dv1"), '0'},
        // Taken, so that the running copy tells why it cannot open them.
        {Request("open", std::string(folder.utf8_str())), '1'},
        {Request("open", std::string(fifo.utf8_str())), '1'},
        {Request("open", file + ".missing"), '1'},
        // Passed on as sent: the frame makes it plain.
        {Request("open", std::string((m_home.Path() + "/folder/.././/plan.dv1").utf8_str())), '1'},
        {Request("print", file), '0'},
        {Request("open", file + '\0' + "more"), '0'},
        // A file name need not be text: its bytes are the name.
        {Request("open", "/\xff\xfe"), '1'},
        {"open without an end", '0'},
    };
    for (const auto& c : cases) {
        char answer = 0;
        WhileServing([&] { answer = Ask(m_address, c.request); });
        EXPECT_EQ(answer, c.answer) << c.request;
    }
    DeliverTakenRequests();
    ASSERT_EQ(frame.texts.size(), 7u);
    EXPECT_EQ(std::string(frame.texts.back().fn_str()), "/\xff\xfe");
    frame.texts.pop_back();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file, "", folder, fifo, m_file + ".missing",
                                                  m_home.Path() + "/folder/.././/plan.dv1"}));
    EXPECT_EQ(frame.ids, std::vector<int>(7, wxID_OPEN));

    // No TCP port was opened for the service.
    const std::set<std::string> listening = ListeningTcpInodes();
    for (const std::string& inode : OwnSocketInodes())
        if (!before.count(inode)) {
            EXPECT_EQ(listening.count(inode), 0u) << "socket " << inode << " listens on TCP";
        }
}

namespace {
// The name as the test writes it: the bytes of the file system.
wxString FileName(const std::string& bytes)
{
    return wxString(bytes.data(), *wxConvFileName, bytes.size());
}
} // namespace

// A start names its file to the running copy as the kernel resolves the name: the folder with its
// links followed and its ".." taken after them, then the name as it is, whatever its bytes.
TEST_F(SingleInstanceTest, TheHandedOverNameIsTheFileTheKernelNames)
{
    const std::string home(m_home.Path().fn_str());
    ASSERT_TRUE(wxFileName::Mkdir(m_home.Path() + "/real/inner", 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(symlink("real/inner", (home + "/lnk").c_str()), 0);
    for (const char* file : {"/t.dv1", "/real/t.dv1", "/real/inner/u.dv1", "/caf\xe9.dv1"})
        std::ofstream(home + file) << "PAGE\n";
    char* resolved = realpath(home.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const std::string real(resolved);
    free(resolved);
    const struct
    {
        std::string given;
        std::string named; // the kernel's path of it
    } cases[] = {
        {"lnk/../t.dv1", real + "/real/t.dv1"},
        {"./lnk/../t.dv1", real + "/real/t.dv1"},
        {home + "/lnk/../t.dv1", real + "/real/t.dv1"},
        {"real/./inner/../t.dv1", real + "/real/t.dv1"},
        {"lnk/u.dv1", real + "/real/inner/u.dv1"},
        {"lnk//u.dv1", real + "/real/inner/u.dv1"},
        {"t.dv1", real + "/t.dv1"},
        {"lnk/..", real + "/real"},
        {"caf\xe9.dv1", real + "/caf\xe9.dv1"},
        // A folder that is not there resolves to nothing: the name stays as given, and names nothing.
        {"missing/../t.dv1", home + "/missing/../t.dv1"},
        {"t.dv1/../t.dv1", home + "/t.dv1/../t.dv1"},
        {"/", "/"},
    };
    const wxString working = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(m_home.Path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const wxString text = HandOverText(FileName(c.given));
        EXPECT_EQ(std::string(text.fn_str()), c.named);
        // The same file, or none, for the kernel.
        struct stat given = {}, named = {};
        const bool found = stat(c.given.c_str(), &given) == 0;
        EXPECT_EQ(stat(c.named.c_str(), &named) == 0, found);
        if (found) {
            EXPECT_EQ(named.st_ino, given.st_ino);
        }
    }
    EXPECT_EQ(HandOverText(""), "");
    wxSetWorkingDirectory(working);
}

TEST_F(SingleInstanceTest, SecondStartHandsItsFileToTheFirstAndExitsWithZero)
{
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    server.SetTarget(&frame);
    // The second start makes the configuration folder it finds missing, before it hands over.
    wxFileName::Rmdir(m_home.Path() + "/.config", wxPATH_RMDIR_RECURSIVE);

    wxExecuteEnv environment;
    environment.cwd = m_home.Path();
    wxGetEnvMap(&environment.env);
    const wxString program = wxString(DREVON_BUILD_DIR) + "/drevon2";
    // A document whose name is one character long.
    std::ofstream(std::string((m_home.Path() + "/x").fn_str())) << "PAGE\n";
    // Two names, as a shell pattern gives them: the first is handed over, the other ignored.
    const std::vector<std::vector<wxString>> starts = {{"plan.dv1"}, {"x"}, {}, {"x", "plan.dv1"}};
    for (const std::vector<wxString>& arguments : starts) {
        wxProcess process;
        std::atomic<int> status{-1000};
        process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) { status = event.GetExitCode(); });
        std::vector<const wchar_t*> argv{program.wc_str()};
        for (const wxString& argument : arguments)
            argv.push_back(argument.wc_str());
        argv.push_back(nullptr);
        ASSERT_GT(wxExecute(argv.data(), wxEXEC_ASYNC, &process, &environment), 0);
        // The server answers it here; the toolkit reports its end.
        EXPECT_TRUE(WaitUntil([&] { return status != -1000; })) << "the second start did not end";
        EXPECT_EQ(status, 0) << "second start with " << arguments.size() << " arguments";
    }
    DeliverTakenRequests();
    // The relative paths arrive made absolute, one character long or not; no argument arrives as an
    // empty text.
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file, m_home.Path() + "/x", "", m_home.Path() + "/x"}));
    EXPECT_TRUE(wxFileName::DirExists(m_home.Path() + "/.config/Osterlin/Drevon2"));
    EXPECT_EQ(EntryModeOf(m_home.Path() + "/.config/Osterlin/Drevon2"), S_IFDIR | 0700u);
    // A start that handed over writes no preferences.
    EXPECT_FALSE(wxFileExists(m_home.Path() + "/.config/Osterlin/Drevon2/Drevon2.ini"));
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    server.SetTarget(&frame);
    // Open the folders and the socket, so that only the peer check stands in the way.
    for (wxFileName folder(m_home.Path() + "/run/");
         folder.GetDirCount() > 1 && folder.GetPath() != wxFileName::GetTempDir(); folder.RemoveLastDir())
        chmod(folder.GetPath().fn_str(), 0711);
    chmod(m_address.fn_str(), 0666);
    sockaddr_un address;
    ASSERT_TRUE(FillAddress(m_address, address));
    const std::string request = Request("open", std::string(m_file.utf8_str()));

    // The child's end of the pipe closes when it ends: this side reads that while it serves.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here: the parent has threads.
        close(ends[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
        // A copy that refuses the peer may close before the request is written: refused all the same.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) _exit(0);
        shutdown(fd, SHUT_WR);
        pollfd entry = {fd, POLLIN, 0};
        char answer = 0;
        if (poll(&entry, 1, 5000) == 1 && recv(fd, &answer, 1, 0) == 1) _exit(answer == '1' ? 1 : 2);
        _exit(0); // closed without an answer
    }
    close(ends[1]);
    EXPECT_TRUE(WaitUntilReadable(ends[0])) << "the peer of another user did not end";
    close(ends[0]);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    DeliverTakenRequests();
    EXPECT_TRUE(frame.texts.empty());
}

TEST_F(SingleInstanceTest, ACopyThatTakesTheConnectionButDoesNotAnswerIsNeverReplaced)
{
    EXPECT_EQ(SendToRunningInstance(m_address, "open", ""), THandOver::NoCopy);
    // A socket that is listened on but never served, as a hung copy's would be.
    sockaddr_un address;
    ASSERT_TRUE(FillAddress(m_address, address));
    const int hung = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(hung, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(hung, 4), 0);
    const unsigned long hungInode = InodeOf(m_address);
    // The start gives up after its time-out, and ends: the copy is there, it does not answer.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendToRunningInstance(m_address, "open", m_file, 300), THandOver::Busy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Nor does a server take the address from it.
    {
        DIpcServer second;
        EXPECT_FALSE(second.Create(m_address));
    }
    EXPECT_EQ(InodeOf(m_address), hungInode);
    close(hung);

    // The socket the hung copy left behind once it is gone is replaced by the next server; it answers.
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    THandOver sent = THandOver::NoCopy;
    WhileServing([&] { sent = SendToRunningInstance(m_address, "open", ""); });
    EXPECT_EQ(sent, THandOver::Taken);
    // While it runs, however late it answers, no other server takes its place.
    DIpcServer second;
    EXPECT_FALSE(second.Create(m_address));
    EXPECT_FALSE(second.IsListening());
}

// A copy that takes its requests only after the start gave up waiting (stopped, or busy in a long
// step) drops them: the start has told the user that the program does not answer.
TEST_F(SingleInstanceTest, ARequestWhoseSenderGaveUpIsDropped)
{
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    server.SetTarget(&frame);
    const std::string file(m_file.utf8_str());
    // Nothing serves the event loop while this start waits: the server is as good as stopped.
    EXPECT_EQ(SendToRunningInstance(m_address, "open", m_file, 300), THandOver::Busy);
    // Served again, it reads the request that waited for it, and drops it; the next start is taken.
    THandOver sent = THandOver::NoCopy;
    WhileServing([&] { sent = SendToRunningInstance(m_address, "open", m_file + ".next"); });
    EXPECT_EQ(sent, THandOver::Taken);
    DeliverTakenRequests();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file + ".next"}));
}

TEST_F(SingleInstanceTest, ServerNeverReplacesAFileThatIsNotASocketAndRemovesItsOwn)
{
    {
        std::ofstream(std::string(m_address.fn_str())) << "mine";
        DIpcServer server;
        EXPECT_FALSE(server.Create(m_address));
        EXPECT_FALSE(server.IsListening());
    }
    EXPECT_EQ(EntryModeOf(m_address) & S_IFMT, unsigned(S_IFREG));
    EXPECT_EQ(std::ifstream(std::string(m_address.fn_str())).get(), 'm');
    wxRemoveFile(m_address);
    {
        DIpcServer server;
        ASSERT_TRUE(server.Create(m_address));
        EXPECT_EQ(EntryModeOf(m_address) & S_IFMT, unsigned(S_IFSOCK));
    }
    EXPECT_EQ(EntryModeOf(m_address), 0u);
}

TEST_F(SingleInstanceTest, RequestsWaitWhileAModalDialogIsShownAndUntilThereIsAFrame)
{
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    const std::string file(m_file.utf8_str());

    // Before the frame exists the request is taken and kept.
    char answer = 0;
    WhileServing([&] { answer = Ask(m_address, Request("open", file)); });
    EXPECT_EQ(answer, '1');
    DeliverTakenRequests();
    EXPECT_EQ(server.PendingCount(), 1u);
    server.SetTarget(&frame);
    DeliverTakenRequests();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file}));

    // While a dialog runs its modal loop nothing reaches the frame; once it is closed the path does.
    ModalScript script;
    script.Script([&](wxDialog* dialog) {
        char inner = 0;
        WhileServing([&] { inner = Ask(m_address, Request("open", file)); });
        EXPECT_EQ(inner, '1');
        DeliverTakenRequests();
        EXPECT_EQ(frame.texts.size(), 1u);
        EXPECT_EQ(server.PendingCount(), 1u);
        dialog->EndModal(wxID_OK);
    });
    wxDialog dialog(nullptr, wxID_ANY, "Busy");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    DeliverTakenRequests();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file, m_file}));
    EXPECT_EQ(server.PendingCount(), 0u);
}

namespace {
// A peer that connects and sends nothing; -1 when it cannot. A served queue that is full takes it once
// the server has taken the connections before it; a queue nobody serves stays full.
int ConnectSilently(const wxString& path, bool serve)
{
    sockaddr_un address;
    if (!FillAddress(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int result = -1;
    auto connected = [&] {
        result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return result == 0 || errno != EAGAIN || !serve;
    };
    if (!WaitUntil(connected) || result != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

TEST_F(SingleInstanceTest, PeersThatSendNothingNeitherHoldTheProgramNorKeepOthersOut)
{
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    server.SetTarget(&frame);
    const std::string file(m_file.utf8_str());
    for (const int silent : {15, 100}) {
        SCOPED_TRACE(silent);
        std::vector<int> peers;
        for (int i = 0; i < silent; ++i) {
            peers.push_back(ConnectSilently(m_address, true));
            ASSERT_GE(peers.back(), 0);
        }
        // The window keeps answering: no pass of the event loop waits for them.
        auto longest = std::chrono::steady_clock::duration::zero();
        for (const auto end = std::chrono::steady_clock::now() + 300ms;
             std::chrono::steady_clock::now() < end;) {
            const auto start = std::chrono::steady_clock::now();
            wxTheApp->Yield(true);
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_LT(longest, 200ms);

        // A start in the meantime hands its file over at once.
        THandOver sent = THandOver::NoCopy;
        const auto start = std::chrono::steady_clock::now();
        WhileServing([&] { sent = SendToRunningInstance(m_address, "open", m_file); });
        EXPECT_EQ(sent, THandOver::Taken);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        DeliverTakenRequests();
        ASSERT_FALSE(frame.texts.empty());
        EXPECT_EQ(frame.texts.back(), m_file);

        // Each silent peer is ended without an answer once its time is up.
        int ended = 0;
        WhileServing([&] {
            for (const int peer : peers) {
                pollfd entry = {peer, POLLIN, 0};
                char answer = 0;
                if (poll(&entry, 1, 5000) == 1 && recv(peer, &answer, 1, 0) == 0) ++ended;
            }
        });
        EXPECT_EQ(ended, silent);
        for (const int peer : peers)
            close(peer);
    }
    EXPECT_EQ(frame.texts.size(), 2u);
}

TEST_F(SingleInstanceTest, AFullQueueNeverStartsASecondCopy)
{
    // A copy that listens but has stopped taking connections, its queue full.
    sockaddr_un address;
    ASSERT_TRUE(FillAddress(m_address, address));
    const int hung = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(hung, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(hung, 1), 0);
    std::vector<int> queued;
    for (int fd; (fd = ConnectSilently(m_address, false)) >= 0 && queued.size() < 100;)
        queued.push_back(fd);
    ASSERT_LT(queued.size(), 100u) << "the queue never filled";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendToRunningInstance(m_address, "open", m_file, 300), THandOver::Busy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    for (const int fd : queued)
        close(fd);
    close(hung);
}

TEST_F(SingleInstanceTest, AFewDozenRequestsWaitAndLaterStartsAreToldTheProgramIsBusy)
{
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    const std::string file(m_file.utf8_str());

    // A path as long as the system takes is taken; longer requests are read to their end and
    // refused, however long they are, and nothing of them is kept.
    const struct
    {
        size_t length;
        char answer;
    } sizes[] = {{PATH_MAX - 1, '1'}, {PATH_MAX + 100, '0'}, {65000, '0'}, {size_t(1) << 20, '0'}};
    for (const auto& c : sizes) {
        const std::string path = "/" + std::string(c.length - 1, 'p');
        char answer = 0;
        WhileServing([&] { answer = Ask(m_address, Request("open", path)); });
        EXPECT_EQ(answer, c.answer) << c.length;
    }
    const long memoryBefore = PeakMemoryKb();
    int refused = 0;
    WhileServing([&] {
        for (int i = 0; i < 200; ++i)
            if (Ask(m_address, Request("open", "/" + std::string(64999, 'q'))) == '0') ++refused;
    });
    EXPECT_EQ(refused, 200);
    // The sanitizers keep freed memory aside for a while, which a peak would count.
    if (kSanitizerSlowdown == 1) {
        EXPECT_LT(PeakMemoryKb() - memoryBefore, 16 * 1024);
    }
    EXPECT_EQ(server.PendingCount(), 1u);

    // No frame takes them yet: a few dozen wait, and the starts after them are told that the
    // program is busy (they then say it does not answer) instead of queueing without end.
    int taken = 0;
    int busy = 0;
    for (size_t i = 0; i < MaxPendingRequests + 8; ++i) {
        THandOver sent = THandOver::NoCopy;
        WhileServing([&] { sent = SendToRunningInstance(m_address, "open", m_file); });
        EXPECT_TRUE(sent == THandOver::Taken || sent == THandOver::Busy);
        ++(sent == THandOver::Busy ? busy : taken);
    }
    EXPECT_EQ(taken, int(MaxPendingRequests) - 1);
    EXPECT_EQ(busy, 9);
    EXPECT_EQ(server.PendingCount(), MaxPendingRequests);

    // The frame gets the waiting ones in order, then hears once that they are through.
    server.SetTarget(&frame);
    ASSERT_TRUE(WaitUntil([&] { return frame.done == 1; }));
    ASSERT_EQ(frame.texts.size(), MaxPendingRequests);
    EXPECT_EQ(frame.texts[0].length(), size_t(PATH_MAX - 1));
    EXPECT_EQ(std::count(frame.texts.begin() + 1, frame.texts.end(), m_file), int(MaxPendingRequests) - 1);
    EXPECT_EQ(server.PendingCount(), 0u);

    // Then starts are taken again, each run of them told through once.
    THandOver sent = THandOver::NoCopy;
    WhileServing([&] { sent = SendToRunningInstance(m_address, "open", m_file); });
    EXPECT_EQ(sent, THandOver::Taken);
    ASSERT_TRUE(WaitUntil([&] { return frame.done == 2; }));
    EXPECT_EQ(frame.texts.size(), MaxPendingRequests + 1);
}

namespace {
// A virtual X server of the test's own beside the one the tests run on, ended with the object.
class SecondDisplay
{
public:
    SecondDisplay()
    {
        int number[2];
        if (pipe(number) != 0) return;
        const std::string fd = std::to_string(number[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "640x480x24", "-nolisten",  "tcp",      nullptr};
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_pid = fork();
        if (m_pid == 0) {
            // Only system calls from here: the test has threads.
            dup2(quiet, 2);
            execvp(argv[0], const_cast<char**>(argv));
            _exit(127);
        }
        close(quiet);
        close(number[1]);
        std::string text;
        pollfd entry = {number[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&entry, 1, 20000) == 1 && read(number[0], &c, 1) == 1 && c != '\n')
            text += c;
        close(number[0]);
        if (!text.empty()) m_name = ":" + text;
    }
    ~SecondDisplay()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const wxString& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    wxString m_name;
};
} // namespace

TEST_F(SingleInstanceTest, EachDisplayHasItsOwnServiceAndAStartOnAnotherOpensItsOwnWindow)
{
    // One plain name in the same folder for each display, however the display is written.
    const wxString folder = wxFileName(m_address).GetPath();
    const wxString displays[] = {":0",
                                 ":1",
                                 ":10",
                                 "localhost:0",
                                 "localhost%3A0",
                                 "/tmp/.X11-unix/X0",
                                 "host/unix:0",
                                 wxString::FromUTF8("h\xc3\xb4te:0")};
    std::set<wxString> names;
    for (const wxString& display : displays) {
        SCOPED_TRACE(display.ToStdString());
        const wxString address = SingleInstanceAddress("drevon2", display);
        EXPECT_EQ(wxFileName(address).GetPath(), folder);
        EXPECT_TRUE(wxFileName(address).GetFullName().StartsWith("drevon2-" + wxGetUserId() + "-"));
        names.insert(address);
    }
    EXPECT_EQ(names.size(), std::size(displays));
    // The first screen of a display is that display.
    EXPECT_EQ(SingleInstanceAddress("drevon2", ":1.0"), SingleInstanceAddress("drevon2", ":1"));
    EXPECT_EQ(SingleInstanceAddress("drevon2", "host:3.0"), SingleInstanceAddress("drevon2", "host:3"));
    EXPECT_NE(SingleInstanceAddress("drevon2", ":1.1"), SingleInstanceAddress("drevon2", ":1"));

    // The copy running on this display hears nothing of a start on another one, which opens its
    // own window there and serves that display.
    SecondDisplay other;
    ASSERT_FALSE(other.Name().empty()) << "the second virtual display did not start";
    DIpcServer server;
    ASSERT_TRUE(server.Create(m_address));
    Recorder frame;
    server.SetTarget(&frame);
    const wxString otherAddress = SingleInstanceAddress("drevon2", other.Name());
    EXPECT_NE(otherAddress, m_address);

    wxExecuteEnv environment;
    environment.cwd = m_home.Path();
    wxGetEnvMap(&environment.env);
    environment.env["DISPLAY"] = other.Name();
    const wxString program = wxString(DREVON_BUILD_DIR) + "/drevon2";
    const wxString argument = "plan.dv1";
    wxProcess process;
    std::atomic<bool> ended{false};
    process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent&) { ended = true; });
    const wchar_t* argv[] = {program.wc_str(), argument.wc_str(), nullptr};
    const long pid = wxExecute(argv, wxEXEC_ASYNC, &process, &environment);
    ASSERT_GT(pid, 0);
    // The other copy makes its socket in the folder of the addresses; its end comes as an event.
    EXPECT_TRUE(WaitUntilInFolder(std::string(wxFileName(otherAddress).GetPath().utf8_str()),
                                  [&] { return EntryModeOf(otherAddress) == (S_IFSOCK | 0600u) || ended; }));
    EXPECT_FALSE(ended) << "the start on the other display handed its file over and ended";
    EXPECT_TRUE(frame.texts.empty());
    // It is that display's running copy: a start there reaches it.
    THandOver sent = THandOver::NoCopy;
    WhileServing([&] { sent = SendToRunningInstance(otherAddress, "open", ""); });
    EXPECT_EQ(sent, THandOver::Taken);
    EXPECT_TRUE(frame.texts.empty());
    if (!ended) wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return bool(ended); }));
}

namespace {
// A start on a thread of its own, which the test's event loop serves.
struct ThreadedStart
{
    ThreadedStart(const wxString& address, const wxString& path)
        : thread([this, address, path] {
              result = SendToRunningInstance(address, "open", path);
              done = true;
              wxWakeUpIdle();
          })
    {
    }
    ~ThreadedStart()
    {
        if (thread.joinable()) thread.join();
    }
    // What the start heard, once it has ended.
    THandOver Result()
    {
        EXPECT_TRUE(WaitUntil([this] { return done.load(); })) << "the start did not end";
        if (thread.joinable()) thread.join();
        return result;
    }
    std::atomic<bool> done{false};
    THandOver result = THandOver::NoCopy;
    std::thread thread;
};
} // namespace

// While the program asks whether to quit, a start's request waits for the answer: taken when the
// program stays, sent back as ending when it ends, after which every start hears so at once. A start
// that hears of the end waits until the copy is gone; one held when the copy goes hears of its end.
TEST_F(SingleInstanceTest, RequestsDuringTheQuitQuestionWaitForItsAnswer)
{
    auto server = std::make_unique<DIpcServer>();
    ASSERT_TRUE(server->Create(m_address));
    Recorder frame;
    server->SetTarget(&frame);
    const auto held = [&](size_t count) {
        return WaitUntil([&] { return server->HeldCount() == count; }) << "the request was not held";
    };

    server->HoldRequests();
    {
        ThreadedStart stays(m_address, m_file);
        EXPECT_TRUE(held(1));
        DeliverTakenRequests();
        EXPECT_FALSE(stays.done) << "the start did not wait for the answer";
        EXPECT_TRUE(frame.texts.empty()) << "the file reached the frame under the question";
        server->TakeHeldRequests();
        EXPECT_EQ(stays.Result(), THandOver::Taken);
    }
    DeliverTakenRequests();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file}));

    server->HoldRequests();
    {
        ThreadedStart ends(m_address, m_file + ".2");
        EXPECT_TRUE(held(1));
        server->EndService();
        EXPECT_EQ(ends.Result(), THandOver::Ending);
    }
    {
        ThreadedStart later(m_address, m_file + ".3");
        EXPECT_EQ(later.Result(), THandOver::Ending);
    }
    DeliverTakenRequests();
    EXPECT_EQ(frame.texts, (std::vector<wxString>{m_file}));

    // The ended copy still runs: a start waits for it to be gone.
    std::atomic<bool> waited{false};
    std::thread waiting([&] {
        WaitForRunningInstanceToEnd(m_address);
        waited = true;
        wxWakeUpIdle();
    });
    DeliverTakenRequests();
    EXPECT_FALSE(waited) << "the start did not wait for the running copy's end";
    server.reset();
    EXPECT_TRUE(WaitUntil([&] { return waited.load(); })) << "the start waits on after the copy's end";
    waiting.join();

    // A copy that goes while it asks, whatever way it goes, ends for the starts it held.
    server = std::make_unique<DIpcServer>();
    ASSERT_TRUE(server->Create(m_address));
    server->HoldRequests();
    ThreadedStart orphan(m_address, m_file);
    EXPECT_TRUE(held(1));
    server.reset();
    EXPECT_EQ(orphan.Result(), THandOver::Ending);
}
