/*
 * Checks DModuleUndo, a bounded undo stack with a redo side. The tests use entries that log their
 * id into a shared vector when destroyed, so each test can see which entries the stack deleted and
 * when. Popped entries stay owned by the stack, and all 33 are deleted once the stack goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/undo.h"

namespace {

// An entry that reports its own destruction.
class CountedEntry : public DUndoObj
{
public:
    CountedEntry(int id, std::vector<int>& deleted) : DUndoObj(UNDO_MODULE_VIEW), m_id(id), m_deleted(deleted)
    {
    }
    ~CountedEntry() override { m_deleted.push_back(m_id); }
    int Id() const { return m_id; }

private:
    int m_id;
    std::vector<int>& m_deleted;
};

int IdOf(DUndoObj* entry)
{
    // The cast holds because every entry pushed in these tests is a CountedEntry; null gives -1.
    return entry ? static_cast<CountedEntry*>(entry)->Id() : -1;
}

} // namespace

TEST(UndoStack, KeepsTheNewestThirtyTwoEntries)
{
    std::vector<int> deleted;
    {
        DModuleUndo stack(32);
        for (int i = 1; i <= 33; ++i)
            stack.Push(new CountedEntry(i, deleted));
        // With 32 slots, the 33rd push deletes the oldest entry, 1.
        EXPECT_EQ(deleted, std::vector<int>({1}));
        EXPECT_EQ(stack.GetUndoCount(), 32);
        EXPECT_EQ(stack.PeekRedo(), nullptr) << "a full stack has nothing to redo";
        int undone = 0;
        while (DUndoObj* entry = stack.PopUndo()) {
            EXPECT_EQ(IdOf(entry), 33 - undone);
            ++undone;
        }
        EXPECT_EQ(undone, 32);
        // Entries pop newest first, 33 down to 2, so the last one moved to redo is 2.
        EXPECT_EQ(IdOf(stack.PeekRedo()), 2);
    }
    EXPECT_EQ(deleted.size(), 33u);
}

TEST(UndoStack, ANewChangeDropsWhatCouldBeRedone)
{
    std::vector<int> deleted;
    DModuleUndo stack(32);
    for (int i = 1; i <= 4; ++i)
        stack.Push(new CountedEntry(i, deleted));
    stack.PopUndo();
    stack.PopUndo();
    EXPECT_EQ(stack.GetRedoCount(), 2);
    // Push returns the undo count: 0 for a null entry, and 3 after the new entry deletes redo
    // entries 3 and 4.
    EXPECT_EQ(stack.Push(nullptr), 0);
    EXPECT_EQ(stack.GetRedoCount(), 2) << "a null push changes nothing";
    EXPECT_EQ(stack.Push(new CountedEntry(5, deleted)), 3);
    EXPECT_EQ(stack.PeekRedo(), nullptr);
    EXPECT_EQ(deleted, std::vector<int>({3, 4}));
    EXPECT_EQ(IdOf(stack.PeekUndo()), 5);
}

TEST(UndoStack, AnEntryThatCannotBeAppliedStaysWhereItIs)
{
    std::vector<int> deleted;
    DModuleUndo stack(32);
    stack.Push(new CountedEntry(1, deleted));
    stack.Push(new CountedEntry(2, deleted));
    // ApplyUndo moves the top entry to redo only when the callback returns true.
    EXPECT_FALSE(stack.ApplyUndo([](DUndoObj&) { return false; }));
    EXPECT_EQ(stack.GetUndoCount(), 2);
    EXPECT_TRUE(stack.ApplyUndo([](DUndoObj& entry) { return IdOf(&entry) == 2; }));
    EXPECT_EQ(stack.GetUndoCount(), 1);
    EXPECT_FALSE(stack.ApplyRedo([](DUndoObj&) { return false; }));
    EXPECT_EQ(IdOf(stack.PeekRedo()), 2);
    EXPECT_TRUE(stack.ApplyRedo([](DUndoObj&) { return true; }));
    EXPECT_EQ(stack.GetRedoCount(), 0);
    EXPECT_FALSE(stack.ApplyRedo([](DUndoObj&) { return true; })) << "nothing left to redo";
}

TEST(UndoStack, AStackWithoutSlotsDeletesWhatItCannotKeep)
{
    std::vector<int> deleted;
    DModuleUndo stack(0);
    EXPECT_EQ(stack.Push(new CountedEntry(1, deleted)), 0);
    EXPECT_EQ(deleted, std::vector<int>({1}));
    EXPECT_EQ(stack.PeekUndo(), nullptr);
    EXPECT_EQ(stack.PopRedo(), nullptr);
}
