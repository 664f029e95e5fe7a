// The picture decoder: a process of its own that decodes one picture for the program, so that a
// decoder's fault, however the file provokes it, ends here. It takes the open picture on its
// standard input and writes its answer to its standard output (a memory file): the width, the
// height and whether there is an alpha channel (three 32-bit words in the machine's order), then
// the red, green and blue of every pixel, row after row, then the alpha of every pixel. Before it
// reads a byte it closes every other descriptor, takes no new privileges, sets its limits and,
// once its decoder is loaded, lets the kernel allow it nothing but reading, writing, memory and
// its end.
//
//     drevon2-picture TYPE WIDTH HEIGHT
//     drevon2-picture --serve
//
// TYPE is png, jpeg, gif, bmp, ico, tiff, tga or pcx; WIDTH and HEIGHT the size the picture's
// header declared, beyond which nothing is decoded. One decoder serves each type on every run:
// gdk-pixbuf's loader of that type, the toolkit's handler for PCX, which gdk-pixbuf lacks, and for
// ICO, whose images stored as PNG gdk-pixbuf's loader refuses.
//
// With --serve it is a server that spares each picture the start of a process and the loading of
// its libraries: it loads gdk-pixbuf and its loaders once, never reads a picture itself, and forks
// a child for each picture it is handed, which confines itself and decodes as above.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "picture_decoder_toolkit.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder_protocol.h"

namespace {

int64_t expectedWidth = 0;
int64_t expectedHeight = 0;
// The filter a server builds once for all its children.
scmp_filter_ctx preparedFilter = nullptr;

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const struct rlimit limit = {soft, hard};
    if (setrlimit(resource, &limit) != 0) _exit(kDecoderExitBadUse);
}

// Memory for the largest picture the header allows, its decoder's work and the libraries; an
// answer no longer than that picture; seconds of processor time a sound picture never takes.
void LimitSelf(int64_t width, int64_t height)
{
    const rlim_t pixels = rlim_t(width) * rlim_t(height);
    SetLimit(RLIMIT_AS, rlim_t(kDecoderBaseMemory) + pixels * kDecoderMemoryPerPixel,
             rlim_t(kDecoderBaseMemory) + pixels * kDecoderMemoryPerPixel);
    SetLimit(RLIMIT_FSIZE, rlim_t(kDecoderAnswerHead) + pixels * 4, rlim_t(kDecoderAnswerHead) + pixels * 4);
    SetLimit(RLIMIT_CPU, DecoderProcessorSeconds(pixels), DecoderProcessorSeconds(pixels) + 1);
    SetLimit(RLIMIT_CORE, 0, 0);
}

