// The picture of one image file, shared by every image object that shows that file, and the copies
// of it made for the sizes it is shown at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include "base/file_identity.h"
#include "pictures/picture_scaling.h"

class TImageBuffer : public wxBitmap
{
public:
    // identity: the file the picture is decoded from, by which images find it whatever the
    // spelling of their path.
    explicit TImageBuffer(const wxString& fileName, const TFileIdentity& identity = TFileIdentity());
    // Gives the memory it reserved back to the picture budget.
    ~TImageBuffer() override;
    TImageBuffer(const TImageBuffer&) = delete;
    TImageBuffer& operator=(const TImageBuffer&) = delete;

    // Exact, case-sensitive comparison with the full path of the picture file.
    bool IsNamed(const wxString& name) const { return m_fileName == name; }
    const wxString& GetFileName() const { return m_fileName; }
    const TFileIdentity& GetIdentity() const { return m_identity; }
    int AddRef() { return ++m_useCount; }
    // The caller deletes the buffer when this returns 0.
    int Release() { return --m_useCount; }
    int GetUseCount() const { return m_useCount; }
    // Takes the memory of a picture of that size from the budget before it is decoded; false when
    // it does not fit.
    bool ReserveMemory(int64_t width, int64_t height);

    // The decoded picture: its pixels are held once, in the cairo picture every drawing shares (an
    // image surface, opaque or premultiplied with its transparency), which the buffer takes; the
    // toolkit's bitmap this buffer is stays empty. False, with no picture, for none or another kind.
    bool SetPicture(cairo_surface_t* picture);
    // The same, made from image: false when cairo cannot make a picture of its size.
    bool SetPicture(const wxImage& image);
    // Null without a picture. The buffer keeps it; drawings take their own references.
    cairo_surface_t* GetSurface() const { return m_surface; }
    // What the picture is, for those that ask the buffer as a bitmap.
    bool IsOk() const override { return m_surface != nullptr; }
    int GetWidth() const override;
    int GetHeight() const override;
    int GetDepth() const override;
    wxImage ConvertToImage() const override;

    // A copy of a part of the picture made smaller for the size it is drawn at, width x height pixels
    // (see ScalePictureDown): made once and kept for the next drawings at that size; dropped for newer
    // ones, when the drawings of the picture no longer take it, or when the memory set aside for
    // pictures is short. A new reference, or null when there is no room for it. Safe from any thread.
    cairo_surface_t* TakeScaledCopy(const TScaledPart& part, int width, int height);
    int GetScaledCopyCount() const;
    // Drops the copies of every picture, giving their memory back.
    static void DropAllScaledCopies();
    // How many copies were made so far.
    uint64_t GetScaledCopiesMade() const;

private:
    struct TScaledCopy
    {
        TScaledPart part;
        int width = 0, height = 0;
        cairo_surface_t* surface = nullptr;
        int64_t bytes = 0;
        uint64_t lastUse = 0;
    };
    void DropPicture();
    // With the copies' lock held.
    void DropCopy(size_t index);

    wxString m_fileName;
    TFileIdentity m_identity;
    int m_useCount = 0;
    int64_t m_reserved = 0;
    cairo_surface_t* m_surface = nullptr;
    mutable std::mutex m_copiesLock;
    std::vector<TScaledCopy> m_copies;
    uint64_t m_uses = 0;
    uint64_t m_made = 0;
};
