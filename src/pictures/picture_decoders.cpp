#include "pictures/picture_decoders.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/intl.h>

#include "base/interrupted_calls.h"
#include "base/regular_file.h"
#include "pictures/image_header.h"
#include "pictures/picture_decoder_child.h"
#include "pictures/picture_decoder_protocol.h"

namespace {

TPictureHandOverWatch& Watch()
{
    static TPictureHandOverWatch watch;
    return watch;
}

// Answers decoded ahead of the pictures being taken hold at most this much, beside the one awaited.
constexpr int64_t kAnswersAheadBytes = int64_t{256} << 20;
// What a picture costs beside its pixels, as a share's work is weighed in pixels decoded: its
// hand-over, its loader's set-up and its answer.
constexpr uint64_t kPictureWork = 16384;
// What a child's start costs, weighed the same way (its libraries and loaders take about as long
// as decoding two million pixels): a share of less work is not worth a child of its own.
constexpr uint64_t kChildStartWork = uint64_t{2} << 20;
// How often the children holding a picture are looked at while an answer is awaited.
constexpr int kLookMilliseconds = 100;
// How many times they are looked at without sleeping first.
constexpr int kQuickLooks = 200;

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

// The toolkit's handlers read PCX, which gdk-pixbuf lacks, and the icons whose images are PNG,
// which its loader refuses.
bool ByToolkit(wxBitmapType type)
{
    return type == wxBITMAP_TYPE_PCX || type == wxBITMAP_TYPE_ICO;
}

uint64_t Pixels(const TPictureToDecode& picture)
{
    return uint64_t(picture.width) * uint64_t(picture.height);
}

bool ReadAllAt(int fd, void* out, size_t size, off_t at)
{
    auto* bytes = static_cast<uint8_t*>(out);
    while (size > 0) {
        const ssize_t got = RetryInterrupted([&] { return pread(fd, bytes, size, at); });
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
        at += got;
    }
    return true;
}

// The answer's size against the bounds and the header's, before a byte of the picture is taken.
// Pictures of several images (frames, icon sizes, pages) measure as their largest one.
bool AnswerFits(int answer, const TPictureToDecode& source, uint32_t head[kDecoderAnswerHead / 4])
{
    struct stat info
    {
    };
    if (fstat(answer, &info) != 0 || !ReadAllAt(answer, head, kDecoderAnswerHead, 0)) return false;
    const int64_t width = head[0], height = head[1];
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels || head[2] > 1 || head[3] != 0)
        return false;
    const bool exact = source.type != wxBITMAP_TYPE_GIF && source.type != wxBITMAP_TYPE_ICO &&
                       source.type != wxBITMAP_TYPE_TIFF;
    if (exact ? width != source.width || height != source.height
              : width > source.width || height > source.height)
        return false;
    return info.st_size == int64_t(kDecoderAnswerHead) + width * height * kDecoderAnswerPixelBytes;
}

// The sealed answer mapped as cairo's picture, its pixels drawn where the decoder wrote them: no
// copy is made. Mapped privately, so that whatever draws into the picture writes pages of its own.
cairo_surface_t* MappedAnswer(int answer, int width, int height, bool alpha)
{
    const cairo_format_t format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    const int stride = width * int(kDecoderAnswerPixelBytes);
    if (cairo_format_stride_for_width(format, width) != stride) return nullptr;
    const size_t size = kDecoderAnswerHead + size_t(stride) * size_t(height);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, answer, 0);
    if (mapped == MAP_FAILED) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(mapped) + kDecoderAnswerHead, format, width, height, stride);
    struct TMapping
    {
        void* at;
        size_t size;
    };
    static const cairo_user_data_key_t kMapping = {};
    auto* mapping = new TMapping{mapped, size};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMapping, mapping, [](void* data) {
            auto* held = static_cast<TMapping*>(data);
            munmap(held->at, held->size);
            delete held;
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        munmap(mapped, size);
        delete mapping;
        return nullptr;
    }
    return surface;
}

// How the picture in hand went when its child ended without a word.
TPictureDecodeResult ResultOfEnd(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The kernel's ends of a process past its limits.
        if (signal == SIGKILL || signal == SIGXCPU || signal == SIGXFSZ) return PICTURE_BEYOND_LIMITS;
        return PICTURE_DAMAGED;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kDecoderExitOutOfMemory) return PICTURE_BEYOND_LIMITS;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kDecoderExitBadUse) return PICTURE_NO_DECODER;
    return PICTURE_DAMAGED;
}

} // namespace

size_t PictureDecodesAtOnce()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 32);
}

