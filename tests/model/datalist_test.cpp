/*
 * Checks TDataList, a growable array of TData pointers, and the TObjectList template built on it.
 * Each letter stands for one fixed slot of g_objects, so lists are filled from letter strings and
 * read back as letters. Fill, Names, Obj and NameOf turn every case into a before and after string
 * pair, which makes each table row a worked example. The z-order moves exchange the object with
 * one other entry instead of shifting the rest. The batch forms are compared entry by entry with
 * repeated single calls, and the growth tests pin the capacity after each step.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/datalist.h"

namespace {

// Stand-ins for drawing objects: the list only stores and compares the pointers.
std::max_align_t g_objects[26];

// Only capital letters are valid input, because the slot index is the name minus 'A'. For example,
// 'X' gives slot 23, and each letter gives its own distinct pointer.
TData* Obj(char name)
{
    return reinterpret_cast<TData*>(&g_objects[name - 'A']);
}

// Reverses Obj by a linear search over all 26 slots. Any pointer not taken from g_objects, null
// included, reads as '?', so an unexpected entry shows up in Names.
char NameOf(const TData* object)
{
    for (int i = 0; i < 26; ++i)
        if (object == reinterpret_cast<const TData*>(&g_objects[i])) return static_cast<char>('A' + i);
    return '?';
}

// ASSERT_TRUE inside a void helper ends only this helper on failure. The calling test then goes on
// with a list shorter than the string.
void Fill(TDataList& list, const std::string& names)
{
    for (char name : names)
        ASSERT_TRUE(list.Add(Obj(name)));
}

// Reads positions 0 to GetCount()-1, so the result has one letter per entry, in list order.
std::string Names(const TDataList& list)
{
    std::string names;
    for (int i = 0; i < list.GetCount(); ++i)
        names += NameOf(list.Get(i));
    return names;
}

// One row of the move table: the list before, the move, the object letter, the expected return
// value and the list after.
struct MoveCase
{
    const char* before;
    TListMove move;
    char object;
    // Expected return of the move. Every false row also expects the list after to equal the list
    // before.
    bool changed;
    const char* after;
};

// Dispatches each move to its own Swap method so that the table tests these beside ApplyMove. A
// value outside the four cases returns false without touching the list.
bool ApplySingle(TDataList& list, TListMove move, const TData* object)
{
    switch (move) {
    case LIST_MOVE_TO_FIRST:
        return list.SwapWithFirst(object);
    case LIST_MOVE_TO_PREVIOUS:
        return list.SwapWithPrevious(object);
    case LIST_MOVE_TO_NEXT:
        return list.SwapWithNext(object);
    case LIST_MOVE_TO_LAST:
        return list.SwapWithLast(object);
    }
    return false;
}

} // namespace

// Each row runs twice, once through the single Swap method and once through ApplyMove, and both
// must agree. For example, moving B of ABCD to last exchanges B with D and gives ADCB, so C stays
// put. Moving D to first exchanges D with A and gives DBCA. A move that would leave the object
// where it is, such as A to first, returns false.
TEST(DataList, ZOrderMovesExchangeTwoEntries)
{
    const MoveCase cases[] = {
        {"ABCD", LIST_MOVE_TO_LAST, 'B', true, "ADCB"},
        {"ABCD", LIST_MOVE_TO_LAST, 'A', true, "DBCA"},
        {"ABCD", LIST_MOVE_TO_LAST, 'C', true, "ABDC"},
        {"ABCD", LIST_MOVE_TO_LAST, 'D', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_NEXT, 'B', true, "ACBD"},
        {"ABCD", LIST_MOVE_TO_NEXT, 'D', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_PREVIOUS, 'B', true, "BACD"},
        {"ABCD", LIST_MOVE_TO_PREVIOUS, 'D', true, "ABDC"},
        {"ABCD", LIST_MOVE_TO_PREVIOUS, 'A', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_FIRST, 'C', true, "CBAD"},
        {"ABCD", LIST_MOVE_TO_FIRST, 'D', true, "DBCA"},
        {"ABCD", LIST_MOVE_TO_FIRST, 'A', false, "ABCD"},
        // Absent objects, lists of one entry and empty lists never change.
        {"ABCD", LIST_MOVE_TO_FIRST, 'X', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_PREVIOUS, 'X', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_NEXT, 'X', false, "ABCD"},
        {"ABCD", LIST_MOVE_TO_LAST, 'X', false, "ABCD"},
        {"A", LIST_MOVE_TO_FIRST, 'A', false, "A"},
        {"A", LIST_MOVE_TO_PREVIOUS, 'A', false, "A"},
        {"A", LIST_MOVE_TO_NEXT, 'A', false, "A"},
        {"A", LIST_MOVE_TO_LAST, 'A', false, "A"},
        {"", LIST_MOVE_TO_LAST, 'A', false, ""},
        {"AB", LIST_MOVE_TO_LAST, 'A', true, "BA"},
        {"AB", LIST_MOVE_TO_FIRST, 'B', true, "BA"},
        // Only the first occurrence moves.
        {"ABAC", LIST_MOVE_TO_LAST, 'A', true, "CBAA"},
        {"BABC", LIST_MOVE_TO_FIRST, 'B', false, "BABC"},
    };
    for (const MoveCase& c : cases) {
        // The trace puts the row into any failure message, with the move shown as its enum number.
        SCOPED_TRACE(std::string(c.before) + " move " + std::to_string(c.move) + " of " + c.object);
        // Each path gets a fresh list so that a change made by one call cannot leak into the
        // other's check.
        TDataList single;
        Fill(single, c.before);
        EXPECT_EQ(ApplySingle(single, c.move, Obj(c.object)), c.changed);
        EXPECT_EQ(Names(single), c.after);

        TDataList generic;
        Fill(generic, c.before);
        EXPECT_EQ(generic.ApplyMove(c.move, Obj(c.object)), c.changed);
        EXPECT_EQ(Names(generic), c.after);
    }
}

// Add and InsertAt return false for null whether the index lies inside the entries or far beyond
// them. Removing null leaves the list unchanged.
TEST(DataList, NullPointersAreRefused)
{
    TDataList list;
    Fill(list, "AB");
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_FALSE(list.InsertAt(nullptr, 0));
    EXPECT_FALSE(list.InsertAt(nullptr, 1));
    EXPECT_FALSE(list.InsertAt(nullptr, 99));
    list.Remove(nullptr);
    EXPECT_EQ(Names(list), "AB");
}

TEST(DataList, InsertAtClampsTheIndex)
{
    struct Case
    {
        int index;
        const char* after;
    };
    // An index below 0 inserts at the front and one above the count appends: -5 gives XABC and 13
    // gives ABCX. The other indexes shift the later entries right.
    const Case cases[] = {{-5, "XABC"}, {0, "XABC"}, {1, "AXBC"}, {2, "ABXC"}, {3, "ABCX"}, {13, "ABCX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TDataList list;
        Fill(list, "ABC");
        EXPECT_TRUE(list.InsertAt(Obj('X'), c.index));
        EXPECT_EQ(Names(list), c.after);
    }
}

TEST(DataList, InsertAtGrowsAFullArray)
{
    // With capacity 3 and step 2 the fourth entry needs a larger array. The capacity must reach at
    // least 3 + 2 = 5, and the entries after the insertion point must keep their order.
    TDataList list(3, 2);
    Fill(list, "ABC");
    ASSERT_EQ(list.GetCapacity(), 3);
    EXPECT_TRUE(list.InsertAt(Obj('X'), 1));
    EXPECT_EQ(Names(list), "AXBC");
    EXPECT_GE(list.GetCapacity(), 5);

    // With a step of 0 a full array cannot grow. InsertAt then fails wherever it would insert, and
    // the list stays as it was.
    TDataList fixed(3, 0);
    Fill(fixed, "ABC");
    EXPECT_FALSE(fixed.InsertAt(Obj('X'), 1));
    EXPECT_FALSE(fixed.InsertAt(Obj('X'), 10));
    EXPECT_EQ(Names(fixed), "ABC");
}

TEST(DataList, RemoveTakesOnlyTheFirstOccurrence)
{
    struct Case
    {
        const char* before;
        char object;
        const char* after;
    };
    // Only the first match is removed, so ABAC without A becomes BAC and keeps the later A. Absent
    // objects and empty lists stay as they were.
    const Case cases[] = {
        {"ABAC", 'A', "BAC"},  {"ABCB", 'B', "ACB"}, {"ABCD", 'D', "ABC"},
        {"ABCD", 'X', "ABCD"}, {"", 'A', ""},        {"A", 'A', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " remove " + c.object);
        TDataList list;
        Fill(list, c.before);
        list.Remove(Obj(c.object));
        EXPECT_EQ(Names(list), c.after);
        // The slot that fell free reads as nothing.
        EXPECT_EQ(list.Get(list.GetCount()), nullptr);
    }
}

TEST(DataList, ReadsOutsideTheEntriesGiveNothing)
{
    TDataList list;
    Fill(list, "ABC");
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    // Reads past GetCount give null even far beyond it. Only indexes from 0 to GetCount()-1 return
    // entries.
    EXPECT_EQ(list.Get(31), nullptr);
    EXPECT_EQ(list.Item(1), Obj('B'));
    // Item on a const reference exercises the const overload with the same bounds.
    const TDataList& readOnly = list;
    EXPECT_EQ(readOnly.Item(2), Obj('C'));
    EXPECT_EQ(readOnly.Item(3), nullptr);
    EXPECT_EQ(list.IndexOf(Obj('C')), 2);
    EXPECT_EQ(list.IndexOf(Obj('X')), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_TRUE(list.Contains(Obj('A')));
    EXPECT_FALSE(list.Contains(Obj('X')));

    // Swap checks both indexes against the count, and swapping an index with itself counts as
    // success. Trace: ABC becomes CBA after Swap(0,2), and Swap(1,1) leaves it unchanged.
    EXPECT_FALSE(list.Swap(0, 3));
    EXPECT_FALSE(list.Swap(-1, 0));
    EXPECT_TRUE(list.Swap(0, 2));
    EXPECT_TRUE(list.Swap(1, 1));
    EXPECT_EQ(Names(list), "CBA");
}

TEST(DataList, GrowsByAtLeastTheStepAndKeepsItsEntries)
{
    // With capacity 32 and step 32, exactly 32 entries fill the array. The 33rd Add grows it once
    // to 32 + 32 = 64 and keeps the old entries in order.
    TDataList list(32, 32);
    EXPECT_EQ(list.GetCapacity(), 32);
    std::string names;
    // The letters wrap after Z, so the 32 names run A to Z and then A to F, which puts duplicates
    // in the list.
    for (int i = 0; i < 32; ++i)
        names += static_cast<char>('A' + i % 26);
    Fill(list, names);
    EXPECT_EQ(list.GetCapacity(), 32);
    ASSERT_TRUE(list.Add(Obj('Z')));
    EXPECT_EQ(list.GetCapacity(), 64);
    EXPECT_EQ(Names(list), names + "Z");

    // Clearing keeps the array: new entries fill it without growing.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Contains(Obj('A')));
    EXPECT_EQ(list.Get(0), nullptr);
    Fill(list, "XY");
    EXPECT_EQ(list.GetCapacity(), 64);
    EXPECT_EQ(Names(list), "XY");

    // Removing never shrinks.
    list.Remove(Obj('X'));
    EXPECT_EQ(list.GetCapacity(), 64);
}

TEST(DataList, GrowthFailuresKeepTheList)
{
    // With step 0, Grow fails and Add fails on the full list. The count and the capacity both stay
    // at 2.
    TDataList noStep(2, 0);
    Fill(noStep, "AB");
    EXPECT_FALSE(noStep.Grow());
    EXPECT_FALSE(noStep.Add(Obj('C')));
    EXPECT_EQ(Names(noStep), "AB");
    EXPECT_EQ(noStep.GetCapacity(), 2);

    // A list that starts without an array gets one on its first Add.
    TDataList empty(0, 32);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.Get(0), nullptr);
    EXPECT_EQ(empty.IndexOf(Obj('A')), -1);
    EXPECT_FALSE(empty.SwapWithLast(Obj('A')));
    empty.Remove(Obj('A'));
    EXPECT_TRUE(empty.Add(Obj('A')));
    EXPECT_EQ(empty.GetCapacity(), 32);

    // With neither capacity nor step, no Add or InsertAt can succeed.
    TDataList never(0, 0);
    EXPECT_FALSE(never.Add(Obj('A')));
    EXPECT_FALSE(never.InsertAt(Obj('A'), 0));
    EXPECT_EQ(never.GetCount(), 0);

    // A negative capacity and step are stored as 0, so this list behaves like the one above.
    TDataList negative(-4, -1);
    EXPECT_EQ(negative.GetCapacity(), 0);
    EXPECT_EQ(negative.GetGrowStep(), 0);
    EXPECT_FALSE(negative.Add(Obj('A')));
}

TEST(DataList, AddAllAppendsAnotherList)
{
    // Capacity 2 and step 2, so appending three entries requires growth.
    TDataList list(2, 2);
    Fill(list, "AB");
    TDataList other;
    Fill(other, "CDE");
    EXPECT_TRUE(list.AddAll(other));
    EXPECT_EQ(Names(list), "ABCDE");
    // Appending a list to itself copies each entry once: ABCDE doubles to ABCDEABCDE rather than
    // growing without end.
    EXPECT_TRUE(list.AddAll(list));
    EXPECT_EQ(Names(list), "ABCDEABCDE");

    // Adding three entries to a list of capacity 3 that already holds one would need 4 slots. With
    // step 0, AddAll fails and adds none of them.
    TDataList fixed(3, 0);
    Fill(fixed, "A");
    EXPECT_FALSE(fixed.AddAll(other));
    EXPECT_EQ(Names(fixed), "A");
}

TEST(DataList, RemoveEachEqualsRemovingOneByOne)
{
    struct Case
    {
        const char* before;
        const char* removed;
        const char* after;
    };
    // Each entry of the removed list takes away one first occurrence, as Remove would. For
    // example, ABACA minus AA first drops the A at 0, giving BACA, then the next A, giving BCA.
    // Entries missing from the list, such as X, remove nothing.
    const Case cases[] = {
        {"ABCDE", "DB", "ACE"}, {"ABCDE", "ABCDE", ""}, {"ABCDE", "X", "ABCDE"},
        {"ABACA", "A", "BACA"}, {"ABACA", "AA", "BCA"}, {"ABACA", "AAAA", "BC"},
        {"", "AB", ""},         {"ABC", "", "ABC"},     {"ABCB", "BXB", "AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " minus " + c.removed);
        TDataList list;
        Fill(list, c.before);
        TDataList removed;
        Fill(removed, c.removed);
        const int before = list.GetCount();
        // The return value is the number of entries actually removed, derived here as the length
        // before minus the length after.
        EXPECT_EQ(list.RemoveEach(removed), before - static_cast<int>(std::string(c.after).size()));
        EXPECT_EQ(Names(list), c.after);
        EXPECT_EQ(list.Get(list.GetCount()), nullptr);
    }

    // Removing a list from itself takes every entry, duplicates included, and returns 4.
    TDataList self;
    Fill(self, "ABAC");
    EXPECT_EQ(self.RemoveEach(self), 4);
    EXPECT_EQ(self.GetCount(), 0);
}

TEST(DataList, RemoveIfKeepsTheOrderOfTheRest)
{
    TDataList list;
    Fill(list, "ABCDEFAB");
    // Unlike Remove, RemoveIf drops every match. From ABCDEFAB both A's and the E go, 3 in all,
    // and the survivors keep their order as BCDFB.
    const int removed =
        list.RemoveIf([](TData* object) { return NameOf(object) == 'A' || NameOf(object) == 'E'; });
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(Names(list), "BCDFB");
    EXPECT_EQ(list.RemoveIf([](TData*) { return false; }), 0);
    EXPECT_EQ(Names(list), "BCDFB");
}

// The batch forms must give exactly what the single operations give, on lists long enough to
// take the look-up table and on lists holding a pointer twice.
TEST(DataList, BatchOperationsMatchTheSingleOnes)
{
    // 400 slots cover the largest id drawn, which is n + 20 - 1 = 319.
    static std::max_align_t pool[400];
    auto object = [](int i) { return reinterpret_cast<TData*>(&pool[i]); };
    // The fixed seed makes every run of this test draw the same values, so a failing round can be
    // repeated.
    std::mt19937 random(12345);
    const TListMove moves[] = {LIST_MOVE_TO_FIRST, LIST_MOVE_TO_PREVIOUS, LIST_MOVE_TO_NEXT,
                               LIST_MOVE_TO_LAST};

    for (int round = 0; round < 60; ++round) {
        // Every third round uses 12 entries and the others use 300.
        const int n = round % 3 == 0 ? 12 : 300;
        // In rounds 1, 5, 9 and so on, ids come from only n/2 values, so pointers repeat in the
        // list.
        const bool duplicates = round % 4 == 1;
        TDataList original(32, 32);
        for (int i = 0; i < n; ++i) {
            const int id = duplicates ? static_cast<int>(random() % (n / 2)) : i;
            ASSERT_TRUE(original.Add(object(id)));
        }
        TDataList selection;
        // The selection holds 1 to 60 pointers drawn from n + 20 ids. Some of them are absent from
        // the list and some may repeat.
        const int k = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < k; ++i)
            selection.Add(object(static_cast<int>(random() % (n + 20))));

        for (TListMove move : moves) {
            SCOPED_TRACE("round " + std::to_string(round) + " move " + std::to_string(move));
            TDataList expected, actual;
            expected.AddAll(original);
            actual.AddAll(original);
            int changed = 0;
            // The expected list applies the move once per selection entry, in selection order.
            // changed counts the moves that returned true.
            for (int i = 0; i < selection.GetCount(); ++i)
                changed += expected.ApplyMove(move, selection.Get(i));
            EXPECT_EQ(actual.ApplyMoveEach(move, selection), changed);
            // Moves never change the count, so comparing the first n entries covers the whole
            // list.
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(actual.Get(i), expected.Get(i)) << "entry " << i;
        }

        TDataList expected, actual;
        expected.AddAll(original);
        actual.AddAll(original);
        // Sequential Remove calls, one per selection entry, give the reference result for
        // RemoveEach.
        for (int i = 0; i < selection.GetCount(); ++i)
            expected.Remove(selection.Get(i));
        EXPECT_EQ(actual.RemoveEach(selection), n - expected.GetCount());
        ASSERT_EQ(actual.GetCount(), expected.GetCount());
        for (int i = 0; i < expected.GetCount(); ++i)
            ASSERT_EQ(actual.Get(i), expected.Get(i)) << "entry " << i;
    }
}

TEST(DataList, ApplyMoveEachWithItselfMovesInTheOrderBefore)
{
    TDataList list;
    Fill(list, "ABCD");
    // The moves follow the order of the list as it was: A to the end, then B, C and D.
    TDataList expected;
    Fill(expected, "ABCD");
    int changed = 0;
    for (char name : std::string("ABCD"))
        changed += expected.SwapWithLast(Obj(name));
    // The list passed as its own selection must give the same result as moving each entry in the
    // order the list had before any move.
    EXPECT_EQ(list.ApplyMoveEach(LIST_MOVE_TO_LAST, list), changed);
    EXPECT_EQ(Names(list), Names(expected));
}

namespace {

struct Shape
{
    int area = 0;
};
// Listener has a virtual destructor, so it is polymorphic and its subobject inside ShapeListener
// follows Shape.
struct Listener
{
    virtual ~Listener() = default;
    int heard = 0;
};
// Listener is not the first base, so its address differs from the object's.
struct ShapeListener : Shape, Listener
{
};

} // namespace

// TObjectList<Listener> stores Listener pointers, so &first converts to the Listener subobject
// rather than the start of the ShapeListener. Lookups succeed only because every argument is
// converted the same way.
TEST(ObjectList, PointersOfDerivedClassesAreFoundAsTheirBase)
{
    ShapeListener first, second;
    TObjectList<Listener> listeners(32, 32);
    EXPECT_TRUE(listeners.Add(&first));
    EXPECT_TRUE(listeners.Add(&second));
    EXPECT_EQ(listeners.Get(0), static_cast<Listener*>(&first));
    EXPECT_EQ(listeners.IndexOf(&second), 1);
    EXPECT_TRUE(listeners.Contains(&first));
    // After the swap the order is second, then first. Get(0) is therefore second's Listener, and
    // writing heard through it shows up in second.heard.
    EXPECT_TRUE(listeners.SwapWithLast(&first));
    EXPECT_EQ(listeners.Get(1), static_cast<Listener*>(&first));
    listeners.Get(0)->heard = 7;
    EXPECT_EQ(second.heard, 7);
    listeners.Remove(&second);
    EXPECT_EQ(listeners.GetCount(), 1);
    EXPECT_EQ(listeners.IndexOf(&first), 0);
}
