#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "base/svg_values.h"
#include "export/svg_reading_breaks.h"

namespace {

// The longest element of the document below.
constexpr size_t kLongestElement = 1700000;

// Elements of long values, which hold '>' in quotes and '"' nowhere else, as an SVG writer writes them.
std::string LongValuesDocument()
{
    std::string text = "<?xml version=\"1.0\"?>\n<svg width=\"10\" height=\"10\">";
    for (int i = 0; i < 9; ++i) {
        std::string value(size_t(300000 + 170000 * i), char('A' + i));
        for (size_t at = 977; at < value.size(); at += 7919)
            value[at] = '>';
        text += "<image x=\"" + std::to_string(i) + "\" href=\"data:" + value + "\"/><g>";
    }
    return text + "</g></svg>\n";
}

std::string WrittenInPieces(const std::string& text, size_t piece)
{
    std::string written;
    TSvgReadingBreaks breaks([&](const char* data, size_t size) {
        written.append(data, size);
        return true;
    });
    for (size_t at = 0; at < text.size(); at += piece)
        EXPECT_TRUE(breaks.Write(text.data() + at, std::min(piece, text.size() - at)));
    return written;
}

} // namespace

TEST(SvgReadingBreaks, WhiteSpaceFollowsTheEndOfATagEveryMillionCharactersWhateverPiecesItComesIn)
{
    const std::string text = LongValuesDocument();
    const std::string written = WrittenInPieces(text, text.size());
    for (const size_t piece : {size_t(1), size_t(3), size_t(4093), size_t(65536)})
        EXPECT_EQ(written, WrittenInPieces(text, piece)) << piece;

    // Without its breaks it is the text itself; each break follows a '>' that ends a tag, and no
    // stretch between two passes the spacing by more than the element that ends it. The text holds
    // no white space after a tag of its own.
    const std::string space = std::string(1, '\n') + std::string(99, ' ');
    std::string without;
    size_t from = 0, breaks = 0, longest = 0;
    for (size_t at = written.find(space); at != std::string::npos; at = written.find(space, from)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ('>', written[at - 1]);
        EXPECT_EQ(0, std::count(written.begin(), written.begin() + at, '"') % 2) << at;
        longest = std::max(longest, at - from);
        without += written.substr(from, at - from);
        from = written.find_first_not_of(" \n", at);
        ASSERT_GE(from - at, size_t(4096));
        ++breaks;
    }
    without += written.substr(from);
    EXPECT_EQ(text, without);
    EXPECT_GE(breaks, text.size() / (kSvgSpacedEvery + kLongestElement));
    EXPECT_LT(longest, kSvgSpacedEvery + kLongestElement);
}

TEST(SvgReadingBreaks, AFailedWriteIsAnswered)
{
    TSvgReadingBreaks breaks([](const char*, size_t) { return false; });
    EXPECT_FALSE(breaks.Write("<svg/>", 6));
}
