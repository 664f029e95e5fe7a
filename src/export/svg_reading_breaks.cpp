#include "export/svg_reading_breaks.h"

#include <string>
#include <utility>

#include "base/svg_values.h"

namespace {

// Longer than libxml2 reads at once (4,000 characters) with room to spare, in lines of a usual
// length.
const std::string& BreakSpace()
{
    static const std::string space = [] {
        std::string lines = "\n";
        for (int i = 0; i < 80; ++i)
            lines += std::string(99, ' ') + "\n";
        return lines;
    }();
    return space;
}

} // namespace

TSvgReadingBreaks::TSvgReadingBreaks(std::function<bool(const char*, size_t)> write)
    : m_write(std::move(write))
{
}

bool TSvgReadingBreaks::Write(const char* data, size_t size)
{
    // Values are in double quotes and hold none; a '>' outside them ends a tag, and white space may
    // follow it.
    size_t from = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '"') {
            m_inValue = !m_inValue;
        } else if (data[i] == '>' && !m_inValue && m_sinceBreak + (i - from) >= kSvgSpacedEvery) {
            if (!m_write(data + from, i + 1 - from)) return false;
            const std::string& space = BreakSpace();
            if (!m_write(space.data(), space.size())) return false;
            from = i + 1;
            m_sinceBreak = 0;
        }
    }
    m_sinceBreak += size - from;
    return size == from || m_write(data + from, size - from);
}
