#include "pictures/picture_embedding.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "base/regular_file.h"
#include "pictures/embeddable_picture.h"
#include "pictures/image_buffer.h"

namespace {

std::vector<TPictureEmbedding*>& Embeddings()
{
    static std::vector<TPictureEmbedding*> embeddings;
    return embeddings;
}

// The bytes of the file the picture was decoded from, when the file is still that one (the same
// file, size and modification time) and no larger than the pixels it would stand for.
bool ReadDecodedFile(const TImageBuffer& picture, std::string& bytes)
{
    struct stat before
    {
    };
    const int fd = OpenRegularFile(picture.GetFileName(), &before);
    if (fd < 0) return false;
    const int64_t pixelBytes = int64_t(picture.GetWidth()) * picture.GetHeight() * 4;
    bool read = FileIdentityOf(before) == picture.GetIdentity() && before.st_size > 0 &&
                before.st_size <= pixelBytes + 65536;
    if (read) {
        try {
            bytes.resize(size_t(before.st_size));
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    size_t done = 0;
    while (read && done < bytes.size()) {
        const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            read = false;
        else
            done += size_t(got);
    }
    // Written to while it was read: its bytes may be of neither picture.
    struct stat after
    {
    };
    read = read && fstat(fd, &after) == 0 && FileIdentityOf(after) == picture.GetIdentity();
    close(fd);
    if (!read) std::string().swap(bytes);
    return read;
}

void DeleteBytes(void* bytes)
{
    delete static_cast<std::string*>(bytes);
}

// Gives bytes to the surface as its data of that type; cairo deletes them once nothing needs them.
bool AttachMimeData(cairo_surface_t* surface, const char* type, std::string* bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    if (cairo_surface_set_mime_data(surface, type, data, bytes->size(), &DeleteBytes, bytes) !=
        CAIRO_STATUS_SUCCESS) {
        delete bytes;
        return false;
    }
    return true;
}

} // namespace

TPictureEmbedding::TPictureEmbedding(cairo_surface_type_t page) : m_page(page)
{
    Embeddings().push_back(this);
}

TPictureEmbedding::~TPictureEmbedding()
{
    std::vector<TPictureEmbedding*>& all = Embeddings();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TPictureEmbedding* TPictureEmbedding::Current()
{
    return Embeddings().empty() ? nullptr : Embeddings().back();
}

wxGraphicsBitmap TPictureEmbedding::BitmapFor(const TImageBuffer& picture)
{
    const auto known = m_bitmaps.find(picture.GetIdentity());
    if (known != m_bitmaps.end()) return known->second;
    wxGraphicsBitmap& made = m_bitmaps[picture.GetIdentity()];
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    if (!cairo || !picture.IsOk()) return made;
    if (m_page != CAIRO_SURFACE_TYPE_PDF && m_page != CAIRO_SURFACE_TYPE_PS &&
        m_page != CAIRO_SURFACE_TYPE_SVG)
        return made;
    auto bytes = std::make_unique<std::string>();
    if (!ReadDecodedFile(picture, *bytes)) return made;
    const TEmbeddablePicture kind =
        EmbeddablePictureOf(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(),
                            picture.GetWidth(), picture.GetHeight());
    // cairo writes a JPEG into every vector format, a PNG into SVG only; an SVG reader may turn a
    // JPEG as its Exif data says, which the decoder never did.
    const bool svg = m_page == CAIRO_SURFACE_TYPE_SVG;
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
    if (!AttachMimeData(surface, jpeg ? CAIRO_MIME_TYPE_JPEG : CAIRO_MIME_TYPE_PNG, bytes.release()))
        return made;
    AttachMimeData(surface, CAIRO_MIME_TYPE_UNIQUE_ID, unique.release());
    made = bitmap;
    return made;
}

bool DrawPictureWithItsFile(wxGraphicsContext& gc, const TImageBuffer& picture, const wxRect& part,
                            double width, double height)
{
    // Only a vector page's cairo context, or the recording of it, draws while an embedding lives.
    TPictureEmbedding* embedding = TPictureEmbedding::Current();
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