void SetPictureHandOverWatch(TPictureHandOverWatch watch)
{
    Watch() = std::move(watch);
}

TPictureDecoders::TPictureDecoders(std::vector<TPictureToDecode> pictures)
    : m_progress(_("Pictures"), _("Decoding the pictures..."))
{
    for (TPictureToDecode& source : pictures) {
        Picture picture;
        picture.source = std::move(source);
        source.fd = -1;
        if (!DecoderTypeName(picture.source.type)) picture.state = ENDED;
        m_pictures.push_back(std::move(picture));
    }
    // Each family of decoders its part of the cores, and each child the share of least work so
    // far: the slow and the large ones go to children of their own first.
    const size_t cores = PictureDecodesAtOnce();
    const auto known = size_t(std::count_if(m_pictures.begin(), m_pictures.end(),
                                            [](const Picture& p) { return p.state == WAITING; }));
    const auto workOf = [this](size_t index) { return Pixels(m_pictures[index].source) + kPictureWork; };
    for (const bool toolkit : {false, true}) {
        std::vector<size_t> family;
        uint64_t familyWork = 0;
        for (size_t i = 0; i < m_pictures.size(); ++i)
            if (m_pictures[i].state == WAITING && ByToolkit(m_pictures[i].source.type) == toolkit) {
                family.push_back(i);
                familyWork += workOf(i);
            }
        if (family.empty()) continue;
        const size_t cap = std::clamp<size_t>((cores * family.size() + known / 2) / known, 1, family.size());
        // As many children as the work is worth starts, to the nearest: a family of nearly two
        // starts' work takes two, whose hand-overs interleave.
        const size_t count =
            std::clamp<size_t>(size_t((familyWork + kChildStartWork / 2) / kChildStartWork), 1, cap);
        const size_t first = m_shares.size();
        std::vector<uint64_t> work(count, 0);
        for (size_t i = 0; i < count; ++i) {
            m_shares.push_back(std::make_unique<Share>());
            m_shares.back()->toolkit = toolkit;
        }
        for (const size_t index : family) {
            const size_t least = size_t(std::min_element(work.begin(), work.end()) - work.begin());
            m_shares[first + least]->pictures.push_back(index);
            work[least] += workOf(index);
        }
    }
    StartShares();
}

TPictureDecoders::~TPictureDecoders()
{
    m_shares.clear();
    for (Picture& picture : m_pictures) {
        if (picture.answer >= 0) close(picture.answer);
        if (picture.source.fd >= 0) close(picture.source.fd);
    }
}

size_t TPictureDecoders::Running() const
{
    return size_t(
        std::count_if(m_shares.begin(), m_shares.end(), [](const auto& s) { return bool(s->child); }));
}

void TPictureDecoders::StartShares()
{
    for (size_t i = 0; i < m_shares.size() && Running() < PictureDecodesAtOnce(); ++i)
        if (!m_shares[i]->started) Start(*m_shares[i]);
}

