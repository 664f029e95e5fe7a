// What the program and its picture decoder (decoder/picture_decoder_main.cpp), a process of its
// own, agree on: the decoder's limits and its exit codes. Its answer is three 32-bit words in the
// machine's order (width, height, 1 with an alpha channel, else 0), then red, green and blue of
// each pixel, row after row, then, with an alpha channel, the alpha of each pixel.
#pragma once

#include <cstdint>

#include <sys/socket.h>

constexpr int kDecoderExitDecoded = 0;
constexpr int kDecoderExitRefused = 1;     // damaged, or not of its type
constexpr int kDecoderExitOutOfMemory = 2; // the decoder ran out of the memory it may take
constexpr int kDecoderExitBadUse = 3;      // started wrongly, or could not confine itself

constexpr uint32_t kDecoderAnswerHead = 12;
// Address space beside the picture's pixels: the libraries and the decoders' own tables.
constexpr uint64_t kDecoderBaseMemory = uint64_t{512} << 20;
// A decoded picture with its alpha, the decoder's own buffer of it, a progressive JPEG's
// coefficients.
constexpr uint64_t kDecoderMemoryPerPixel = 16;
// Processor time the decoder may take for a picture of that many pixels: a few seconds for a
// small one, whatever its file makes the decoder do, and about a second more for every ten
// million pixels, which a sound picture takes to decode and convert on a slow machine.
constexpr unsigned DecoderProcessorSeconds(uint64_t pixels)
{
    return 3 + unsigned(pixels / 10000000);
}
// Time on the clock after which the program ends the decoder: room beside the processor time for a
// busy machine, less than two decoders' processor time one after the other.
constexpr int DecoderWallMilliseconds(uint64_t pixels)
{
    return int(DecoderProcessorSeconds(pixels)) * 2000 - 1000;
}

// A decoder server (the decoder started with kDecoderServeArgument) keeps its decoders loaded and
// forks a child for each picture, which confines itself and decodes as the decoder alone does. It
// reads requests on its standard input, a sequenced-packet socket: a TDecoderRequest with the open
// picture and the answer's memory file, in that order; a request of one byte ends the decode under
// way. For each request it answers a TDecoderReply.
constexpr const char* kDecoderServeArgument = "--serve";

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

struct TDecoderReply
{
    int32_t ended;  // 1: the child ended, status says how; 0: ended on the clock's limit, or on request
    int32_t status; // as waitpid gives it
};

// How long past the decoder's limit on the clock the program waits for a server's reply before it
// takes the server for lost.
constexpr int kDecoderServerGraceMilliseconds = 2000;
