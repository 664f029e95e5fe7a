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
//
// TYPE is png, jpeg, gif, bmp, ico, tiff, tga or pcx; WIDTH and HEIGHT the size the picture's
// header declared, beyond which nothing is decoded. One decoder serves each type on every run:
// gdk-pixbuf's loader of that type, the toolkit's handler for PCX, which gdk-pixbuf lacks.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/close_range.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/picture_decoder_protocol.h"
#include "shapes/image_header.h"
#include "picture_decoder_toolkit.h"

namespace {

int64_t expectedWidth = 0;
int64_t expectedHeight = 0;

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
    if (seccomp_load(filter) != 0) _exit(kDecoderExitBadUse);
    seccomp_release(filter);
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

std::vector<uint8_t> ReadInput()
{
    std::vector<uint8_t> input;
    for (;;) {
        const size_t at = input.size();
        input.resize(at + 65536);
        const ssize_t got = read(0, input.data() + at, 65536);
        if (got < 0 && errno == EINTR) {
            input.resize(at);
            continue;
        }
        input.resize(at + size_t(std::max<ssize_t>(got, 0)));
        if (got <= 0) return input;
    }
}

// Where the first frame of a GIF file ends: its picture data's last block. gdk-pixbuf reads every
// frame of a file before it answers, in time that grows with their square; it is given the first
// alone, then the trailer. The whole file when its blocks cannot be followed: the decoder refuses it.
size_t GifFirstFrameEnd(const std::vector<uint8_t>& in)
{
    size_t at = 13;
    if (in.size() < at) return in.size();
    if (in[10] & 0x80) at += 3u << ((in[10] & 7) + 1);
    const auto skipBlocks = [&in](size_t& at) {
        while (at < in.size()) {
            const uint8_t length = in[at++];
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    while (at < in.size()) {
        const uint8_t kind = in[at];
        if (kind == 0x21) {
            at += 2;
            if (!skipBlocks(at)) return in.size();
        } else if (kind == 0x2C) {
            if (at + 10 > in.size()) return in.size();
            const uint8_t flags = in[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at; // the code size
            if (!skipBlocks(at)) return in.size();
            return at;
        } else {
            return in.size();
        }
    }
    return in.size();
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
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[size_t(x) * 3], source + size_t(x) * size_t(channels), 3);
        if (!WriteAll(row.data(), row.size())) return false;
    }
    if (!alpha) return true;
    row.resize(size_t(width));
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = source[size_t(x) * 4 + 3];
        if (!WriteAll(row.data(), row.size())) return false;
    }
    return true;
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

int DecodeWithPixbuf(const char* type)
{
    // GLib's writer of warnings looks at what its output is, which the filter would not allow.
    g_log_set_writer_func(DropLog, nullptr, nullptr);
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
    if (!loader) return kDecoderExitBadUse;
    static std::vector<bool> rows;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &rows);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &rows);
    ConfineSelf();
    std::vector<uint8_t> input = ReadInput();
    size_t length = input.size();
    if (std::strcmp(type, "gif") == 0) {
        length = GifFirstFrameEnd(input);
        if (length < input.size()) input[length++] = 0x3B;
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
int DecodeWithToolkit()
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
    const std::vector<uint8_t> input = ReadInput();
    return decode(input.data(), input.size(), expectedWidth, expectedHeight, &WriteAll);
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the program's but the picture and the answer.
    if (syscall(SYS_close_range, 3, ~0U, 0) != 0) return kDecoderExitBadUse;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kDecoderExitBadUse;
    if (argc != 4) return kDecoderExitBadUse;
    const std::string type = argv[1];
    char* end = nullptr;
    expectedWidth = std::strtoll(argv[2], &end, 10);
    if (*end) return kDecoderExitBadUse;
    expectedHeight = std::strtoll(argv[3], &end, 10);
    if (*end || expectedWidth <= 0 || expectedHeight <= 0 || expectedWidth > kMaxImageSide ||
        expectedHeight > kMaxImageSide || expectedWidth * expectedHeight > kMaxImagePixels)
        return kDecoderExitBadUse;
    LimitSelf(expectedWidth, expectedHeight);
    if (type == "pcx") return DecodeWithToolkit();
    static const char* const kPixbufTypes[] = {"png", "jpeg", "gif", "bmp", "ico", "tiff", "tga"};
    for (const char* known : kPixbufTypes)
        if (type == known) return DecodeWithPixbuf(known);
    return kDecoderExitBadUse;
}
