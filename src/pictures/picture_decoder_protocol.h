// What the program and its picture decoder (decoder/picture_decoder_main.cpp), a process of its
// own, agree on: the decoder's limits, its exit codes and its messages.
//
// An answer is a head of kDecoderAnswerHead (16) bytes, four 32-bit words in the machine's order:
// the width, the height, 1 when the picture has transparency (else 0), and 0. The pixels follow, row
// after row from the top, width words a row with nothing between the rows: one 32-bit word a pixel,
// as answer_pixel.h makes it and cairo draws it (alpha in the top byte, red, green and blue below it
// premultiplied by it; 255 there in an opaque picture). The program maps the answer and draws the
// pixels where they are: the head's size keeps them aligned as cairo wants them.
#pragma once

#include <cstdint>

#include <sys/socket.h>

constexpr int kDecoderExitDecoded = 0;
constexpr int kDecoderExitRefused = 1;     // damaged, or not of its type
constexpr int kDecoderExitOutOfMemory = 2; // the decoder ran out of the memory it may take
constexpr int kDecoderExitBadUse = 3;      // started wrongly, or could not confine itself

constexpr uint32_t kDecoderAnswerHead = 16;
constexpr uint32_t kDecoderAnswerPixelBytes = 4;
// Address space beside the picture's pixels: the libraries and the decoders' own tables.
constexpr uint64_t kDecoderBaseMemory = uint64_t{512} << 20;
// A decoded picture, the decoder's own buffer of it, a progressive JPEG's coefficients.
constexpr uint64_t kDecoderMemoryPerPixel = 16;
// Processor time the decoder may take for a picture of that many pixels: a few seconds for a
// small one, whatever its file makes the decoder do, and about a second more for every ten
// million pixels, which a sound picture takes to decode and convert on a slow machine.
constexpr unsigned DecoderProcessorSeconds(uint64_t pixels)
{
    return 3 + unsigned(pixels / 10000000);
}
// A decoder that holds a picture and gains no processor time for this long is stuck: one that
// waits for a core on a busy machine still gains some every few milliseconds.
constexpr int kDecoderStallMilliseconds = 5000;
// The bound on the clock for one picture, far beyond what a sound picture takes on a loaded
// machine, for a decoder that gains a little now and then and never ends.
constexpr int DecoderOuterMilliseconds(uint64_t pixels)
{
    return int(DecoderProcessorSeconds(pixels)) * 20000;
}

// The decoder is started as "drevon2-picture --pictures FAMILY LARGEST_PIXELS TYPES" with a
// sequenced-packet socket as its standard input. It is handed one picture at a time: a
// TDecoderRequest with the open picture and the answer's memory file, in that order. It writes the
// answer, closes both, and says so with a TDecoderDone before it takes the next.
constexpr const char* kDecoderPicturesArgument = "--pictures";
constexpr const char* kDecoderPixbufFamily = "pixbuf";
constexpr const char* kDecoderToolkitFamily = "toolkit";

struct TDecoderRequest
{
    char type[8];
    int64_t width;
    int64_t height;
};

// A request as it goes over the socket, with room for its two descriptors.
struct TDecoderMessage
{
    TDecoderRequest request = {};
    iovec part = {&request, sizeof request};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr header = {};

    TDecoderMessage()
    {
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    TDecoderMessage(const TDecoderMessage&) = delete;
    TDecoderMessage& operator=(const TDecoderMessage&) = delete;
};

struct TDecoderDone
{
    int32_t code; // an exit code above, for that picture
};