void TPictureDecoders::Start(Share& share)
{
    share.started = true;
    uint64_t largest = 0;
    unsigned seconds = 1; // the child's own start
    std::vector<std::string> types;
    for (const size_t index : share.pictures) {
        largest = std::max(largest, Pixels(m_pictures[index].source));
        seconds += DecoderProcessorSeconds(Pixels(m_pictures[index].source));
        const std::string type = DecoderTypeName(m_pictures[index].source.type);
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    share.child =
        TDecoderChild::Start(PictureDecoderProgram().utf8_string(), share.toolkit, types, largest, seconds);
    if (!share.child) {
        for (const size_t index : share.pictures)
            if (m_pictures[index].state == WAITING) {
                m_pictures[index].state = ENDED;
                m_pictures[index].result = PICTURE_NO_DECODER;
            }
        share.next = share.pictures.size();
        return;
    }
    HandNext(share);
}

bool TPictureDecoders::MayHandMore(const Share& share, size_t awaited) const
{
    if (std::find(share.pictures.begin() + ptrdiff_t(share.next), share.pictures.end(), awaited) !=
        share.pictures.end())
        return true;
    int64_t ahead = 0;
    for (const Picture& picture : m_pictures)
        if (picture.state == ANSWERED) ahead += int64_t(Pixels(picture.source)) * 4;
    return ahead < kAnswersAheadBytes;
}

void TPictureDecoders::HandNext(Share& share)
{
    while (share.child && share.held == SIZE_MAX && share.next < share.pictures.size()) {
        const size_t index = share.pictures[share.next];
        Picture& picture = m_pictures[index];
        if (picture.state != WAITING || picture.dropped) {
            ++share.next;
            continue;
        }
        if (!MayHandMore(share, m_awaited)) return;
        ++share.next;
        HandOver(share, index);
    }
    // A share done leaves its core to the next.
    if (share.child && share.held == SIZE_MAX && share.next >= share.pictures.size()) {
        share.child.reset();
        StartShares();
    }
}

bool TPictureDecoders::HandOver(Share& share, size_t index)
{
    Picture& picture = m_pictures[index];
    TPictureToDecode& source = picture.source;
    int input = source.fd;
    source.fd = -1;
    if (input < 0) {
        // Opened again and checked once more: the file may have changed since its header was read.
        input = OpenRegularFile(source.path);
        int64_t width = 0, height = 0;
        if (input >= 0 && (CheckImageHeaderFile(input, source.type, width, height) != IMAGE_HEADER_OK ||
                           width != source.width || height != source.height)) {
            close(input);
            input = -1;
        }
    }
    if (input < 0 || lseek(input, 0, SEEK_SET) != 0) {
        if (input >= 0) close(input);
        picture.state = ENDED;
        picture.result = PICTURE_DAMAGED;
        return false;
    }
    const int answer = memfd_create("picture-answer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (answer < 0) {
        close(input);
        picture.state = ENDED;
        picture.result = PICTURE_NO_DECODER;
        return false;
    }
    picture.answer = answer;
    picture.state = HANDED;
    share.held = index;
    share.handedAt = share.progressAt = std::chrono::steady_clock::now();
    // Told before the picture goes, while the child waits for it: what the watch does to the child
    // happens before it reads the picture.
    if (Watch()) Watch()(share.child->Pid(), source.path);
    const bool sent =
        share.child->Send(input, answer, DecoderTypeName(source.type), source.width, source.height);
    close(input);
    if (!sent) {
        Lose(share, ResultOfEnd(share.child->End()));
        return false;
    }
    share.processor = share.child->ProcessorNanoseconds();
    return true;
}

void TPictureDecoders::Answered(Share& share, int code)
{
    Picture& picture = m_pictures[share.held];
    // Sealed: whatever the child does from now on, this answer stays as it was written.
    const bool sealed =
        fcntl(picture.answer, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) == 0;
    uint32_t head[kDecoderAnswerHead / 4] = {};
    bool wrong = !sealed;
    if (code == kDecoderExitDecoded && sealed && AnswerFits(picture.answer, picture.source, head)) {
        picture.state = ANSWERED;
        picture.answerWidth = int(head[0]);
        picture.answerHeight = int(head[1]);
        picture.answerAlpha = head[2] == 1;
    } else {
        picture.state = ENDED;
        picture.result = code == kDecoderExitOutOfMemory ? PICTURE_BEYOND_LIMITS : PICTURE_DAMAGED;
        // A picture refused is an answer; anything else is a child answering wrongly.
        wrong = wrong || (code != kDecoderExitRefused && code != kDecoderExitOutOfMemory);
        close(picture.answer);
        picture.answer = -1;
    }
    if (picture.dropped) Drop(share.held);
    share.held = SIZE_MAX;
    if (wrong)
        Lose(share, PICTURE_DAMAGED);
    else
        HandNext(share);
}

void TPictureDecoders::Lose(Share& share, TPictureDecodeResult held)
{
    if (share.child) share.child->End();
    share.child.reset();
    if (share.held != SIZE_MAX) {
        Picture& picture = m_pictures[share.held];
        picture.state = ENDED;
        picture.result = held;
        if (picture.answer >= 0) close(picture.answer);
        picture.answer = -1;
        share.held = SIZE_MAX;
    }
    // What it had not answered is decoded again, each picture by a child of its own.
    for (; share.next < share.pictures.size(); ++share.next) {
        const size_t index = share.pictures[share.next];
        if (m_pictures[index].state != WAITING || m_pictures[index].dropped) continue;
        auto alone = std::make_unique<Share>();
        alone->toolkit = share.toolkit;
        alone->pictures.push_back(index);
        m_shares.push_back(std::move(alone));
    }
    StartShares();
}

void TPictureDecoders::Step(size_t awaited)
{
    // The share of the picture awaited runs, whatever else does. (Shares are added to as children
    // are lost: they are gone through by place.)
    for (size_t i = 0; i < m_shares.size(); ++i) {
        Share& share = *m_shares[i];
        if (!share.started &&
            std::find(share.pictures.begin(), share.pictures.end(), awaited) != share.pictures.end())
            Start(share);
    }
    std::vector<pollfd> waits;
    std::vector<Share*> holding;
    for (auto& share : m_shares)
        if (share->child && share->held != SIZE_MAX) {
            waits.push_back({share->child->Socket(), POLLIN, 0});
            holding.push_back(share.get());
        }
    if (waits.empty()) {
        // Children held back by the answers ahead, or none started: the one awaited goes on.
        for (size_t i = 0; i < m_shares.size(); ++i)
            if (m_shares[i]->child) HandNext(*m_shares[i]);
        StartShares();
        return;
    }
    // A small picture's answer comes within a fraction of a millisecond: looked for a while before the
    // program sleeps, it is taken without waiting for the program to be woken again.
    int ready = 0;
    for (int i = 0; i < kQuickLooks && ready == 0; ++i)
        ready = poll(waits.data(), nfds_t(waits.size()), 0);
    if (ready == 0 && poll(waits.data(), nfds_t(waits.size()), kLookMilliseconds) < 0 && errno != EINTR)
        return;
    // Every answer already waiting is read before any child is found late.
    for (Share* share : holding) {
        if (!share->child || share->held == SIZE_MAX) continue;
        int code = 0;
        const TDecoderChild::TWord word = share->child->TakeDone(code);
        if (word == TDecoderChild::DONE)
            Answered(*share, code);
        else if (word == TDecoderChild::LOST)
            Lose(*share, ResultOfEnd(share->child->End()));
    }
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < m_shares.size(); ++i) {
        Share* share = m_shares[i].get();
        if (!share->child || share->held == SIZE_MAX) continue;
        const int64_t processor = share->child->ProcessorNanoseconds();
        if (processor > share->processor) {
            share->processor = processor;
            share->progressAt = now;
        }
        const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(now - share->progressAt);
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now - share->handedAt);
        if (stalled.count() < kDecoderStallMilliseconds &&
            held.count() < DecoderOuterMilliseconds(Pixels(m_pictures[share->held].source)))
            continue;
        int code = 0;
        if (share->child->TakeDone(code) == TDecoderChild::DONE)
            Answered(*share, code);
        else
            Lose(*share, PICTURE_BEYOND_LIMITS);
    }
}

