/*
 * Keeps one decoded cairo picture per file, plus a few scaled-down copies, all counted against a
 * shared picture memory budget. Every buffer registers itself in a process-wide list so that a
 * buffer short of memory can drop the copies of all buffers. Copies are found by part and size
 * under the buffer's copies lock. A per-buffer use counter ages them, and the least recently used
 * copy goes when four are kept or the budget refuses a new one. Callers get their own references,
 * so dropping a copy does not free a surface still being drawn.
 */
#include "pictures/image_buffer.h"

#include <algorithm>

#include "pictures/picture_memory.h"
#include "pictures/picture_pixels.h"

namespace {

// The copies a picture keeps: those of the zooms and sizes shown last (the page's own, the other kept
// zoom's, an export's). Older ones go.
constexpr size_t kKeptCopies = 4;
// A copy no drawing of its picture took among the last so many is not used any more.
constexpr uint64_t kUnusedAfter = 64;

// A copy is reused only when the source rectangle, the offsets and the target size all match.
bool SamePlace(const TScaledPart& a, const TScaledPart& b)
{
    return a.partX == b.partX && a.partY == b.partY && a.partWidth == b.partWidth &&
           a.partHeight == b.partHeight && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           a.width == b.width && a.height == b.height;
}

// Every picture, for the copies to give their memory back to a picture that needs it.
std::mutex& LiveLock()
{
    static std::mutex lock;
    return lock;
}

// Holds raw pointers: each buffer adds itself in its constructor and removes itself in its
// destructor, both under LiveLock.
std::vector<TImageBuffer*>& Live()
{
    static std::vector<TImageBuffer*> live;
    return live;
}

} // namespace

TImageBuffer::TImageBuffer(const wxString& fileName, const TFileIdentity& identity)
    : m_fileName(fileName), m_identity(identity)
{
    std::lock_guard<std::mutex> lock(LiveLock());
    Live().push_back(this);
}

TImageBuffer::~TImageBuffer()
{
    {
        std::lock_guard<std::mutex> lock(LiveLock());
        // Removed before its copies are dropped, so a DropAllScaledCopies running on another
        // thread can no longer reach a buffer being destroyed.
        Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
    }
    DropPicture();
    ReturnPictureMemory(m_reserved);
}

bool TImageBuffer::ReserveMemory(int64_t width, int64_t height)
{
    const int64_t cost = PictureMemoryCost(width, height);
    // Copies are made again when they are drawn; a picture is not decoded again.
    if (!ReservePictureMemory(cost)) {
        // This takes every buffer's copies lock, this one's included, so ReserveMemory must be
        // called with no copies lock held.
        DropAllScaledCopies();
        if (!ReservePictureMemory(cost)) return false;
    }
    // Reservations add up over calls, and the destructor returns the whole sum.
    m_reserved += cost;
    return true;
}

bool TImageBuffer::SetPicture(const wxImage& image)
{
    return SetPicture(PictureSurfaceOf(image));
}

bool TImageBuffer::SetPicture(cairo_surface_t* picture)
{
    // The old picture and its copies go first, so a refused picture leaves the buffer empty. The
    // surface passed in is owned here either way; a refused one is destroyed.
    DropPicture();
    if (!picture) return false;
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(picture) != CAIRO_FORMAT_RGB24)) {
        cairo_surface_destroy(picture);
        return false;
    }
    // Painting threads read it under the copies' lock.
    std::lock_guard<std::mutex> lock(m_copiesLock);
    m_surface = picture;
    return true;
}

void TImageBuffer::DropAllScaledCopies()
{
    std::lock_guard<std::mutex> live(LiveLock());
    for (TImageBuffer* buffer : Live()) {
        std::lock_guard<std::mutex> lock(buffer->m_copiesLock);
        while (!buffer->m_copies.empty())
            buffer->DropCopy(buffer->m_copies.size() - 1);
    }
}

