#include "pictures/picture_decoder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/intl.h>

#include "base/file_messages.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder_protocol.h"
#include "pictures/picture_decoder_server.h"

namespace {

wxString& ChosenProgram()
{
    static wxString program;
    return program;
}

bool IsExecutable(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string FoundProgram()
{
    static const std::string found = [] {
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string beside;
        if (length > 0) {
            beside.assign(self, size_t(length));
            beside = beside.substr(0, beside.rfind('/') + 1) + "drevon2-picture";
        }
        for (const std::string& candidate : {beside, std::string(DREVON_PICTURE_DECODER_INSTALLED),
                                             std::string(DREVON_PICTURE_DECODER_BUILT)})
            if (IsExecutable(candidate)) return candidate;
        return std::string();
    }();
    return found;
}

const char* DecoderTypeName(wxBitmapType type)
{
    switch (type) {
    case wxBITMAP_TYPE_PNG:
        return "png";
    case wxBITMAP_TYPE_JPEG:
        return "jpeg";
    case wxBITMAP_TYPE_GIF:
        return "gif";
    case wxBITMAP_TYPE_BMP:
        return "bmp";
    case wxBITMAP_TYPE_ICO:
        return "ico";
    case wxBITMAP_TYPE_TIFF:
        return "tiff";
    case wxBITMAP_TYPE_TGA:
        return "tga";
    case wxBITMAP_TYPE_PCX:
        return "pcx";
    default:
        return nullptr;
    }
}

bool ReadAllAt(int fd, void* out, size_t size, off_t at)
{
    auto* bytes = static_cast<uint8_t*>(out);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
        at += got;
    }
    return true;
}

} // namespace

wxString PictureDecoderProgram()
{
    return ChosenProgram().empty() ? wxString::FromUTF8(FoundProgram()) : ChosenProgram();
}

void SetPictureDecoderProgram(const wxString& path)
{
    ChosenProgram() = path;
}

TPictureDecode::TPictureDecode(int fd, wxBitmapType type, int64_t width, int64_t height)
    : m_width(width), m_height(height)
{
    if (fd >= 0 && lseek(fd, 0, SEEK_SET) == 0) Start(fd, type);
}

TPictureDecode::TPictureDecode(const void* data, size_t size, wxBitmapType type, int64_t width,
                               int64_t height)
    : m_width(width), m_height(height)
{
    const int input = memfd_create("picture", MFD_CLOEXEC);
    if (input < 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(input, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += size_t(n);
    }
    if (written == size && lseek(input, 0, SEEK_SET) == 0) Start(input, type);
    close(input);
}

TPictureDecode::~TPictureDecode()
{
    m_server.reset();
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_pidFd >= 0) close(m_pidFd);
    if (m_answer >= 0) close(m_answer);
    if (m_input >= 0) close(m_input);
}

void TPictureDecode::Start(int input, wxBitmapType type)
{
    m_started = std::chrono::steady_clock::now();
    // Pictures of several images (frames, icon sizes, pages) measure as their largest one.
    m_exact = type != wxBITMAP_TYPE_GIF && type != wxBITMAP_TYPE_ICO && type != wxBITMAP_TYPE_TIFF;
    m_typeName = DecoderTypeName(type);
    if (!m_typeName) return;
    m_answer = memfd_create("picture-answer", MFD_CLOEXEC);
    if (m_answer < 0) return;
    // A decoder program the tests chose is started alone, as is any when no server can serve.
    if (!ChosenProgram().empty() || !StartInServer(input, m_typeName)) StartAlone(input, m_typeName);
}

bool TPictureDecode::StartInServer(int input, const char* typeName)
{
    m_input = fcntl(input, F_DUPFD_CLOEXEC, 3);
    if (m_input < 0) return false;
    // A server found dead is dropped, and the next one tried; a new one at the last.
    while ((m_server = TDecoderServerLease::Take(FoundProgram())))
        if (m_server->Send(input, m_answer, typeName, m_width, m_height)) return true;
    return false;
}

void TPictureDecode::StartAlone(int input, const char* typeName)
{
    const std::string program = PictureDecoderProgram().utf8_string();
    if (program.empty()) return;
    const pid_t pid = SpawnPictureDecoder(
        program, {typeName, std::to_string(m_width), std::to_string(m_height)}, input, m_answer);
    if (pid > 0) {
        m_pid = pid;
        m_pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    }
}

TPictureDecodeResult TPictureDecode::Finish(wxImage& picture)
{
    const TPictureDecodeResult result = Collect(picture);
    if (m_answer >= 0) close(m_answer);
    m_answer = -1;
    return result;
}

int TPictureDecode::WallMilliseconds() const
{
    return DecoderWallMilliseconds(uint64_t(m_width) * uint64_t(m_height));
}

