// Pictures from outside decoded by the picture decoder program (decoder/), in a process of its
// own with limits on its memory, processor time, answer and time on the clock: a decoder's fault
// on a hostile file ends that process, never the program. The program opens the file itself and
// hands over only the open file (or the bytes) and a memory file for the answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <sys/types.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

class TDecoderServerLease;

enum TPictureDecodeResult
{
    PICTURE_DECODED,
    PICTURE_DAMAGED,       // refused by its decoder, which crashed or answered another size
    PICTURE_BEYOND_LIMITS, // ended by a limit on its time or memory
    PICTURE_NO_DECODER,    // the decoder program could not be started
};

// One picture being decoded.
class TPictureDecode
{
public:
    // Starts decoding the open file (from its start; the descriptor stays the caller's) as a
    // picture of that type, whose header declared that size.
    TPictureDecode(int fd, wxBitmapType type, int64_t width, int64_t height);
    // The same for a picture's bytes in memory.
    TPictureDecode(const void* data, size_t size, wxBitmapType type, int64_t width, int64_t height);
    // Ends the decoder when it still runs.
    ~TPictureDecode();
    TPictureDecode(const TPictureDecode&) = delete;
    TPictureDecode& operator=(const TPictureDecode&) = delete;

    // Waits for the answer, until the limit on the clock counted from the start at most, and
    // takes the picture of the size the header declared (or within it, for the formats holding
    // several pictures).
    TPictureDecodeResult Finish(wxImage& picture);

private:
    void Start(int input, wxBitmapType type);
    bool StartInServer(int input, const char* typeName);
    void StartAlone(int input, const char* typeName);
    TPictureDecodeResult Collect(wxImage& picture);
    TPictureDecodeResult CollectFromServer(wxImage& picture);
    int WallMilliseconds() const;
    TPictureDecodeResult ResultOfEnd(int status, wxImage& picture);
    TPictureDecodeResult ReadAnswer(wxImage& picture);

    int64_t m_width, m_height;
    bool m_exact = true;
    const char* m_typeName = nullptr;
    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_answer = -1;
    // Decoding in a server: the server, and the picture kept open to decode it alone should the
    // server be lost.
    std::unique_ptr<TDecoderServerLease> m_server;
    int m_input = -1;
    std::chrono::steady_clock::time_point m_started;
};

// The message telling the user why the picture of path was not decoded (empty for PICTURE_DECODED).
wxString PictureDecodeMessage(TPictureDecodeResult result, const wxString& path);

// The decoder program: beside the executable, else where it is installed, else where the build
// made it. Tests may name another; an empty path goes back to looking for it.
wxString PictureDecoderProgram();
void SetPictureDecoderProgram(const wxString& path);
