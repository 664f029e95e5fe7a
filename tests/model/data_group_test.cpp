/*
 * Tests TDataGroup, a drawing object that holds other TData objects by pointer and passes moves,
 * resizes, messages and properties on to them, while other operations act on its own rectangle
 * only. A group's record holds a version, a member count and a reference point, then the member
 * records, then the group's own tab-led record. ReadObject rebuilds members through the registry,
 * which the fixture fills in SetUp and cleans up in TearDown. Test helpers count messages, draws
 * and live objects to show which members a group reaches, skips or frees. The tests delete heap
 * members themselves, through OwningGroup, DeleteNested or explicit DeleteAll calls.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "model/drawing_resources.h"
#include "render/graphics_context.h"
#include "model/data_group.h"
#include "model/model_factories.h"
#include "model/registry.h"
#include "model/stream.h"
#include "drawing_fixture.h"
#include "test_util.h"

namespace {

// A drawing object of another kind that counts the messages it receives and answers
// ID_UPDATE_FIELDS, as an automatic text does.
class TFieldShape : public TData
{
public:
    // A kind other than plain TData, so the clone-into test below can pair members whose kinds
    // differ.
    TFieldShape() { m_kind = KIND_DATA_RECTANGLE; }
    int HandleMessage(int code, int, int, void*) override
    {
        ++messages;
        // Only ID_UPDATE_FIELDS is answered with 1, so SendToChildren counts the field shapes and
        // counts none for other messages.
        return code == ID_UPDATE_FIELDS ? 1 : 0;
    }
    TData* Clone(TData* target, int flag) const override
    {
        // A new TFieldShape is passed when there is no target, so the clone keeps this type and
        // TData::Clone fills in the rest.
        return TData::Clone(target ? target : new TFieldShape, flag);
    }
    int messages = 0;
};

TStreamable* CreatePlainData(TClient*, const wchar_t*)
{
    return new TData;
}

// A member that counts how often it is drawn.
class TCountedShape : public TData
{
public:
    TCountedShape(int x, int y, int width, int height, int* draws) : draws(draws)
    {
        SetBounds(TRect(x, y, width, height), PLACE_COPY);
    }
    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override
    {
        ++*draws;
        // Counts before it delegates, so each call counts whatever the base draws.
        return TData::Draw(dc, mode, code, page);
    }
    int* draws;
};

// Whether anything but the white background shows in the area.
bool AnyDrawn(const wxImage& image, const wxRect& area)
{
    // GetBottom and GetRight return the last pixel inside, so the +1 makes the loops cover the
    // whole area: wxRect(9, 9, 23, 23) covers x and y from 9 to 31.
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (PixelAt(image, x, y) != *wxWHITE) return true;
    return false;
}

// Groups are read through the registry. Plain TData members are given a factory for these tests
// only, as the document never stores bare TData records.
class GroupTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        RegisterModelFactories();
        // Lets ReadObject rebuild plain TData members; TearDown removes the factory again so that
        // no other test finds it.
        RegisterFactory(KIND_DATA, &CreatePlainData);
    }
    void TearDown() override
    {
        RegisterFactory(KIND_DATA, nullptr);
        DrawingResourcesTest::TearDown();
    }

    static TData* MakeMember(int x, int y, int width, int height, const wxColour& colour)
    {
        auto* data = new TData;
        data->SetBounds(TRect(x, y, width, height), PLACE_COPY);
        // A 4-pixel pen, so the render tests find the member's own colour at its edge pixels.
        data->SetPen(TPen(colour, 4, wxPENSTYLE_SOLID));
        return data;
    }
};

// Deletes the group's members with the group.
struct OwningGroup
{
    explicit OwningGroup(TDataGroup* g) : group(g) {}
    ~OwningGroup()
    {
        // DeleteAll frees the members before the group itself is deleted; a null group is skipped.
        if (group) group->DeleteAll();
        delete group;
    }
    TDataGroup* operator->() const { return group; }
    TDataGroup* group;
};

TEST_F(GroupTest, NewGroupAndPlainGroupTest)
{
    TDataGroup group;
    EXPECT_EQ(group.GetKind(), KIND_DATA_GROUP);
    EXPECT_TRUE(group.TestFlag(DATA_GROUP));
    EXPECT_TRUE(group.IsKindOf(KIND_DATA));
    EXPECT_TRUE(group.IsKindOf(KIND_DATA_GROUP));
    EXPECT_EQ(group.GetCount(), 0);
    // Starts at -1 so the checks prove that GetReference writes 0 for a new group.
    int rx = -1, ry = -1;
    group.GetReference(rx, ry);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
    EXPECT_EQ(TDataGroup::AsPlainGroup(&group), &group);
    TData plain;
    EXPECT_EQ(TDataGroup::AsPlainGroup(&plain), nullptr);
    EXPECT_EQ(TDataGroup::AsPlainGroup(nullptr), nullptr);
    EXPECT_FALSE(group.Add(nullptr));
    EXPECT_FALSE(group.Add(&group)) << "a group cannot hold itself";

    // The group kind is registered by RegisterModelFactories, so the registry can make one.
    std::unique_ptr<TStreamable> made(CreateObject(KIND_DATA_GROUP, nullptr, nullptr));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetKind(), KIND_DATA_GROUP);
}

TEST_F(GroupTest, GroupCopySharesTheMembers)
{
    TData a, b;
    TDataGroup group;
    group.Add(&a);
    group.Add(&b);
    group.SetReference(3, 4);
    group.SetBounds(TRect(50, 50, 10, 10), PLACE_COPY);
    group.SetLayer(LAYER_2);

    // The copy holds the same member pointers and reference point, but it gets a new object's
    // rectangle and the default layer.
    TDataGroup copy(group);
    EXPECT_EQ(copy.GetKind(), KIND_DATA_GROUP);
    EXPECT_TRUE(copy.TestFlag(DATA_GROUP));
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetChild(0), &a);
    EXPECT_EQ(copy.GetChild(1), &b);
    int rx, ry;
    copy.GetReference(rx, ry);
    EXPECT_EQ(rx, 3);
    EXPECT_EQ(ry, 4);
    EXPECT_EQ(copy.x1, 0) << "the rectangle is that of a new object";
    EXPECT_EQ(copy.GetLayer(), LAYER_DEFAULT);
}

TEST_F(GroupTest, MovesAndResizesTheMembers)
{
    TData a, b;
    a.SetBounds(TRect(0, 0, 10, 10), PLACE_COPY);
    b.SetBounds(TRect(20, 20, 10, 10), PLACE_COPY);
    TDataGroup group;
    group.Add(&a);
    group.Add(&b);
    group.SetBounds(TRect(0, 0, 30, 30), PLACE_COPY);

    // A zero move reports false and moves no member.
    EXPECT_FALSE(group.MoveBy(0, 0));
    EXPECT_EQ(a.x1, 0);
    // Each member and the group shift by (5, -2): a goes to (0+5, 0-2), b from 20 to 25, and the
    // group's bottom from 30 to 28.
    EXPECT_TRUE(group.MoveBy(5, -2));
    EXPECT_EQ(a.x1, 5);
    EXPECT_EQ(a.y1, -2);
    EXPECT_EQ(b.x1, 25);
    EXPECT_EQ(group.x1, 5);
    EXPECT_EQ(group.y2, 28);

    // Each member grows by the same 4 by 6: a and b go from 10 to 14 wide and 16 high, and the
    // group from 30 to 34 wide.
    EXPECT_TRUE(group.ResizeBy(4, 6));
    EXPECT_EQ(a.GetWidth(), 14) << "every member by the same amount, not scaled";
    EXPECT_EQ(b.GetHeight(), 16);
    EXPECT_EQ(group.GetWidth(), 34);

    // Operations the group does not override act on its own rectangle only.
    group.MoveTo(100, 100);
    EXPECT_EQ(a.x1, 5);
    EXPECT_TRUE(group.HitTest(110, 110));
    EXPECT_FALSE(group.HitTest(10, 10));
}

TEST_F(GroupTest, PlaceAtPutsTheReferencePointOnTheTarget)
{
    TData a;
    a.SetBounds(TRect(10, 10, 20, 20), PLACE_COPY);
    TDataGroup group;
    group.Add(&a);
    group.SetBounds(TRect(10, 10, 20, 20), PLACE_COPY);
    group.SetReference(5, 5);
    // PLACE_MOVE puts the reference point on the target: 100 - 5 = 95 and 200 - 5 = 195, and the
    // member moves with the group by the same 85 and 185.
    EXPECT_TRUE(group.PlaceAt(TRect(100, 200, 0, 0), PLACE_MOVE));
    EXPECT_EQ(group.x1, 95);
    EXPECT_EQ(group.y1, 195);
    EXPECT_EQ(a.x1, 95);
    TRect origin;
    // BOUNDS_ORIGIN_SIZE reports the reference point's position (100, 200) together with the
    // group's size of 20 by 20.
    group.GetBounds(&origin, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(origin.x1, 100);
    EXPECT_EQ(origin.y1, 200);
    EXPECT_EQ(origin.x2, 20);
    EXPECT_EQ(origin.y2, 20);

    group.PlaceAt(TRect(0, 0, 7, 8), PLACE_COPY);
    EXPECT_EQ(group.x2, 7);
    EXPECT_EQ(a.x1, 95) << "other modes place the group's own rectangle";
}

TEST_F(GroupTest, BoundsOfTheMembers)
{
    TDataGroup group;
    TRect out;
    // An empty group has no member bounds, so the call returns false.
    EXPECT_FALSE(group.GetChildrenBounds(out, BOUNDS_RECT));
    TData a, b;
    a.SetBounds(TRect(0, 0, 10, 10), PLACE_COPY);
    b.SetBounds(TRect(40, 20, 10, 10), PLACE_COPY);
    b.SetPen(TPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    group.Add(&a);
    group.Add(&b);
    group.SetBounds(TRect(5, 5, 1, 1), PLACE_COPY);

    ASSERT_TRUE(group.GetChildrenBounds(out, BOUNDS_RECT));
    // The union of a (x 0 to 10, y 0 to 10) and b (x 40 to 50, y 20 to 30) is 50 by 30 from the
    // origin.
    EXPECT_EQ(out.ToWxRect(), wxRect(0, 0, 50, 30));
    group.GetBounds(&out, BOUNDS_ROTATED_WIDE);
    // The wide bounds add the pen widths: b's 2-pixel pen pushes the right edge to 52 and the
    // bottom edge to 32.
    EXPECT_EQ(out.x1, -a.GetLineWidth());
    EXPECT_EQ(out.x2, 52);
    EXPECT_EQ(out.y2, 32);
    group.GetBounds(&out, BOUNDS_RECT);
    EXPECT_EQ(out.ToWxRect(), wxRect(5, 5, 1, 1)) << "the group's own rectangle";
}

TEST_F(GroupTest, MessagesReachEveryMember)
{
    TFieldShape first, second;
    TData plain;
    TDataGroup group;
    group.Add(&first);
    group.Add(&plain);
    group.Add(&second);
    // The group answers 0 itself but passes the message to each member once, and the plain member
    // between the field shapes does not stop it.
    EXPECT_EQ(group.HandleMessage(ID_UPDATE_FIELDS, 0, 0, nullptr), 0);
    EXPECT_EQ(first.messages, 1);
    EXPECT_EQ(second.messages, 1);
    // Returns how many members answered with a non-zero value: the two field shapes.
    EXPECT_EQ(group.SendToChildren(ID_UPDATE_FIELDS, 0, 0, nullptr), 2);
    EXPECT_EQ(group.SendToChildren(MSG_SET_FONT, 0, 0, nullptr), 0);
}

TEST_F(GroupTest, PropertiesPassOnToTheMembers)
{
    TData red, blue;
    red.SetPen(TPen(*wxRED, 1, wxPENSTYLE_SOLID));
    blue.SetPen(TPen(*wxBLUE, 1, wxPENSTYLE_SOLID));
    red.SetLayer(LAYER_1);
    blue.SetLayer(LAYER_3);
    TDataGroup group;
    group.Add(&red);
    group.Add(&blue);

    TPen dashed(*wxGREEN, 3, wxPENSTYLE_SHORT_DASH);
    dashed.SetCap(wxCAP_BUTT);
    // Each member takes the pen's width, style and cap but keeps its own colour, and the pen
    // passed in keeps its green.
    group.SetChildrenPen(dashed);
    EXPECT_EQ(red.GetPen().GetColour(), *wxRED);
    EXPECT_EQ(blue.GetPen().GetColour(), *wxBLUE);
    for (const TData* member : {&red, &blue}) {
        EXPECT_EQ(member->GetPen().GetWidth(), 3);
        EXPECT_EQ(member->GetPen().GetStyle(), wxPENSTYLE_SHORT_DASH);
        EXPECT_EQ(member->GetPen().GetCap(), wxCAP_BUTT);
    }
    EXPECT_EQ(dashed.GetColour(), *wxGREEN);

    // The members' layer bits are combined with OR.
    EXPECT_EQ(group.GetChildrenLayers(), LAYER_1 | LAYER_3);
    group.SetChildrenLayer(LAYER_5);
    EXPECT_EQ(red.GetLayer(), LAYER_5);
    EXPECT_EQ(group.GetChildrenLayers(), LAYER_5);

    // Setting a background colour also makes the member's brush solid.
    group.SetChildrenColour(DATA_COLOUR_BACKGROUND, *wxGREEN);
    EXPECT_EQ(blue.GetBrush().GetStyle(), wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(blue.GetColour(DATA_COLOUR_BACKGROUND), *wxGREEN);
    group.SetChildrenBrush(TBrush(*wxCYAN, wxBRUSHSTYLE_SOLID));
    EXPECT_EQ(red.GetColour(DATA_COLOUR_BACKGROUND), *wxCYAN);

    // The flag goes to the members only, never to the group itself.
    group.SetChildrenFlag(DATA_NO_CROSS, true);
    EXPECT_TRUE(red.TestFlag(DATA_NO_CROSS));
    EXPECT_TRUE(blue.TestFlag(DATA_NO_CROSS));
    EXPECT_FALSE(group.TestFlag(DATA_NO_CROSS));
}

TEST_F(GroupTest, CommandSetOfASelection)
{
    TDataGroup group;
    // An empty group offers no commands at all.
    EXPECT_EQ(group.GetCommandMask(), 0u);
    TData plain;
    group.Add(&plain);
    const uint64_t mask = group.GetCommandMask();
    EXPECT_TRUE(mask & CommandBit(COMMAND_BIT_POSITION));
    EXPECT_TRUE(mask & CommandBit(COMMAND_BIT_LAYER));
    EXPECT_FALSE(mask & CommandBit(COMMAND_BIT_SIZE)) << "a selection is never resized";
    EXPECT_FALSE(mask & CommandBit(COMMAND_BIT_CENTER));
}

TEST_F(GroupTest, CloneHoldsMemberClones)
{
    OwningGroup group(new TDataGroup);
    group->Add(MakeMember(0, 0, 10, 10, *wxRED));
    group->Add(MakeMember(20, 0, 10, 10, *wxBLUE));
    group->SetReference(7, 8);
    group->SetBounds(TRect(0, 0, 30, 10), PLACE_COPY);

    // With no target, Clone builds a new group holding clones of the members: the pointers differ,
    // the record is the same, and moving a clone's member leaves the original in place.
    OwningGroup clone(static_cast<TDataGroup*>(group->Clone(nullptr, 1)));
    ASSERT_TRUE(clone.group);
    ASSERT_EQ(clone->GetCount(), 2);
    EXPECT_NE(clone->GetChild(0), group->GetChild(0));
    EXPECT_EQ(RecordOf(*clone.group), RecordOf(*group.group));
    clone->GetChild(0)->MoveBy(100, 0);
    EXPECT_EQ(group->GetChild(0)->x1, 0);
}

TEST_F(GroupTest, CloneIntoAGroupCopyChangesOnlyMembersOfTheSameKind)
{
    TData a;
    TFieldShape b;
    TData c;
    a.SetBounds(TRect(1, 1, 5, 5), PLACE_COPY);
    b.SetBounds(TRect(2, 2, 5, 5), PLACE_COPY);
    c.SetBounds(TRect(3, 3, 5, 5), PLACE_COPY);
    TDataGroup saved;
    saved.Add(&a);
    saved.Add(&b);
    saved.Add(&c);

    TData liveA;
    TData liveB;       // another kind than b
    TFieldShape liveC; // another kind than c
    TDataGroup live;
    live.Add(&liveA);
    live.Add(&liveB);
    live.Add(&liveC);

    // Cloning into an existing group returns that target and copies member by member, matching
    // them by position, only where the kinds agree: liveA takes a's x1 of 1, while liveB and liveC
    // keep 0 and the count stays 3.
    EXPECT_EQ(saved.Clone(&live, 0), &live);
    EXPECT_EQ(live.GetCount(), 3);
    EXPECT_EQ(liveA.x1, 1);
    EXPECT_EQ(liveB.x1, 0);
    EXPECT_EQ(liveC.x1, 0);
}

TEST_F(GroupTest, RecordIsWrittenAndReadBack)
{
    OwningGroup group(new TDataGroup);
    group->Add(MakeMember(0, 0, 10, 10, *wxRED));
    auto* inner = new TDataGroup;
    inner->Add(MakeMember(5, 5, 3, 3, *wxGREEN));
    inner->SetBounds(TRect(5, 5, 3, 3), PLACE_COPY);
    group->Add(inner);
    group->SetReference(-2, 9);
    group->SetBounds(TRect(0, 0, 10, 10), PLACE_COPY);

    const std::string bytes = RecordOf(*group.group);
    // The record starts with version 2, a count of 2 and the reference point (-2, 9), followed at
    // once by the first member's record, ahead of the group's own record.
    EXPECT_EQ(bytes.rfind("TDataGroup 2 2 -2 9\nTData 3 ", 0), 0u) << bytes;

    MemoryIn in(bytes);
    std::unique_ptr<TStreamable> object(ReadObject(in));
    ASSERT_TRUE(object);
    // ReadObject gives a TStreamable; AsPlainGroup turns it back into the group, or null if the
    // object is no group.
    OwningGroup back(TDataGroup::AsPlainGroup(dynamic_cast<TData*>(object.release())));
    ASSERT_TRUE(back.group);
    EXPECT_FALSE(back->WasReadRefused());
    ASSERT_EQ(back->GetCount(), 2);
    EXPECT_EQ(back->GetChild(1)->GetKind(), KIND_DATA_GROUP);
    // Writing the read group again gives back the exact bytes.
    EXPECT_EQ(RecordOf(*back.group), bytes);
    // The inner group's members are deleted with it.
    static_cast<TDataGroup*>(back->GetChild(1))->DeleteAll();
    static_cast<TDataGroup*>(group->GetChild(1))->DeleteAll();
}

TEST_F(GroupTest, VersionOneRecordTakesTheMembersBounds)
{
    // A version-1 record: the members are not tab-led, and the group reads no record of its own,
    // so the trailing TRect is left in the stream.
    MemoryIn in("TDataGroup 1 2 5 5\n"
                "TData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n"
                "\tTRect 1 10 20 30 40 0 0\n"
                "TData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n"
                "\tTRect 1 50 5 60 25 0 0\n"
                "TRect 1 0 0 1 1 0 0\n");
    OwningGroup group(new TDataGroup);
    group->Read(in);
    ASSERT_EQ(group->GetCount(), 2);
    int rx, ry;
    group->GetReference(rx, ry);
    EXPECT_EQ(rx, 5);
    EXPECT_EQ(ry, 5);
    // The stored rectangle is replaced by the members' union: x from 10 to 60 and y from 5 to 40
    // gives wxRect(10, 5, 50, 35).
    EXPECT_EQ(group->ToWxRect(), wxRect(10, 5, 50, 35));
    std::string word;
    in.ReadRawWord(word, 20);
    EXPECT_EQ(word, "TRect") << "no TData record belongs to a version-1 group";
}

TEST_F(GroupTest, ShortMemberListEndsTheMembers)
{
    // The count promises far more members than follow: nothing is allocated from it, and the
    // group's own record (tab-led, so no member) ends the list.
    MemoryIn in("TDataGroup 2 1000000 0 0\n"
                "\tTData 3 0 2 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n"
                "\tTRect 1 1 2 3 4 0 0\n");
    OwningGroup group(new TDataGroup);
    group->Read(in);
    // The tab-led line is taken as the group's own record, so no member is read, and the layer and
    // rectangle come from that record.
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_EQ(group->GetLayer(), LAYER_2) << "the group's own record is read";
    EXPECT_EQ(group->x2, 3);
    EXPECT_FALSE(group->WasReadRefused());
}

// count groups nested inside each other, the innermost holding one plain object.
std::string NestedGroups(int count)
{
    // The count group headers come first, each promising one member, then the innermost plain
    // object without a tab, then count tab-led own records that close the groups from the
    // innermost outward. For example, 2 gives two headers, one member and two own records.
    std::string bytes;
    const std::string data = "\tTData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n"
                             "\tTRect 1 0 0 10 10 0 0\n";
    for (int i = 0; i < count; ++i)
        bytes += "TDataGroup 2 1 0 0\n";
    bytes += data.substr(1);
    for (int i = 0; i < count; ++i)
        bytes += data;
    return bytes;
}

int Depth(const TData* object)
{
    int depth = 0;
    while (object && object->GetKind() == KIND_DATA_GROUP) {
        ++depth;
        // Follows the first member down for as long as that member is a group.
        object = static_cast<const TDataGroup*>(object)->GetChild(0);
    }
    return depth;
}

void DeleteNested(TData* object)
{
    while (object && object->GetKind() == KIND_DATA_GROUP) {
        auto* group = static_cast<TDataGroup*>(object);
        TData* child = group->GetChild(0);
        // The child is taken out before the group is deleted, and the next pass of the loop
        // deletes it.
        group->Clear();
        delete group;
        object = child;
    }
    delete object;
}

TEST_F(GroupTest, GroupsNestToTheDepthBound)
{
    // Exactly kMaxReadDepth levels are read in full; the trailing TRect left in the stream shows
    // that the reader took exactly the group records and nothing more.
    const std::string bytes = NestedGroups(TDataGroup::kMaxReadDepth) + "TRect 1 0 0 1 1 0 0\n";
    MemoryIn in(bytes);
    TStreamable* object = ReadObject(in);
    ASSERT_TRUE(object);
    auto* group = dynamic_cast<TData*>(object);
    EXPECT_EQ(Depth(group), TDataGroup::kMaxReadDepth);
    std::string word;
    in.ReadRawWord(word, 20);
    EXPECT_EQ(word, "TRect");
    DeleteNested(group);
}

TEST_F(GroupTest, DeeperNestingIsRefusedCleanly)
{
    const std::string bytes = NestedGroups(TDataGroup::kMaxReadDepth + 1);
    MemoryIn in(bytes);
    // One level more is refused: ReadObject gives null and puts the stream back at the start of
    // the record.
    EXPECT_EQ(ReadObject(in), nullptr);
    EXPECT_EQ(in.Tell(), 0) << "the stream stays at the refused record";

    TDataGroup group;
    // Reading into a group directly marks it as refused and leaves it empty.
    group.Read(in);
    EXPECT_TRUE(group.WasReadRefused());
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_EQ(in.Tell(), 0);

    // The refusal does not stay behind: the next read of an acceptable record works.
    MemoryIn next(NestedGroups(2));
    TStreamable* object = ReadObject(next);
    ASSERT_TRUE(object);
    EXPECT_EQ(Depth(dynamic_cast<TData*>(object)), 2);
    DeleteNested(dynamic_cast<TData*>(object));
}

// A plain object that counts the live ones, read in place of the plain TData records.
struct TCounted : TData
{
    TCounted() { ++alive; }
    ~TCounted() override { --alive; }
    static TStreamable* Create(TClient*, const wchar_t*) { return new TCounted; }
    static inline int alive = 0;
};

TEST_F(GroupTest, RefusedRecordFreesEverythingReadFromIt)
{
    // Plain members are now made as TCounted, so every object built during the read is counted.
    RegisterFactory(KIND_DATA, &TCounted::Create);
    const std::string member = "TData 3 0 8 0\n\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n"
                               "\tTRect 1 0 0 10 10 0 0\n";
    const std::string own = "\t" + member;
    // An outer group whose first member, a finished inner group of two objects, is followed by a
    // nesting one level too deep.
    const std::string finished = "TDataGroup 2 2 0 0\n" + member + member + own;
    const std::string bytes =
        "TDataGroup 2 3 0 0\n" + member + finished + NestedGroups(TDataGroup::kMaxReadDepth) + own;
    TCounted::alive = 0;
    {
        MemoryIn in(bytes);
        EXPECT_EQ(ReadObject(in), nullptr);
    }
    // Every object built for the refused record, the finished inner group's members included, must
    // have been deleted again.
    EXPECT_EQ(TCounted::alive, 0) << "objects read from the refused record were leaked";
}

TEST_F(GroupTest, HitTestAndDrawingOfAGroup)
{
    OwningGroup group(new TDataGroup);
    group->Add(MakeMember(10, 10, 20, 20, wxColour(255, 0, 0)));
    group->Add(MakeMember(50, 10, 20, 20, wxColour(0, 255, 0)));
    TRect bounds;
    ASSERT_TRUE(group->GetChildrenBounds(bounds, BOUNDS_RECT));
    group->SetBounds(bounds, PLACE_COPY);
    // Hit testing uses the group's rectangle, so the gap at x 40 hits, while x 90 lies past the
    // right edge and misses.
    EXPECT_TRUE(group->HitTest(40, 20)) << "the group's rectangle, gap included";
    EXPECT_FALSE(group->HitTest(90, 20));

    const wxImage normal =
        Render(90, 40, [&](wxGCDC& dc) { EXPECT_TRUE(group->Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    EXPECT_EQ(PixelAt(normal, 10, 20), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(normal, 50, 20), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(normal, 40, 20), *wxWHITE) << "the group draws nothing of its own";

    const wxImage ghost =
        Render(90, 40, [&](wxGCDC& dc) { EXPECT_TRUE(group->Draw(&dc, DRAW_GHOST, 0, nullptr)); });
    int left = 0, right = 0;
    for (int y = 0; y < ghost.GetHeight(); ++y) {
        for (int x = 0; x < ghost.GetWidth(); ++x) {
            const wxColour c = PixelAt(ghost, x, y);
            if (c == *wxWHITE) continue;
            // Every member is drawn with the ghost pen: blue only, whatever its own pen.
            EXPECT_EQ(c.Blue(), 255) << x << "," << y;
            EXPECT_EQ(c.Red(), c.Green()) << x << "," << y;
            (x < 40 ? left : right)++;
        }
    }
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

// The ghost is drawn again at every step of a drag: it draws the members the device shows, and
// when those would cost more than a step may take, the group's frame stands for them.
TEST_F(GroupTest, GhostDrawsWhatTheDeviceShowsAndItsFramePastTheBound)
{
    int draws = 0;
    OwningGroup few(new TDataGroup);
    few->Add(new TCountedShape(10, 10, 20, 20, &draws));
    few->Add(new TCountedShape(60, 10, 20, 20, &draws));
    const wxImage left = Render(90, 40, [&](wxGCDC& dc) {
        // Only the first member, at x 10 to 30, lies inside the 40-pixel clip, so exactly one draw
        // is counted.
        dc.SetClippingRegion(0, 0, 40, 40);
        EXPECT_TRUE(few->Draw(&dc, DRAW_GHOST, 0, nullptr));
    });
    EXPECT_EQ(draws, 1) << "the member outside what the device shows was drawn";
    EXPECT_TRUE(AnyDrawn(left, wxRect(9, 9, 23, 23))) << "the member in view has no ghost";

    // 200 x 100 members of 2 x 2 pixels, each 4 pixels from the next: far more than a step draws.
    OwningGroup many(new TDataGroup);
    // 20000 members, spread over x from 20 to 818 and y from 20 to 418.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            many->Add(new TCountedShape(20 + 4 * x, 20 + 4 * y, 2, 2, &draws));
    TRect bounds;
    ASSERT_TRUE(many->GetChildrenBounds(bounds, BOUNDS_RECT));
    many->SetBounds(bounds, PLACE_COPY);
    draws = 0;
    const wxImage whole =
        Render(840, 440, [&](wxGCDC& dc) { EXPECT_TRUE(many->Draw(&dc, DRAW_GHOST, 0, nullptr)); });
    // Past the bound no member is drawn; only the frame is: its left edge at x 20 and its bottom
    // at y2, while the member at (400, 200) inside the frame stays white.
    EXPECT_EQ(draws, 0) << "members drawn past the bound";
    EXPECT_NE(PixelAt(whole, 20, 200), *wxWHITE) << "the frame's left edge";
    EXPECT_NE(PixelAt(whole, 400, bounds.y2), *wxWHITE) << "the frame's bottom edge";
    EXPECT_FALSE(AnyDrawn(whole, wxRect(399, 199, 5, 5))) << "a member inside the frame";

    // Seen through a small part of the device, the members there are drawn.
    draws = 0;
    const wxImage part = Render(840, 440, [&](wxGCDC& dc) {
        // The 40 by 40 clip spans about 10 members each way at the 4-pixel pitch, so 12 by 12
        // leaves room for members that only touch its edges.
        dc.SetClippingRegion(396, 196, 40, 40);
        EXPECT_TRUE(many->Draw(&dc, DRAW_GHOST, 0, nullptr));
    });
    EXPECT_GT(draws, 0);
    EXPECT_LE(draws, 12 * 12) << "members out of view were drawn";
    EXPECT_TRUE(AnyDrawn(part, wxRect(399, 199, 5, 5))) << "the member in view has no ghost";
}

} // namespace