TPictureDecodeResult TPictureDecode::CollectFromServer(wxImage& picture)
{
    int status = 0;
    const auto end = m_server->Wait(
        m_started + std::chrono::milliseconds(WallMilliseconds() + kDecoderServerGraceMilliseconds), status);
    m_server.reset();
    if (end == TDecoderServerLease::CHILD_TIMED_OUT) return PICTURE_BEYOND_LIMITS;
    if (end == TDecoderServerLease::CHILD_ENDED &&
        !(WIFEXITED(status) && WEXITSTATUS(status) == kDecoderExitBadUse))
        return ResultOfEnd(status, picture);
    // A server lost, or one that could not serve: the picture is decoded by a decoder of its own.
    const bool late =
        std::chrono::steady_clock::now() >= m_started + std::chrono::milliseconds(WallMilliseconds());
    if (late) return PICTURE_BEYOND_LIMITS;
    if (lseek(m_input, 0, SEEK_SET) != 0 || ftruncate(m_answer, 0) != 0 || lseek(m_answer, 0, SEEK_SET) != 0)
        return PICTURE_NO_DECODER;
    m_started = std::chrono::steady_clock::now();
    StartAlone(m_input, m_typeName);
    return Collect(picture);
}

TPictureDecodeResult TPictureDecode::Collect(wxImage& picture)
{
    if (m_server) return CollectFromServer(picture);
    if (m_pid <= 0) return PICTURE_NO_DECODER;
    const auto deadline = m_started + std::chrono::milliseconds(WallMilliseconds());
    int status = 0;
    bool ended = false;
    for (;;) {
        const pid_t reaped = waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid) {
            ended = true;
            break;
        }
        if (reaped < 0 && errno != EINTR) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (m_pidFd >= 0) {
            pollfd wait = {m_pidFd, POLLIN, 0};
            poll(&wait, 1, int(left.count()));
        } else {
            // Without a process descriptor, a look now and then.
            poll(nullptr, 0, int(std::min<int64_t>(left.count(), 5)));
        }
    }
    if (!ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return PICTURE_BEYOND_LIMITS;
    }
    m_pid = -1;
    return ResultOfEnd(status, picture);
}

TPictureDecodeResult TPictureDecode::ResultOfEnd(int status, wxImage& picture)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The kernel's ends of a process past its limits.
        if (signal == SIGKILL || signal == SIGXCPU || signal == SIGXFSZ) return PICTURE_BEYOND_LIMITS;
        return PICTURE_DAMAGED;
    }
    switch (WEXITSTATUS(status)) {
    case kDecoderExitDecoded:
        return ReadAnswer(picture);
    case kDecoderExitOutOfMemory:
        return PICTURE_BEYOND_LIMITS;
    case kDecoderExitBadUse:
        return PICTURE_NO_DECODER;
    default:
        return PICTURE_DAMAGED;
    }
}

TPictureDecodeResult TPictureDecode::ReadAnswer(wxImage& picture)
{
    struct stat info
    {
    };
    uint32_t head[3] = {};
    if (fstat(m_answer, &info) != 0 || !ReadAllAt(m_answer, head, sizeof head, 0)) return PICTURE_DAMAGED;
    // The size is checked before a byte of the picture is taken.
    const int64_t width = head[0], height = head[1];
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels || head[2] > 1)
        return PICTURE_DAMAGED;
    if (m_exact ? width != m_width || height != m_height : width > m_width || height > m_height)
        return PICTURE_DAMAGED;
    const bool alpha = head[2] == 1;
    const int64_t pixels = width * height;
    if (info.st_size != int64_t(kDecoderAnswerHead) + pixels * (alpha ? 4 : 3)) return PICTURE_DAMAGED;
    wxImage read(int(width), int(height), false);
    if (!read.IsOk() || !ReadAllAt(m_answer, read.GetData(), size_t(pixels) * 3, kDecoderAnswerHead))
        return PICTURE_DAMAGED;
    if (alpha) {
        read.SetAlpha();
        if (!ReadAllAt(m_answer, read.GetAlpha(), size_t(pixels), off_t(kDecoderAnswerHead + pixels * 3)))
            return PICTURE_DAMAGED;
    }
    picture = read;
    return PICTURE_DECODED;
}

wxString PictureDecodeMessage(TPictureDecodeResult result, const wxString& path)
{
    switch (result) {
    case PICTURE_DAMAGED:
        return ImageHeaderMessage(IMAGE_HEADER_DAMAGED, path);
    case PICTURE_BEYOND_LIMITS:
        return wxString::Format(_("The picture \"%s\" takes more time or memory to decode than a picture may "
                                  "take, and cannot be loaded."),
                                PathInMessage(path));
    case PICTURE_NO_DECODER:
        return wxString::Format(
            _("The picture \"%s\" cannot be loaded: the program's picture decoder could not be started."),
            PathInMessage(path));
    default:
        return wxString();
    }
}