// From here on: reading the input, writing the answer, memory, and the end. Anything else ends
// the process, except writes elsewhere (a library's warning), which fail.
scmp_filter_ctx BuildFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter) _exit(kDecoderExitBadUse);
    const auto allow = [filter](int call, unsigned count = 0, scmp_arg_cmp a = {}, scmp_arg_cmp b = {}) {
        const int rc = count == 0   ? seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0)
                       : count == 1 ? seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, a)
                                    : seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 2, a, b);
        if (rc != 0) _exit(kDecoderExitBadUse);
    };
    allow(SCMP_SYS(read), 1, SCMP_A0(SCMP_CMP_EQ, 0));
    allow(SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 1));
    if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(EBADF), SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_NE, 1)) != 0)
        _exit(kDecoderExitBadUse);
    // Memory of its own only: no file mapped, nothing made executable.
    allow(SCMP_SYS(mmap), 2, SCMP_A3(SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, MAP_ANONYMOUS),
          SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    allow(SCMP_SYS(mprotect), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    allow(SCMP_SYS(munmap));
    allow(SCMP_SYS(mremap));
    allow(SCMP_SYS(madvise));
    allow(SCMP_SYS(brk));
    allow(SCMP_SYS(futex));
    allow(SCMP_SYS(rt_sigreturn));
    // libjpeg's way out of a damaged file keeps the signal mask; libtiff asks how much memory
    // the machine has.
    allow(SCMP_SYS(rt_sigprocmask));
    allow(SCMP_SYS(sysinfo));
    allow(SCMP_SYS(exit));
    allow(SCMP_SYS(exit_group));
    return filter;
}

void ConfineSelf()
{
    scmp_filter_ctx filter = preparedFilter ? preparedFilter : BuildFilter();
    if (seccomp_load(filter) != 0) _exit(kDecoderExitBadUse);
}

bool WriteAll(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = write(1, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool WriteHead(int64_t width, int64_t height, bool alpha)
{
    const uint32_t head[3] = {uint32_t(width), uint32_t(height), alpha ? 1u : 0u};
    return WriteAll(head, sizeof head);
}

bool BeyondHeader(int64_t width, int64_t height)
{
    return width <= 0 || height <= 0 || width > expectedWidth || height > expectedHeight;
}

// The input, read into memory that is not cleared first: a small picture touches a page or two.
struct TInput
{
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    uint8_t& operator[](size_t at) { return bytes[at]; }
    const uint8_t& operator[](size_t at) const { return bytes[at]; }
    const uint8_t* data() const { return bytes.get(); }
};

TInput ReadInput()
{
    TInput input;
    size_t capacity = 65536;
    input.bytes.reset(new uint8_t[capacity]);
    for (;;) {
        if (input.size == capacity) {
            std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity * 2]);
            std::memcpy(larger.get(), input.bytes.get(), input.size);
            input.bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = read(0, input.bytes.get() + input.size, capacity - input.size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return input;
        input.size += size_t(got);
    }
}

// Where the first frame of a GIF file ends: its picture data's last block. gdk-pixbuf reads every
// frame of a file before it answers, in time that grows with their square; it is given the first
// alone, then the trailer. The whole file when its blocks cannot be followed: the decoder refuses it.
size_t GifFirstFrameEnd(const TInput& in)
{
    size_t at = 13;
    if (in.size < at) return in.size;
    if (in[10] & 0x80) at += 3u << ((in[10] & 7) + 1);
    const auto skipBlocks = [&in](size_t& at) {
        while (at < in.size) {
            const uint8_t length = in[at++];
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    while (at < in.size) {
        const uint8_t kind = in[at];
        if (kind == 0x21) {
            at += 2;
            if (!skipBlocks(at)) return in.size;
        } else if (kind == 0x2C) {
            if (at + 10 > in.size) return in.size;
            const uint8_t flags = in[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at; // the code size
            if (!skipBlocks(at)) return in.size;
            return at;
        } else {
            return in.size;
        }
    }
    return in.size;
}

// The picture's rows from gdk-pixbuf's buffer: 8 bits a sample, 3 or 4 samples a pixel.
bool WritePixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3)) return false;
    if (BeyondHeader(width, height)) return WriteHead(width, height, alpha);
    const uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
    if (!WriteHead(width, height, alpha)) return false;
    // Rows go out a megabyte at a time.
    const size_t whole = size_t(width) * size_t(height) * (alpha ? 4 : 3);
    const size_t capacity = std::max<size_t>(size_t(width) * 3, std::min<size_t>(whole, 1 << 20));
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity]);
    size_t filled = 0;
    const auto room = [&](size_t count) -> uint8_t* {
        if (filled + count > capacity) {
            if (!WriteAll(out.get(), filled)) return nullptr;
            filled = 0;
        }
        uint8_t* at = out.get() + filled;
        filled += count;
        return at;
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(stride);
        uint8_t* row = room(size_t(width) * 3);
        if (!row) return false;
        if (channels == 3) {
            std::memcpy(row, source, size_t(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x)
            std::memcpy(row + size_t(x) * 3, source + size_t(x) * 4, 3);
    }
    if (alpha)
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = pixels + size_t(y) * size_t(stride);
            uint8_t* row = room(size_t(width));
            if (!row) return false;
            for (int x = 0; x < width; ++x)
                row[size_t(x)] = source[size_t(x) * 4 + 3];
        }
    return WriteAll(out.get(), filled);
}

// A size the loader announces beyond the header's ends the decode before any memory is taken:
// the answer is that size alone, which the program refuses.
void OnSizePrepared(GdkPixbufLoader*, int width, int height, gpointer rows)
{
    if (BeyondHeader(width, height)) {
        WriteHead(width, height, false);
        _exit(kDecoderExitDecoded);
    }
    static_cast<std::vector<bool>*>(rows)->assign(size_t(height), false);
}

// The rows the loader filled: some loaders answer a picture cut short with the rows they had.
void OnAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer rows)
{
    auto& filled = *static_cast<std::vector<bool>*>(rows);
    for (int row = std::max(y, 0); row < y + height && size_t(row) < filled.size(); ++row)
        filled[size_t(row)] = true;
}

GLogWriterOutput DropLog(GLogLevelFlags, const GLogField*, gsize, gpointer)
{
    return G_LOG_WRITER_HANDLED;
}

// GLib takes its writer of warnings once in a process: a server's children have it from the server.
void DropLogs()
{
    static bool dropped = false;
    if (!dropped) g_log_set_writer_func(DropLog, nullptr, nullptr);
    dropped = true;
}

int DecodeWithPixbuf(const char* type)
{
    // GLib's writer of warnings looks at what its output is, which the filter would not allow.
    DropLogs();
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
    if (!loader) return kDecoderExitBadUse;
    static std::vector<bool> rows;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &rows);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &rows);
    ConfineSelf();
    TInput input = ReadInput();
    size_t length = input.size;
    if (std::strcmp(type, "gif") == 0) {
        length = GifFirstFrameEnd(input);
        if (length < input.size) input[length++] = 0x3B;
    }
    const bool written = gdk_pixbuf_loader_write(loader, input.data(), length, &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    const bool outOfMemory =
        error && error->domain == GDK_PIXBUF_ERROR && error->code == GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
    if (outOfMemory) return kDecoderExitOutOfMemory;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!written || !closed || !pixbuf) return kDecoderExitRefused;
    // A GIF's frame may cover part of the picture alone; its data was followed to its end.
    const bool whole =
        std::strcmp(type, "gif") == 0 || std::find(rows.begin(), rows.end(), false) == rows.end();
    if (!whole) return kDecoderExitRefused;
    return WritePixbuf(pixbuf) ? kDecoderExitDecoded : kDecoderExitRefused;
}

