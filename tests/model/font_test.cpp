/*
 * Checks TFont's one-line text record: the word TFont, a version, numeric fields, and then the
 * face name up to the end of the line. Write produced version 1 in every case here, while Read
 * also accepts a legacy version 0, whose values are converted, and newer versions. Record and
 * ReadFont turn a font into its record and back, so most tests compare records byte for byte. The
 * escapement read from a record stays with that TFont object alone and is written as 0.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/font.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

std::string Record(const TFont& font)
{
    return WrittenBytes([&](DStreamOut& out) { font.Write(out); });
}

// Read in place: a copy of a font does not keep its escapement.
TFont ReadFont(const std::string& bytes)
{
    TFont font;
    MemoryIn in(bytes);
    font.Read(in);
    return font;
}

} // namespace

TEST(TFont, DefaultRecordIsByteExactAndReadsBack)
{
    const TFont font;
    EXPECT_EQ(font.GetKind(), KIND_FONT);
    EXPECT_EQ(font.GetEscapement(), 0);
    EXPECT_EQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.GetRecordPixelSize(), wxSize(0, 14));
    const std::string record = Record(font);
    EXPECT_EQ(record, "TFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 Arial\n");
    // Reading the record back and writing it again must reproduce it exactly.
    EXPECT_EQ(Record(ReadFont(record)), record);
}

TEST(TFont, CurrentRecordKeepsEverything)
{
    const std::string record = "TFont 1 30 12 0 0 92 93 1 1 0 0 0 0 75 DejaVu Sans Mono\n";
    // The record that follows on the next line shows that the face name ends at the line break.
    const TFont font = ReadFont(record + "TString 2 0 0 \n");
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans Mono"); // spaces inside the face name
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(font.GetUnderlined());
    EXPECT_TRUE(font.GetStrikethrough());
    EXPECT_EQ(font.GetRecordFamily(), wxFONTFAMILY_MODERN);
    EXPECT_EQ(font.GetRecordPixelSize(), wxSize(12, 30));
    EXPECT_EQ(Record(font), record);

    // Light weight and slant style have their own numbers.
    const std::string light = "TFont 1 20 0 0 0 91 94 0 0 0 0 0 0 72 Serif\n";
    EXPECT_EQ(Record(ReadFont(light)), light);
}

TEST(TFont, LegacyVersionHoldsWindowsValues)
{
    // Legacy values: the negative height -16 becomes 16, weight 700 reads as bold, the flag 1 as
    // italic, and 34 = 0x22, whose high digit 2 selects swiss, as in the table below. Written
    // again, the record becomes version 1 with escapement 0.
    const TFont font = ReadFont("TFont 0 -16 0 450 900 700 1 0 0 0 3 2 1 34 Verdana\n");
    EXPECT_EQ(font.GetRecordPixelSize(), wxSize(0, 16));
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(font.GetRecordFamily(), wxFONTFAMILY_SWISS);
    EXPECT_EQ(font.GetEscapement(), 450);
    EXPECT_EQ(Record(font), "TFont 1 16 0 0 0 92 93 0 0 0 0 0 0 74 Verdana\n");
}

TEST(TFont, LegacyFamiliesAndWeights)
{
    struct Case
    {
        int pitchAndFamily;
        wxFontFamily family;
        int weight;
        wxFontWeight expectedWeight;
    };
    // The family comes from the high hex digit of the last number: 1 roman, 2 swiss, 3 modern, 4
    // script and 5 decorative, while 0 and 6 give the default family. In this table, weights up to
    // 500 read as normal and 501 or more as bold.
    const Case cases[] = {
        {0x12, wxFONTFAMILY_ROMAN, 400, wxFONTWEIGHT_NORMAL},
        {0x22, wxFONTFAMILY_SWISS, 500, wxFONTWEIGHT_NORMAL},
        {0x31, wxFONTFAMILY_MODERN, 501, wxFONTWEIGHT_BOLD},
        {0x40, wxFONTFAMILY_SCRIPT, 0, wxFONTWEIGHT_NORMAL},
        {0x52, wxFONTFAMILY_DECORATIVE, 900, wxFONTWEIGHT_BOLD},
        {0x00, wxFONTFAMILY_DEFAULT, 90, wxFONTWEIGHT_NORMAL},
        {0x60, wxFONTFAMILY_DEFAULT, 92, wxFONTWEIGHT_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitchAndFamily);
        const TFont font = ReadFont("TFont 0 12 0 0 0 " + std::to_string(c.weight) + " 0 0 0 0 0 0 0 " +
                                    std::to_string(c.pitchAndFamily) + " Arial\n");
        EXPECT_EQ(font.GetRecordFamily(), c.family);
        EXPECT_EQ(font.GetWeight(), c.expectedWeight);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    }
}

TEST(TFont, HeightOfZeroOrLessIsDefault)
{
    // At version 1 a height of 0 or below falls back to 14, and the width is reset to 0 along with
    // it.
    EXPECT_EQ(ReadFont("TFont 1 0 5 0 0 90 90 0 0 0 0 0 0 74 Arial\n").GetRecordPixelSize(), wxSize(0, 14));
    EXPECT_EQ(ReadFont("TFont 1 -20 5 0 0 90 90 0 0 0 0 0 0 74 Arial\n").GetRecordPixelSize(), wxSize(0, 14));
    // Sizes no font can have are kept within reach.
    const TFont huge = ReadFont("TFont 1 2147483647 -3 0 0 90 90 0 0 0 0 0 0 74 Arial\n");
    EXPECT_TRUE(huge.IsOk());
    EXPECT_LE(huge.GetRecordPixelSize().GetHeight(), 10000);
    EXPECT_EQ(huge.GetRecordPixelSize().GetWidth(), 0);
    // Version 0 turns negative heights positive, and the smallest int comes out as exactly 10000.
    EXPECT_EQ(
        ReadFont("TFont 0 -2147483648 0 0 0 0 0 0 0 0 0 0 0 34 Arial\n").GetRecordPixelSize().GetHeight(),
        10000);
}

TEST(TFont, FaceNamesThatCannotBeReadGiveTheDefaultFace)
{
    // A 100-character face name is replaced by a non-empty default, while 99 characters are kept.
    // The TString line after it must not be taken as part of the name.
    const std::string longName(100, 'x');
    const TFont tooLong =
        ReadFont("TFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 " + longName + "\nTString 2 0 1 a\n");
    EXPECT_NE(tooLong.GetFaceName(), longName);
    EXPECT_FALSE(tooLong.GetFaceName().empty());
    // Bytes that are not valid text in a face name also give a usable font with a non-empty
    // default name.
    const TFont invalid = ReadFont("TFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 \xFF\xFE\n");
    EXPECT_TRUE(invalid.IsOk());
    EXPECT_FALSE(invalid.GetFaceName().empty());
    // 99 characters are still a face name.
    const std::string longest(99, 'y');
    EXPECT_EQ(ReadFont("TFont 1 14 0 0 0 90 90 0 0 0 0 0 0 74 " + longest + "\n").GetFaceName(), longest);
}

TEST(TFont, FaceNameTakesTheRestOfTheLineAlsoWhenNewer)
{
    // Version 2 is newer than anything Write produces here, yet the face name still runs to the
    // end of the line and the stream stops at the next record.
    MemoryIn in("TFont 2 18 0 0 0 90 90 0 0 0 0 0 0 74 Liberation Serif\nTString 2 0 4 next\n");
    TFont font;
    font.Read(in);
    EXPECT_EQ(font.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(font.GetRecordPixelSize(), wxSize(0, 18));
    std::string word;
    in.ReadRawWord(word, 99);
    EXPECT_EQ(word, "TString");
}

TEST(TFont, MissingRecordKeepsFont)
{
    // Without a TFont record the font keeps its defaults, so its record equals a default font's
    // record.
    const TFont font = ReadFont("TPen 3 100 1 1 4278190080 0 0 130 122\n");
    EXPECT_EQ(Record(font), Record(TFont()));
}

TEST(TFont, CopiesAndEscapement)
{
    const TFont turned = ReadFont("TFont 0 -16 0 900 0 400 0 0 0 0 0 0 0 34 Arial\n");
    EXPECT_EQ(turned.GetEscapement(), 900);
    // The escapement belongs to the record just read, not to the font data.
    const TFont copy(turned);
    // A copy starts with escapement 0 even though its source read 900, while its record stays
    // equal to the source's.
    EXPECT_EQ(copy.GetEscapement(), 0);
    EXPECT_EQ(copy.GetKind(), KIND_FONT);
    EXPECT_EQ(Record(copy), Record(turned));

    // Assign copies the font data, but the target keeps the escapement it read, 450.
    TFont assigned = ReadFont("TFont 0 -16 0 450 0 400 0 0 0 0 0 0 0 34 Arial\n");
    assigned.Assign(TFont());
    EXPECT_EQ(assigned.GetEscapement(), 450);
    EXPECT_EQ(Record(assigned), Record(TFont()));
    EXPECT_EQ(Record(turned).find(" 900 "), std::string::npos); // always written as 0
}

TEST(TFont, SetFontFromAToolkitFont)
{
    TFont font;
    // For a font given by its size in points, the derived record height must be positive and the
    // width 0.
    const wxFont chosen(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE).FaceName("Monospace").Bold());
    font.SetFont(chosen);
    EXPECT_EQ(font.GetFaceName(), "Monospace");
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_GT(font.GetRecordPixelSize().GetHeight(), 0);
    EXPECT_EQ(font.GetRecordPixelSize().GetWidth(), 0);
    const TFont back = ReadFont(Record(font));
    EXPECT_EQ(Record(back), Record(font));

    // A TFont passed as a toolkit font keeps its recorded size.
    TFont other;
    // A TFont passed through its wxFont base still yields its recorded 10 x 40 size and roman
    // family. Setting a font from itself keeps them as well.
    other.SetFont(static_cast<const wxFont&>(ReadFont("TFont 1 40 10 0 0 90 90 0 0 0 0 0 0 72 Serif\n")));
    EXPECT_EQ(other.GetRecordPixelSize(), wxSize(10, 40));
    EXPECT_EQ(other.GetRecordFamily(), wxFONTFAMILY_ROMAN);
    other.SetFont(other);
    EXPECT_EQ(other.GetRecordPixelSize(), wxSize(10, 40));
}
