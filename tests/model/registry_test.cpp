/*
 * Checks the kind registry that maps class names and tool commands to record kinds and kinds to
 * factories, along with the text record grammar that ReadObject, PeekKind and FindNextRecord read.
 * A local record type, TSample, takes over the line kind with a versioned record of two integers.
 * The fixture installs its factory in SetUp and restores the saved one in TearDown, so only the
 * fixture tests build TSample objects from line records. Reads use MemoryIn over fixed bytes, and
 * Tell shows how much each call consumed.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/command_ids.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

// A small record of our own with two fields in version 2 (version 1 had only the first),
// so the record grammar can be checked without any drawing object.
class TSample : public TStreamable
{
public:
    // Written into every record head; Read treats any stored version of 2 or more as having both
    // fields.
    static constexpr int kVersion = 2;
    // The kind is set in the constructor, so objects the factory creates report the line kind.
    TSample() { m_kind = KIND_DATA_LINE; }
    DStreamIn& Read(DStreamIn& in) override
    {
        int32_t version = 0;
        // On a head of another kind the reader returns at once with a and b still -1, and
        // WrittenRecordReadsBack shows nothing is consumed then.
        if (!ReadRecordHead(in, KIND_DATA_LINE, version)) return in;
        in.ReadInt(a);
        // Version 1 records carry only a, so 'TDataLine 1 7' gives a = 7 and leaves b at -1.
        if (version >= 2) in.ReadInt(b);
        // Receives both the stored version and the current one after the known fields; the
        // ReadObject test expects the record after 'TDataLine 3 8 9 extra fields' to read
        // normally.
        EndRecordHead(in, version, kVersion);
        return in;
    }
    DStreamOut& Write(DStreamOut& out) const override
    {
        WriteRecordHead(out, KIND_DATA_LINE, kVersion);
        // For a = 3 and b = -4 this gives 'TDataLine 2 3 -4' and a line feed, as
        // WrittenRecordReadsBack checks.
        out.PutChar(' ').WriteInt(a).PutChar(' ').WriteInt(b).PutChar('\n');
        return out;
    }
    // -1 marks a field the record did not supply.
    int32_t a = -1;
    int32_t b = -1;
};

// Matches the TObjectFactory signature, ignores both arguments, and leaves the new object to the
// caller to delete.
TStreamable* MakeSample(TClient*, const wchar_t*)
{
    return new TSample;
}

// Registers the sample factory for the line kind for the duration of a test.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous factory is kept so TearDown can put it back and later tests see the
        // registry unchanged.
        m_saved = GetFactory(KIND_DATA_LINE);
        RegisterFactory(KIND_DATA_LINE, MakeSample);
    }
    void TearDown() override { RegisterFactory(KIND_DATA_LINE, m_saved); }
    TObjectFactory m_saved = nullptr;
};

} // namespace

TEST(Registry, NamesAndCommands)
{
    EXPECT_EQ(KindFromName(wxString("TDataLine")), KIND_DATA_LINE);
    EXPECT_EQ(KindFromName(wxString("TPolyRectangle")), KIND_POLY_RECTANGLE);
    EXPECT_EQ(KindFromName(wxString("TDataFreehand")), KIND_DATA_FREEHAND);
    EXPECT_EQ(KindFromName(wxString("TBouton")), KIND_BOUTON);
    // Names match exactly and case-sensitively: a base class name, empty text, lower case, a
    // changed last letter and null all give 0.
    EXPECT_EQ(KindFromName(wxString("TStreamable")), 0);
    EXPECT_EQ(KindFromName(wxString("")), 0);
    EXPECT_EQ(KindFromName(wxString("tdataline")), 0);
    EXPECT_EQ(KindFromName(wxString(L"TDataLin\u00E9")), 0);
    EXPECT_EQ(KindFromName(static_cast<const wchar_t*>(nullptr)), 0);
    // Every row finds itself by its own name, so names are unique.
    for (int kind = 1; kind < KIND_COUNT; ++kind) EXPECT_EQ(KindFromName(GetKindName(kind)), kind);

    // Each tool command maps to the kind it creates: the rectangle tool gives a poly rectangle,
    // the rounded one a data rectangle, and unknown ids give 0.
    EXPECT_EQ(KindFromCommand(ID_TOOL_RECTANGLE), KIND_POLY_RECTANGLE);
    EXPECT_EQ(KindFromCommand(ID_TOOL_ROUNDED_RECTANGLE), KIND_DATA_RECTANGLE);
    EXPECT_EQ(KindFromCommand(ID_TOOL_TEXT), KIND_DATA_TEXTE);
    EXPECT_EQ(KindFromCommand(ID_TOOL_PAGE_NUMBER), KIND_DATA_TEXTE_PAGE);
    EXPECT_EQ(KindFromCommand(0), 0);
    EXPECT_EQ(KindFromCommand(12345), 0);

    // Out-of-range kinds give a null class name and an empty display name; display names can
    // differ from class names.
    EXPECT_EQ(GetKindName(66), nullptr);
    EXPECT_EQ(GetKindName(-1), nullptr);
    EXPECT_STREQ(GetKindName(KIND_DATA_TEXTE_NOM_FICHIER), L"TDataTexteNomFichier");
    EXPECT_EQ(GetKindDisplayName(66), "");
    EXPECT_EQ(GetKindDisplayName(KIND_DATA_CERCLE), "Circle / Ellipse");
    EXPECT_EQ(GetKindDisplayName(KIND_RECT), "TRec");
}

TEST(Registry, FactoriesAndCreation)
{
    // Out-of-range kinds are refused with 0 and get no factory; the page-number kind has no
    // factory, so creating for its command returns null.
    EXPECT_EQ(RegisterFactory(66, MakeSample), 0);
    EXPECT_EQ(RegisterFactory(-1, MakeSample), 0);
    EXPECT_EQ(GetFactory(66), nullptr);
    EXPECT_EQ(GetFactory(KIND_DATA_TEXTE_PAGE), nullptr);
    EXPECT_EQ(CreateObjectForCommand(ID_TOOL_PAGE_NUMBER, nullptr, nullptr), nullptr);
    const TObjectFactory saved = GetFactory(KIND_DATA_LINE);
    // A successful registration returns 1; the earlier line factory is saved above and restored at
    // the end.
    EXPECT_EQ(RegisterFactory(KIND_DATA_LINE, MakeSample), 1);
    TStreamable* obj = CreateObjectForCommand(ID_TOOL_LINE, nullptr, nullptr);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetKind(), KIND_DATA_LINE);
    EXPECT_EQ(obj->GetTypeName(), "Line");
    EXPECT_FALSE(obj->IsKindOf(KIND_DATA_LINE));
    delete obj;
    RegisterFactory(KIND_DATA_LINE, saved);
}

TEST(Registry, PeekKindConsumesNothing)
{
    // Leading spaces are passed over to reach the class name, yet Tell stays 0, so the peek
    // returns to where it began.
    MemoryIn in("  TPen 1 2\n");
    EXPECT_EQ(PeekKind(in), KIND_PEN);
    EXPECT_EQ(in.Tell(), 0);
    // Here the name runs to the end of the input, so the peek reaches the end and must still
    // return to 0.
    MemoryIn last("TBrush");
    EXPECT_EQ(PeekKind(last), KIND_BRUSH);
    EXPECT_TRUE(last.IsOk()); // the end reached by the peek is cleared
    EXPECT_EQ(last.Tell(), 0);
    MemoryIn other("42 TPen\n");
    // A line that starts with something other than a class name gives 0.
    EXPECT_EQ(PeekKind(other), 0);
}

TEST(Registry, FindNextRecordSkipsPartsAndStopsAtSections)
{
    struct Case
    {
        std::string bytes;
        int kind;
        long position; // where the stream stands afterwards
    };
    // Lines that FindNextRecord passes over: a tab-led word line and a plain one.
    const std::string head = "\tTData 3 0 0\nx\n";
    const Case cases[] = {
        {head + "TDataLine 1 10 20\nmore\n", KIND_DATA_LINE, static_cast<long>(head.size())},
        {head + "TDataLine 1 10 20\n", 0, 0}, // the last line of the input is never taken
        {"TPen 1 0 0\nnext\n", KIND_PEN, 0},
        {"TBouton\nnext\n", KIND_BOUTON, 0},
        {"abc\n[PAGE Layers]\nTDataLine 1\nnext\n", 0, 0},
        {"Tnothing here\nTDataLine\nnext\n", KIND_DATA_LINE, 14},
        {"TData\xFF 1\nnext\n", 0, 0}, // not UTF-8: passed over
        {"TDataLine " + std::string(300, 'x') + "\nnext\n", 0, 0}, // longer than 255 characters
    };
    for (const Case& c : cases) {
        MemoryIn in(c.bytes);
        // Each case checks the kind found, that the stream stays OK, and where it stands: at the
        // start of the found line (14 after 'Tnothing here' and its line feed), or at 0 when
        // nothing is found.
        EXPECT_EQ(FindNextRecord(in), c.kind) << c.bytes;
        EXPECT_TRUE(in.IsOk());
        EXPECT_EQ(in.Tell(), c.position) << c.bytes;
    }
}

TEST_F(RegistryTest, ReadObjectCreatesAndReadsRecords)
{
    // Records of versions 2, 1, 3 and 2, then an 'end' line that is no record.
    MemoryIn in("TDataLine 2 5 6\nTDataLine 1 7\nTDataLine 3 8 9 extra fields\nTDataLine 2 1 2\nend\n");
    TSample* a = dynamic_cast<TSample*>(ReadObject(in));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->a, 5);
    EXPECT_EQ(a->b, 6);
    TSample* b = dynamic_cast<TSample*>(ReadObject(in));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->a, 7);
    EXPECT_EQ(b->b, -1); // version 1 has no second field
    // A newer version with an extra field reads like the current one.
    TSample* c = dynamic_cast<TSample*>(ReadObject(in));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->a, 8);
    EXPECT_EQ(c->b, 9);
    TSample* d = dynamic_cast<TSample*>(ReadObject(in));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->a, 1);
    // The 'end' line is not a record, so ReadObject returns null.
    EXPECT_EQ(ReadObject(in), nullptr);
    // ReadObject hands ownership of each object to the caller.
    delete a;
    delete b;
    delete c;
    delete d;
}

TEST_F(RegistryTest, ReadObjectStopsWhereNoFactoryIs)
{
    MemoryIn in("TPen 1 0\nTDataLine 2 1 2\nend\n");
    // No object is made for the pen record, so ReadObject returns null without consuming it, even
    // though a readable line record follows.
    EXPECT_EQ(ReadObject(in), nullptr);
    EXPECT_EQ(in.Tell(), 0);
    MemoryIn widget("TBouton 1\nend\n");
    EXPECT_EQ(ReadObject(widget), nullptr);
}

TEST_F(RegistryTest, WrittenRecordReadsBack)
{
    TSample sample;
    sample.a = 3;
    sample.b = -4;
    // WrittenBytes collects what the lambda writes through WriteStreamable.
    const std::string bytes = WrittenBytes([&](DStreamOut& out) { WriteStreamable(out, sample); });
    EXPECT_EQ(bytes, "TDataLine 2 3 -4\n");
    MemoryIn in(bytes + "end\n");
    TSample back;
    // Reading into an existing object fills both fields from the record.
    ReadStreamable(in, back);
    EXPECT_EQ(back.a, 3);
    EXPECT_EQ(back.b, -4);
    // A reader for another kind consumes nothing.
    MemoryIn other("TPen 1 2\n");
    TSample untouched;
    ReadStreamable(other, untouched);
    EXPECT_EQ(untouched.a, -1);
    EXPECT_EQ(other.Tell(), 0);
}
