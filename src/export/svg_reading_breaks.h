// White space in an SVG file at which librsvg's XML reader lets go of what it has read
// (base/svg_values.h): written between two elements once kSvgSpacedEvery characters have passed
// since the last, longer than the reader reads at once. It is white space between elements, which
// every SVG reader skips.
#pragma once

#include <cstddef>
#include <functional>

class TSvgReadingBreaks
{
public:
    // write takes what goes to the file; it answers false when that could not be written.
    explicit TSvgReadingBreaks(std::function<bool(const char* data, size_t size)> write);

    // What cairo writes next, in pieces of any size; false once a write failed.
    bool Write(const char* data, size_t size);

private:
    std::function<bool(const char*, size_t)> m_write;
    size_t m_sinceBreak = 0;
    bool m_inValue = false;
};
