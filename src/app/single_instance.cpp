#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gdk/gdk.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "base/events.h"
#include "base/interrupted_calls.h"

namespace {
using Clock = std::chrono::steady_clock;

// How long the running copy gives a connected peer to finish its request.
constexpr int ServerReadTimeoutMs = 2000;
// Requests read at once; a further connection ends the oldest, so peers that send nothing can
// neither fill the listening queue nor hold the program.
constexpr size_t MaxOpenConnections = 32;
// How often the connections past their deadline are ended.
constexpr int DeadlineSweepMs = 200;

// The running copy's answers: the request was taken, refused (not a request of the program's), or
// not taken because too many wait already.
constexpr char AnswerTaken = '1';
constexpr char AnswerRefused = '0';
constexpr char AnswerBusy = 'B';
// The copy asks its user whether to quit: the final answer (taken or ending) follows it.
constexpr char AnswerWait = 'W';
// The copy is ending: the start waits for its end and starts in its place.
constexpr char AnswerEnding = 'E';

THandOver HandOverOf(char answer)
{
    switch (answer) {
    case AnswerTaken:
        return THandOver::Taken;
    case AnswerBusy:
        return THandOver::Busy;
    case AnswerEnding:
        return THandOver::Ending;
    default:
        return THandOver::Refused;
    }
}

// With DREVON_SERVICE_LOG set, the standard error tells each request held for the quit question, so
// that whoever drives the program from outside knows that the request has reached it.
void LogHeldRequest()
{
    static const bool on = std::getenv("DREVON_SERVICE_LOG") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "hand-over held\n");
    std::fflush(stderr);
}

// The path with its folder resolved as the kernel resolves it; the path as it is when the folder
// cannot be resolved. path is absolute.
std::string ResolvedAsTheKernelDoes(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    // "a/..", "a/." and "a/" name a folder: the whole of it is resolved.
    const bool folderOnly = name.empty() || name == "." || name == "..";
    const std::string folder = folderOnly ? path : slash == 0 ? std::string("/") : path.substr(0, slash);
    char* resolved = realpath(folder.c_str(), nullptr);
    if (!resolved) return path;
    std::string result(resolved);
    free(resolved);
    if (folderOnly) return result;
    return (result == "/" ? std::string() : result) + "/" + name;
}

// The lock beside the address, which the copy that serves it holds for as long as it runs; -1 when it
// cannot be opened.
int OpenServiceLock(const wxString& address)
{
    return open((address + ".lock").fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

class TFd
{
public:
    explicit TFd(int fd) : m_fd(fd) {}
    ~TFd()
    {
        if (m_fd >= 0) close(m_fd);
    }
    int Get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool IsPrivateFolder(const wxString& path)
{
    struct stat info = {};
    // lstat: a link is refused, whatever it points to.
    if (lstat(path.fn_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool MakeSocketAddress(const wxString& path, sockaddr_un& address, socklen_t& length)
{
    const wxCharBuffer bytes = path.fn_str();
    const size_t size = bytes.data() ? strlen(bytes.data()) : 0;
    if (size == 0 || size >= sizeof address.sun_path) return false;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, bytes.data(), size + 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size + 1);
    return true;
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd entry = {fd, events, 0};
    return RetryInterrupted([&] { return poll(&entry, 1, RemainingMs(deadline)); }) > 0;
}

bool PeerIsThisUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
           credentials.uid == geteuid();
}

bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = RetryInterrupted(
            [&] { return send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL); });
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool AModalDialogIsShown(int hookedDepth)
{
    // Message boxes run a native loop that the dialog object does not report; the hook saw them.
    if (hookedDepth > 0) return true;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window))
            if (dialog->IsModal()) return true;
    return false;
}
} // namespace