void TImageBuffer::DropPicture()
{
    cairo_surface_t* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_copiesLock);
        while (!m_copies.empty())
            DropCopy(m_copies.size() - 1);
        dropped = m_surface;
        m_surface = nullptr;
    }
    // Destroyed outside the lock; no copy refers to it any more.
    if (dropped) cairo_surface_destroy(dropped);
}

int TImageBuffer::GetWidth() const
{
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}

int TImageBuffer::GetHeight() const
{
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

int TImageBuffer::GetDepth() const
{
    if (!m_surface) return 0;
    // SetPicture admits only ARGB32 and RGB24, so any other surface here is RGB24.
    return cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_ARGB32 ? 32 : 24;
}

wxImage TImageBuffer::ConvertToImage() const
{
    return ImageOfPictureSurface(m_surface);
}

cairo_surface_t* TImageBuffer::TakeScaledCopy(const TScaledPart& part, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(m_copiesLock);
    if (!m_surface) return nullptr;
    ++m_uses;
    // A copy goes when more than 64 calls passed since its last use: lastUse 10 at m_uses 75 gives
    // 65, so it is dropped; at 74 it is kept. The loop walks backwards so that erasing does not
    // skip entries.
    for (size_t i = m_copies.size(); i-- > 0;)
        if (m_uses - m_copies[i].lastUse > kUnusedAfter) DropCopy(i);
    for (TScaledCopy& copy : m_copies)
        if (copy.width == width && copy.height == height && SamePlace(copy.part, part)) {
            copy.lastUse = m_uses;
            return cairo_surface_reference(copy.surface);
        }
    // The least used first, when there is no room for more.
    const auto dropOldest = [this] {
        if (m_copies.empty()) return false;
        size_t oldest = 0;
        for (size_t i = 1; i < m_copies.size(); ++i)
            if (m_copies[i].lastUse < m_copies[oldest].lastUse) oldest = i;
        DropCopy(oldest);
        return true;
    };
    // With four or more copies the list is never empty, so every call drops one.
    while (m_copies.size() >= kKeptCopies)
        dropOldest();
    const int64_t bytes = PictureMemoryCost(width, height);
    // Drops this picture's copies, oldest first, until the budget admits the new one; null when
    // none are left to drop.
    while (!ReservePictureMemory(bytes))
        if (!dropOldest()) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        ReturnPictureMemory(bytes);
        return nullptr;
    }
    // Flushed before its pixels are written directly, then marked dirty so cairo rereads them.
    cairo_surface_flush(surface);
    TPicturePixels from;
    from.data = cairo_image_surface_get_data(m_surface);
    from.width = GetWidth();
    from.height = GetHeight();
    from.stride = cairo_image_surface_get_stride(m_surface);
    from.opaque = cairo_image_surface_get_format(m_surface) != CAIRO_FORMAT_ARGB32;
    ScalePictureDown(from, part, cairo_image_surface_get_data(surface), width, height,
                     cairo_image_surface_get_stride(surface), 0, height);
    cairo_surface_mark_dirty(surface);
    // The list keeps the reference from creation; the caller gets a second one.
    m_copies.push_back(TScaledCopy{part, width, height, surface, bytes, m_uses});
    ++m_made;
    return cairo_surface_reference(surface);
}

void TImageBuffer::DropCopy(size_t index)
{
    // A drawing that still shows it holds its own reference.
    cairo_surface_destroy(m_copies[index].surface);
    // The memory returns to the budget at once, even while a drawing still holds the surface.
    ReturnPictureMemory(m_copies[index].bytes);
    m_copies.erase(m_copies.begin() + std::ptrdiff_t(index));
}

int TImageBuffer::GetScaledCopyCount() const
{
    std::lock_guard<std::mutex> lock(m_copiesLock);
    return static_cast<int>(m_copies.size());
}

uint64_t TImageBuffer::GetScaledCopiesMade() const
{
    std::lock_guard<std::mutex> lock(m_copiesLock);
    return m_made;
}
