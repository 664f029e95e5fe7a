#include "pictures/picture_batch.h"

#include <algorithm>

#include <unistd.h>

#include "base/file_identity.h"
#include "base/regular_file.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_decoder_server.h"
#include "pictures/shared_pictures.h"

namespace {

TPictureBatch*& CurrentBatch()
{
    static TPictureBatch* batch = nullptr;
    return batch;
}

std::unique_ptr<TStartedPicture> StartPicture(const wxString& path, wxBitmapType type)
{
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

} // namespace

std::unique_ptr<TStartedPicture> TakeStartedPicture(const wxString& path, wxBitmapType type)
{
    if (TPictureBatch* batch = CurrentBatch())
        if (auto started = batch->Take(path)) return started;
    return StartPicture(path, type);
}

TPictureBatch::TPictureBatch(const wxArrayString& files, const wxString& documentPath)
    : m_outer(CurrentBatch())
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
            m_entries.push_back(Entry{path, identity, nullptr, false});
    }
    CurrentBatch() = this;
    StartMore();
}

TPictureBatch::~TPictureBatch()
{
    CurrentBatch() = m_outer;
}

void TPictureBatch::StartMore()
{
    const auto running = [this] {
        return size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                    [](const Entry& e) { return e.started && !e.taken; }));
    };
    for (size_t now = running(); m_next < m_entries.size() && now < PictureDecodesAtOnce(); ++m_next) {
        Entry& entry = m_entries[m_next];
        if (entry.started || entry.taken) continue;
        entry.started = StartPicture(entry.path, GetImageFileType(entry.path));
        ++now;
    }
}

std::unique_ptr<TStartedPicture> TPictureBatch::Take(const wxString& path)
{
    TFileIdentity identity;
    if (!GetFileIdentity(path, identity)) return nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.identity == identity; });
    if (found == m_entries.end() || found->taken) return nullptr;
    found->taken = true;
    std::unique_ptr<TStartedPicture> started = std::move(found->started);
    StartMore();
    // One the batch had not reached yet starts now.
    return started ? std::move(started) : StartPicture(path, GetImageFileType(path));
}