wxString CurrentDisplayName()
{
    GdkDisplay* display = gdk_display_get_default();
    const char* name = display ? gdk_display_get_name(display) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

wxString DisplayInFileName(const wxString& display)
{
    wxString name = display;
    // ":0.0" is the first screen of ":0", the screen a start on ":0" shows its window on.
    if (name.EndsWith(".0") && name.BeforeLast('.').AfterLast(':').IsNumber()) name = name.BeforeLast('.');
    // "host:0", "/tmp/.X11-unix/X0": every byte outside letters, digits, '.', '_' and '-' is
    // written as %XX, so that two displays never share a name and the name is one plain file name.
    wxString safe;
    const wxScopedCharBuffer bytes = name.utf8_str();
    for (const char* p = bytes.data(); p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isascii(c) && (isalnum(c) || c == '.' || c == '_' || c == '-'))
            safe += wxUniChar(c);
        else
            safe += wxString::Format("%%%02X", c);
    }
    return safe;
}

wxString SingleInstanceAddress(const wxString& programName, const wxString& display)
{
    wxString folder;
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && runtime.StartsWith("/") && IsPrivateFolder(runtime)) {
        folder = runtime;
    } else {
        folder = wxFileName::GetTempDir() +
                 wxString::Format("/drevon2-%lu", static_cast<unsigned long>(geteuid()));
        mkdir(folder.fn_str(), 0700);
        if (!IsPrivateFolder(folder)) return wxString();
    }
    wxString name = programName + "-" + wxGetUserId();
    name.Replace("/", "_");
    // One running copy per display: a start on another display opens a window of its own there.
    if (!display.empty()) name += "-" + DisplayInFileName(display);
    const wxString path = folder + "/" + name;
    sockaddr_un address;
    socklen_t length;
    return MakeSocketAddress(path, address, length) ? path : wxString();
}

wxString HandOverText(const wxString& argument)
{
    if (argument.empty()) return argument;
    // The running copy works in a folder of its own: every name, "x" as much as "plan.dv1", reaches
    // it absolute. A leading "~" is a name like any other here: the shell has expanded it already.
    // The kernel's bytes, not the text: a name need not be text in any encoding.
    const wxCharBuffer given = argument.fn_str();
    if (!given.data() || !*given.data()) return argument;
    std::string path(given.data());
    if (path[0] != '/') {
        char* folder = getcwd(nullptr, 0);
        if (!folder) return argument;
        path = std::string(folder) + (strcmp(folder, "/") == 0 ? "" : "/") + path;
        free(folder);
    }
    // ".." after a link leads to the link target's parent: the dots are taken out by the kernel,
    // never as text before the link is followed.
    const std::string resolved = ResolvedAsTheKernelDoes(path);
    const wxString text(resolved.data(), *wxConvFileName, resolved.size());
    return text.empty() ? argument : text;
}

THandOver SendToRunningInstance(const wxString& address, const wxString& topic, const wxString& data,
                                int timeoutMs)
{
    // The path's bytes, as the kernel names the file.
    const wxCharBuffer bytes = data.fn_str();
    if (!data.empty() && (!bytes.data() || !*bytes.data())) return THandOver::Refused;
    sockaddr_un socketAddress;
    socklen_t length;
    if (!MakeSocketAddress(address, socketAddress, length)) return THandOver::NoCopy;
    TFd socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int fd = socketFd.Get();
    if (fd < 0) return THandOver::NoCopy;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (RetryInterrupted(
                [&] { return connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length); }) == 0)
            break;
        if (errno == EAGAIN) {
            // The running copy's queue is full: it is there, only busy. A second copy would take its
            // place under it, so this start waits its turn and, when none comes, ends all the same.
            if (RemainingMs(deadline) == 0) return THandOver::Busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, deadline)) return THandOver::NoCopy;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return THandOver::NoCopy;
        break;
    }
    // Only a copy run by the same user may take the request.
    if (!PeerIsThisUser(fd)) return THandOver::NoCopy;
    // A copy took the connection: it runs, even when it is stopped or hung and never answers. A
    // second copy beside it would take the address from it, so this start ends in any case, told
    // busy unless the copy answers.
    std::string request(topic.utf8_str().data());
    request.push_back('\0');
    if (bytes.data()) request += bytes.data();
    if (!WriteAll(fd, request, deadline)) return THandOver::Busy;
    shutdown(fd, SHUT_WR);
    // Held for the quit question, the request waits for the user, who takes the time they take.
    bool held = false;
    for (;;) {
        pollfd entry = {fd, POLLIN, 0};
        if (RetryInterrupted([&] { return poll(&entry, 1, held ? -1 : RemainingMs(deadline)); }) <= 0) break;
        char answer = 0;
        const ssize_t n = RetryInterrupted([&] { return recv(fd, &answer, 1, 0); });
        if (n == 1 && answer == AnswerWait) {
            held = true;
        } else if (n == 1) {
            return HandOverOf(answer);
        } else if (n == 0 || errno != EAGAIN) {
            break;
        }
    }
    // A copy that went while it asked is ending, however it ended.
    if (held) return THandOver::Ending;
    // Given up. The connection is shut first, so that a copy that wakes up later can no longer
    // answer and drops the request; an answer that came in between still counts.
    shutdown(fd, SHUT_RDWR);
    char answer = 0;
    if (recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer != AnswerWait) return HandOverOf(answer);
    return THandOver::Busy;
}

