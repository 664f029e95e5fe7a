/*
 * Tests the data manager through a Document fixture that bundles a manager, its undo stack and a
 * recording observer. Each test builds a fresh fixture, then adds, deletes, edits or reorders
 * objects. It checks the bottom-to-top order from Order(), the undo stack's entry count and the
 * notices the observer received. Undo and redo go through UndoLast and RedoNext, and several tests
 * compare the order after the change, after undo and after redo to show that an entry replays
 * exactly. The last test runs every order of undo, redo, new change and close, with two teardown
 * orders, so a sanitizer build can catch double frees, reads after free and leaks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "base/command_ids.h"
#include "manager_test_util.h"
#include "model/symbol.h"

namespace {

using Order = std::vector<TData*>;

// Four 10 by 10 boxes spaced 20 apart on one row, added in the order a, b, c, d, so Order() starts
// as {a, b, c, d} with d on top. The members are initialised before the constructor body runs, so
// the boxes exist when they are added. The last AddObject argument is false, so the setup records
// no undo entries; AMoveThatChangesNothingRecordsNothing relies on a count of 0 from here.
struct FourObjects : Document
{
    TData* a = MakeBox(0, 0, 10, 10);
    TData* b = MakeBox(20, 0, 10, 10);
    TData* c = MakeBox(40, 0, 10, 10);
    TData* d = MakeBox(60, 0, 10, 10);
    FourObjects()
    {
        for (TData* object : {a, b, c, d})
            manager->AddObject(object, NOTIFY_ADDED, true, false);
    }
};

// An object whose area is given, to test the truncation of the hit search.
class AreaBox : public TData
{
public:
    // The bounds are fixed at 0..100 on both axes, so any test point inside that square hits every
    // AreaBox, whatever area is reported.
    explicit AreaBox(double area) : m_area(area) { x2 = y2 = 100; }
    double GetArea() const override { return m_area; }

private:
    double m_area;
};

} // namespace

// Thirty-three recorded adds allow only 32 undos, which leaves one object. Two redos bring the
// count to 3, and the new add makes 4 and empties the redo part.
TEST(DataManager, ThirtyThreeAdditionsUndoThirtyTwoTimes)
{
    Document doc;
    for (int i = 0; i < 33; ++i)
        doc.manager->AddObject(MakeBox(i, 0, 5, 5), NOTIFY_ADDED, true, true);
    int undone = 0;
    while (doc.manager->UndoLast())
        ++undone;
    EXPECT_EQ(undone, 32);
    EXPECT_EQ(doc.manager->GetCount(), 1);
    // After two redos and a new change, nothing is left to redo.
    EXPECT_TRUE(doc.manager->RedoNext());
    EXPECT_TRUE(doc.manager->RedoNext());
    doc.manager->AddObject(MakeBox(0, 50, 5, 5), NOTIFY_ADDED, true, true);
    EXPECT_EQ(doc.stack.PeekRedo(), nullptr);
    EXPECT_FALSE(doc.manager->RedoNext());
    EXPECT_EQ(doc.manager->GetCount(), 4);
}

// Each case runs on its own fixture, because the expected order is built from that fixture's
// pointers. Each move must return 1, send NOTIFY_ORDER_CHANGED last, and give the same order again
// after an undo and a redo.
TEST(DataManager, ZOrderKeepsTheOrderOfWhatDidNotMove)
{
    struct Case
    {
        const char* name;
        std::function<int(FourObjects&)> move;
        std::function<Order(FourObjects&)> expected;
    };
    const Case cases[] = {
        {"B to top", [](FourObjects& f) { return f.manager->BringToTop(f.b, false); },
         [](FourObjects& f) {
             // Moving b to the top leaves a, c and d in their old relative order below it.
             return Order{f.a, f.c, f.d, f.b};
         }},
        {"C to bottom", [](FourObjects& f) { return f.manager->BringToBottom(f.c, false); },
         [](FourObjects& f) {
             return Order{f.c, f.a, f.b, f.d};
         }},
        {"raise B", [](FourObjects& f) { return f.manager->Raise(f.b, false); },
         [](FourObjects& f) {
             // Raise swaps b with its upper neighbour c, and lowering c gives the same result from
             // the other side.
             return Order{f.a, f.c, f.b, f.d};
         }},
        {"lower C", [](FourObjects& f) { return f.manager->Lower(f.c, false); },
         [](FourObjects& f) {
             return Order{f.a, f.c, f.b, f.d};
         }},
        {"{A,B} to top",
         [](FourObjects& f) {
             return f.manager->BringToTop(Selection({f.a, f.b}).get(), false);
         },
         [](FourObjects& f) {
             // Both members go to the top together and keep a below b.
             return Order{f.c, f.d, f.a, f.b};
         }},
        {"{C,D} to bottom",
         [](FourObjects& f) {
             // The selection lists d before c, yet the result is c then d, so document order
             // decides and the order inside the selection does not.
             return f.manager->BringToBottom(Selection({f.d, f.c}).get(), false);
         },
         [](FourObjects& f) {
             return Order{f.c, f.d, f.a, f.b};
         }},
        {"raise {A,B}",
         [](FourObjects& f) {
             // The adjacent pair moves up one step as a block, past c only.
             return f.manager->Raise(Selection({f.a, f.b}).get(), false);
         },
         [](FourObjects& f) {
             return Order{f.c, f.a, f.b, f.d};
         }},
        {"raise {A,C}",
         [](FourObjects& f) {
             // Each member steps over its own unselected upper neighbour: a over b and c over d.
             return f.manager->Raise(Selection({f.a, f.c}).get(), false);
         },
         [](FourObjects& f) {
             return Order{f.b, f.a, f.d, f.c};
         }},
        {"lower {B,D}",
         [](FourObjects& f) {
             // The mirror of the previous case: b drops below a and d drops below c.
             return f.manager->Lower(Selection({f.b, f.d}).get(), false);
         },
         [](FourObjects& f) {
             return Order{f.b, f.a, f.d, f.c};
         }},
    };
    for (const Case& test : cases) {
        FourObjects f;
        const Order before = f.Order();
        EXPECT_EQ(test.move(f), 1) << test.name;
        EXPECT_EQ(f.Order(), test.expected(f)) << test.name;
        // notices holds pairs whose second element is the notice code, and only the last one is
        // checked.
        EXPECT_EQ(f.observer.notices.back().second, NOTIFY_ORDER_CHANGED) << test.name;
        EXPECT_TRUE(f.manager->UndoLast()) << test.name;
        EXPECT_EQ(f.Order(), before) << test.name;
        EXPECT_TRUE(f.manager->RedoNext()) << test.name;
        EXPECT_EQ(f.Order(), test.expected(f)) << test.name;
    }
}

// Every move here is already at its limit: d is on top, {c, d} are the top two, {a, b} are the
// bottom two, and a is at the bottom. So each call returns 0 and adds no entry and no notice.
TEST(DataManager, AMoveThatChangesNothingRecordsNothing)
{
    FourObjects f;
    const size_t notices = f.observer.notices.size();
    EXPECT_EQ(f.manager->BringToTop(f.d, false), 0);
    EXPECT_EQ(f.manager->Raise(Selection({f.c, f.d}).get(), false), 0);
    EXPECT_EQ(f.manager->BringToBottom(Selection({f.b, f.a}).get(), false), 0);
    EXPECT_EQ(f.manager->Lower(f.a, false), 0);
    EXPECT_EQ(f.stack.GetUndoCount(), 0);
    EXPECT_EQ(f.observer.notices.size(), notices);
}

// Every kind of entry, undone and redone, gives back the exact order before and after.
TEST(DataManager, UndoAndRedoOfEveryTypeRestoreTheOrder)
{
    // The symbol type is registered before the explode case builds a TDataSymbol instance.
    TDataSymbol::Register();
    struct Case
    {
        const char* name;
        std::function<void(FourObjects&)> change;
    };
    const Case cases[] = {
        {"add", [](FourObjects& f) { f.manager->AddObject(MakeBox(5, 5, 5, 5), NOTIFY_ADDED, true, true); }},
        {"add of a selection",
         [](FourObjects& f) {
             auto group = Selection({MakeBox(1, 1, 2, 2), MakeBox(3, 3, 2, 2)});
             f.manager->AddObject(group.get(), NOTIFY_ADDED, true, true);
         }},
        {"delete", [](FourObjects& f) { f.manager->DeleteObject(f.b); }},
        {"delete of a selection",
         [](FourObjects& f) {
             f.manager->DeleteObject(Selection({f.a, f.c}).get());
         }},
        {"modify",
         [](FourObjects& f) {
             // EditObject calls this callback through the observer. The callback shifts c by (3,
             // 4) and returns the command id, and the later check on c->x1 depends on that shift
             // being undone.
             f.observer.edit = [](TData* object, int) {
                 object->MoveBy(3, 4);
                 return ID_POSITION;
             };
             f.manager->EditObject(f.c, &f.observer, ID_POSITION);
         }},
        {"to top", [](FourObjects& f) { f.manager->BringToTop(f.a, false); }},
        {"raise",
         [](FourObjects& f) {
             f.manager->Raise(Selection({f.a, f.b}).get(), false);
         }},
        {"lower", [](FourObjects& f) { f.manager->Lower(f.d, false); }},
        {"to bottom", [](FourObjects& f) { f.manager->BringToBottom(f.d, false); }},
        {"old add",
         [](FourObjects& f) {
             f.manager->AddObject(MakeBox(5, 5, 5, 5), NOTIFY_ADDED, true, true);
             // Retyping the top entry replays the same add through the older add handling, with no
             // separate setup.
             f.stack.PeekUndo()->SetType(UNDO_ADD_OLD);
         }},
        {"old delete",
         [](FourObjects& f) {
             f.manager->DeleteObject(f.c);
             f.stack.PeekUndo()->SetType(UNDO_DELETE_OLD);
         }},
        {"explode",
         [](FourObjects& f) {
             // A 20 by 20 definition named "Pair" holds two boxes. An instance of it is added
             // without an entry, so the explode edit is the only entry this case records.
             auto* definition = new TDataGroupSymbol();
             definition->SetName("Pair");
             definition->x2 = definition->y2 = 20;
             definition->Add(MakeBox(0, 0, 5, 5));
             definition->Add(MakeBox(10, 10, 5, 5));
             f.manager->AddSymbol(definition);
             auto* instance = new TDataSymbol(f.manager.get(), 100, 100, "Pair");
             f.manager->AddObject(instance, NOTIFY_ADDED, true, false);
             f.observer.edit = [](TData*, int) { return ID_EXPLODE; };
             ASSERT_TRUE(f.manager->EditObject(instance, &f.observer, ID_EXPLODE));
         }},
    };
    for (const Case& test : cases) {
        FourObjects f;
        // Clearing first makes entriesBefore a reliable base for the single entry each case must
        // add.
        f.stack.Clear();
        const int entriesBefore = f.stack.GetUndoCount();
        // A copy of c's bounds, so the check after undo sees c's old x1 even after the modify case
        // moved c.
        TRect boxBefore(*f.c);
        test.change(f);
        ASSERT_EQ(f.stack.GetUndoCount(), entriesBefore + 1) << test.name;
        const int type = f.stack.PeekUndo()->GetType();
        // The explode case adds its instance without an entry; compare from there.
        const Order changed = f.Order();
        ASSERT_TRUE(f.manager->UndoLast()) << test.name;
        const Order undone = f.Order();
        // After undoing the explode, the instance is still in the document because it was added
        // with no entry, so the order is not {a, b, c, d}.
        if (type != UNDO_EXPLODE) {
            EXPECT_EQ(undone, (Order{f.a, f.b, f.c, f.d})) << test.name;
        }
        EXPECT_EQ(f.c->x1, boxBefore.x1) << test.name;
        ASSERT_TRUE(f.manager->RedoNext()) << test.name;
        // Redo followed by a second undo must reproduce both orders captured the first time, so an
        // entry can be applied more than once.
        EXPECT_EQ(f.Order(), changed) << test.name;
        ASSERT_TRUE(f.manager->UndoLast()) << test.name;
        EXPECT_EQ(f.Order(), undone) << test.name;
    }
}

// BringToTop first leaves {b, c, d, a}, and the extra object then makes that recorded order stale.
TEST(DataManager, AnEntryThatNoLongerFitsIsNotApplied)
{
    FourObjects f;
    f.manager->BringToTop(f.a, false);
    // An object added outside the stack: the saved order no longer describes the document.
    TData* extra = MakeBox(1, 1, 1, 1);
    f.manager->AddObject(extra, NOTIFY_ADDED, false, false);
    const Order before = f.Order();
    EXPECT_FALSE(f.manager->UndoLast());
    EXPECT_EQ(f.Order(), before);
    EXPECT_EQ(f.stack.GetUndoCount(), 1) << "the entry stays where it is";
    // Once the document fits again, the same entry applies.
    f.manager->RemoveFromList(extra);
    delete extra;
    EXPECT_TRUE(f.manager->UndoLast());
    EXPECT_EQ(f.Order(), (Order{f.a, f.b, f.c, f.d}));

    // A deleted object that came back by other means is not added twice.
    f.manager->DeleteObject(f.b);
    // The delete entry still holds b. Putting that held object back into the list directly makes
    // the undo refuse, which keeps the count at 4 instead of adding b a second time.
    TUndoData* entry = static_cast<TUndoData*>(f.stack.PeekUndo());
    f.manager->AddToList(entry->GetHeld());
    EXPECT_FALSE(f.manager->UndoLast());
    EXPECT_EQ(f.manager->GetCount(), 4);
    f.manager->RemoveFromList(f.b);
    EXPECT_TRUE(f.manager->UndoLast());

    // Entries of another module are never applied.
    TUndoData foreign(UNDO_MODULE_VIEW);
    foreign.SetType(UNDO_ADD);
    foreign.SetPlaced(f.a);
    EXPECT_FALSE(f.manager->Undo(&foreign));
    EXPECT_FALSE(f.manager->Undo(nullptr));
}

TEST(DataManager, PickingPrefersTheSmallestAreaAndTheLowestOnTies)
{
    Document doc;
    // The trailing numbers are the areas. hidden is given a layer of 16 as its fifth argument, and
    // the layer masks 8 and 16 select or exclude it.
    TData* large = MakeBox(0, 0, 50, 10);  // 500
    TData* first = MakeBox(0, 0, 20, 10);  // 200
    TData* second = MakeBox(0, 0, 10, 20); // 200
    TData* hidden = MakeBox(0, 0, 2, 2, 16);
    for (TData* object : {large, first, second, hidden})
        doc.manager->AddObject(object, NOTIFY_ADDED, false, false);
    // At (1, 1), mask 8 hits large, first and second. first and second tie at 200, and first is
    // the lower one, so it wins over second. Mask 16 reaches only hidden, with area 4.
    EXPECT_EQ(doc.manager->FindObjectAt(wxPoint(1, 1), 8), first);
    EXPECT_EQ(doc.manager->FindObjectAt(wxPoint(1, 1), 16), hidden);
    EXPECT_EQ(doc.manager->FindObjectAt(wxPoint(40, 5), 8), large);
    EXPECT_EQ(doc.manager->FindObjectAt(wxPoint(500, 500), 0xFF), nullptr);
    TDataGroup hits;
    // The hits are collected bottom to top: large first and second last, with first between them.
    EXPECT_EQ(doc.manager->CollectObjectsAt(&hits, wxPoint(1, 1), 8), 3);
    EXPECT_EQ(hits.GetChild(0), large);
    EXPECT_EQ(hits.GetChild(2), second);

    Document fractions;
    // Both fractional areas truncate to 200, so the tie goes to a, the lower of the two.
    TData* a = new AreaBox(200.9);
    TData* b = new AreaBox(200.2);
    fractions.manager->AddObject(a, NOTIFY_ADDED, false, false);
    fractions.manager->AddObject(b, NOTIFY_ADDED, false, false);
    EXPECT_EQ(fractions.manager->FindObjectAt(wxPoint(5, 5), 0xFF), a) << "both count as 200";
}

TEST(DataManager, SelectionsStandForTheirMembers)
{
    Document doc;
    auto group = Selection({MakeBox(0, 0, 1, 1), MakeBox(2, 0, 1, 1), MakeBox(4, 0, 1, 1)});
    // Adding the selection counts as one change but places its three members separately. The entry
    // keeps them as one plain group of three.
    EXPECT_EQ(doc.manager->AddObject(group.get(), NOTIFY_ADDED, true, true), 1);
    EXPECT_EQ(doc.manager->GetCount(), 3);
    auto* entry = static_cast<TUndoData*>(doc.stack.PeekUndo());
    ASSERT_NE(TDataGroup::AsPlainGroup(entry->GetPlaced()), nullptr);
    EXPECT_EQ(TDataGroup::AsPlainGroup(entry->GetPlaced())->GetCount(), 3);
    EXPECT_TRUE(doc.manager->Contains(group.get()));
    TDataGroup empty;
    // An empty group counts as contained, while null does not.
    EXPECT_TRUE(doc.manager->Contains(&empty));
    EXPECT_FALSE(doc.manager->Contains(nullptr));

    // A symbol definition never becomes a document object.
    TDataGroupSymbol definition;
    // Adding a symbol definition returns 0 and leaves the count at 3.
    EXPECT_EQ(doc.manager->AddObject(&definition, NOTIFY_ADDED, true, true), 0);
    EXPECT_EQ(doc.manager->GetCount(), 3);

    // A plain group of one edits its member alone; a cancelled edit records nothing.
    TData* member = group->GetChild(1);
    auto one = Selection({member});
    TData* edited = nullptr;
    // For a one-member selection the callback receives the member itself. Returning 0 cancels the
    // edit, so EditObject returns false and adds no entry or notice.
    doc.observer.edit = [&](TData* object, int) {
        edited = object;
        return 0;
    };
    const int entries = doc.stack.GetUndoCount();
    const size_t notices = doc.observer.notices.size();
    EXPECT_FALSE(doc.manager->EditObject(one.get(), &doc.observer, 0));
    EXPECT_EQ(edited, member);
    EXPECT_EQ(doc.stack.GetUndoCount(), entries);
    EXPECT_EQ(doc.observer.notices.size(), notices);
}

TEST(DataManager, UndoOfAModifyRestoresTheSameObject)
{
    FourObjects f;
    // The callback receives the plain group built from the selection, moves it by (7, 9) and sets
    // every child's layer to 2. After undo, b is back at 20 on the default layer 8, and a is still
    // the same pointer at index 0.
    f.observer.edit = [](TData* object, int) {
        object->MoveBy(7, 9);
        TDataGroup::AsPlainGroup(object)->SetChildrenLayer(2);
        return ID_POSITION;
    };
    ASSERT_TRUE(f.manager->EditObject(Selection({f.a, f.b}).get(), &f.observer, ID_POSITION));
    EXPECT_EQ(f.b->x1, 20 + 7);
    const auto& notice = f.observer.notices.back();
    EXPECT_EQ(notice.second, NOTIFY_AFTER_CHANGE);
    ASSERT_TRUE(f.manager->UndoLast());
    EXPECT_EQ(f.manager->GetObject(0), f.a);
    EXPECT_EQ(f.a->x1, 0);
    EXPECT_EQ(f.b->x1, 20);
    EXPECT_EQ(f.b->GetLayer(), 8);
    ASSERT_TRUE(f.manager->RedoNext());
    EXPECT_EQ(f.b->x1, 27);
    EXPECT_EQ(f.a->GetLayer(), 2);
}

TEST(DataManager, BroadcastReachesFlaggedObjectsAndEveryDefinition)
{
    class Counter : public TData
    {
    public:
        // The comma expression increments seen and yields 1, so only ID_UPDATE_FIELDS is reported
        // as handled.
        int HandleMessage(int code, int, int, void*) override
        {
            return code == ID_UPDATE_FIELDS ? ++seen, 1 : 0;
        }
        int seen = 0;
    };
    Document doc;
    auto* field = new Counter();
    field->SetFlag(DATA_FIELD_TEXT, true);
    auto* plain = new Counter();
    doc.manager->AddObject(field, NOTIFY_ADDED, false, false);
    doc.manager->AddObject(plain, NOTIFY_ADDED, false, false);
    auto* definition = new TDataGroupSymbol();
    definition->SetName("Fields");
    auto* inner = new Counter();
    definition->Add(inner);
    doc.manager->AddSymbol(definition);
    // The flagged object and the definition's member both receive the message, while the unflagged
    // document object does not, and the returned count is 1.
    EXPECT_EQ(doc.manager->BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr), 1);
    EXPECT_EQ(field->seen, 1);
    EXPECT_EQ(plain->seen, 0);
    EXPECT_EQ(inner->seen, 1);
    EXPECT_EQ(doc.manager->BroadcastMessage(0xFFFF, ID_UPDATE_FIELDS, 0, 0, nullptr), 2);
}

TEST(DataManager, DeleteAllKeepsSymbolsAndObservers)
{
    FourObjects f;
    f.manager->DeleteObject(f.a);
    // The clip object is not b itself, and DeleteAll later drops it along with the objects.
    f.manager->SetClipObject(Selection({f.b, f.c}).get());
    ASSERT_NE(f.manager->GetClipObject(), nullptr);
    EXPECT_NE(f.manager->GetClipObject(), f.b);
    auto* definition = new TDataGroupSymbol();
    definition->SetName("Kept");
    f.manager->AddSymbol(definition);
    // DeleteAll returns 1 and also empties the undo stack. The symbol and the observer survive,
    // and the add afterwards proves the observer is still attached.
    EXPECT_EQ(f.manager->DeleteAll(), 1);
    EXPECT_EQ(f.manager->GetCount(), 0);
    EXPECT_EQ(f.manager->GetClipObject(), nullptr);
    EXPECT_EQ(f.stack.PeekUndo(), nullptr);
    EXPECT_EQ(f.manager->GetSymbolCount(), 1);
    f.manager->AddObject(MakeBox(0, 0, 1, 1), NOTIFY_ADDED, true, false);
    EXPECT_EQ(f.observer.notices.back().second, NOTIFY_ADDED);
}

TEST(DataManager, DeleteWithoutAStackDeletesAtOnce)
{
    TDataManager manager;
    TData* box = MakeBox(0, 0, 3, 3);
    // This manager has no undo module, so the deleted box cannot be held by an entry and must be
    // freed at once.
    manager.AddObject(box, NOTIFY_ADDED, false, true);
    EXPECT_EQ(manager.DeleteObject(box), 1); // ASan reports a leak otherwise
    EXPECT_EQ(manager.GetCount(), 0);
    TData outside;
    // An object that was never added gets 0 and is left to the caller, which matters here because
    // it lives on the stack.
    EXPECT_EQ(manager.DeleteObject(&outside), 0) << "an object of no document stays the caller's";
}

// Every order of undo, redo, a new change that drops the redo part, and closing the document
// (with the stack cleared before or after the manager goes): nothing is freed twice or read
// after it was freed, and nothing leaks (checked by the sanitizer build).
TEST(DataManager, EntriesOutliveTheirObjectsSafely)
{
    TDataSymbol::Register();
    // The 24 permutations of the four steps, times two teardown orders, give the 48 runs checked
    // at the end. Once step 3 closes a run, the steps after it are skipped.
    std::array<int, 4> steps = {0, 1, 2, 3};
    int runs = 0;
    do {
        for (bool stackFirst : {false, true}) {
            auto stack = std::make_unique<DModuleUndo>(32);
            auto manager = std::make_unique<TDataManager>();
            RecordingObserver observer;
            manager->SetUndoModule(stack.get(), UNDO_MODULE_MANAGER);
            manager->AddObserver(&observer);
            TData* a = MakeBox(0, 0, 5, 5);
            TData* b = MakeBox(10, 0, 5, 5);
            manager->AddObject(a, NOTIFY_ADDED, true, true);
            manager->AddObject(b, NOTIFY_ADDED, true, true);
            auto* definition = new TDataGroupSymbol();
            definition->SetName("S");
            definition->x2 = definition->y2 = 10;
            definition->Add(MakeBox(0, 0, 4, 4));
            manager->AddSymbol(definition);
            // The instance is added with an entry, unlike in the earlier explode case. So the
            // recorded history is: add a, add b, add the instance, move a, a to top, delete {a,
            // b}, explode.
            auto* instance = new TDataSymbol(manager.get(), 30, 30, "S");
            manager->AddObject(instance, NOTIFY_ADDED, true, true);
            observer.edit = [](TData* object, int) {
                object->MoveBy(1, 1);
                return ID_POSITION;
            };
            manager->EditObject(a, &observer, ID_POSITION);
            manager->BringToTop(a, false);
            manager->DeleteObject(Selection({a, b}).get());
            observer.edit = [](TData*, int) { return ID_EXPLODE; };
            manager->EditObject(instance, &observer, ID_EXPLODE);
            manager->UndoLast();
            manager->UndoLast();
            manager->UndoLast(); // a and b are back, undo of the move is next
            bool closed = false;
            for (int step : steps) {
                if (closed) break;
                switch (step) {
                case 0:
                    // Four undos step back through the move and the three adds, leaving an empty
                    // document with a full redo part.
                    for (int i = 0; i < 4; ++i)
                        manager->UndoLast();
                    break;
                case 1:
                    for (int i = 0; i < 3; ++i)
                        manager->RedoNext();
                    break;
                case 2:
                    // A new recorded change drops whatever redo part exists at this point.
                    manager->AddObject(MakeBox(50, 50, 2, 2), NOTIFY_ADDED, true, true);
                    break;
                case 3:
                    closed = true;
                    break;
                }
            }
            // Both branches reset the manager before the observer goes out of scope, so the
            // manager never outlives the observer it notifies. The first branch empties the stack
            // through DeleteAll before destroying anything.
            if (stackFirst) {
                manager->DeleteAll();
                manager.reset();
                stack.reset();
            } else {
                // The manager goes while the stack still holds entries pointing into it.
                manager.reset();
                stack.reset();
            }
            ++runs;
        }
    } while (std::next_permutation(steps.begin(), steps.end()));
    EXPECT_EQ(runs, 48);
}
