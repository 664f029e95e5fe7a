/*
 * Keeps a process-wide pool of decoder server processes, each reached through a socket and leased
 * to one caller at a time. Take hands out an idle server, or starts one while the pool holds fewer
 * than PictureDecodesAtOnce() + 1. Send passes a request with its two descriptors, Wait polls for
 * the server's reply until a deadline, and the lease's destructor cancels a pending request before
 * giving the server back. A failure to talk to a server kills, reaps and removes it through Lose;
 * a server lost before it ever replied marks the pool failing, after which Take always returns
 * null.
 */
#include "pictures/picture_decoder_server.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pictures/picture_decoder_protocol.h"

// busy is changed under the pool's lock; answered is set by the first reply and decides whether
// losing this server marks the pool failing.
struct TDecoderServer
{
    pid_t pid = -1;
    int socket = -1;
    bool busy = false;
    bool answered = false;
};

namespace {

struct TDecoderServerPool
{
    // Guards servers, failing and each server's busy flag.
    std::mutex lock;
    std::vector<std::shared_ptr<TDecoderServer>> servers;
    // Set when a server died before its first reply: the decoders are started alone from then on.
    bool failing = false;
};

TDecoderServerPool& ServerPool()
{
    static TDecoderServerPool pool;
    return pool;
}

// Those running in the background, and the one whose answer is being taken.
size_t MostServers()
{
    return PictureDecodesAtOnce() + 1;
}

std::shared_ptr<TDecoderServer> StartServer(const std::string& program)
{
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    // Standard input is the other end of the socket; -1 closes the server's standard output.
    const pid_t pid = SpawnPictureDecoder(program, {kDecoderServeArgument}, ends[1], -1);
    // This process's copy of the server's end is closed, so that the server's exit shows on
    // ends[0].
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return nullptr;
    }
    auto server = std::make_shared<TDecoderServer>();
    server->pid = pid;
    server->socket = ends[0];
    return server;
}

} // namespace

size_t PictureDecodesAtOnce()
{
    // Hardware threads held between 2 and 32; hardware_concurrency gives 0 when unknown, which
    // becomes 2.
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 32);
}

// The child keeps only its standard input and, when output is 0 or more, its standard output;
// standard error and every descriptor from 3 up are closed, the environment is empty and signals
// are reset and unblocked.
pid_t SpawnPictureDecoder(const std::string& program, const std::vector<std::string>& arguments, int input,
                          int output)
{
    std::vector<char*> argv = {const_cast<char*>("drevon2-picture")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char* const environment[] = {nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&files, output, 1);
    else
        posix_spawn_file_actions_addclose(&files, 1);
    posix_spawn_file_actions_addclose(&files, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environment) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

TDecoderServerLease::TDecoderServerLease(std::shared_ptr<TDecoderServer> server) : m_server(std::move(server))
{
}

std::unique_ptr<TDecoderServerLease> TDecoderServerLease::Take(const std::string& program)
{
    TDecoderServerPool& pool = ServerPool();
    std::lock_guard<std::mutex> hold(pool.lock);
    // Once the pool is failing, or with no program, every caller gets null.
    if (pool.failing || program.empty()) return nullptr;
    // An idle server is reused before a new one is started.
    for (const auto& server : pool.servers)
        if (!server->busy) {
            server->busy = true;
            return std::unique_ptr<TDecoderServerLease>(new TDecoderServerLease(server));
        }
    // All busy and the pool full gives null too; a failed start also gives null without marking
    // the pool failing.
    if (pool.servers.size() >= MostServers()) return nullptr;
    auto server = StartServer(program);
    if (!server) return nullptr;
    server->busy = true;
    pool.servers.push_back(server);
    return std::unique_ptr<TDecoderServerLease>(new TDecoderServerLease(server));
}

TDecoderServerLease::~TDecoderServerLease()
{
    if (!m_server) return;
    // An unanswered request is cancelled with a one-byte message and given
    // kDecoderServerGraceMilliseconds to be answered; a failed send, or no answer in time, ends in
    // Lose, which clears m_server.
    if (m_pending) {
        // The server ends the child and says so.
        const char cancel = 0;
        int status = 0;
        if (send(m_server->socket, &cancel, 1, MSG_NOSIGNAL) != 1)
            Lose();
        else
            Wait(std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(kDecoderServerGraceMilliseconds),
                 status);
    }
    // Lose may have cleared m_server above, leaving nothing to give back.
    if (!m_server) return;
    std::lock_guard<std::mutex> hold(ServerPool().lock);
    m_server->busy = false;
}

void TDecoderServerLease::Lose()
{
    TDecoderServerPool& pool = ServerPool();
    std::lock_guard<std::mutex> hold(pool.lock);
    // Killed and reaped with a blocking waitpid, so no exited server is left unreaped.
    kill(m_server->pid, SIGKILL);
    waitpid(m_server->pid, nullptr, 0);
    close(m_server->socket);
    // A server that never replied at all marks the pool failing, and no server is started from
    // then on.
    if (!m_server->answered) pool.failing = true;
    // Removed from the pool, so a later Take may start another in its place.
    pool.servers.erase(std::remove(pool.servers.begin(), pool.servers.end(), m_server), pool.servers.end());
    m_server.reset();
    m_pending = false;
}

bool TDecoderServerLease::Send(int input, int answer, const char* type, int64_t width, int64_t height)
{
    TDecoderMessage sent;
    TDecoderRequest& request = sent.request;
    std::memcpy(request.type, type, std::min(std::strlen(type), sizeof request.type));
    request.width = width;
    request.height = height;
    msghdr& message = sent.header;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {input, answer};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t written;
    do
        written = sendmsg(m_server->socket, &message, MSG_NOSIGNAL);
    while (written < 0 && errno == EINTR);
    // A failed or short send counts as a lost server; an interrupted one was retried above.
    if (written != ssize_t(sizeof request)) {
        Lose();
        return false;
    }
    // From here the destructor cancels unless Wait takes the reply.
    m_pending = true;
    return true;
}

TDecoderServerLease::TEnd TDecoderServerLease::Wait(std::chrono::steady_clock::time_point deadline,
                                                    int& status)
{
    // Without a server or a request in hand there is nothing to wait for.
    if (!m_server || !m_pending) return SERVER_LOST;
    for (;;) {
        // The time left is worked out again each round, so retries after signals do not stretch
        // the deadline; a deadline already passed ends in Lose.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait = {m_server->socket, POLLIN, 0};
        const int ready = poll(&wait, 1, int(left.count()));
        // An interrupted poll is retried; a timeout or a poll error falls through to Lose.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        TDecoderReply reply = {};
        const ssize_t got = recv(m_server->socket, &reply, sizeof reply, MSG_DONTWAIT);
        // Interrupted, or nothing to take yet: poll again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A reply of another size, including 0 when the server closed its end, means the server is
        // lost.
        if (got != ssize_t(sizeof reply)) break;
        m_pending = false;
        m_server->answered = true;
        status = reply.status;
        // Either way the server itself answered and stays leased; only its child ended or timed
        // out.
        return reply.ended ? CHILD_ENDED : CHILD_TIMED_OUT;
    }
    Lose();
    return SERVER_LOST;
}
