// The picture decoder: a process of its own that decodes the pictures of one document (or one
// picture) for the program, one after another, so that a decoder's fault, however a file provokes
// it, ends here. It loads its decoders, closes every descriptor but its socket, takes no new
// privileges, sets its limits and lets the kernel allow it nothing but taking the next picture,
// reading it, writing its answer, memory and its end. Each picture comes over its socket with a
// memory file for the answer: the width, the height, whether there is an alpha channel and a zero
// (four 32-bit words in the machine's order), then every pixel, row after row, as cairo draws it
// (pictures/answer_pixel.h): the program draws the answer as it is, and the conversion is done
// here, beside the other decoders, not in the program. The answer is closed as soon as it is
// written, before the next picture is read.
//
//     drevon2-picture --pictures FAMILY LARGEST_PIXELS TYPES
//
// FAMILY is pixbuf (PNG, JPEG, GIF, BMP, TIFF, TGA: gdk-pixbuf's loader of each) or toolkit (PCX,
// which gdk-pixbuf lacks, and ICO, whose images stored as PNG gdk-pixbuf refuses: the toolkit's
// handlers); LARGEST_PIXELS the pixels of the largest picture it is given, which set its memory
// and answer limits; TYPES the types of its pictures, comma-separated (png,jpeg): only their
// loaders are loaded, since loading them is most of a process's start. The program bounds its
// processor time, for all its pictures from its start, and for each picture before it hands the
// picture over.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/interrupted_calls.h"
#include "picture_decoder_toolkit.h"
#include "pictures/answer_pixel.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder_protocol.h"

namespace {

// Where a picture handed over is read from and its answer written to: the socket is 0, and the
// two descriptors of each picture take the lowest numbers free once the last two are closed.
constexpr int kInput = 3;
constexpr int kAnswer = 4;

int64_t expectedWidth = 0;
int64_t expectedHeight = 0;

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const struct rlimit limit = {soft, hard};
    if (setrlimit(resource, &limit) != 0) _exit(kDecoderExitBadUse);
}

// Memory for the largest picture it is given, its decoder's work and the libraries; an answer no
// longer than that picture. Its processor time the program sets, for each picture and for all.
void LimitSelf(uint64_t largestPixels)
{
    const rlim_t memory = rlim_t(kDecoderBaseMemory) + rlim_t(largestPixels) * kDecoderMemoryPerPixel;
    SetLimit(RLIMIT_AS, memory, memory);
    const rlim_t answer = rlim_t(kDecoderAnswerHead) + rlim_t(largestPixels) * kDecoderAnswerPixelBytes;
    SetLimit(RLIMIT_FSIZE, answer, answer);
    SetLimit(RLIMIT_CORE, 0, 0);
}

// From here on: taking the next picture, reading it, writing its answer and the word that it is
// done, closing them, memory, and the end. Anything else ends the process, except writes elsewhere
// (a library's warning), which fail.
void ConfineSelf()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter) _exit(kDecoderExitBadUse);
    const auto allow = [filter](int call, unsigned count = 0, scmp_arg_cmp a = {}, scmp_arg_cmp b = {}) {
        const int rc = count == 0   ? seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0)
                       : count == 1 ? seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, a)
                                    : seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 2, a, b);
        if (rc != 0) _exit(kDecoderExitBadUse);
    };
    allow(SCMP_SYS(recvmsg), 1, SCMP_A0(SCMP_CMP_EQ, 0));
    allow(SCMP_SYS(read), 1, SCMP_A0(SCMP_CMP_EQ, kInput));
    allow(SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, kAnswer));
    allow(SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 0));
    for (const scmp_arg_cmp elsewhere : {SCMP_A0(SCMP_CMP_EQ, 1), SCMP_A0(SCMP_CMP_EQ, 2),
                                         SCMP_A0(SCMP_CMP_EQ, kInput), SCMP_A0(SCMP_CMP_GT, kAnswer)})
        if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(EBADF), SCMP_SYS(write), 1, elsewhere) != 0)
            _exit(kDecoderExitBadUse);
    allow(SCMP_SYS(close));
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
    if (seccomp_load(filter) != 0) _exit(kDecoderExitBadUse);
    seccomp_release(filter);
}

