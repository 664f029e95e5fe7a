#include "pictures/picture_batch.h"

#include <algorithm>

#include <unistd.h>

#include "base/file_identity.h"
#include "base/regular_file.h"
#include "pictures/picture_decoders.h"
#include "pictures/shared_pictures.h"

std::unique_ptr<TStartedPicture> TakeStartedPicture(const wxString& path, wxBitmapType type,
                                                    TPictureBatch* batch)
{
    if (batch)
        if (auto started = batch->Take(path)) return started;
    auto started = std::make_unique<TStartedPicture>();
    // Opening a pipe, a device or a kernel file could wait for ever or never end.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return started;
    started->header = CheckImageHeaderFile(fd, type, started->width, started->height);
    if (started->header == IMAGE_HEADER_OK)
        started->decode = std::make_unique<TPictureDecode>(fd, type, started->width, started->height);
    close(fd);
    return started;
}

TPictureBatch::TPictureBatch(const wxArrayString& files, const wxString& documentPath)
{
    for (const wxString& file : files) {
        const wxString foundPath = FindImageFile(file, documentPath);
        if (foundPath.empty()) continue;
        // As the image objects take it: never read as holding variables or "~".
        const wxString path = AbsolutePath(foundPath);
        // Links and other spellings of one file are one picture, decoded once.
        TFileIdentity identity;
        if (!GetFileIdentity(path, identity) || FindImageBuffer(identity)) continue;
        if (std::none_of(m_entries.begin(), m_entries.end(),
                         [&](const Entry& e) { return e.identity == identity; }))
            m_entries.push_back(Entry{path, identity});
    }
    // The headers first, so that the work is shared out by the pictures' sizes; each file is
    // opened again and checked once more when its turn comes.
    std::vector<TPictureToDecode> pictures;
    for (Entry& entry : m_entries) {
        const wxBitmapType type = GetImageFileType(entry.path);
        const int fd = OpenRegularFile(entry.path);
        if (fd < 0) continue;
        entry.header = CheckImageHeaderFile(fd, type, entry.width, entry.height);
        close(fd);
        if (entry.header != IMAGE_HEADER_OK) continue;
        entry.decode = pictures.size();
        TPictureToDecode picture;
        picture.path = entry.path;
        picture.type = type;
        picture.width = entry.width;
        picture.height = entry.height;
        pictures.push_back(picture);
    }
    if (!pictures.empty()) m_decoders = std::make_shared<TPictureDecoders>(std::move(pictures));
}

TPictureBatch::~TPictureBatch() = default;

std::unique_ptr<TStartedPicture> TPictureBatch::Take(const wxString& path)
{
    TFileIdentity identity;
    if (!GetFileIdentity(path, identity)) return nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.identity == identity; });
    if (found == m_entries.end() || found->taken) return nullptr;
    found->taken = true;
    auto started = std::make_unique<TStartedPicture>();
    started->header = found->header;
    started->width = found->width;
    started->height = found->height;
    if (found->header == IMAGE_HEADER_OK)
        started->decode = std::make_unique<TPictureDecode>(m_decoders, found->decode);
    return started;
}