// The toolkit's decoders live in a module of their own, beside this program, loaded only for the
// formats they serve: the toolkit's libraries take a good part of a second to load.
int DecodeWithToolkit(const std::string& type)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return kDecoderExitBadUse;
    std::string module(self, size_t(length));
    module = module.substr(0, module.rfind('/') + 1) + kDecoderToolkitModule;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return kDecoderExitBadUse;
    const auto prepare = reinterpret_cast<TToolkitPrepare>(dlsym(handle, "DrevonToolkitDecoderPrepare"));
    const auto decode = reinterpret_cast<TToolkitDecode>(dlsym(handle, "DrevonToolkitDecoderDecode"));
    if (!prepare || !decode || !prepare()) return kDecoderExitBadUse;
    ConfineSelf();
    const TInput input = ReadInput();
    return decode(type.c_str(), input.data(), input.size, expectedWidth, expectedHeight, &WriteAll);
}

const char* const kPixbufTypes[] = {"png", "jpeg", "gif", "bmp", "tiff", "tga"};

bool KnownSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Decodes the picture on the standard input into the standard output, nothing else being open.
int Decode(const std::string& type, int64_t width, int64_t height)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kDecoderExitBadUse;
    if (!KnownSize(width, height)) return kDecoderExitBadUse;
    expectedWidth = width;
    expectedHeight = height;
    LimitSelf(expectedWidth, expectedHeight);
    if (type == "pcx" || type == "ico") return DecodeWithToolkit(type);
    for (const char* known : kPixbufTypes)
        if (type == known) return DecodeWithPixbuf(known);
    return kDecoderExitBadUse;
}

// Forking is sound only while the server has no thread but its own.
bool SingleThreaded()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count == 1;
}

bool Reply(int32_t ended, int32_t status)
{
    const TDecoderReply reply = {ended, status};
    return send(0, &reply, sizeof reply, MSG_NOSIGNAL) == ssize_t(sizeof reply);
}

// The child of one request: its picture and its answer as its standard input and output, nothing
// else, and an end with the server's.
[[noreturn]] void DecodeInChild(pid_t server, int input, int answer, const TDecoderRequest& request)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || getppid() != server) _exit(kDecoderExitBadUse);
    const int movedInput = fcntl(input, F_DUPFD, 10), movedAnswer = fcntl(answer, F_DUPFD, 10);
    if (movedInput < 0 || movedAnswer < 0 || dup2(movedInput, 0) != 0 || dup2(movedAnswer, 1) != 1)
        _exit(kDecoderExitBadUse);
    if (syscall(SYS_close_range, 2, ~0U, 0) != 0) _exit(kDecoderExitBadUse);
    _exit(Decode(std::string(request.type, strnlen(request.type, sizeof request.type)), request.width,
                 request.height));
}

