/*
 * Checks how TString writes and reads its record, a line of the form "TString <version> 0 <byte
 * count> <bytes>", and its text helpers. Record captures what Write emits, and ReadString feeds
 * bytes to Read through a MemoryIn, so each test drives both directions in memory. Several tests
 * put another record after the first and read twice, so Read must consume exactly its own record
 * and leave the stream at the next one.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/stream.h"
#include "model/tstring.h"
#include "test_util.h"

namespace {

std::string Record(const TString& text)
{
    return WrittenBytes([&](DStreamOut& out) { text.Write(out); });
}

// Starts from a given text so a test can tell whether Read replaced it or left it as it was.
TString ReadString(const std::string& bytes, const wchar_t* start = L"")
{
    TString text(start);
    MemoryIn in(bytes);
    text.Read(in);
    return text;
}

} // namespace

TEST(TString, RecordsAreByteExactAndReadBack)
{
    struct Case
    {
        const wchar_t* text;
        std::string record;
    };
    // The count is of UTF-8 bytes, not characters: the last text has six characters but counts 9,
    // two bytes for the accented letter and three for the euro sign. An empty text still keeps the
    // space after its count.
    const Case cases[] = {
        {L"", "TString 2 0 0 \n"},
        {L"Hello", "TString 2 0 5 Hello\n"},
        {L"two words", "TString 2 0 9 two words\n"},
        {L"line one\nline two", "TString 2 0 17 line one\nline two\n"},
        {L"tab\there ", "TString 2 0 9 tab\there \n"},
        {L"caf\u00E9 \u20AC", "TString 2 0 9 caf\xC3\xA9 \xE2\x82\xAC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const TString text(c.text);
        EXPECT_EQ(Record(text), c.record);
        const TString back = ReadString(c.record + "TPen 3\n");
        EXPECT_EQ(back, text);
        EXPECT_EQ(back.GetKind(), KIND_STRING);
    }
}

// Stored texts decode as the toolkit decodes UTF-8, at every sequence length and boundary, in texts
// long and short, into strings that held a longer text before.
TEST(TString, TextsReadAsTheToolkitDecodesThem)
{
    std::string longText;
    // The conditions are checked in order, so i = 0 and 35 take the four-byte sequence, 5 and 15
    // the three-byte one, 3 and 9 the two-byte one, and every other i a single byte.
    for (int i = 0; i < 300; ++i)
        longText += i % 7 == 0   ? "\xF0\x9F\x98\x80"
                    : i % 5 == 0 ? "\xE2\x82\xAC"
                    : i % 3 == 0 ? "\xC3\xA9"
                                 : "a";
    const std::string texts[] = {
        "a",
        "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end\n",
        std::string(255, 'b') + "\xF0\x9F\x98\x80" + std::string(300, 'c'),
        longText,
    };
    TString text(L"a text longer than every short one read into it afterwards");
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(bytes.substr(0, 20));
        MemoryIn in("TString 2 0 " + std::to_string(bytes.size()) + " " + bytes + "\nTPen 3\n");
        text.Read(in);
        EXPECT_EQ(wxString(text), wxString::FromUTF8(bytes.data(), bytes.size()));
        EXPECT_EQ(RecordOf(text), "TString 2 0 " + std::to_string(bytes.size()) + " " + bytes + "\n");
    }
}

TEST(TString, ReaderStopsAfterCountedBytes)
{
    // The counted bytes may look like record lines; the next record follows them.
    MemoryIn in("TString 2 0 11 a\nTString 9\nTString 2 0 1 b\n");
    TString first, second;
    first.Read(in);
    second.Read(in);
    // The count 11 covers "a", the line feed and "TString 9", so the line that looks like a record
    // is read as text.
    EXPECT_EQ(first, "a\nTString 9");
    EXPECT_EQ(second, "b");
}

TEST(TString, EmptyOrMissingRecordKeepsText)
{
    // Neither an empty record nor a record of another kind replaces the text.
    EXPECT_EQ(ReadString("TString 2 0 0 \n", L"kept"), "kept");
    EXPECT_EQ(ReadString("TPen 3 100 1 1 0 0 0 130 122\n", L"kept"), "kept");
    // Invalid UTF-8 in a current record leaves the old text.
    EXPECT_EQ(ReadString("TString 2 0 2 \xC3\x28\n", L"kept"), "kept");
}

TEST(TString, OldVersionsAreWindows1252)
{
    // Versions 0 and 1 decode their bytes as Windows-1252, one byte per character, while version 2
    // decodes them as UTF-8; both give the same accented letter here.
    EXPECT_EQ(ReadString("TString 1 0 1 \xE9\n"), wxString(L"\u00E9"));
    EXPECT_EQ(ReadString("TString 2 0 2 \xC3\xA9\n"), wxString(L"\u00E9"));
    // 0x80 is the euro sign; 0x81 is undefined in the code page and stays the C1 control.
    EXPECT_EQ(ReadString("TString 1 0 4 \x80\x81\x9C\xFF\n"), wxString(L"\u20AC\u0081\u0153\u00FF"));
    EXPECT_EQ(ReadString("TString 0 0 3 \x80 x\n"), wxString(L"\u20AC x"));
}

TEST(TString, ZeroByteEndsText)
{
    // The explicit length keeps the zero byte in the string; the count 5 covers "ab", the zero and
    // "cd", but the text stops at the zero.
    EXPECT_EQ(ReadString(std::string("TString 2 0 5 ab\0cd\n", 21)), "ab");
}

TEST(TString, NewerVersionDropsRestOfLine)
{
    // Version 3 is newer than the reader: it takes the counted two bytes, "ok", and skips the rest
    // of that line, so the second read starts at the next record.
    MemoryIn in("TString 3 0 2 ok extra fields\nTString 2 0 4 next\n");
    TString first, second;
    first.Read(in);
    second.Read(in);
    EXPECT_EQ(first, "ok");
    EXPECT_EQ(second, "next");
}

TEST(TString, DamagedLengthIsBoundedByTheFile)
{
    // Lengths that the file cannot hold: the reader takes what is there without allocating
    // the claimed size, and the stream ends not OK so the caller sees the damage.
    for (const char* length : {"4000000000", "4294967295", "100"}) {
        SCOPED_TRACE(length);
        MemoryIn in(std::string("TString 2 0 ") + length + " short");
        TString text(L"old");
        text.Read(in);
        EXPECT_FALSE(in.IsOk());
        EXPECT_EQ(text, "short");
    }

    TempFile file;
    file.Write("TString 2 0 4000000000 tail of a file\n");
    DStreamIn in;
    ASSERT_TRUE(in.Open(file.Path()));
    TString text(L"old");
    text.Read(in);
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(text, "tail of a file\n");
}

TEST(TString, TextOperations)
{
    TString text;
    // EnsureTrailingNewline fails on an empty text, adds a line feed once, and succeeds again
    // without adding a second.
    EXPECT_FALSE(text.EnsureTrailingNewline());
    EXPECT_TRUE(text.SetText(L"abc"));
    EXPECT_TRUE(text.EnsureTrailingNewline());
    EXPECT_TRUE(text.EnsureTrailingNewline());
    EXPECT_EQ(text, "abc\n");
    EXPECT_TRUE(text.SetText(nullptr));
    EXPECT_TRUE(text.empty());

    EXPECT_TRUE(text.SetFromUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(text, wxString(L"\u00E9t\u00E9"));
    // A failed UTF-8 conversion, from bad bytes or a null pointer, leaves the earlier text.
    EXPECT_FALSE(text.SetFromUTF8("\xFF"));
    EXPECT_FALSE(text.SetFromUTF8(nullptr));
    EXPECT_EQ(text, wxString(L"\u00E9t\u00E9"));
    EXPECT_TRUE(text.SetFromCP1252("\x80"));
    EXPECT_EQ(text, wxString(L"\u20AC"));

    TString source(L"source");
    TString target;
    target.Assign(source);
    EXPECT_EQ(target, "source");
    EXPECT_EQ(target.GetKind(), KIND_STRING);
}

TEST(TString, CopyToIsBounded)
{
    const TString text(L"abcdef");
    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    // The count is the room for characters, and the terminator goes after them: 3 writes "abc" and
    // a zero at index 3 and leaves index 4 untouched, and 7 fits all six characters.
    EXPECT_TRUE(text.CopyTo(buffer, 3));
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(buffer[4], L'#');
    EXPECT_TRUE(text.CopyTo(buffer, 7));
    EXPECT_STREQ(buffer, L"abcdef");

    wmemset(buffer, L'#', 8);
    // Each failure, from no room, a null buffer or an empty text, writes nothing into the buffer.
    EXPECT_FALSE(text.CopyTo(buffer, 0));
    EXPECT_FALSE(text.CopyTo(buffer, -1));
    EXPECT_FALSE(text.CopyTo(nullptr, 5));
    EXPECT_FALSE(TString().CopyTo(buffer, 5));
    EXPECT_EQ(buffer[0], L'#');
}

// What UTF-8 cannot hold is left out of the stored text; every other character reads back.
TEST(TStringFileText, UnencodableCharactersAreLeftOutAndTheRestIsKept)
{
    wxString typed = wxString::FromUTF8("Zoë € 😀 ");
    typed.append(1, wxUniChar(0xD800)); // a lone surrogate
    typed.append(1, wxUniChar(0));
    typed += "end\n";
    const TString text(typed);
    EXPECT_EQ(text.ToFileText(), std::string("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80 end\n"));
    const std::string record = RecordOf(text);
    TString back;
    MemoryIn in(record);
    back.Read(in);
    EXPECT_EQ(wxString(back), wxString::FromUTF8("Zoë € 😀 end\n"));

    TString lines(wxString("a\n\n"));
    EXPECT_TRUE(lines.StripTrailingNewline());
    EXPECT_EQ(wxString(lines), "a\n") << "one line feed only";
    TString empty;
    EXPECT_FALSE(empty.StripTrailingNewline());
}
