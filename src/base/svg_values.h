// What an SVG file may hold for librsvg's XML reader (libxml2) to read it. The reader refuses a value
// of more than ten million characters, and it refuses the whole file once it holds more than ten
// million characters read since it last let go of what it had read; it lets go of them only where an
// element ends close to the end of what it has read at once, or in white space longer than that.
// Values of a few megabytes one after another, as the pictures of a page are, soon pass that.
// The SVG export therefore writes such white space between elements every kSvgSpacedEvery characters
// (export/svg_reading_breaks.h), and no value is longer than kSvgLongestValue: the reader then never
// holds more than about seven million characters.
#pragma once

#include <cstddef>

constexpr size_t kSvgLongestValue = 6000000;
constexpr size_t kSvgSpacedEvery = 1000000;

// The most bytes of a file that go into one value as base64 behind their "data:" head.
constexpr size_t kSvgFileBytesInOneValue = (kSvgLongestValue - 64) / 4 * 3;
// The most bytes of four-byte pixels that go into one value as a PNG, however badly they compress:
// a PNG is its pixels and a little more, three bytes of them four in base64.
constexpr size_t kSvgPixelBytesInOneValue = kSvgLongestValue / 3 * 2;