// Waits for the child until the limit on the clock, or until the program asks to end it. False
// when the program is gone.
bool AwaitChild(pid_t child, uint64_t pixels)
{
    const int pidFd = int(syscall(SYS_pidfd_open, child, 0));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(DecoderWallMilliseconds(pixels));
    int status = 0;
    for (;;) {
        const pid_t reaped = waitpid(child, &status, WNOHANG);
        if (reaped == child) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        bool stop = left.count() <= 0;
        if (!stop) {
            pollfd waits[2] = {{0, POLLIN, 0}, {pidFd, POLLIN, 0}};
            // Without a process descriptor, a look now and then.
            const int timeout = pidFd >= 0 ? int(left.count()) : int(std::min<int64_t>(left.count(), 5));
            if (poll(waits, pidFd >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR) stop = true;
            if (waits[0].revents) {
                char cancel[sizeof(TDecoderRequest)];
                const ssize_t got = recv(0, cancel, sizeof cancel, MSG_DONTWAIT);
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                if (pidFd >= 0) close(pidFd);
                return got > 0 && Reply(0, 0);
            }
        }
        if (stop) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            if (pidFd >= 0) close(pidFd);
            return Reply(0, 0);
        }
    }
    if (pidFd >= 0) close(pidFd);
    return Reply(1, status);
}

int Serve()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kDecoderExitBadUse;
    SetLimit(RLIMIT_CORE, 0, 0);
    DropLogs();
    // Each loader's module loaded now, so that no child loads one.
    for (const char* type : kPixbufTypes)
        if (GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr)) {
            gdk_pixbuf_loader_close(loader, nullptr);
            g_object_unref(loader);
        }
    preparedFilter = BuildFilter();
    const pid_t self = getpid();
    for (;;) {
        TDecoderMessage received;
        const TDecoderRequest& request = received.request;
        msghdr& message = received.header;
        const ssize_t got = recvmsg(0, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return kDecoderExitDecoded;
        // The end of a decode asked for just as it ended by itself, and was answered.
        if (got == 1 && message.msg_controllen == 0) continue;
        int fds[2] = {-1, -1};
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        const bool handed = header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
                            header->cmsg_len == CMSG_LEN(2 * sizeof(int));
        if (handed) std::memcpy(fds, CMSG_DATA(header), sizeof fds);
        // Gone quiet, without a reply: the program starts its decoders alone from then on.
        if (!SingleThreaded()) return kDecoderExitBadUse;
        if (!handed || got != ssize_t(sizeof request) || (message.msg_flags & MSG_CTRUNC)) {
            for (int fd : fds)
                if (fd >= 0) close(fd);
            if (!Reply(1, W_EXITCODE(kDecoderExitBadUse, 0))) return kDecoderExitBadUse;
            continue;
        }
        const pid_t child = fork();
        if (child == 0) DecodeInChild(self, fds[0], fds[1], request);
        close(fds[0]);
        close(fds[1]);
        if (child < 0) {
            if (!Reply(1, W_EXITCODE(kDecoderExitBadUse, 0))) return kDecoderExitBadUse;
            continue;
        }
        const bool known = KnownSize(request.width, request.height);
        if (!AwaitChild(child, known ? uint64_t(request.width) * uint64_t(request.height) : 0))
            return kDecoderExitDecoded;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the program's but the picture and the answer, or the server's socket.
    if (syscall(SYS_close_range, 3, ~0U, 0) != 0) return kDecoderExitBadUse;
    if (argc == 2 && std::strcmp(argv[1], kDecoderServeArgument) == 0) return Serve();
    if (argc != 4) return kDecoderExitBadUse;
    char* end = nullptr;
    const int64_t width = std::strtoll(argv[2], &end, 10);
    if (*end) return kDecoderExitBadUse;
    const int64_t height = std::strtoll(argv[3], &end, 10);
    if (*end) return kDecoderExitBadUse;
    return Decode(argv[1], width, height);
}
