// The decoders of one document's pictures (or of one picture): confined children that belong to
// those pictures alone, at most one a core, each decoding its share one after another, so that a
// picture pays no process start of its own. A child that crashes, is ended or answers wrongly
// costs only the picture it was decoding: the pictures of its share it had not answered are
// decoded again, each by a child of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include "base/work_progress.h"
#include "pictures/picture_decoder.h"

class TDecoderChild;

// Children decoding at once for one document: one a core. More would only share the cores.
size_t PictureDecodesAtOnce();

// A picture to decode: the file at path, opened again and checked once more when its turn comes,
// or an open file (whose descriptor the decoders then own); of a type and the size its header
// declared.
struct TPictureToDecode
{
    wxString path;
    int fd = -1;
    wxBitmapType type = wxBITMAP_TYPE_INVALID;
    int64_t width = 0;
    int64_t height = 0;
};

class TPictureDecoders
{
public:
    // Shares the pictures out and starts the children.
    explicit TPictureDecoders(std::vector<TPictureToDecode> pictures);
    // Ends the children.
    ~TPictureDecoders();
    TPictureDecoders(const TPictureDecoders&) = delete;
    TPictureDecoders& operator=(const TPictureDecoders&) = delete;

    // Waits for the answer of picture index, the others going on meanwhile, and takes it at the
    // size the header declared (or within it, for the formats holding several pictures): a new
    // cairo picture over the answer's pixels, null unless decoded.
    TPictureDecodeResult Finish(size_t index, cairo_surface_t*& picture);
    // The picture will not be taken: it is not decoded, or its answer is dropped.
    void Drop(size_t index);

private:
    enum TState
    {
        WAITING,  // not handed over yet
        HANDED,   // to the child of its share
        ANSWERED, // its answer waits to be taken
        ENDED,    // result says how; nothing to take
    };
    struct Picture
    {
        TPictureToDecode source;
        TState state = WAITING;
        TPictureDecodeResult result = PICTURE_NO_DECODER;
        int answer = -1;
        // The answer's size and alpha, checked once it was sealed.
        int answerWidth = 0, answerHeight = 0;
        bool answerAlpha = false;
        bool dropped = false;
    };
    struct Share
    {
        std::vector<size_t> pictures;
        size_t next = 0;
        bool toolkit = false;
        bool started = false;
        std::unique_ptr<TDecoderChild> child;
        // The picture in hand, since when, and the child's last gain of processor time.
        size_t held = SIZE_MAX;
        std::chrono::steady_clock::time_point handedAt, progressAt;
        int64_t processor = -1;
    };

    void StartShares();
    void Start(Share& share);
    void HandNext(Share& share);
    bool HandOver(Share& share, size_t index);
    void Answered(Share& share, int code);
    void Lose(Share& share, TPictureDecodeResult held);
    void Step(size_t awaited);
    bool MayHandMore(const Share& share, size_t awaited) const;
    size_t Running() const;
    // Ends the children: what is not answered yet is cancelled.
    void Cancel();
    size_t Settled() const;

    std::vector<Picture> m_pictures;
    // Appended to while children are lost: held by pointer.
    std::vector<std::unique_ptr<Share>> m_shares;
    size_t m_awaited = SIZE_MAX;
    // Seen once the pictures take more than a moment; its Cancel, or the session's end, ends the wait.
    TWorkProgress m_progress;
};

// Tests watch which child each picture is handed to, just before it goes: its path (empty for a
// picture given open).
using TPictureHandOverWatch = std::function<void(pid_t child, const wxString& path)>;
void SetPictureHandOverWatch(TPictureHandOverWatch watch);