void WaitForRunningInstanceToEnd(const wxString& address)
{
    const int lock = OpenServiceLock(address);
    if (lock < 0) return;
    // The kernel lets the lock go when the copy that holds it ends, however it ends.
    RetryInterrupted([&] { return flock(lock, LOCK_EX); });
    close(lock);
}

namespace {
// Whether a process listens at the socket path: it takes a connection, or its queue is full.
bool SomeoneListensAt(const sockaddr_un& address, socklen_t length)
{
    TFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (probe.Get() < 0) return true;
    const int result = connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), length);
    return result == 0 || errno == EAGAIN || errno == EINPROGRESS;
}
} // namespace

class DIpcServer::TSocketHandler : public wxEventLoopSourceHandler
{
public:
    explicit TSocketHandler(DIpcServer& server) : m_server(server) {}
    void OnReadWaiting() override { m_server.AcceptConnections(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { m_server.AcceptConnections(); }

private:
    DIpcServer& m_server;
};

// One peer's request as it arrives, read whenever bytes are there, so that the program never waits
// for a peer.
class DIpcServer::TConnection : public wxEventLoopSourceHandler
{
public:
    TConnection(DIpcServer& server, int fd)
        : fd(fd), deadline(Clock::now() + std::chrono::milliseconds(ServerReadTimeoutMs)), m_server(server)
    {
    }
    ~TConnection() override { Close(); }
    void OnReadWaiting() override
    {
        if (fd >= 0) m_server.ReadRequest(*this);
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { OnReadWaiting(); }
    // Stops watching and closes; the object itself may still be on the stack of its own callback.
    void Close()
    {
        delete source;
        source = nullptr;
        if (fd >= 0) close(fd);
        fd = -1;
    }

    int fd;
    Clock::time_point deadline;
    wxEventLoopSource* source = nullptr;
    std::string request;
    // The peer sent more than a request holds: the rest is read and dropped, and the request refused.
    bool tooLong = false;

private:
    DIpcServer& m_server;
};

class DIpcServer::TModalWatch : public wxModalDialogHook
{
public:
    explicit TModalWatch(DIpcServer& server) : m_server(server) { Register(); }
    ~TModalWatch() override { Unregister(); }

protected:
    // The hooks registered after this one are asked first, so one that answers a dialog without
    // showing it (as tests do) never reaches this count.
    int Enter(wxDialog*) override
    {
        ++depth;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        if (depth > 0) --depth;
        // The requests held back during the dialog go out once it is gone.
        if (m_server.HasDeliveryToMake()) m_server.ScheduleDelivery();
    }

public:
    int depth = 0;

private:
    DIpcServer& m_server;
};

DIpcServer::DIpcServer()
{
    Bind(EVT_IPC_OPEN, &DIpcServer::OnDeliver, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndLateConnections(); });
}

DIpcServer::~DIpcServer()
{
    if (m_deadlineTimer) m_deadlineTimer->Stop();
    m_connections.clear();
    m_closed.clear();
    // Starts still waiting for the quit question's answer see the connection end: the copy is gone.
    for (const auto& held : m_held)
        close(held.first);
    delete m_source;
    if (m_socket >= 0) {
        close(m_socket);
        // Removed only while it is still this server's socket, not a later copy's.
        struct stat info = {};
        if (lstat(m_address.fn_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == m_inode)
            unlink(m_address.fn_str());
    }
    // The lock file stays: removing it would let a start lock a file that another one has just made anew.
    if (m_lock >= 0) close(m_lock);
}

bool DIpcServer::Create(const wxString& address)
{
    if (m_socket >= 0) return false;
    sockaddr_un socketAddress;
    socklen_t length;
    if (!MakeSocketAddress(address, socketAddress, length)) return false;
    // The copy that serves the address holds the lock beside it for as long as it runs, stopped or
    // not; the kernel lets it go when that copy ends, however it ends.
    TFd lock(OpenServiceLock(address));
    if (lock.Get() < 0 || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return false;
    struct stat info = {};
    if (lstat(address.fn_str(), &info) == 0) {
        // A socket left by a copy that ended without removing it; anything else is not ours, and
        // neither is a socket someone still listens on.
        if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid() || SomeoneListensAt(socketAddress, length))
            return false;
        unlink(address.fn_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const mode_t oldMask = umask(077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0;
    umask(oldMask);
    if (!bound || chmod(address.fn_str(), 0600) != 0 || listen(fd, 16) != 0 ||
        lstat(address.fn_str(), &info) != 0) {
        if (bound) unlink(address.fn_str());
        close(fd);
        return false;
    }
    m_handler = std::make_unique<TSocketHandler>(*this);
    m_source =
        wxEventLoopBase::AddSourceForFD(fd, m_handler.get(), wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
    if (!m_source) {
        unlink(address.fn_str());
        close(fd);
        return false;
    }
    m_socket = fd;
    m_lock = lock.Release();
    m_address = address;
    m_inode = info.st_ino;
    m_modalWatch = std::make_unique<TModalWatch>(*this);
    m_deadlineTimer = std::make_unique<wxTimer>(this);
    return true;
}

void DIpcServer::SetTarget(wxEvtHandler* target)
{
    m_target = target;
    if (m_target && HasDeliveryToMake()) ScheduleDelivery();
}

void DIpcServer::AcceptConnections()
{
    // Connections closed from their own callbacks are freed here, outside those callbacks.
    m_closed.clear();
    for (;;) {
        const int connection = RetryInterrupted(
            [&] { return accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); });
        if (connection < 0) return;
        if (!PeerIsThisUser(connection)) {
            close(connection);
            continue;
        }
        if (m_connections.size() >= MaxOpenConnections) m_connections.pop_front();
        auto reader = std::make_unique<TConnection>(*this, connection);
        reader->source = wxEventLoopBase::AddSourceForFD(connection, reader.get(),
                                                         wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
        if (!reader->source) continue;
        m_connections.push_back(std::move(reader));
        if (!m_deadlineTimer->IsRunning()) m_deadlineTimer->Start(DeadlineSweepMs);
        // Bytes already there are read at once.
        ReadRequest(*m_connections.back());
    }
}

void DIpcServer::ReadRequest(TConnection& connection)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = RetryInterrupted([&] { return recv(connection.fd, buffer, sizeof buffer, 0); });
        if (n > 0) {
            if (connection.request.size() + static_cast<size_t>(n) > MaxRequestBytes)
                connection.tooLong = true;
            if (!connection.tooLong) connection.request.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            if (connection.tooLong) {
                Tell(connection.fd, AnswerRefused);
            } else {
                AnswerRequest(connection);
            }
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return; // the rest comes later, or the deadline ends it
        } else {
            break;
        }
    }
    connection.Close();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        if (it->get() == &connection) {
            m_closed.push_back(std::move(*it));
            m_connections.erase(it);
            break;
        }
}

void DIpcServer::EndLateConnections()
{
    m_closed.clear();
    const Clock::time_point now = Clock::now();
    for (auto it = m_connections.begin(); it != m_connections.end();)
        it = (*it)->deadline <= now ? m_connections.erase(it) : std::next(it);
    if (m_connections.empty()) m_deadlineTimer->Stop();
}

void DIpcServer::AnswerRequest(TConnection& connection)
{
    const std::string& request = connection.request;
    char answer = AnswerRefused;
    wxString data;
    const size_t end = request.find('\0');
    if (end != std::string::npos && request.find('\0', end + 1) == std::string::npos) {
        const wxString topic = wxString::FromUTF8(request.data(), end);
        // The bytes of the file name, as the kernel names it, whether or not they are text.
        const size_t size = request.size() - end - 1;
        if (size > 0) data = wxString(request.data() + end + 1, *wxConvFileName, size);
        // Bytes that the file-name encoding cannot hold decode to nothing and are refused.
        if (data.empty() == (size == 0) && IsOpenRequest(topic, data)) {
            if (m_ending)
                answer = AnswerEnding;
            else if (m_pending.size() + m_held.size() >= MaxPendingRequests)
                answer = AnswerBusy;
            else
                answer = m_holding ? AnswerWait : AnswerTaken;
        }
    }
    // One byte into an empty socket buffer: it never waits. A start that gave up waiting has shut
    // its end, so the answer cannot reach it: its request is dropped rather than opened behind the
    // back of a user who was told that the program does not answer.
    if (!Tell(connection.fd, answer)) return;
    if (answer == AnswerTaken) Queue(data);
    if (answer != AnswerWait) return;
    // The connection stays open for the final answer; it is no longer read.
    LogHeldRequest();
    m_held.emplace_back(connection.fd, data);
    connection.fd = -1;
}

bool DIpcServer::Tell(int connection, char answer)
{
    return send(connection, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

bool DIpcServer::IsOpenRequest(const wxString& topic, const wxString& data)
{
    // Only an absolute path, as a start hands it over, or the empty text of a start without one: a
    // relative name would be read against this copy's folder, not the one it was typed in. Whether it
    // names a file that can be read is settled where it is opened, which tells the user when it does
    // not (a missing file, a folder, a pipe).
    return topic == "open" && (data.empty() || data.StartsWith("/"));
}

void DIpcServer::HoldRequests()
{
    if (!m_ending) m_holding = true;
}

void DIpcServer::TakeHeldRequests()
{
    m_holding = false;
    const std::vector<std::pair<int, wxString>> held = std::move(m_held);
    m_held.clear();
    for (const auto& [connection, data] : held) {
        // A start that is no longer there is told nothing, and its file is not opened behind its back.
        if (Tell(connection, AnswerTaken)) Queue(data);
        close(connection);
    }
}

void DIpcServer::EndService()
{
    m_ending = true;
    m_holding = false;
    m_target = nullptr;
    for (const auto& held : m_held) {
        Tell(held.first, AnswerEnding);
        close(held.first);
    }
    m_held.clear();
}

void DIpcServer::Queue(const wxString& data)
{
    m_pending.push_back(data);
    ScheduleDelivery();
}

void DIpcServer::ScheduleDelivery()
{
    if (m_deliveryScheduled) return;
    m_deliveryScheduled = true;
    QueueEvent(new wxCommandEvent(EVT_IPC_OPEN, wxID_OPEN));
}

bool DIpcServer::HasDeliveryToMake() const
{
    return !m_pending.empty() || m_delivered;
}

void DIpcServer::OnDeliver(wxCommandEvent&)
{
    m_deliveryScheduled = false;
    // Held back until the frame exists and no modal dialog would see the document open under it.
    if (!m_target || AModalDialogIsShown(m_modalWatch ? m_modalWatch->depth : 0)) return;
    if (m_pending.empty()) {
        // The requests that waited are all through: the frame tells at once what it could not open.
        if (!m_delivered) return;
        m_delivered = false;
        wxCommandEvent done(EVT_IPC_DONE, wxID_OPEN);
        m_target->ProcessEvent(done);
        return;
    }
    wxCommandEvent event(EVT_IPC_OPEN, wxID_OPEN);
    event.SetString(m_pending.front());
    m_pending.pop_front();
    m_delivered = true;
    // One at a time: the frame's handler may open a dialog of its own.
    ScheduleDelivery();
    m_target->ProcessEvent(event);
}