size_t TPictureDecoders::Settled() const
{
    return size_t(std::count_if(m_pictures.begin(), m_pictures.end(),
                                [](const Picture& p) { return p.state == ANSWERED || p.state == ENDED; }));
}

void TPictureDecoders::Cancel()
{
    for (auto& share : m_shares) {
        share->child.reset();
        share->held = SIZE_MAX;
        share->started = true;
        share->next = share->pictures.size();
    }
    for (Picture& picture : m_pictures)
        if (picture.state == WAITING || picture.state == HANDED) {
            if (picture.answer >= 0) close(picture.answer);
            picture.answer = -1;
            picture.state = ENDED;
            picture.result = PICTURE_CANCELLED;
        }
}

TPictureDecodeResult TPictureDecoders::Finish(size_t index, cairo_surface_t*& picture)
{
    picture = nullptr;
    if (index >= m_pictures.size()) return PICTURE_NO_DECODER;
    m_awaited = index;
    // How long the awaited picture takes is not known, however many others are done: the gauge moves
    // back and forth, where one that counts the pictures would stand still for as long as it takes.
    m_progress.SetTotal(0);
    // The clock shows the dialog; how long a picture may take is still measured by its work.
    const auto pending = [this, index] {
        return m_pictures[index].state == WAITING || m_pictures[index].state == HANDED;
    };
    if (pending())
        m_progress.Run([&] {
            if (m_progress.Stopped()) {
                Cancel();
                return TWorkStep::Done;
            }
            Step(index);
            return pending() ? TWorkStep::More : TWorkStep::Done;
        });
    m_awaited = SIZE_MAX;
    Picture& taken = m_pictures[index];
    if (taken.state != ANSWERED) return taken.result;
    taken.state = ENDED;
    // Sealed when it was checked: it is still what was checked.
    const int answer = taken.answer;
    taken.answer = -1;
    picture = MappedAnswer(answer, taken.answerWidth, taken.answerHeight, taken.answerAlpha);
    taken.result = picture ? PICTURE_DECODED : PICTURE_BEYOND_LIMITS;
    close(answer);
    return taken.result;
}

void TPictureDecoders::Drop(size_t index)
{
    if (index >= m_pictures.size()) return;
    Picture& picture = m_pictures[index];
    picture.dropped = true;
    if (picture.state == ANSWERED) {
        close(picture.answer);
        picture.answer = -1;
        picture.state = ENDED;
    }
}
