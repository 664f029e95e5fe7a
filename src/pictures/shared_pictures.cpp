/*
 * Keeps a registry of the loaded TImageBuffers, keyed by file identity, so that different
 * spellings of one file's path share one picture. It also holds the table of known picture
 * extensions, which drives both type lookup and the file dialog's wildcard, and finds a picture
 * file from its path or beside its document. Buffers enter through AddSharedImageBuffer and leave
 * through RemoveSharedImageBuffer. The map holds plain pointers and owns none of them.
 */
#include "pictures/shared_pictures.h"

#include <unordered_map>

#include <wx/filename.h>

#include "pictures/image_buffer.h"

namespace {

// The loaded pictures by the file they were decoded from, shared by every image of the program
// whatever the spelling of its path (GUI thread only).
using TImageBufferMap = std::unordered_map<TFileIdentity, TImageBuffer*, TFileIdentityHash>;

TImageBufferMap& SharedImageBuffers()
{
    // A function-local static, made the first time it is used.
    static TImageBufferMap buffers;
    return buffers;
}

// The picture files the program reads, by extension.
const struct
{
    const char* extension;
    wxBitmapType type;
} kImageFileTypes[] = {
    {"pcx", wxBITMAP_TYPE_PCX},   {"png", wxBITMAP_TYPE_PNG},   {"gif", wxBITMAP_TYPE_GIF},
    {"jpg", wxBITMAP_TYPE_JPEG},  {"jpeg", wxBITMAP_TYPE_JPEG}, {"jpe", wxBITMAP_TYPE_JPEG},
    {"bmp", wxBITMAP_TYPE_BMP},   {"ico", wxBITMAP_TYPE_ICO},   {"tif", wxBITMAP_TYPE_TIFF},
    {"tiff", wxBITMAP_TYPE_TIFF}, {"tga", wxBITMAP_TYPE_TGA},   {"tpic", wxBITMAP_TYPE_TGA}};

} // namespace

wxBitmapType GetImageFileType(const wxString& path)
{
    // The extension is compared in lower case, so "PHOTO.JPG" gives JPEG; an extension missing
    // from the table gives wxBITMAP_TYPE_INVALID.
    const wxString ext = wxFileName(path).GetExt().Lower();
    for (const auto& known : kImageFileTypes)
        if (ext == known.extension) return known.type;
    return wxBITMAP_TYPE_INVALID;
}

wxString GetImageFileWildcard()
{
    wxString patterns;
    // The first two entries give "*.pcx;*.png". The result is that list in brackets as the label,
    // then the bar, then the same list as the filter.
    for (const auto& known : kImageFileTypes)
        patterns << (patterns.empty() ? "" : ";") << "*." << known.extension;
    return "(" + patterns + ")|" + patterns;
}

wxString FindImageFile(const wxString& path, const wxString& documentPath)
{
    if (path.empty()) return wxString();
    const wxFileName given(path);
    // An existing file is returned exactly as given, unnormalised.
    if (given.FileExists()) return path;
    // A document moved together with its pictures finds them beside itself.
    if (documentPath.empty() || !wxFileName::FileExists(documentPath)) return wxString();
    wxFileName besideDocument(documentPath);
    // Only the name of the given path is kept; its folder is replaced by the document's.
    besideDocument.SetFullName(given.GetFullName());
    return besideDocument.FileExists() ? besideDocument.GetFullPath() : wxString();
}

TImageBuffer* FindImageBuffer(const TFileIdentity& identity)
{
    const auto found = SharedImageBuffers().find(identity);
    return found == SharedImageBuffers().end() ? nullptr : found->second;
}

TImageBuffer* FindImageBuffer(const wxString& name)
{
    TFileIdentity identity;
    // When GetFileIdentity fails, the answer is null, with no lookup.
    return GetFileIdentity(name, identity) ? FindImageBuffer(identity) : nullptr;
}

int GetSharedImageBufferCount()
{
    return static_cast<int>(SharedImageBuffers().size());
}

void AddSharedImageBuffer(TImageBuffer* buffer)
{
    // Assignment replaces any buffer already stored under the same identity.
    SharedImageBuffers()[buffer->GetIdentity()] = buffer;
}

void RemoveSharedImageBuffer(const TImageBuffer* buffer)
{
    // Erasing by identity removes the entry only if the buffer still reports the identity it was
    // added under.
    SharedImageBuffers().erase(buffer->GetIdentity());
}
