#include "pictures/picture_embedding.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/drawing_device.h"
#include "base/interrupted_calls.h"
#include "base/regular_file.h"
#include "base/svg_values.h"
#include "pictures/embeddable_picture.h"
#include "pictures/image_buffer.h"

namespace {

// The key under which a page surface holds its embedding.
const cairo_user_data_key_t kEmbeddingOfPage = {};

} // namespace

// A file's bytes in pages of their own, handed back to the system as soon as the last holder lets
// them go, whatever the allocator would keep.
class TPictureEmbedding::TFileBytes
{
public:
    explicit TFileBytes(size_t size) : m_size(size)
    {
        void* pages = size ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                           : MAP_FAILED;
        if (pages != MAP_FAILED) m_data = static_cast<unsigned char*>(pages);
    }
    ~TFileBytes()
    {
        if (m_data) munmap(m_data, m_size);
    }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    unsigned char* Data() const { return m_data; }
    size_t Size() const { return m_data ? m_size : 0; }

private:
    unsigned char* m_data = nullptr;
    size_t m_size;
};

namespace {

using TSharedBytes = std::shared_ptr<TPictureEmbedding::TFileBytes>;

// The bytes of the file the picture was decoded from, when the file is still that one (the same
// file, size and modification time), no larger than the pixels it would stand for and than most.
TSharedBytes ReadDecodedFile(const TImageBuffer& picture, int64_t most)
{
    struct stat before
    {
    };
    const int fd = OpenRegularFile(picture.GetFileName(), &before);
    if (fd < 0) return nullptr;
    const int64_t pixelBytes = int64_t(picture.GetWidth()) * picture.GetHeight() * 4;
    TSharedBytes bytes;
    if (FileIdentityOf(before) == picture.GetIdentity() && before.st_size > 0 &&
        before.st_size <= pixelBytes + 65536 && before.st_size <= most) {
        bytes = std::make_shared<TPictureEmbedding::TFileBytes>(size_t(before.st_size));
        if (bytes->Size() != size_t(before.st_size)) bytes.reset();
    }
    size_t done = 0;
    while (bytes && done < bytes->Size()) {
        const ssize_t got =
            RetryInterrupted([&] { return ::read(fd, bytes->Data() + done, bytes->Size() - done); });
        if (got <= 0)
            bytes.reset();
        else
            done += size_t(got);
    }
    // Written to while it was read: its bytes may be of neither picture.
    struct stat after
    {
    };
    if (bytes && !(fstat(fd, &after) == 0 && FileIdentityOf(after) == picture.GetIdentity())) bytes.reset();
    close(fd);
    return bytes;
}

void DeleteFileBytes(void* bytes)
{
    delete static_cast<TSharedBytes*>(bytes);
}

void DeleteText(void* text)
{
    delete static_cast<std::string*>(text);
}

// Gives the surface data of that type; cairo calls release once nothing needs it, and release is
// called here when cairo refuses it.
bool AttachMimeData(cairo_surface_t* surface, const char* type, const unsigned char* data, size_t size,
                    void (*release)(void*), void* owner)
{
    if (cairo_surface_set_mime_data(surface, type, data, size, release, owner) != CAIRO_STATUS_SUCCESS) {
        release(owner);
        return false;
    }
    return true;
}

} // namespace

TPictureEmbedding::TPictureEmbedding(cairo_surface_t* page)
    : m_page(page ? cairo_surface_reference(page) : nullptr),
      m_pageType(page ? cairo_surface_get_type(page) : CAIRO_SURFACE_TYPE_IMAGE)
{
    if (m_page &&
        cairo_surface_set_user_data(m_page, &kEmbeddingOfPage, this, nullptr) != CAIRO_STATUS_SUCCESS)
        m_pageType = CAIRO_SURFACE_TYPE_IMAGE;
}

TPictureEmbedding::~TPictureEmbedding()
{
    PageWritten();
    if (!m_page) return;
    if (cairo_surface_get_user_data(m_page, &kEmbeddingOfPage) == this)
        cairo_surface_set_user_data(m_page, &kEmbeddingOfPage, nullptr, nullptr);
    cairo_surface_destroy(m_page);
}

TPictureEmbedding* TPictureEmbedding::Of(cairo_surface_t* page)
{
    if (!page || cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) return nullptr;
    return static_cast<TPictureEmbedding*>(cairo_surface_get_user_data(page, &kEmbeddingOfPage));
}

void TPictureEmbedding::PageWritten()
{
    // The page no longer reads the files' bytes: each picture's surface lets them go now, and cairo
    // releases them (DeleteFileBytes) once nothing of its own holds them either. The pictures'
    // surfaces go with them.
    for (auto& made : m_bitmaps) {
        if (made.second.IsNull()) continue;
        auto* surface = static_cast<cairo_surface_t*>(made.second.GetNativeBitmap());
        if (!surface) continue;
        for (const char* type : {CAIRO_MIME_TYPE_JPEG, CAIRO_MIME_TYPE_PNG, CAIRO_MIME_TYPE_UNIQUE_ID})
            cairo_surface_set_mime_data(surface, type, nullptr, 0, nullptr, nullptr);
    }
    m_bitmaps.clear();
    for (auto& copy : m_copies) {
        for (cairo_surface_t* band : copy.second)
            cairo_surface_destroy(band);
        cairo_surface_destroy(copy.first.picture);
    }
    m_copies.clear();
}

