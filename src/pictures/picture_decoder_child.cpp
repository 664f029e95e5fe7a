/*
 * Starts and drives one decoder process that takes pictures one at a time over a sequenced-packet
 * socket. Start spawns it with the socket's other end as its standard input and sets a processor
 * limit for its whole life. Each Send lowers the soft limit to the time used so far plus the
 * picture's share, then passes the picture's two descriptors. TakeDone reads the one-word reply
 * without waiting, and End kills and reaps the child once, keeping its status for later calls and
 * for the destructor.
 */
#include "pictures/picture_decoder_child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/interrupted_calls.h"
#include "pictures/picture_decoder_protocol.h"

pid_t SpawnPictureDecoder(const std::string& program, const std::vector<std::string>& arguments, int input)
{
    // argv[0] is the decoder's fixed name, whatever path program gives.
    std::vector<char*> argv = {const_cast<char*>("drevon2-picture")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char* const environment[] = {nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Only standard input survives in the child: input is duplicated onto 0 and every descriptor
    // from 1 up is closed.
    posix_spawn_file_actions_adddup2(&files, input, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // Every signal goes back to its default action and none stays blocked, whatever this process
    // had set.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // A failed spawn is turned into -1, which is how callers tell it.
    if (posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environment) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

TDecoderChild::TDecoderChild(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

std::unique_ptr<TDecoderChild> TDecoderChild::Start(const std::string& program, bool toolkit,
                                                    const std::vector<std::string>& types,
                                                    uint64_t largestPixels, unsigned seconds)
{
    // With no program or no types there is nothing to start.
    if (program.empty() || types.empty()) return nullptr;
    std::string typeList;
    // Joined with commas: png and jpeg become "png,jpeg".
    for (const std::string& type : types)
        typeList += (typeList.empty() ? "" : ",") + type;
    int ends[2] = {-1, -1};
    // Sequenced packets keep each request and each reply one message; close-on-exec keeps these
    // ends out of the child, except where dup2 puts one on its standard input.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    const pid_t pid =
        SpawnPictureDecoder(program,
                            {kDecoderPicturesArgument, toolkit ? kDecoderToolkitFamily : kDecoderPixbufFamily,
                             std::to_string(largestPixels), typeList},
                            ends[1]);
    // This process's copy of the child's end is closed, so that the child's exit makes m_socket
    // readable.
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return nullptr;
    }
    std::unique_ptr<TDecoderChild> child(new TDecoderChild(pid, ends[0]));
    // Its processor time for all its pictures, before it is handed any: it can lower it, never
    // raise it. A child that ended already is found lost at its first picture, which says how.
    const rlimit all = {seconds, rlim_t(seconds) + 1};
    prlimit(pid, RLIMIT_CPU, &all, nullptr);
    return child;
}

TDecoderChild::~TDecoderChild()
{
    End();
    close(m_socket);
}

int64_t TDecoderChild::ProcessorNanoseconds() const
{
    clockid_t clock;
    timespec now = {};
    // -1 once reaped, since the pid may then name another process, or when the clock cannot be
    // read.
    if (m_reaped || clock_getcpuclockid(m_pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return -1;
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool TDecoderChild::Send(int input, int answer, const char* type, int64_t width, int64_t height)
{
    // The picture's own processor time, from what the child has taken so far: the kernel ends it
    // there. The child cannot raise it; its whole share is its hard limit.
    const int64_t used = ProcessorNanoseconds();
    rlimit limit = {};
    if (used < 0 || prlimit(m_pid, RLIMIT_CPU, nullptr, &limit) != 0) return false;
    // Whole seconds used so far, rounded up, plus this picture's share, never above the hard
    // limit: after 2.3 s, a 25-million-pixel picture gives 3 + (3 + 2) = 8 seconds.
    const rlim_t seconds =
        rlim_t((used + 999999999) / 1000000000) + DecoderProcessorSeconds(uint64_t(width) * uint64_t(height));
    limit.rlim_cur = std::min(seconds, limit.rlim_max);
    if (prlimit(m_pid, RLIMIT_CPU, &limit, nullptr) != 0) return false;

    TDecoderMessage sent;
    TDecoderRequest& request = sent.request;
    // A longer type name is cut to the field's eight bytes; a shorter one keeps the zeroed rest.
    std::memcpy(request.type, type, std::min(std::strlen(type), sizeof request.type));
    request.width = width;
    request.height = height;
    msghdr& message = sent.header;
    // The control buffer is sized for exactly two descriptors, so its first header carries both;
    // SCM_RIGHTS gives the child its own copies of input and answer.
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {input, answer};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    const ssize_t written = RetryInterrupted([&] { return sendmsg(m_socket, &message, MSG_NOSIGNAL); });
    // Only the request's bytes are counted in what sendmsg returns.
    return written == ssize_t(sizeof request);
}

TDecoderChild::TWord TDecoderChild::TakeDone(int& code)
{
    // Room for one byte more: a longer message is no word of a decoder's.
    char message[sizeof(TDecoderDone) + 1];
    const ssize_t got =
        RetryInterrupted([&] { return recv(m_socket, message, sizeof message, MSG_DONTWAIT); });
    // An empty queue is the only answer short of a reply; an error, an end of stream (0 bytes) or
    // a message of another size is LOST.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return NOTHING_YET;
    if (got != ssize_t(sizeof(TDecoderDone))) return LOST;
    TDecoderDone done;
    // Copied out, as the char buffer need not be aligned for an int32_t.
    std::memcpy(&done, message, sizeof done);
    code = done.code;
    return DONE;
}

int TDecoderChild::End()
{
    if (!m_reaped) {
        // SIGKILL even when the child has already exited; waitpid then collects it and its status,
        // and m_reaped keeps it from being waited on twice.
        kill(m_pid, SIGKILL);
        RetryInterrupted([&] { return waitpid(m_pid, &m_status, 0); });
        m_reaped = true;
    }
    return m_status;
}
