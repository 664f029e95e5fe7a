/*
 * Checks the text streams: DStreamIn reads integers, doubles, words, lines and raw bytes from a
 * file or a MemoryIn, tracking an OK flag, a position and seeks, and DStreamOut writes numbers and
 * UTF-8 text through a buffer, appends and reports a failed close. The record helpers
 * ReadRecordHead and FindNextRecord and the section helpers WriteSection, FindSection and
 * FormatToBuffer are checked on the same streams. Two tests move the end of the 64 KiB buffer
 * across the data and require file reads and writes to match the in-memory result byte for byte.
 * HangGuard bounds each open of a path that could block.
 */
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "hang_guard.h"
#include "test_util.h"

TEST(StreamIn, ReadsFromAFileAndReportsAMissingOne)
{
    TempFile file;
    file.Write("12 ab\n");
    DStreamIn in;
    ASSERT_TRUE(in.Open(file.Path()));
    int32_t v = 0;
    in.ReadInt(v);
    EXPECT_EQ(v, 12);
    // Tell is 2, just after '12', because the number reader leaves the following whitespace
    // unread.
    EXPECT_EQ(in.Tell(), 2);
    EXPECT_NE(in.GetFILE(), nullptr);

    DStreamIn missing;
    EXPECT_FALSE(missing.Open(file.Path() + ".none"));
    // A failed Open leaves the stream not OK, and ClearError does not change that while no file is
    // open.
    EXPECT_FALSE(missing.IsOk());
    missing.ClearError();
    EXPECT_FALSE(missing.IsOk());
    // On an unopened stream the reads give 0, Tell and GetC give -1, and ReadWord fails.
    missing.ReadInt(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(missing.Tell(), -1);
    EXPECT_EQ(missing.GetC(), -1);
    wxString word;
    EXPECT_FALSE(missing.ReadWord(word, 10));
    // A second Open on the same object after a failure takes the new file.
    EXPECT_TRUE(missing.Open(file.Path()));
    EXPECT_TRUE(missing.ReadWord(word, 10));
    EXPECT_EQ(word, "12");
}

TEST(StreamIn, OnlyRegularFilesOpenAndNothingWaits)
{
    // The pipe and both links sit in the temporary folder; a FIFO with no writer could block a
    // plain open.
    TempFile pipe("pipe.dv1");
    ASSERT_EQ(mkfifo(pipe.Path().fn_str(), 0600), 0);
    const wxString folder = wxFileName(pipe.Path()).GetPath();
    TempFile regular("plan.dv1");
    regular.Write("12\n");
    const wxString link = folder + "/link.dv1";
    ASSERT_EQ(symlink(regular.Path().fn_str(), link.fn_str()), 0);
    const wxString pipeLink = folder + "/pipe-link.dv1";
    ASSERT_EQ(symlink(pipe.Path().fn_str(), pipeLink.fn_str()), 0);
    struct Case
    {
        const char* what;
        wxString path;
        bool opens;
    };
    const Case cases[] = {
        {"an endless device", "/dev/zero", false},
        {"a device of random bytes", "/dev/urandom", false},
        {"a pipe no one writes to", pipe.Path(), false},
        {"a folder", folder, false},
        {"a link to a pipe", pipeLink, false},
        {"a regular file", regular.Path(), true},
        {"a link to a regular file", link, true},
        // The kernel's files look regular, but their size says nothing: they may block or never end.
        {"a kernel status file", "/proc/self/status", false},
        {"a kernel file that never ends", "/proc/self/pagemap", false},
        {"the kernel's messages, which block", "/proc/kmsg", false},
        {"a file of sysfs", "/sys/devices/system/cpu/online", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own guard, so one that blocks is reported by its label instead of
        // stalling the run.
        HangGuard guard(20, std::string("opening ") + c.what);
        DStreamIn in;
        // Only regular files and links to them open, and a refused path must then read as 0.
        EXPECT_EQ(in.Open(c.path), c.opens) << c.what;
        int32_t value = 0;
        in.ReadInt(value);
        EXPECT_EQ(value, c.opens ? 12 : 0) << c.what;
    }
}

TEST(StreamIn, IntegerReadersConvertTheLeadingNumber)
{
    struct Case
    {
        const char* word;
        int32_t asInt;
        uint32_t asUInt;
        uint16_t asUShort;
    };
    // Each word is read as int32, uint32 and uint16: '-1' gives all ones in the unsigned forms,
    // 65537 keeps its low 16 bits as 1, a number too long for 32 bits reads like '-1', and '0x10'
    // keeps only its leading 0.
    const Case cases[] = {
        {"12abc", 12, 12, 12},
        {"abc", 0, 0, 0},
        {"-1", -1, 4294967295u, 65535},
        {"+7", 7, 7, 7},
        {"-", 0, 0, 0},
        {"4294967295", -1, 4294967295u, 65535},
        {"65537", 65537, 65537, 1},
        {"99999999999999999999999", -1, 4294967295u, 65535},
        {"0x10", 0, 0, 0},
    };
    for (const Case& c : cases) {
        MemoryIn in(std::string(c.word) + " " + c.word + " " + c.word + "\n");
        // Targets start at 5, so any reader that failed to write would show.
        int32_t i = 5;
        uint32_t u = 5;
        uint16_t s = 5;
        in.ReadInt(i).ReadUInt(u).ReadUShort(s);
        EXPECT_EQ(i, c.asInt) << c.word;
        EXPECT_EQ(u, c.asUInt) << c.word;
        EXPECT_EQ(s, c.asUShort) << c.word;
    }
    // No word left: the target becomes 0.
    MemoryIn empty("   \n");
    int32_t v = 9;
    empty.ReadInt(v);
    EXPECT_EQ(v, 0);
    // Input of only whitespace sets the value to 0 and leaves the stream not OK.
    EXPECT_FALSE(empty.IsOk());
}

TEST(StreamIn, DoubleReaderAcceptsTheCForms)
{
    // Only the C number form counts: '3,5' gives 3, while 'nan', '1e999' and '1e' all give 0.
    const std::vector<std::pair<const char*, double>> cases = {
        {"1", 1.0},      {"0.25", 0.25}, {"-2.5e3", -2500.0}, {"1.23457e+06", 1234570.0},
        {"1e-05", 1e-5}, {".5", 0.5},    {"3,5", 3.0},        {"abc", 0.0},
        {"1e", 0.0},     {"nan", 0.0},   {"1e999", 0.0},      {"+4", 4.0},
    };
    for (const auto& c : cases) {
        MemoryIn in(std::string(c.first) + "\n");
        double d = -1;
        in.ReadDouble(d);
        EXPECT_DOUBLE_EQ(d, c.second) << c.first;
    }
}

TEST(StreamIn, LineBreaksAndTheEndState)
{
    // CR, LF, CRLF and LFCR each end one line, while a doubled CR or LF leaves an empty line
    // between.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a\nb\n", {"a", "b"}},     {"a\rb\r", {"a", "b"}},     {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\rb\n\r", {"a", "b"}}, {"a\r\rb", {"a", "", "b"}}, {"a\n\nb", {"a", "", "b"}},
        {"a\nb", {"a", "b"}},
    };
    for (const auto& c : cases) {
        MemoryIn in(c.first);
        std::vector<std::string> lines;
        std::string line;
        // IsOk is checked first because reading the last line already clears it.
        while (in.IsOk() && in.ReadRawLine(line, 100))
            lines.push_back(line);
        EXPECT_EQ(lines, c.second);
        // Reading the last line, with or without a final break, leaves the stream not OK.
        EXPECT_FALSE(in.IsOk());
        EXPECT_FALSE(in.ReadRawLine(line, 100));
        // On a MemoryIn, ClearError restores OK even at the end, unlike the unopened file stream
        // above.
        in.ClearError();
        EXPECT_TRUE(in.IsOk());
    }
}

TEST(StreamIn, WordsKeepTheFollowingWhitespace)
{
    MemoryIn in("10 20\nnext");
    int32_t a, b;
    // ReadInt leaves the whitespace after each number in place.
    in.ReadInt(a).ReadInt(b);
    EXPECT_EQ(in.GetC(), '\n'); // the line feed after the last number is still unread
    wxString word;
    EXPECT_TRUE(in.ReadWord(word, 10));
    EXPECT_EQ(word, "next");
    EXPECT_FALSE(in.IsOk()); // the word ran to the end of the input
}

TEST(StreamIn, WordLimitsAndEncodings)
{
    // The limit counts characters, not bytes: the first word is longer than three bytes yet fits a
    // limit of three.
    MemoryIn in("\xC3\xA9t\xC3\xA9 abcdef \xFF\xFE x");
    wxString word = "keep";
    EXPECT_TRUE(in.ReadWord(word, 3));
    EXPECT_EQ(word, wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    word = "keep";
    // A failed read keeps the old target but moves past the word, since the next read meets the
    // following one.
    EXPECT_FALSE(in.ReadWord(word, 3)); // six characters for a limit of three
    EXPECT_EQ(word, "keep");
    EXPECT_FALSE(in.ReadWord(word, 3)); // not UTF-8
    EXPECT_EQ(word, "keep");
    EXPECT_TRUE(in.ReadWord(word, 3));
    EXPECT_EQ(word, "x");

    MemoryIn cp("\x80\x81 caf\xE9\n");
    // ReadLineCP1252 reads the line as single-byte code page 1252 text, one character per byte.
    EXPECT_TRUE(cp.ReadLineCP1252(word, 20));
    EXPECT_EQ(word, wxString(L"\u20AC\u0081 caf\u00E9"));
}

TEST(StreamIn, BytesSkipsAndPositions)
{
    MemoryIn in("abc def\nghi");
    EXPECT_EQ(in.GetC(), 'a');
    char buffer[8] = {};
    EXPECT_EQ(in.ReadBytes(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    // Passes only the space after 'c', leaving the position at 4.
    in.SkipOneWhitespace();
    EXPECT_EQ(in.Tell(), 4);
    // Skip stops just past the delimiter: 8 is after the line feed, leaving the three bytes of
    // 'ghi'.
    in.Skip(32000, '\n');
    EXPECT_EQ(in.Tell(), 8);
    EXPECT_EQ(in.GetRemaining(), 3u);
    in.Skip(2, '\n'); // stops after two bytes
    EXPECT_EQ(in.Tell(), 10);
    // Seeking back within the input succeeds; a position past its end fails.
    EXPECT_TRUE(in.Seek(1));
    EXPECT_EQ(in.GetC(), 'b');
    EXPECT_FALSE(in.Seek(100));
    EXPECT_EQ(in.ReadBytes(buffer, 0), 0u);
    in.Seek(9);
    // From 9 only two bytes remain; reaching the end makes the stream not OK, and Tell then
    // reports -1.
    EXPECT_EQ(in.ReadBytes(buffer, 8), 2u); // fewer at the end
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(in.Tell(), -1);
}

TEST(StreamIn, SeeksAcrossTheReadBufferOfALargeFile)
{
    TempFile file;
    std::string bytes;
    // 40000 numbers, ten to a line, fill the file well beyond one read buffer, so the reads cross
    // buffer refills and the seeks jump far back and forward.
    for (int i = 0; i < 40000; ++i)
        bytes += std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
    file.Write(bytes);
    DStreamIn in;
    ASSERT_TRUE(in.Open(file.Path()));
    int32_t v = 0;
    for (int i = 0; i < 40000; ++i) {
        in.ReadInt(v);
        ASSERT_EQ(v, i);
    }
    ASSERT_TRUE(in.Seek(0));
    in.ReadInt(v);
    EXPECT_EQ(v, 0);
    const long pos = static_cast<long>(bytes.find("39990"));
    ASSERT_TRUE(in.Seek(pos));
    in.ReadInt(v);
    EXPECT_EQ(v, 39990);
    // The C handle is positioned where the reader stands.
    FILE* fp = in.GetFILE();
    ASSERT_NE(fp, nullptr);
    // After reading 39990 the C handle must stand at the space that follows, so code given the
    // FILE continues where the reader stopped.
    EXPECT_EQ(fgetc(fp), ' ');
}

// What the record readers get from the input, position by position.
std::vector<std::string> RecordReadsOf(DStreamIn& in)
{
    std::vector<std::string> reads;
    // Each note holds the value, the position after the read and 'end' when the stream went not
    // OK.
    auto note = [&](const std::string& what) {
        reads.push_back(what + " @" + std::to_string(in.Tell()) + (in.IsOk() ? "" : " end"));
    };
    for (int i = 0; i < 5; ++i) {
        int32_t value = 0;
        in.ReadInt(value);
        note(std::to_string(value));
    }
    uint32_t unsignedValue = 0;
    in.ReadUInt(unsignedValue);
    note(std::to_string(unsignedValue));
    // The second pen head meets 'TBrush', fails and consumes nothing, so the brush head is read
    // next at the same place.
    for (int kind : {KIND_PEN, KIND_PEN, KIND_BRUSH}) {
        int32_t version = -1;
        const bool read = ReadRecordHead(in, kind, version);
        note(std::string(read ? "head " : "no head ") + std::to_string(version));
    }
    for (int i = 0; i < 3; ++i) {
        // Past the section the search meets the last line, which ends the input and is not taken.
        if (i == 2) in.Skip(100, ']');
        const TObjectKind kind = FindNextRecord(in);
        note("record " + std::to_string(kind));
        int32_t version = -1, field = -1;
        // A head is read only for a kind that was found; for 0 nothing is read and both values
        // stay -1.
        if (ReadRecordHead(in, kind, version)) in.ReadInt(field);
        note("head " + std::to_string(version) + " " + std::to_string(field));
    }
    return reads;
}

TEST(StreamIn, RecordReadersReadTheSameWhereverTheReadBufferEnds)
{
    // Numbers (short, signed, too long for a quick read, with a tail), record heads, line breaks
    // of every kind and a section, with the end of the first 64 KiB of a file falling on each byte.
    const std::string records = "-12 +7 123456789012345678901 12abc 4294967295 -1 TPen 3 TBrush 2\r\n"
                                "\tTData 1\n\r\n\rTDataLine 1 5\n\tTRect 1\r\n[PAGE x]\nTDataLine 2 6\n";
    constexpr size_t kBuffer = 64 * 1024;
    const std::string line = std::to_string(KIND_DATA_LINE);
    // Positions are offsets into records: '-12' ends at 3, '+7' at 6, and the 21-digit number at
    // 28, where it reads as -1.
    const std::vector<std::string> expected = {
        "-12 @3", "7 @6", "-1 @28", "12 @34", "-1 @45", "4294967295 @48", "head 3 @55", "no head -1 @55",
        "head 2 @64", "record " + line + " @78", "head 1 5 @91",
        // The section ends the search where it began; so does the last line of the input.
        "record 0 @91", "head -1 -1 @91", "record 0 @110", "head -1 -1 @110"};
    MemoryIn whole(records);
    EXPECT_EQ(RecordReadsOf(whole), expected);
    for (size_t cut = 0; cut <= records.size(); ++cut) {
        // kBuffer - cut spaces put the first 64 KiB boundary cut bytes into the records, for every
        // cut from 0 to the full length.
        const std::string padding(kBuffer - cut, ' ');
        TempFile file;
        file.Write(padding + records);
        DStreamIn in;
        ASSERT_TRUE(in.Open(file.Path()));
        std::vector<std::string> reads = RecordReadsOf(in);
        MemoryIn padded(padding + records);
        // A file and a MemoryIn holding the same bytes must give identical reads, positions
        // included.
        EXPECT_EQ(reads, RecordReadsOf(padded)) << "buffer ends " << cut << " bytes in";
        // Positions aside, the file reads as the records alone do.
        for (std::string& read : reads) {
            const size_t at = read.find(" @");
            // Subtracting the padding turns file positions back into offsets within records.
            const long position = std::stol(read.substr(at + 2)) - static_cast<long>(padding.size());
            read = read.substr(0, at) + " @" + std::to_string(position) +
                   (read.find(" end") != std::string::npos ? " end" : "");
        }
        EXPECT_EQ(reads, expected) << "buffer ends " << cut << " bytes in";
    }
}

TEST(StreamOut, WritesNumbersAndTexts)
{
    const std::string bytes = WrittenBytes([](DStreamOut& out) {
        // The largest uint32, the largest uint16 and the lowest int32 check each range at its end.
        out.WriteInt(-5).PutChar(' ').WriteUInt(4294967295u).PutChar(' ').WriteUShort(65535);
        out.PutChar(' ').WriteLong(-2147483647 - 1).PutChar(' ').WriteULong(16777216u);
        // WriteText passes its bytes through, while wide and wxString text come out as UTF-8.
        out.PutChar('\n').WriteText("abc").WriteWide(L"\u00E9").WriteString(wxString(L"\u20AC"));
        EXPECT_EQ(out.Write("", 0), 0u);
        // Write returns the count it wrote, so a length of 2 writes only 'xy'.
        EXPECT_EQ(out.Write("xyz", 2), 2u);
    });
    EXPECT_EQ(bytes, "-5 4294967295 65535 -2147483648 16777216\nabc\xC3\xA9\xE2\x82\xAC"
                     "xy");
}

TEST(StreamOut, NumbersWriteWholeWhereverTheWriteBufferFills)
{
    // Numbers of every length, written past several fillings of the 64 KiB buffer.
    const int32_t values[] = {0, -1, 7, -2147483647 - 1, 2147483647, 123456, -98765};
    std::string expected;
    const std::string bytes = WrittenBytes([&](DStreamOut& out) {
        for (int i = 0; i < 30000; ++i) {
            const int32_t value = values[i % 7];
            out.WriteInt(value).PutChar(' ').WriteUInt(static_cast<uint32_t>(value)).PutChar('\n');
            expected += std::to_string(value) + " " + std::to_string(static_cast<uint32_t>(value)) + "\n";
        }
    });
    // The output must exceed four fillings of the 64 KiB buffer, so numbers land on buffer ends
    // many times.
    ASSERT_GT(bytes.size(), 4u * 64 * 1024);
    EXPECT_EQ(bytes, expected);
}

TEST(StreamOut, DoublesUseTheCFormWhateverTheLocale)
{
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // French formatting uses a comma as the decimal mark, so a writer that followed the locale
    // would break the expected text; without that locale the C locale alone is checked.
    const bool french = setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "1"},         {0.25, "0.25"}, {100.0, "100"},       {1234567.0, "1.23457e+06"},
        {0.00001, "1e-05"}, {-3.5, "-3.5"}, {123456.0, "123456"}, {0.0001, "0.0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrittenBytes([&](DStreamOut& out) { out.WriteDouble(c.first); }), c.second);
        MemoryIn in(c.second + "\n");
        double d = 0;
        in.ReadDouble(d);
        EXPECT_NEAR(d, c.first, std::abs(c.first) * 1e-5);
    }
    // Restores the saved locale so later tests run with it unchanged.
    setlocale(LC_NUMERIC, saved.c_str());
    if (!french) GTEST_LOG_(INFO) << "no French locale installed; checked in the C locale only";
}

TEST(StreamOut, NotOkStreamWritesNothing)
{
    DStreamOut out;
    // A DStreamOut never opened is not OK: Write returns 0 and WriteSection false.
    EXPECT_FALSE(out.IsOk());
    EXPECT_EQ(out.Write("abc", 3), 0u);
    EXPECT_FALSE(WriteSection(out, wxString("X")));
    TempFile file;
    // A path that goes below a regular file cannot be opened.
    EXPECT_FALSE(out.Open(file.Path() + "/no/such/folder/file"));
}

TEST(StreamOut, AppendKeepsWhatIsThere)
{
    TempFile file;
    file.Write("one\n");
    DStreamOut out;
    // The second argument opens for appending, keeping the existing text.
    ASSERT_TRUE(out.Open(file.Path(), true));
    out.WriteText("two\n");
    out.Close();
    EXPECT_EQ(file.Read(), "one\ntwo\n");
}

TEST(StreamOut, CloseReportsALostWrite)
{
    // The device takes the open but no byte written to it: buffered text is lost at the close.
    DStreamOut out;
    // /dev/full accepts the open but fails every write, so the buffered text is lost and Close
    // returns false.
    ASSERT_TRUE(out.Open("/dev/full"));
    out.WriteText("text that never reaches the disk\n");
    EXPECT_FALSE(out.Close());
    // Closing an already closed stream also returns false.
    EXPECT_FALSE(out.Close()) << "a closed stream wrote nothing";

    TempFile file;
    // The same object opens and writes normally after the failed close.
    ASSERT_TRUE(out.Open(file.Path()));
    out.WriteText("kept\n");
    EXPECT_TRUE(out.Close());
}

TEST(Sections, WriteSectionFramesTheName)
{
    // The name goes in brackets on its own line, preceded by a line feed.
    EXPECT_EQ(WrittenBytes([](DStreamOut& out) { EXPECT_TRUE(WriteSection(out, wxString("PAGE Snap"))); }),
              "\n[PAGE Snap]\n");
    // A null name writes nothing and returns false.
    EXPECT_EQ(WrittenBytes([](DStreamOut& out) { EXPECT_FALSE(WriteSection(out, (const wchar_t*)nullptr)); }),
              "");
}

TEST(Sections, FindSectionMatchesTheExactName)
{
    // Contains a longer name with the same start, a section in the middle of a line, one without
    // ']' and a last line with no line feed.
    const std::string file =
        "junk\n[PAGE TData-Version]\n8\nxx [PAGE TData] yy\n1 2\n[PAGE Snap\n3\n[PAGE Last]";
    MemoryIn in(file);
    int32_t v = 0;
    // The bracketed name is found in mid-line; reading then goes on from the next line, which
    // gives 1.
    ASSERT_TRUE(FindSection(in, "PAGE TData"));
    in.ReadInt(v);
    EXPECT_EQ(v, 1);
    // The search starts from the top of the input, since this section lies before where the stream
    // stood.
    ASSERT_TRUE(FindSection(in, "PAGE TData-Version"));
    in.ReadInt(v);
    EXPECT_EQ(v, 8);
    ASSERT_TRUE(FindSection(in, "PAGE Snap")); // no closing bracket: up to the end of the line
    in.ReadInt(v);
    EXPECT_EQ(v, 3);
    // The last line without a line feed is still found; the stream is then at its end.
    ASSERT_TRUE(FindSection(in, "PAGE Last"));
    EXPECT_FALSE(in.IsOk());
    // An earlier read that reached the end does not stop the next search.
    ASSERT_TRUE(FindSection(in, "PAGE TData"));
    // Names match case-sensitively, and a failed search leaves the stream OK at position 0.
    EXPECT_FALSE(FindSection(in, "page tdata"));
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(in.Tell(), 0);
    EXPECT_FALSE(FindSection(in, "Absent"));
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(in.Tell(), 0);
}

TEST(Sections, FormatToBufferTruncates)
{
    char buffer[5];
    // At most size - 1 characters plus a terminator are written, and the return is the count kept:
    // 4 of 7 digits here.
    EXPECT_EQ(FormatToBuffer(buffer, sizeof buffer, "%d", 1234567), 4);
    EXPECT_STREQ(buffer, "1234");
    // When the text fits, the return is its length.
    EXPECT_EQ(FormatToBuffer(buffer, sizeof buffer, "%s", "ab"), 2);
}