bool WriteAll(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = RetryInterrupted([&] { return write(kAnswer, bytes, size); });
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool WriteHead(int64_t width, int64_t height, bool alpha)
{
    const uint32_t head[kDecoderAnswerHead / 4] = {uint32_t(width), uint32_t(height), alpha ? 1u : 0u};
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
        const ssize_t got = RetryInterrupted(
            [&] { return read(kInput, input.bytes.get() + input.size, capacity - input.size); });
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
    return WriteAnswerRows(
        width, height,
        [&](int y, uint32_t* row) {
            PackAnswerRow(pixels + size_t(y) * size_t(stride), channels, alpha, row, width);
        },
        &WriteAll);
}

// The answer and the word that the picture is done, its descriptors closed first: nothing decoded
// after it can change that answer.
void Done(int code)
{
    close(kInput);
    close(kAnswer);
    const TDecoderDone done = {code};
    if (write(0, &done, sizeof done) != ssize_t(sizeof done)) _exit(kDecoderExitBadUse);
}

// A size the loader announces beyond the header's ends the decode before any memory is taken:
// the answer is that size alone, which the program refuses, and the process ends with it.
void OnSizePrepared(GdkPixbufLoader*, int width, int height, gpointer rows)
{
    if (BeyondHeader(width, height)) {
        WriteHead(width, height, false);
        Done(kDecoderExitDecoded);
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

const char* const kPixbufTypes[] = {"png", "jpeg", "gif", "bmp", "tiff", "tga"};

// The types named on the command line, each one this family decodes.
std::vector<std::string> TypesOf(const char* list, bool toolkit)
{
    std::vector<std::string> types;
    std::string all(list);
    for (size_t at = 0; at <= all.size();) {
        const size_t end = std::min(all.find(',', at), all.size());
        const std::string type = all.substr(at, end - at);
        const bool known = toolkit ? type == "pcx" || type == "ico"
                                   : std::find(std::begin(kPixbufTypes), std::end(kPixbufTypes), type) !=
                                         std::end(kPixbufTypes);
        if (!known) return {};
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        at = end + 1;
    }
    return types;
}

// The loaders' modules of those types, loaded before the filter, which lets no file be opened or
// mapped: a picture of another type is refused.
bool PreparePixbuf(const std::vector<std::string>& types)
{
    // GLib's writer of warnings looks at what its output is, which the filter would not allow.
    g_log_set_writer_func(DropLog, nullptr, nullptr);
    for (const std::string& type : types) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type.c_str(), nullptr);
        if (!loader) return false;
        gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
    }
    return true;
}

int DecodeWithPixbuf(const char* type, TInput& input)
{
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
    if (!loader) {
        g_clear_error(&error);
        return kDecoderExitRefused;
    }
    std::vector<bool> rows;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &rows);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &rows);
    size_t length = input.size;
    if (std::strcmp(type, "gif") == 0) {
        length = GifFirstFrameEnd(input);
        if (length < input.size) input[length++] = 0x3B;
    }
    const bool written = gdk_pixbuf_loader_write(loader, input.data(), length, &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    const bool outOfMemory =
        error && error->domain == GDK_PIXBUF_ERROR && error->code == GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
    g_clear_error(&error);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // A GIF's frame may cover part of the picture alone; its data was followed to its end.
    const bool whole =
        std::strcmp(type, "gif") == 0 || std::find(rows.begin(), rows.end(), false) == rows.end();
    int code = kDecoderExitRefused;
    if (outOfMemory)
        code = kDecoderExitOutOfMemory;
    else if (written && closed && pixbuf && whole)
        code = WritePixbuf(pixbuf) ? kDecoderExitDecoded : kDecoderExitRefused;
    g_object_unref(loader);
    return code;
}

