/*
 * Checks the settings line TPage reads and writes. Every older sub-version, from no marker through
 * -1 to -6, is read by ReadSettings and written back by WriteSettings in the current -7 form.
 * Damaged values are brought into range, and the reader stops exactly at the end of its own
 * fields. A whole record survives Write then Read. Input comes through MemoryIn, output is
 * captured with WrittenBytes, and NextWord shows where a reader left the stream. The legacy paper
 * table is pinned last.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/page.h"
#include "model/paper_table.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

std::string SettingsLine(const TPage& page)
{
    return WrittenBytes([&](DStreamOut& out) { page.WriteSettings(out); });
}

// Reads a page-field line into a fresh page and answers the line the page writes back.
std::string Rewritten(const std::string& line)
{
    // The page is created 1 by 1, so any other size in the output came from reading the line.
    TPage page(1, 1);
    MemoryIn in(line);
    // ReadSettings answers 1 for every line this helper is given.
    EXPECT_EQ(page.ReadSettings(in), 1);
    return SettingsLine(page);
}

// The next word of the stream, to see where a reader stopped.
std::string NextWord(DStreamIn& in)
{
    std::string word;
    // At most 100 bytes are taken for the word.
    in.ReadRawWord(word, 100);
    return word;
}

} // namespace

TEST(PageRecord, EverySubVersionIsRewrittenInTheCurrentForm)
{
    struct Case
    {
        const char* what;
        std::string line;
        std::string current;
    };
    // A current line holds -7, width, height, paper id, orientation, ratio, decimals, resolution,
    // unit type and size mode. Up to -5, paper 9 goes through the legacy table to 3, while -6
    // keeps it. From -4 on, a stored name, when it matches, sets the unit type instead of the raw
    // number, as when 6 becomes 4. In the -5 case with a raw unit of 31, the raw number wins over
    // the name.
    const Case cases[] = {
        {"no sub-version", "800 1000 9 1\n", "-7 800 1000 3 1 1 2 100 1 0\n"},
        {"-1", "-1 600 900 9 2 0.5 3 200\n", "-7 600 900 3 2 0.5 3 200 1 0\n"},
        {"-2, raw unit 30 is feet", "-2 600 900 1 1 1 2 100 30\n", "-7 600 900 1 1 1 2 100 12 0\n"},
        {"-2, other raw units are dropped", "-2 600 900 1 1 1 2 100 4\n", "-7 600 900 1 1 1 2 100 1 0\n"},
        {"-3, raw unit 31 is inches", "-3 600 900 9 1 1 2 100 31 4\n", "-7 600 900 3 1 1 2 100 10 4\n"},
        {"-3, raw unit 30", "-3 600 900 9 1 1 2 100 30 2\n", "-7 600 900 3 1 1 2 100 12 2\n"},
        {"-4, Windows-1252 name", "-4 800 1000 9 1 0.1 1 254 6 2 11 Millim\xe8tres\n",
         "-7 800 1000 3 1 0.1 1 254 4 2\n"},
        {"-4, no name", "-4 800 1000 9 1 0.1 1 254 6 2 0\n", "-7 800 1000 3 1 0.1 1 254 0 2\n"},
        {"-5, UTF-8 name", "-5 800 1000 9 1 0.5 1 192 6 4 11 feet/inches\n",
         "-7 800 1000 3 1 0.5 1 192 11 4\n"},
        {"-5, raw unit found before the name", "-5 800 1000 9 1 1 2 100 31 0 6 pixels\n",
         "-7 800 1000 3 1 1 2 100 10 0\n"},
        {"-6 keeps its paper id", "-6 800 1000 9 1 0.01 2 254 6 2 12 Centim\xc3\xa8tres\n",
         "-7 800 1000 9 1 0.01 2 254 5 2\n"},
        {"-7", "-7 2032 2540 8 2 0.01 2 254 6 4\n", "-7 2032 2540 8 2 0.01 2 254 6 4\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rewritten(c.line), c.current) << c.what;
}

TEST(PageRecord, OldLineGivesTheDocumentedPage)
{
    TPage page(1, 1);
    MemoryIn in("800 1000 9 1\n");
    page.ReadSettings(in);
    EXPECT_EQ(page.GetWidth(), 800);
    EXPECT_EQ(page.GetHeight(), 1000);
    // Legacy index 9 maps to A4, as the table test at the end checks.
    EXPECT_EQ(page.GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(page.GetRatio(), 1.0);
    EXPECT_EQ(page.GetDecimals(), 2);
    EXPECT_EQ(page.GetResolution(), 100);
    EXPECT_EQ(page.GetUnitType(), 1);
    EXPECT_EQ(page.GetSizeMode(), 0);
}

TEST(PageRecord, ReaderStopsAtTheEndOfItsFields)
{
    // The whole stored name is consumed, even past the 80 bytes that are kept.
    const std::string longName(120, 'y');
    MemoryIn in("-6 800 1000 9 1 1 2 100 6 0 120 " + longName + "\nnext\n");
    TPage page(1, 1);
    page.ReadSettings(in);
    // A name that matches no unit leaves unit type 0, although the raw field held 6.
    EXPECT_EQ(page.GetUnitType(), 0);
    EXPECT_EQ(NextWord(in), "next");

    // A newer sub-version: the known fields are read and the rest of its line is dropped.
    MemoryIn newer("-8 640 480 9 2 0.25 3 300 9 2 77 78 79\nnext\n");
    page.ReadSettings(newer);
    // A newer line is read as the -7 fields, with paper 9 and unit 9 taken as they stand, and it
    // is written back as -7.
    EXPECT_EQ(SettingsLine(page), "-7 640 480 9 2 0.25 3 300 9 2\n");
    EXPECT_EQ(NextWord(newer), "next");

    // A name longer than the file holds ends the reading without harm.
    MemoryIn cut("-5 800 1000 9 1 1 2 100 6 0 4000000000 mm");
    page.ReadSettings(cut);
    // The fields before the name still take effect.
    EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
}

TEST(PageRecord, DamagedValuesAreBroughtIntoRange)
{
    struct Case
    {
        const char* what;
        std::string line;
        std::string current;
    };
    // A resolution of 0 or below becomes 100, and a huge one is capped at 10000. Sides of 0 or
    // below fall back to 800 by 1000, and huge sides are capped at 100000. A ratio that is zero,
    // negative, NaN or infinite becomes 1, and decimals are held in 0..15. An unknown paper id
    // becomes 0 and an unknown orientation becomes 1.
    const Case cases[] = {
        {"resolution 0", "-7 800 1000 9 1 1 0 0 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"negative resolution", "-7 800 1000 9 1 1 0 -254 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"huge resolution", "-7 800 1000 9 1 1 0 99999999 1 0\n", "-7 800 1000 9 1 1 0 10000 1 0\n"},
        {"sides of 0", "-7 0 0 9 1 1 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"negative sides", "-7 -5 -7 9 1 1 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"huge sides", "-7 2000000000 100001 9 1 1 0 100 1 0\n", "-7 100000 100000 9 1 1 0 100 1 0\n"},
        {"ratio 0", "-7 800 1000 9 1 0 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"negative ratio", "-7 800 1000 9 1 -2 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"ratio not a number", "-7 800 1000 9 1 nan 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"infinite ratio", "-7 800 1000 9 1 1e999 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"negative decimals", "-7 800 1000 9 1 1 -3 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"too many decimals", "-7 800 1000 9 1 1 400 100 1 0\n", "-7 800 1000 9 1 1 15 100 1 0\n"},
        {"unknown paper id", "-7 800 1000 5000 1 1 0 100 1 0\n", "-7 800 1000 0 1 1 0 100 1 0\n"},
        {"unknown orientation", "-7 800 1000 9 9 1 0 100 1 0\n", "-7 800 1000 9 1 1 0 100 1 0\n"},
        {"an unknown size mode is kept", "-7 800 1000 9 1 1 0 100 1 7\n", "-7 800 1000 9 1 1 0 100 1 7\n"},
        {"nothing but the sub-version", "-7", "-7 800 1000 0 1 1 0 100 0 0\n"},
    };
    for (const Case& c : cases) {
        TPage page(1, 1);
        MemoryIn in(c.line);
        page.ReadSettings(in);
        EXPECT_EQ(SettingsLine(page), c.current) << c.what;
        // The page's origin stays at (0, 0) whatever the line holds.
        EXPECT_EQ(page.x1, 0) << c.what;
        EXPECT_EQ(page.y1, 0) << c.what;
    }
}

TEST(PageRecord, RecordWrittenAndReadBackEqual)
{
    TPage page(2032, 2540);
    page.SetPaperId(wxPAPER_A3);
    page.SetOrientation(wxLANDSCAPE);
    page.SetRatio(0.005);
    page.SetDecimals(3);
    page.SetResolution(254);
    page.SetUnitType(6);
    page.SetSizeMode(PAGE_SIZE_FROM_PAPER);
    const std::string bytes = WrittenBytes([&](DStreamOut& out) { page.Write(out); });
    // A record is the word TPage, version 3, and then the settings line.
    EXPECT_EQ(bytes, "TPage 3 -7 2032 2540 12 2 0.005 3 254 6 4\n");

    TPage back(800, 1000);
    MemoryIn in(bytes + "next\n");
    // Read takes exactly the record and leaves next in the stream.
    back.Read(in);
    EXPECT_EQ(back.GetSize(), page.GetSize());
    EXPECT_EQ(back.GetPaperId(), page.GetPaperId());
    EXPECT_EQ(back.GetOrientation(), page.GetOrientation());
    EXPECT_EQ(back.GetRatio(), page.GetRatio());
    EXPECT_EQ(back.GetDecimals(), page.GetDecimals());
    EXPECT_EQ(back.GetResolution(), page.GetResolution());
    EXPECT_EQ(back.GetUnitType(), page.GetUnitType());
    EXPECT_EQ(back.GetSizeMode(), page.GetSizeMode());
    EXPECT_EQ(WrittenBytes([&](DStreamOut& out) { back.Write(out); }), bytes);
    EXPECT_EQ(NextWord(in), "next");
}

TEST(PageRecord, NewerRecordDropsItsLineOnce)
{
    struct Case
    {
        const char* what;
        std::string record;
    };
    // In each case something is newer than what this reader writes: the record version, the line
    // sub-version or both. The trailing words are skipped to the end of their own line and no
    // further.
    const Case cases[] = {
        {"newer record", "TPage 4 -7 640 480 9 1 1 0 100 1 2 extra fields\nnext\n"},
        {"newer record, newer line", "TPage 4 -8 640 480 9 1 1 0 100 1 2 extra fields\nnext\n"},
        {"current record, newer line", "TPage 3 -8 640 480 9 1 1 0 100 1 2 extra fields\nnext\n"},
    };
    for (const Case& c : cases) {
        TPage page(800, 1000);
        MemoryIn in(c.record);
        page.Read(in);
        EXPECT_EQ(page.GetSize(), wxSize(640, 480)) << c.what;
        EXPECT_EQ(page.GetSizeMode(), 2) << c.what;
        EXPECT_EQ(NextWord(in), "next") << c.what;
    }
}

TEST(PageRecord, OtherRecordsAndOldVersionsAreNotRead)
{
    TPage page(800, 1000);
    MemoryIn other("TRect 1 0 0 10 10 0 0\n");
    page.Read(other);
    // A record of another type is left whole in the stream.
    EXPECT_EQ(NextWord(other), "TRect");
    EXPECT_EQ(page.GetSize(), wxSize(800, 1000));

    MemoryIn old("TPage 2 640 480\n");
    // Version 2 is refused after its name and version are read, so the stream resumes at 640 and
    // the page keeps its size.
    page.Read(old);
    EXPECT_EQ(page.GetSize(), wxSize(800, 1000));
    EXPECT_EQ(NextWord(old), "640");
}

TEST(PageRecord, LegacyPaperTable)
{
    // Old indices 0 to 26 follow this table, 27 to 47 keep their number, and 48 and 49 map to 0.
    // Indices 50 to 118 shift down by 2, and 119, 200 and -1 map to 0.
    const int first[] = {0,  1,  7,  8,  9,  2,  10, 11, 12, 3,  13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 4,  5,  6};
    for (int index = 0; index < 27; ++index)
        EXPECT_EQ(MapLegacyPaperIndex(index), first[index]) << index;
    for (int index = 27; index <= 47; ++index)
        EXPECT_EQ(MapLegacyPaperIndex(index), index) << index;
    EXPECT_EQ(MapLegacyPaperIndex(48), 0);
    EXPECT_EQ(MapLegacyPaperIndex(49), 0);
    for (int index = 50; index <= 118; ++index)
        EXPECT_EQ(MapLegacyPaperIndex(index), index - 2) << index;
    EXPECT_EQ(MapLegacyPaperIndex(119), 0);
    EXPECT_EQ(MapLegacyPaperIndex(200), 0);
    EXPECT_EQ(MapLegacyPaperIndex(-1), 0);
    EXPECT_EQ(MapLegacyPaperIndex(9), wxPAPER_A4);
    EXPECT_EQ(MapLegacyPaperIndex(1), wxPAPER_LETTER);
}
