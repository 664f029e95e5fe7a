/*
 * Runs single picture decodes on top of TPictureDecoders and chooses the decoder program. A
 * TPictureDecode either owns a one-picture TPictureDecoders, built by Start from a duplicate of
 * the caller's descriptor, or shares a document's decoders at an index. Finish takes the result
 * once and marks it finished, and the destructor drops an index never finished. Bytes in memory
 * are first written into an anonymous memory file, so they reach the decoders as a descriptor just
 * as an opened file does.
 */
#include "pictures/picture_decoder.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/intl.h>

#include "base/file_messages.h"
#include "base/interrupted_calls.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoders.h"
#include "pictures/picture_pixels.h"

namespace {
// Set by SetPictureDecoderProgram; empty means no program was chosen and the search is used.
wxString& ChosenProgram()
{
    static wxString program;
    return program;
}

// True only for an existing regular file this process may execute; an empty path is refused before
// stat.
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
    // Searched on the first call only and kept for the process: the executable's own folder, then
    // the installed path, then the build path; empty when none of them is executable.
    static const std::string found = [] {
        char self[4096] = {};
        // One byte is kept back so the zero-filled buffer stays terminated, since readlink does
        // not terminate what it writes.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string beside;
        if (length > 0) {
            beside.assign(self, size_t(length));
            // Keeps everything up to the last slash: /usr/bin/app gives /usr/bin/ followed by the
            // decoder's name.
            beside = beside.substr(0, beside.rfind('/') + 1) + "drevon2-picture";
        }
        for (const std::string& candidate : {beside, std::string(DREVON_PICTURE_DECODER_INSTALLED),
                                             std::string(DREVON_PICTURE_DECODER_BUILT)})
            if (IsExecutable(candidate)) return candidate;
        return std::string();
    }();
    return found;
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
{
    // A negative descriptor leaves m_decoders null, so Finish answers PICTURE_NO_DECODER.
    if (fd >= 0) Start(fd, type, width, height);
}

TPictureDecode::TPictureDecode(const void* data, size_t size, wxBitmapType type, int64_t width,
                               int64_t height)
{
    // MFD_CLOEXEC keeps this file out of any program started later by exec.
    const int input = memfd_create("picture", MFD_CLOEXEC);
    if (input < 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = RetryInterrupted([&] { return write(input, bytes + written, size - written); });
        if (n <= 0) break;
        written += size_t(n);
    }
    // Only a complete copy is decoded; otherwise m_decoders stays null.
    if (written == size) Start(input, type, width, height);
    // Start keeps its own duplicate, so this descriptor is closed whatever happened.
    close(input);
}

TPictureDecode::TPictureDecode(std::shared_ptr<TPictureDecoders> decoders, size_t index)
    : m_decoders(std::move(decoders)), m_index(index)
{
}

TPictureDecode::~TPictureDecode()
{
    // A shared picture never finished is dropped from its decoders; a finished one was already
    // taken.
    if (m_decoders && !m_finished) m_decoders->Drop(m_index);
}

void TPictureDecode::Start(int fd, wxBitmapType type, int64_t width, int64_t height)
{
    TPictureToDecode picture;
    // Numbered 3 or above and closed on exec; the caller's descriptor stays the caller's.
    picture.fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (picture.fd < 0) return;
    picture.type = type;
    picture.width = width;
    picture.height = height;
    std::vector<TPictureToDecode> one;
    one.push_back(picture);
    // A set of one picture, so m_index keeps its default of 0.
    m_decoders = std::make_shared<TPictureDecoders>(std::move(one));
}

TPictureDecodeResult TPictureDecode::Finish(cairo_surface_t*& picture)
{
    picture = nullptr;
    // Answers once: a second call, or a decode never started, gets PICTURE_NO_DECODER and a null
    // picture.
    if (!m_decoders || m_finished) return PICTURE_NO_DECODER;
    m_finished = true;
    return m_decoders->Finish(m_index, picture);
}

TPictureDecodeResult TPictureDecode::Finish(wxImage& picture)
{
    cairo_surface_t* decoded = nullptr;
    const TPictureDecodeResult result = Finish(decoded);
    picture = ImageOfPictureSurface(decoded);
    if (decoded) cairo_surface_destroy(decoded);
    return result;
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
    case PICTURE_CANCELLED:
        return wxString::Format(_("The picture \"%s\" was not loaded: its decoding was cancelled."),
                                PathInMessage(path));
    // PICTURE_DECODED, or any value not listed, gets an empty message.
    default:
        return wxString();
    }
}