// The toolkit's decoders live in a module of their own, beside this program, loaded only by the
// processes that decode their formats: the toolkit's libraries take a good part of a second to load.
TToolkitDecode PrepareToolkit()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return nullptr;
    std::string module(self, size_t(length));
    module = module.substr(0, module.rfind('/') + 1) + kDecoderToolkitModule;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    const auto prepare = reinterpret_cast<TToolkitPrepare>(dlsym(handle, "DrevonToolkitDecoderPrepare"));
    const auto decode = reinterpret_cast<TToolkitDecode>(dlsym(handle, "DrevonToolkitDecoderDecode"));
    return prepare && decode && prepare() ? decode : nullptr;
}

bool KnownSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// The pictures handed over on the socket, one after another, until the program closes it.
int DecodePictures(bool toolkit, uint64_t largestPixels, const std::vector<std::string>& types)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kDecoderExitBadUse;
    // A program that ends under a decode (the session's end) takes its decoders with it.
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || getppid() != parent) return kDecoderExitBadUse;
    LimitSelf(largestPixels);
    // Large blocks go back to the system when freed, so that a large picture leaves no address
    // space taken for the next.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const TToolkitDecode toolkitDecode = toolkit ? PrepareToolkit() : nullptr;
    if (toolkit ? !toolkitDecode : !PreparePixbuf(types)) return kDecoderExitBadUse;
    ConfineSelf();
    for (;;) {
        TDecoderMessage received;
        const TDecoderRequest& request = received.request;
        msghdr& message = received.header;
        const ssize_t got = RetryInterrupted([&] { return recvmsg(0, &message, MSG_CMSG_CLOEXEC); });
        if (got == 0) return kDecoderExitDecoded;
        int fds[2] = {-1, -1};
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (got != ssize_t(sizeof request) || (message.msg_flags & MSG_CTRUNC) || !header ||
            header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
            header->cmsg_len != CMSG_LEN(2 * sizeof(int)))
            return kDecoderExitBadUse;
        std::memcpy(fds, CMSG_DATA(header), sizeof fds);
        if (fds[0] != kInput || fds[1] != kAnswer || !KnownSize(request.width, request.height) ||
            uint64_t(request.width) * uint64_t(request.height) > largestPixels)
            return kDecoderExitBadUse;
        expectedWidth = request.width;
        expectedHeight = request.height;
        const std::string type(request.type, strnlen(request.type, sizeof request.type));
        TInput input = ReadInput();
        int code = kDecoderExitBadUse;
        if (std::find(types.begin(), types.end(), type) == types.end())
            code = kDecoderExitRefused;
        else if (toolkit)
            code = toolkitDecode(type.c_str(), input.data(), input.size, expectedWidth, expectedHeight,
                                 &WriteAll);
        else
            code = DecodeWithPixbuf(type.c_str(), input);
        input = TInput();
        Done(code);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the program's but the socket; the output and the errors go nowhere, so that the
    // descriptors of each picture take the numbers after them.
    if (syscall(SYS_close_range, 1, ~0U, 0) != 0) return kDecoderExitBadUse;
    if (open("/dev/null", O_WRONLY | O_CLOEXEC) != 1 || open("/dev/null", O_WRONLY | O_CLOEXEC) != 2)
        return kDecoderExitBadUse;
    if (argc != 5 || std::strcmp(argv[1], kDecoderPicturesArgument) != 0) return kDecoderExitBadUse;
    const bool toolkit = std::strcmp(argv[2], kDecoderToolkitFamily) == 0;
    if (!toolkit && std::strcmp(argv[2], kDecoderPixbufFamily) != 0) return kDecoderExitBadUse;
    char* end = nullptr;
    const unsigned long long largest = std::strtoull(argv[3], &end, 10);
    if (*end || largest == 0 || largest > uint64_t(kMaxImagePixels)) return kDecoderExitBadUse;
    const std::vector<std::string> types = TypesOf(argv[4], toolkit);
    if (types.empty()) return kDecoderExitBadUse;
    return DecodePictures(toolkit, largest, types);
}