bool TPictureEmbedding::TCopyOf::operator<(const TCopyOf& other) const
{
    return std::tie(picture, part.x, part.y, part.width, part.height, width, height, bandRows) <
           std::tie(other.picture, other.part.x, other.part.y, other.part.width, other.part.height,
                    other.width, other.height, other.bandRows);
}

const std::vector<cairo_surface_t*>* TPictureEmbedding::KeptCopy(const TCopyOf& of) const
{
    const auto kept = m_copies.find(of);
    return kept == m_copies.end() ? nullptr : &kept->second;
}

void TPictureEmbedding::KeepCopy(const TCopyOf& of, std::vector<cairo_surface_t*> bands)
{
    const auto kept = m_copies.emplace(of, std::vector<cairo_surface_t*>());
    if (kept.second) {
        cairo_surface_reference(of.picture);
    } else {
        for (cairo_surface_t* band : kept.first->second)
            cairo_surface_destroy(band);
    }
    kept.first->second = std::move(bands);
}

wxGraphicsBitmap TPictureEmbedding::BitmapFor(const TImageBuffer& picture)
{
    const auto known = m_bitmaps.find(picture.GetIdentity());
    if (known != m_bitmaps.end()) return known->second;
    wxGraphicsBitmap& made = m_bitmaps[picture.GetIdentity()];
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    if (!cairo || !picture.IsOk()) return made;
    if (m_pageType != CAIRO_SURFACE_TYPE_PDF && m_pageType != CAIRO_SURFACE_TYPE_PS &&
        m_pageType != CAIRO_SURFACE_TYPE_SVG)
        return made;
    // An SVG value holds a file of a few megabytes at most; a larger one goes as its pixels.
    const bool svg = m_pageType == CAIRO_SURFACE_TYPE_SVG;
    const TSharedBytes bytes = ReadDecodedFile(picture, svg ? int64_t(kSvgFileBytesInOneValue) : INT64_MAX);
    if (!bytes) return made;
    const TEmbeddablePicture kind =
        EmbeddablePictureOf(bytes->Data(), bytes->Size(), picture.GetWidth(), picture.GetHeight());
    // cairo writes a JPEG into every vector format, a PNG into SVG only; an SVG reader may turn a
    // JPEG as its Exif data says, which the decoder never did.
    const bool jpeg = kind.kind == EMBEDDABLE_JPEG && !(svg && kind.turnedByExif);
    const bool png = kind.kind == EMBEDDABLE_PNG && svg;
    if (!jpeg && !png) return made;
    // A surface of its own over the shared picture's pixels, not a copy of them: the file's bytes
    // hang on it alone, and go with the page.
    cairo_surface_t* shared = picture.GetSurface();
    if (!shared) return made;
    cairo_surface_flush(shared);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(shared), cairo_image_surface_get_format(shared),
        cairo_image_surface_get_width(shared), cairo_image_surface_get_height(shared),
        cairo_image_surface_get_stride(shared));
    static const cairo_user_data_key_t kSharedPixels = {};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return made;
    }
    cairo_surface_reference(shared);
    if (cairo_surface_set_user_data(surface, &kSharedPixels, shared, [](void* pixels) {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(pixels));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(shared);
        cairo_surface_destroy(surface);
        return made;
    }
    wxGraphicsBitmap bitmap = cairo->CreateBitmapFromNativeBitmap(surface);
    // cairo puts a JPEG in place of the surface's pixels, alpha and all: only an opaque surface
    // may carry one.
    if (jpeg && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return made;
    // The same file, whatever surface shows it, is written once.
    const TFileIdentity& id = picture.GetIdentity();
    auto unique = std::make_unique<std::string>("drevon2-picture:" + std::to_string(id.device) + ":" +
                                                std::to_string(id.inode) + ":" + std::to_string(id.size) +
                                                ":" + std::to_string(id.modifiedNs));
    if (!AttachMimeData(surface, jpeg ? CAIRO_MIME_TYPE_JPEG : CAIRO_MIME_TYPE_PNG, bytes->Data(),
                        bytes->Size(), &DeleteFileBytes, new TSharedBytes(bytes)))
        return made;
    const unsigned char* uniqueText = reinterpret_cast<const unsigned char*>(unique->data());
    const size_t uniqueSize = unique->size();
    AttachMimeData(surface, CAIRO_MIME_TYPE_UNIQUE_ID, uniqueText, uniqueSize, &DeleteText, unique.release());
    made = bitmap;
    return made;
}

bool DrawPictureWithItsFile(wxGraphicsContext& gc, const TImageBuffer& picture, const wxRect& part,
                            double width, double height)
{
    // A vector page's cairo context, or the recording drawn onto it.
    TPictureEmbedding* embedding = TPictureEmbedding::Of(DeviceSurfaceOf(&gc));
    if (!embedding) return false;
    const int pictureWidth = picture.GetWidth(), pictureHeight = picture.GetHeight();
    if (width <= 0 || height <= 0 || part.width <= 0 || part.height <= 0 ||
        !wxRect(0, 0, pictureWidth, pictureHeight).Contains(part))
        return false;
    const wxGraphicsBitmap bitmap = embedding->BitmapFor(picture);
    if (bitmap.IsNull()) return false;
    // The whole picture, clipped to its part: cairo writes the file for the surface as a whole.
    const double sx = width / part.width, sy = height / part.height;
    const bool whole = part == wxRect(0, 0, pictureWidth, pictureHeight);
    gc.PushState();
    if (!whole) gc.Clip(0, 0, width, height);
    gc.DrawBitmap(bitmap, -part.x * sx, -part.y * sy, pictureWidth * sx, pictureHeight * sy);
    gc.PopState();
    return true;
}
