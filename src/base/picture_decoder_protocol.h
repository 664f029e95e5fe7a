// What the program and its picture decoder (decoder/picture_decoder_main.cpp), a process of its
// own, agree on: the decoder's limits and its exit codes. Its answer is three 32-bit words in the
// machine's order (width, height, 1 with an alpha channel, else 0), then red, green and blue of
// each pixel, row after row, then, with an alpha channel, the alpha of each pixel.
#pragma once

#include <cstdint>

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
// Processor time, and time on the clock after which the program ends the decoder: a sound picture
// at the pixel bound decodes in a fraction of it.
constexpr unsigned kDecoderProcessorSeconds = 3;
constexpr int kDecoderWallMilliseconds = 5000;
